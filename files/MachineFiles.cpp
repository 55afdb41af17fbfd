#include "files/MachineFiles.h"

#include "core/Error.h"
#include "files/BandFile.h"
#include "files/MachineFileStream.h"
#include "files/MachineFileWriter.h"
#include "files/RegularFile.h"
#include "files/ReplacingFile.h"

#include <array>
#include <filesystem>
#include <memory>

namespace corvendel::files {

namespace {

struct BandFileName {
    const char* suffix;
    int track;
};
constexpr std::array<BandFileName, kTrackCount> kBandFiles{{{".1", Track1}, {".2", Track2}, {".data", DataTrack}}};

// How often a Progress hears of a save or an open: a few milliseconds of work.
constexpr std::uint64_t kSaveLinesPerProgress = std::uint64_t{1} << 18;
constexpr std::uint64_t kOpenBytesPerProgress = std::uint64_t{1} << 20;

} // namespace

void SaveMachineFiles(const std::string& path, const Machine& machine, const Progress& progress,
                      const std::function<void()>& placing)
{
    // A count that the Machine file cannot hold fails the save before any
    // file is written.
    CheckMachineFileCounts(machine);
    const std::uint64_t lines = 3 * static_cast<std::uint64_t>(machine.Width()) + 2 * machine.Rules().Count() + 3
        + machine.History.Size();
    ProgressCount count(progress, lines, kSaveLinesPerProgress);
    // All four are written before the first takes its place. A failure then
    // puts in place the files written before it, as a save that replaced
    // each file in turn would have left them; a Cancel puts none.
    std::vector<std::unique_ptr<ReplacingFile>> written;
    try {
        for (const BandFileName& band : kBandFiles) {
            auto file = std::make_unique<ReplacingFile>(path + band.suffix);
            WriteBandFile(file->Out(), machine.GetBand()[band.track], &count);
            written.push_back(std::move(file));
        }
        auto file = std::make_unique<ReplacingFile>(path);
        WriteMachineFile(file->Out(), machine, &count);
        written.push_back(std::move(file));
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        for (const auto& file : written)
            file->Commit();
        throw;
    }
    // The last report, which may still cancel, comes before the first file
    // takes its place; from there on the save cannot be cancelled.
    count.Finish();
    if (placing)
        placing();
    for (const auto& file : written)
        file->Commit();
}

OpenedMachineFile OpenMachineFiles(const std::string& path, Machine& machine, const Progress& progress,
                                   MissingBandFiles missing)
{
    std::uint64_t bytes = 0;
    for (const char* suffix : {"", ".1", ".2", ".data"}) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path + suffix, ec);
        bytes += ec ? 0 : size;
    }
    auto count = std::make_unique<ProgressCount>(progress, bytes, kOpenBytesPerProgress);
    for (const BandFileName& band : kBandFiles) {
        const std::string name = path + band.suffix;
        std::error_code ec;
        if (missing == MissingBandFiles::ReadBlank
            && std::filesystem::symlink_status(name, ec).type() == std::filesystem::file_type::not_found)
            continue;
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenForReading(name), &std::fclose);
        ReadBandFile(file.get(), name, machine, band.track, count.get());
    }
    std::FILE* file = OpenForReading(path);
    std::setvbuf(file, nullptr, _IONBF, 0); // the reader has its own buffer
    OpenedMachineFile opened = AdoptMachineFile(file, path);
    opened->CountInto(std::move(count));
    return opened;
}

} // namespace corvendel::files
