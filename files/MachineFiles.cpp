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
    // The four files, each refused (a link that may not be followed, a name
    // too long for the folder, no regular file) before a byte is written.
    std::vector<std::unique_ptr<ReplacingFile>> files;
    for (const BandFileName& band : kBandFiles)
        files.push_back(std::make_unique<ReplacingFile>(path + band.suffix));
    files.push_back(std::make_unique<ReplacingFile>(path));

    // Write all: every byte of the four, each made ready to take its place.
    // A failure or a Cancel up to here leaves all four old files as they
    // were, so that no mix of old and new files ever opens as a machine.
    for (std::size_t k = 0; k < kBandFiles.size(); ++k)
        WriteBandFile(files[k]->Out(), machine.GetBand()[kBandFiles[k].track], &count);
    WriteMachineFile(files.back()->Out(), machine, &count);
    for (const auto& file : files)
        file->Prepare();
    // The last report, which may still cancel, comes before the first file
    // takes its place; from there on the save cannot be cancelled.
    count.Finish();
    if (placing)
        placing();

    // Put all in place.
    for (const auto& file : files)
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
