#include "tests/files/FilesTestSupport.h"

#include "core/Error.h"

#include <cstdlib>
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

// A History longer than the Machine file's 32-bit count fails the save
// before any file is written: the four old files stay as they were, and no
// other file is left. The long History is made of repeated entries, which
// cost a few bytes a block.
TEST(SaveFailure, ACountTheMachineFileCannotHoldFailsBeforeAnythingIsWritten)
{
    TempDir dir;
    const std::vector<std::string> before = SaveOldFiles(dir / "m.tm");

    Machine m;
    m.WriteCell(Track1, 0, "n");
    m.History.SetMostEntries(std::size_t{1} << 31);
    m.History.PushRepeated(0, "   ", 0, std::size_t{1} << 31);
    ASSERT_EQ(m.History.Size(), std::size_t{1} << 31);
    bool heard = false;
    try {
        SaveMachineFiles(dir / "m.tm", m, [&](std::uint64_t, std::uint64_t) { heard = true; });
        ADD_FAILURE() << "saved";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Too many entries for a Machine file");
    }
    EXPECT_FALSE(heard);
    EXPECT_TRUE(FourFiles(dir / "m.tm") == before);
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

} // namespace
} // namespace corvendel::files::test
