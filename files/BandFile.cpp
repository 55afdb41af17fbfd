/*
 * Turns one Track into lines of text and back. Writing goes column by column into the output
 * buffer; reading splits the file by chunks into a separate Track and touches the machine only
 * after the last byte, so a failed read leaves the machine as it was.
 */
#include "files/BandFile.h"

#include "core/Error.h"

#include <limits>
#include <memory>

namespace corvendel::files {

void WriteBandFile(OutputBuffer& out, const Track& track, ProgressCount* count)
{
    constexpr std::int32_t kLinesPerCount = 4096;
    for (std::int32_t c = 0; c < track.Width(); ++c) {
        out.Write(track.Cell(c));
        out.LineEnd();
        // Progress goes out in batches and the remainder after the loop: 10000 columns give 4096
        // twice, then 1808.
        if (count && c % kLinesPerCount == kLinesPerCount - 1)
            count->Add(kLinesPerCount);
    }
    if (count)
        count->Add(static_cast<std::uint64_t>(track.Width() % kLinesPerCount));
}

void ReadBandFile(std::FILE* file, const std::string& name, Machine& machine, int track, ProgressCount* bytesRead)
{
    // The lines go into a Track of their own, cell after cell, which then
    // takes the place of the old one: a line of one byte costs one byte.
    Track read;
    std::string line;
    auto emit = [&] {
        // Checked before the append, because a width is a 32-bit signed number and one more line
        // would overflow it.
        if (read.Width() == std::numeric_limits<std::int32_t>::max())
            throw Error::WithPath("Band file ", name, " has more lines than a Band can hold");
        read.Append(line.empty() ? std::string_view(" ") : std::string_view(line));
        line.clear();
    };

    constexpr std::size_t kChunk = std::size_t{1} << 16;
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
    // Lives outside the chunk loop, so a CR at the end of one chunk and the LF at the start of the
    // next still make one line end.
    bool afterCr = false;
    bool ended = false;
    while (!ended) {
        const std::size_t n = std::fread(chunk.get(), 1, kChunk, file);
        if (n == 0) {
            if (std::ferror(file))
                throw Error::WithPath("Cannot read file ", name);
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
            // The CR has already emitted the line, so its LF is passed over. In "a", CR, LF, LF,
            // "b" the second LF does emit, which gives the three columns "a", blank and "b".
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
    // Text that closes with a line end leaves nothing here and so adds no extra column.
    if (!line.empty())
        emit();

    // Widening the Band first makes the difference below zero or more. Three lines read into a
    // Band of 10 columns get 7 empty ones, so the new Track is as wide as the others when it moves
    // in.
    Band& band = machine.GetBand();
    if (read.Width() > band.Width())
        machine.Widen(read.Width() - band.Width());
    read.WidenEmpty(band.Width() - read.Width());
    band[track] = std::move(read);
}

} // namespace corvendel::files
