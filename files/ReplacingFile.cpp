#include "files/ReplacingFile.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvendel::files {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinks = 40;

// A write past the file-size limit then fails with EFBIG, and so raises
// "Stream write error" like a full disk, instead of the signal ending the
// process. A handler that someone else installed stays.
void LetFileSizeLimitFailWrites()
{
    struct sigaction old {};
    if (::sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

// Whether the kernel would follow the link, found in `folder`, for this
// process were its protection of shared folders on: a link in a sticky
// world-writable folder is followed only when it belongs to the user or
// to the folder's owner. Another user's link there could aim a save at any
// file the user may write.
bool MayFollow(const std::string& folder, const struct stat& link)
{
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        return false;
    const bool shared = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == status.st_uid;
}

// The path of the file that the name leads to through any symbolic links;
// a link to a file not there yet leads to where that file will be. Empty
// when the links lead nowhere or may not be followed.
std::string FollowLinks(std::string path)
{
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        const fs::path parent = fs::path(path).parent_path();
        if (!MayFollow(parent.empty() ? "." : parent.string(), status))
            return {};
        std::vector<char> text(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
        const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
        if (n < 0 || static_cast<std::size_t>(n) >= text.size())
            return {};
        const fs::path link(std::string(text.data(), static_cast<std::size_t>(n)));
        path = link.is_absolute() ? link.string() : (fs::path(path).parent_path() / link).string();
    }
    return {};
}

std::string RandomName()
{
    thread_local std::mt19937_64 random{std::random_device{}()};
    char name[32];
    std::snprintf(name, sizeof name, ".corvendel-%012llx.tmp", static_cast<unsigned long long>(random() >> 16));
    return name;
}

bool NoTmpfileSupport(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}

// An unnamed file in the system's temporary folder.
int CreateTemporary()
{
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    return ec ? -1 : ::open(temp.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

bool WriteAll(int fd, const char* bytes, std::size_t n, off_t at)
{
    while (n > 0) {
        const ssize_t written = ::pwrite(fd, bytes, n, at);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        n -= static_cast<std::size_t>(written);
        at += written;
    }
    return true;
}

} // namespace

// The stream over the new file's descriptor. Every few megabytes it asks
// the system to start writing what came so far to the disk, so that the
// sync before the rename finds little left to do. Staged bytes held in
// memory move to the temporary folder once they pass kMemoryStaging.
struct ReplacingFile::Writer {
    int fd;
    bool inMemory = false;
    off_t written = 0;
    off_t flushed = 0;

    bool MoveOutOfMemory();
};

namespace {

constexpr off_t kWriteBehind = off_t{8} << 20;

bool CopyAll(int from, int to, off_t size)
{
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
    for (off_t at = 0; at < size;) {
        const ssize_t n = ::pread(from, chunk.get(), kChunk, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !WriteAll(to, chunk.get(), static_cast<std::size_t>(n), at))
            return false;
        at += n;
    }
    return true;
}

} // namespace

bool ReplacingFile::Writer::MoveOutOfMemory()
{
    const int moved = CreateTemporary();
    if (moved < 0)
        return false;
    if (!CopyAll(fd, moved, written) || ::lseek(moved, written, SEEK_SET) != written) {
        ::close(moved);
        return false;
    }
    ::close(fd);
    fd = moved;
    inMemory = false;
    return true;
}

namespace {

ssize_t WriterWrite(void* cookie, const char* bytes, std::size_t n)
{
    auto& w = *static_cast<ReplacingFile::Writer*>(cookie);
    if (w.inMemory && w.written + static_cast<off_t>(n) > ReplacingFile::kMemoryStaging && !w.MoveOutOfMemory())
        return -1;
    std::size_t done = 0;
    while (done < n) {
        const ssize_t k = ::write(w.fd, bytes + done, n - done);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        done += static_cast<std::size_t>(k);
    }
    w.written += static_cast<off_t>(n);
    if (!w.inMemory && w.written - w.flushed >= kWriteBehind) {
        ::sync_file_range(w.fd, w.flushed, w.written - w.flushed, SYNC_FILE_RANGE_WRITE);
        w.flushed = w.written;
    }
    return static_cast<ssize_t>(n);
}

int WriterClose(void* cookie)
{
    auto* w = static_cast<ReplacingFile::Writer*>(cookie);
    const int closed = ::close(w->fd);
    delete w;
    return closed;
}

} // namespace

Error CannotCreateFile(const std::string& path)
{
    std::error_code ec;
    const fs::path full = fs::absolute(path, ec);
    return Error::WithPath("Cannot create file ", ec ? path : full.string());
}

ReplacingFile::ReplacingFile(std::string target) : target_(std::move(target))
{
    LetFileSizeLimitFailWrites();
    const std::string real = FollowLinks(target_);
    if (real.empty())
        throw CannotCreateFile(target_);
    const fs::path realPath(real);
    base_ = realPath.filename().string();
    const std::string folder = realPath.has_parent_path() ? realPath.parent_path().string() : ".";
    folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may be written but not listed still takes the file;
    // it is then not synced, which needs it open for reading.
    if (folder_ < 0 && errno == EACCES)
        folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0 || base_.empty())
        Fail(CannotCreateFile(target_));

    struct stat old {};
    const bool exists = ::fstatat(folder_, base_.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    // A name too long for the folder, among others, fails here, before a
    // byte is written.
    if (!exists && errno != ENOENT)
        Fail(CannotCreateFile(target_));
    // A file that the user may not write is refused, as writing it in place
    // would be, although renaming over it needs no right to write it.
    if (exists && (!S_ISREG(old.st_mode) || ::faccessat(folder_, base_.c_str(), W_OK, AT_EACCESS) != 0))
        Fail(CannotCreateFile(target_));

    // The new file, unnamed, with the old one's bits (the umask can only
    // make them stricter until fchmod sets them exactly).
    const mode_t mode = exists ? (old.st_mode & 0777) : 0666;
    int fd = -1;
    bool inMemory = false;
    if (!exists || old.st_nlink == 1) {
        fd = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        unnamed_ = fd >= 0;
        if (fd < 0 && NoTmpfileSupport(errno)) {
            // A file system without unnamed files: a named one, removed
            // again on every way out but a killed process.
            for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
                named_ = RandomName();
                fd = ::openat(folder_, named_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
                if (fd < 0 && errno != EEXIST)
                    break;
            }
            if (fd < 0)
                named_.clear();
        }
        if (fd < 0 && !exists)
            Fail(CannotCreateFile(target_));
    }
    if (fd >= 0 && exists) {
        struct stat made {};
        bool kept = ::fstat(fd, &made) == 0;
        if (kept && (made.st_uid != old.st_uid || made.st_gid != old.st_gid))
            kept = ::fchown(fd, old.st_uid, old.st_gid) == 0;
        if (kept)
            kept = ::fchmod(fd, old.st_mode & 07777) == 0;
        if (!kept) {
            ::close(fd);
            fd = -1;
            if (!named_.empty())
                ::unlinkat(folder_, named_.c_str(), 0);
            named_.clear();
            unnamed_ = false;
        }
    }
    if (fd < 0) {
        // In place: the old file keeps its inode, links, owner and bits.
        targetFd_ = ::openat(folder_, base_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (targetFd_ < 0)
            Fail(CannotCreateFile(target_));
        // The bytes are staged beside the target, where the room for them
        // is looked for anyway; where the folder takes no file, in memory up
        // to kMemoryStaging, then in the system's temporary folder.
        fd = ::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0) {
            fd = ::memfd_create("corvendel-save", MFD_CLOEXEC);
            inMemory = fd >= 0;
        }
        if (fd < 0)
            fd = CreateTemporary();
        if (fd < 0)
            Fail(CannotCreateFile(target_));
    }
    auto writer = std::make_unique<Writer>(Writer{fd, inMemory});
    file_ = ::fopencookie(writer.get(), "wb", cookie_io_functions_t{nullptr, WriterWrite, nullptr, WriterClose});
    if (!file_) {
        ::close(fd);
        Fail(CannotCreateFile(target_));
    }
    writer_ = writer.release(); // closed with the stream
    std::setvbuf(file_, nullptr, _IONBF, 0); // OutputBuffer does the buffering
    out_ = std::make_unique<OutputBuffer>(file_);
}

ReplacingFile::~ReplacingFile()
{
    Discard();
}

void ReplacingFile::Discard()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    writer_ = nullptr;
    if (!named_.empty())
        ::unlinkat(folder_, named_.c_str(), 0);
    named_.clear();
    if (targetFd_ >= 0)
        ::close(targetFd_);
    targetFd_ = -1;
    if (folder_ >= 0)
        ::close(folder_);
    folder_ = -1;
}

void ReplacingFile::Fail(const Error& error)
{
    Discard();
    throw error;
}

void ReplacingFile::Prepare()
{
    if (prepared_)
        return;
    try {
        out_->Flush();
    } catch (const Error& error) {
        Fail(error);
    }
    const int fd = writer_->fd;
    if (targetFd_ >= 0) {
        // The file-size limit and a full disk stop the save while the old
        // bytes are still all there: the limit is looked at, and the disk
        // room claimed (past the old end without moving it). A file system
        // that cannot claim room ahead gives EOPNOTSUPP and is written as is.
        struct stat status {};
        if (::fstat(fd, &status) != 0)
            Fail(Error(kStreamWriteError));
        const off_t size = status.st_size;
        rlimit limit {};
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
            && static_cast<rlim_t>(size) > limit.rlim_cur)
            Fail(Error(kStreamWriteError));
        if (size > 0 && ::fallocate(targetFd_, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP)
            Fail(Error(kStreamWriteError));
    } else if (::fsync(fd) != 0) {
        // The bytes reach the disk before the name does.
        Fail(Error(kStreamWriteError));
    }
    prepared_ = true;
}

void ReplacingFile::Commit()
{
    Prepare();
    if (targetFd_ >= 0)
        CommitInPlace();
    else
        CommitReplacing();
    Discard();
}

void ReplacingFile::CommitReplacing()
{
    const int fd = writer_->fd;
    if (unnamed_) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 16 && named_.empty(); ++attempt) {
            const std::string name = RandomName();
            // Through /proc, or where that is not mounted, straight from
            // the descriptor (which needs more privilege).
            int linked = ::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW);
            if (linked != 0 && errno == ENOENT)
                linked = ::linkat(fd, "", folder_, name.c_str(), AT_EMPTY_PATH);
            if (linked == 0)
                named_ = name;
            else if (errno != EEXIST)
                break;
        }
        if (named_.empty())
            Fail(CannotCreateFile(target_));
    }
    if (::renameat(folder_, named_.c_str(), folder_, base_.c_str()) != 0)
        Fail(CannotCreateFile(target_));
    named_.clear();
    // The rename reaches the disk too (where the file system can sync a
    // folder at all).
    if (::fsync(folder_) != 0 && errno != EINVAL && errno != EBADF)
        Fail(Error(kStreamWriteError));
}

void ReplacingFile::CommitInPlace()
{
    const int staged = writer_->fd;
    const off_t size = writer_->written;
    if (!CopyAll(staged, targetFd_, size) || ::ftruncate(targetFd_, size) != 0 || ::fsync(targetFd_) != 0)
        Fail(Error(kStreamWriteError));
}

} // namespace corvendel::files
