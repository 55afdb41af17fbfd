// The order in which a replacing save reaches the disk: the new file's bytes
// are synced before the rename puts it in the old one's place, and the
// folder is synced after the rename, so that a power loss leaves the old
// file or the whole new one. The calls are watched by defining them in this
// program in front of the C library's.
#include "files/ReplacingFile.h"
#include "files/TestCases.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex callsLock;
bool watching = false;
std::vector<std::string> calls;

void Note(const std::string& call)
{
    const std::lock_guard hold(callsLock);
    if (watching)
        calls.push_back(call);
}

template <class F> F Next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

std::string KindOf(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return "bad";
    return S_ISDIR(status.st_mode) ? "folder" : S_ISREG(status.st_mode) ? "file" : "other";
}

} // namespace

extern "C" int fsync(int fd)
{
    Note("fsync " + KindOf(fd));
    static const auto next = Next<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" int renameat(int from, const char* oldName, int to, const char* newName)
{
    Note(std::string("rename to ") + newName);
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return next(from, oldName, to, newName);
}

namespace {

struct Folder {
    std::filesystem::path path;
    Folder()
    {
        std::string name = (std::filesystem::temp_directory_path() / "corvendel-order-XXXXXX").string();
        path = ::mkdtemp(name.data());
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

std::string Contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SaveOrder, TheBytesAreSyncedBeforeTheRenameAndTheFolderAfterIt)
{
    Folder folder;
    const std::filesystem::path target = folder.path / "m.tm.cases";
    std::ofstream(target, std::ios::binary) << "old";
    // A new file and a replaced one go the same way.
    for (const char* what : {"replaced", "new"}) {
        if (std::string(what) == "new")
            std::filesystem::remove(target);
        {
            const std::lock_guard hold(callsLock);
            calls.clear();
            watching = true;
        }
        corvendel::files::SaveTestCasesFile(target.string(), {});
        {
            const std::lock_guard hold(callsLock);
            watching = false;
        }
        EXPECT_EQ(calls, (std::vector<std::string>{"fsync file", "rename to m.tm.cases", "fsync folder"})) << what;
        EXPECT_EQ(Contents(target).rfind("name\t", 0), 0u) << what;
    }
}

} // namespace
