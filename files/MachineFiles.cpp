#include "files/MachineFiles.h"

#include "core/Error.h"
#include "files/BandFile.h"
#include "files/MachineFileWriter.h"
#include "files/ReplacingFile.h"

#include <array>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvendel::files {

namespace {

struct BandFileName {
    const char* suffix;
    int track;
};
constexpr std::array<BandFileName, kTrackCount> kBandFiles{{{".1", Track1}, {".2", Track2}, {".data", DataTrack}}};

// Opens a regular file only: opening a FIFO would wait for a writer, and a
// device, a socket or a folder is no text that ends. Opening does not wait,
// so a FIFO is refused at once like the others.
std::FILE* OpenForReading(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw Error::WithPath("Cannot open file ", path);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw Error::WithPath("Cannot open file ", path, ", which is not a regular file");
    }
    std::FILE* file = nullptr;
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
        file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        throw Error::WithPath("Cannot open file ", path);
    }
    return file;
}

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
