#include "files/MachineFiles.h"

#include "core/Error.h"
#include "files/BandFile.h"
#include "files/MachineFileWriter.h"
#include "files/RegularFile.h"
#include "files/ReplacingFile.h"

#include <array>
#include <memory>

namespace corvendel::files {

namespace {

struct BandFileName {
    const char* suffix;
    int track;
};
constexpr std::array<BandFileName, kTrackCount> kBandFiles{{{".1", Track1}, {".2", Track2}, {".data", DataTrack}}};

} // namespace

void SaveMachineFiles(const std::string& path, const Machine& machine)
{
    for (const BandFileName& band : kBandFiles) {
        ReplacingFile file(path + band.suffix);
        WriteBandFile(file.Out(), machine.GetBand()[band.track]);
        file.Commit();
    }
    ReplacingFile file(path);
    WriteMachineFile(file.Out(), machine);
    file.Commit();
}

OpenedMachineFile OpenMachineFiles(const std::string& path, Machine& machine)
{
    for (const BandFileName& band : kBandFiles) {
        const std::string name = path + band.suffix;
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenForReading(name), &std::fclose);
        ReadBandFile(file.get(), name, machine, band.track);
    }
    std::FILE* file = OpenForReading(path);
    std::setvbuf(file, nullptr, _IONBF, 0); // the reader has its own buffer
    return AdoptMachineFile(file, path);
}

} // namespace corvendel::files
