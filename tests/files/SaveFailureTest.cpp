#include "FilesTestSupport.h"

#include "core/Error.h"

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvendel::files::test {
namespace {

namespace fs = std::filesystem;

std::string SaveError(const std::string& path, const Machine& m)
{
    try {
        SaveMachineFiles(path, m);
    } catch (const Error& e) {
        return e.what();
    }
    return "saved";
}

TEST(SaveFailure, MissingFolderNamesTheFullPath)
{
    Machine m;
    const std::string relative = "no-such-folder-" + std::to_string(::getpid()) + "/m.tm";
    EXPECT_EQ(SaveError(relative, m), "Cannot create file " + (fs::current_path() / relative).string() + ".1");
    EXPECT_FALSE(fs::exists(fs::path(relative).parent_path()));
}

TEST(SaveFailure, StopsAtTheFirstFileThatCannotBeCreated)
{
    TempDir dir;
    Machine old;
    SaveMachineFiles(dir / "m.tm", old);
    const std::string oldMachineFile = Bytes(dir / "m.tm");
    fs::remove(dir / "m.tm.data");
    fs::create_directory(dir / "m.tm.data");

    Machine m;
    m.WriteCell(Track1, 0, "a");
    m.WriteCell(Track2, 0, "b");
    m.HeadPos = 5;
    EXPECT_EQ(SaveError(dir / "m.tm", m), "Cannot create file " + (dir / "m.tm.data"));
    EXPECT_EQ(Bytes(dir / "m.tm.1").substr(0, 3), "a\r\n");
    EXPECT_EQ(Bytes(dir / "m.tm.2").substr(0, 3), "b\r\n");
    EXPECT_EQ(Bytes(dir / "m.tm"), oldMachineFile);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"m.tm", "m.tm.1", "m.tm.2", "m.tm.data"}));
}

TEST(SaveFailure, WriteErrorKeepsTheOldFile)
{
    TempDir dir;
    Machine old;
    SaveMachineFiles(dir / "m.tm", old);
    const std::string oldBand = Bytes(dir / "m.tm.1");

    Machine m;
    m.Widen(100'000); // a Band file far larger than the limit below
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = SaveError(dir / "m.tm", m);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_EQ(error, "Stream write error");
    EXPECT_EQ(Bytes(dir / "m.tm.1"), oldBand);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"m.tm", "m.tm.1", "m.tm.2", "m.tm.data"}));
}

TEST(SaveFailure, AFileThatMayNotBeWrittenIsNotReplaced)
{
    TempDir dir;
    Machine old;
    SaveMachineFiles(dir / "m.tm", old);
    fs::permissions(dir / "m.tm.2", fs::perms(0444));
    const std::string oldBand = Bytes(dir / "m.tm.2");

    // Root may write any file: as root, the save runs in a child process
    // that has become an ordinary user owning the folder and its files.
    const bool asRoot = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    if (asRoot) {
        for (const char* name : {"", "m.tm", "m.tm.1", "m.tm.2", "m.tm.data"})
            ASSERT_EQ(::chown((dir / name).c_str(), kNobody, kNobody), 0) << name;
    }
    const auto save = [&] {
        Machine m;
        m.WriteCell(Track1, 0, "a");
        m.WriteCell(Track2, 0, "b");
        return SaveError(dir / "m.tm", m);
    };
    const std::string expected = "Cannot create file " + (dir / "m.tm.2");
    if (asRoot) {
        EXPECT_EXIT(
            {
                const bool dropped = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
                std::_Exit(dropped && save() == expected ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    } else {
        EXPECT_EQ(save(), expected);
    }
    EXPECT_EQ(Bytes(dir / "m.tm.1").substr(0, 3), "a\r\n");
    EXPECT_EQ(Bytes(dir / "m.tm.2"), oldBand);
    EXPECT_EQ(fs::status(dir / "m.tm.2").permissions(), fs::perms(0444));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"m.tm", "m.tm.1", "m.tm.2", "m.tm.data"}));
}

TEST(SaveFailure, ReplacedFilesKeepTheirPermissionBits)
{
    TempDir dir;
    Machine m;
    const mode_t mask = ::umask(022);
    SaveMachineFiles(dir / "m.tm", m);
    ::umask(mask);
    EXPECT_EQ(fs::status(dir / "m.tm").permissions(), fs::perms(0644));

    fs::permissions(dir / "m.tm", fs::perms(0640));
    fs::permissions(dir / "m.tm.1", fs::perms(0600));
    m.HeadPos = 3;
    SaveMachineFiles(dir / "m.tm", m);
    EXPECT_EQ(fs::status(dir / "m.tm").permissions(), fs::perms(0640));
    EXPECT_EQ(fs::status(dir / "m.tm.1").permissions(), fs::perms(0600));
    EXPECT_EQ(fs::status(dir / "m.tm.2").permissions(), fs::perms(0644));
    EXPECT_EQ(Bytes(dir / "m.tm").substr(0, 8), "0\r\n3 0\r\n");
}

} // namespace
} // namespace corvendel::files::test
