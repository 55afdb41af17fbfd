/*
 * Opens first and then checks the descriptor, so that the file tested is the one read even if the
 * name changes meanwhile.
 */
#include "files/RegularFile.h"

#include "core/Error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvendel::files {

// Opening does not wait, so a FIFO is refused at once like the others.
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
    // Only the open had to be non-blocking; the reads that follow use the normal mode.
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
        file = ::fdopen(fd, "rb");
    // Until fdopen succeeds, no stream owns the descriptor.
    if (!file) {
        ::close(fd);
        throw Error::WithPath("Cannot open file ", path);
    }
    return file;
}

} // namespace corvendel::files
