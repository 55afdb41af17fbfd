#include "files/BandFile.h"

#include "core/Error.h"

#include <limits>
#include <memory>
#include <vector>

namespace corvendel::files {

void WriteBandFile(OutputBuffer& out, const Track& track, ProgressCount* count)
{
    constexpr std::int32_t kLinesPerCount = 4096;
    for (std::int32_t c = 0; c < track.Width(); ++c) {
        out.Write(track.Cell(c));
        out.LineEnd();
        if (count && c % kLinesPerCount == kLinesPerCount - 1)
            count->Add(kLinesPerCount);
    }
    if (count)
        count->Add(static_cast<std::uint64_t>(track.Width() % kLinesPerCount));
}

void ReadBandFile(std::FILE* file, const std::string& name, Machine& machine, int track, ProgressCount* bytesRead)
{
    Band& band = machine.GetBand();
    band[track].Fill("");
    const std::int32_t width = band.Width();

    // Lines past the Band's width wait here, so that the Band widens once.
    std::vector<std::string> beyond;
    std::int64_t count = 0;
    std::string line;
    auto emit = [&] {
        if (line.empty())
            line.assign(1, ' ');
        if (count < width)
            band[track].SetCell(static_cast<std::int32_t>(count), line);
        else if (count < std::numeric_limits<std::int32_t>::max())
            beyond.push_back(std::move(line));
        else
            throw Error("Band file " + name + " has more lines than a Band can hold");
        ++count;
        line.clear();
    };

    constexpr std::size_t kChunk = std::size_t{1} << 16;
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
    bool afterCr = false;
    bool ended = false;
    while (!ended) {
        const std::size_t n = std::fread(chunk.get(), 1, kChunk, file);
        if (n == 0) {
            if (std::ferror(file))
                throw Error("Cannot read file " + name);
            break;
        }
        if (bytesRead)
            bytesRead->Add(n);
        for (std::size_t i = 0; i < n; ++i) {
            const char c = chunk[i];
            if (c == '\0') {
                ended = true;
                break;
            }
            const bool lfOfCrLf = afterCr && c == '\n';
            afterCr = c == '\r';
            if (lfOfCrLf)
                continue;
            if (c == '\r' || c == '\n')
                emit();
            else
                line += c;
        }
    }
    if (!line.empty())
        emit();

    if (beyond.empty())
        return;
    machine.Widen(static_cast<std::int32_t>(beyond.size()));
    for (std::size_t k = 0; k < beyond.size(); ++k)
        band[track].SetCell(width + static_cast<std::int32_t>(k), beyond[k]);
}

} // namespace corvendel::files
