// Saves that must write the file the name leads to and keep what the old
// file was: through symbolic links, over hard links, in folders where no
// new file may be made, with the owner, group and bits of the old file,
// and leaving no temporary file behind when the process dies.
#include "tests/files/FilesTestSupport.h"

#include "core/Error.h"
#include "files/ReplacingFile.h"

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvendel::files::test {
namespace {

namespace fs = std::filesystem;

const char* const kSuffixes[] = {"", ".1", ".2", ".data"};

struct stat Status(const std::string& path)
{
    struct stat s {};
    EXPECT_EQ(::lstat(path.c_str(), &s), 0) << path;
    return s;
}

// A machine with the mark in column 0 of each Track, the head on column 1,
// and `extra` more columns beyond the first hundred.
void SaveMarked(const std::string& path, const char* mark, std::int32_t extra = 0)
{
    Machine m;
    m.WriteCell(Track1, 0, mark);
    m.WriteCell(Track2, 0, mark);
    m.WriteCell(DataTrack, 0, mark);
    m.HeadPos = 1;
    if (extra > 0)
        m.Widen(extra);
    SaveMachineFiles(path, m);
}

// In a child: saves a machine far larger than a file-size limit of 4 KB,
// and tells whether that gave "Stream write error".
bool SaveFailsOverTheSizeLimit(const std::string& path)
{
    const rlimit small{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &small);
    try {
        SaveMarked(path, "c", 100'000);
    } catch (const Error& e) {
        return std::string(e.what()) == "Stream write error";
    }
    return false;
}

// The first cell of each Band file and the Head line, as saved at `path`.
bool HoldsMark(const std::string& path, const char* mark)
{
    for (const char* suffix : {".1", ".2", ".data"})
        if (Bytes(path + suffix).substr(0, 3) != std::string(mark) + "\r\n")
            return false;
    return Bytes(path).substr(0, 8) == "0\r\n1 0\r\n";
}

void ChownAll(const std::string& path, uid_t user)
{
    for (const char* suffix : kSuffixes)
        ASSERT_EQ(::chown((path + suffix).c_str(), user, user), 0);
}

TEST(SafeSave, ThroughSymbolicLinksTheLinkedFilesAreWritten)
{
    TempDir dir;
    fs::create_directory(dir / "real");
    SaveMarked(dir / "real/m.tm", "a");
    // Relative links for the Machine file and two Band files, a link to a
    // link for the third.
    fs::create_symlink("real/m.tm", dir / "m.tm");
    fs::create_symlink("real/m.tm.1", dir / "m.tm.1");
    fs::create_symlink("real/m.tm.2", dir / "m.tm.2");
    fs::create_symlink(dir / "real/m.tm.data", dir / "hop");
    fs::create_symlink("hop", dir / "m.tm.data");

    SaveMarked(dir / "m.tm", "b");
    EXPECT_TRUE(HoldsMark(dir / "real/m.tm", "b"));
    for (const char* name : {"m.tm", "m.tm.1", "m.tm.2", "m.tm.data", "hop"})
        EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"hop", "m.tm", "m.tm.1", "m.tm.2", "m.tm.data", "real"}));
    EXPECT_EQ(fs::directory_entry(dir / "real").exists() ? std::distance(fs::directory_iterator(dir / "real"), {}) : 0, 4);

    // A link to a file not there yet makes that file.
    fs::remove(dir / "real/m.tm.2");
    SaveMarked(dir / "m.tm", "c");
    EXPECT_TRUE(HoldsMark(dir / "real/m.tm", "c"));
    EXPECT_TRUE(fs::is_symlink(dir / "m.tm.2"));

    // A loop of links names no file.
    fs::remove(dir / "m.tm.1");
    fs::create_symlink("m.tm.1", dir / "m.tm.1");
    try {
        SaveMarked(dir / "m.tm", "d");
        ADD_FAILURE() << "saved";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + (dir / "m.tm.1"));
    }
}

TEST(SafeSave, ALinkInASharedFolderIsFollowedOnlyWhereTheKernelWouldFollowIt)
{
    if (!Root())
        GTEST_SKIP() << "needs links and folders of other users";
    // The saver keeps a private file in a folder of its own; a link named
    // like one of the Band files leads to it from the shared folder.
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t linkOwner;
        bool followed;
    };
    const Case cases[] = {
        {"another user's link in a sticky world-writable folder", 01777, kOtherUser, false},
        {"the saver's own link there", 01777, kOwner, true},
        {"a link of the folder's owner there", 01777, 0, true},
        {"another user's link in a sticky folder only its group may write", 01775, kOtherUser, true},
        {"another user's link in a world-writable folder that is not sticky", 0777, kOtherUser, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        fs::create_directory(dir / "home");
        WriteBytes(dir / "home/precious.txt", "private\n");
        ASSERT_EQ(::chmod((dir / "home/precious.txt").c_str(), 0600), 0);
        ASSERT_EQ(::chown((dir / "home/precious.txt").c_str(), kOwner, kOwner), 0);
        ASSERT_EQ(::chown((dir / "home").c_str(), kOwner, kOwner), 0);
        ASSERT_EQ(::chmod((dir / "home").c_str(), 0700), 0);
        fs::create_directory(dir / "shared");
        fs::create_symlink(dir / "home/precious.txt", dir / "shared/report.tm.1");
        ASSERT_EQ(::lchown((dir / "shared/report.tm.1").c_str(), c.linkOwner, c.linkOwner), 0);
        // Root's folder; the saver's group may write it.
        ASSERT_EQ(::chown((dir / "shared").c_str(), 0, kOwner), 0);
        ASSERT_EQ(::chmod((dir / "shared").c_str(), c.folderMode), 0);

        const std::string path = dir / "shared/report.tm";
        AsUser(kOwner, [&] {
            try {
                SaveMarked(path, "b");
                return c.followed;
            } catch (const Error& e) {
                return !c.followed && std::string(e.what()) == "Cannot create file " + path + ".1";
            }
        });
        if (c.followed) {
            EXPECT_EQ(Bytes(dir / "home/precious.txt").substr(0, 3), "b\r\n");
        } else {
            EXPECT_EQ(Bytes(dir / "home/precious.txt"), "private\n");
            // Nothing of the machine was written.
            EXPECT_EQ(std::distance(fs::directory_iterator(dir / "shared"), {}), 1);
        }
        EXPECT_TRUE(fs::is_symlink(dir / "shared/report.tm.1"));
        EXPECT_EQ(Status(dir / "home/precious.txt").st_mode & 07777, 0600u);
        ASSERT_EQ(::chmod((dir / "shared").c_str(), 0755), 0);
    }
}

TEST(SafeSave, AHardLinkedFileIsWrittenInPlace)
{
    TempDir dir;
    SaveMarked(dir / "m.tm", "a");
    fs::create_hard_link(dir / "m.tm.1", dir / "other");
    const ino_t inode = Status(dir / "m.tm.1").st_ino;

    SaveMarked(dir / "m.tm", "b");
    EXPECT_TRUE(HoldsMark(dir / "m.tm", "b"));
    EXPECT_EQ(Status(dir / "m.tm.1").st_ino, inode);
    EXPECT_EQ(Status(dir / "m.tm.1").st_nlink, 2u);
    EXPECT_EQ(Bytes(dir / "other"), Bytes(dir / "m.tm.1"));
    // Shorter than before: cut to its length.
    SaveMarked(dir / "m.tm", "c", 300);
    EXPECT_EQ(Bytes(dir / "other").size(), 400u * 3);
    SaveMarked(dir / "m.tm", "d");
    EXPECT_EQ(Bytes(dir / "other").size(), 100u * 3);
    EXPECT_EQ(Bytes(dir / "other").substr(0, 3), "d\r\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"m.tm", "m.tm.1", "m.tm.2", "m.tm.data", "other"}));
}

TEST(SafeSave, ReplacedFilesKeepBitsOwnerAndGroup)
{
    TempDir dir;
    const mode_t mask = ::umask(022);
    SaveMarked(dir / "m.tm", "a");
    EXPECT_EQ(Status(dir / "m.tm").st_mode & 07777, 0644u);
    ::umask(mask);

    ASSERT_EQ(::chmod((dir / "m.tm").c_str(), 0600), 0);
    ASSERT_EQ(::chmod((dir / "m.tm.1").c_str(), 02640), 0);
    ASSERT_EQ(::chmod((dir / "m.tm.2").c_str(), 0666), 0);
    if (Root())
        ASSERT_EQ(::chown((dir / "m.tm.data").c_str(), kOwner, kOwner), 0);
    const ino_t inode = Status(dir / "m.tm").st_ino;
    SaveMarked(dir / "m.tm", "b");
    EXPECT_TRUE(HoldsMark(dir / "m.tm", "b"));
    EXPECT_NE(Status(dir / "m.tm").st_ino, inode); // replaced, not written over
    EXPECT_EQ(Status(dir / "m.tm").st_mode & 07777, 0600u);
    EXPECT_EQ(Status(dir / "m.tm.1").st_mode & 07777, 02640u);
    EXPECT_EQ(Status(dir / "m.tm.2").st_mode & 07777, 0666u);
    if (Root()) {
        EXPECT_EQ(Status(dir / "m.tm.data").st_uid, kOwner);
        EXPECT_EQ(Status(dir / "m.tm.data").st_gid, kOwner);
    }
}

TEST(SafeSave, FilesThatCannotBeReplacedAreWrittenInPlace)
{
    if (!Root())
        GTEST_SKIP() << "needs files of other users";
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t fileOwner;
        mode_t fileMode;
        uid_t saver;
    };
    const Case cases[] = {
        {"writable files in a folder that takes no new file", 0555, kOwner, kOwner, 0644, kOwner},
        {"another user's 0666 files in a sticky folder", 01777, 0, kOwner, 0666, kOtherUser},
        {"another user's 0666 files in the saver's own folder", 0755, kOtherUser, kOwner, 0666, kOtherUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        SaveMarked(dir / "m.tm", "a");
        ChownAll(dir / "m.tm", c.fileOwner);
        for (const char* suffix : kSuffixes)
            ASSERT_EQ(::chmod((dir / (std::string("m.tm") + suffix)).c_str(), c.fileMode), 0);
        ASSERT_EQ(::chown(dir.Path().c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(dir.Path().c_str(), c.folderMode), 0);
        const ino_t inode = Status(dir / "m.tm.2").st_ino;

        AsUser(c.saver, [&] {
            SaveMarked(dir / "m.tm", "b");
            return true;
        });
        EXPECT_TRUE(HoldsMark(dir / "m.tm", "b"));
        EXPECT_EQ(Status(dir / "m.tm.2").st_ino, inode);
        EXPECT_EQ(Status(dir / "m.tm.2").st_uid, c.fileOwner);
        EXPECT_EQ(Status(dir / "m.tm.2").st_mode & 07777, c.fileMode);
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"m.tm", "m.tm.1", "m.tm.2", "m.tm.data"}));

        // A write that fails in place leaves the old bytes.
        const std::string before = Bytes(dir / "m.tm.1");
        AsUser(c.saver, [&] { return SaveFailsOverTheSizeLimit(dir / "m.tm"); });
        EXPECT_EQ(Bytes(dir / "m.tm.1"), before);
        ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    }
}

TEST(SafeSave, AFolderThatMayBeWrittenButNotListedTakesTheFiles)
{
    TempDir dir;
    SaveMarked(dir / "m.tm", "a");
    if (Root())
        ChownAll(dir / "m.tm", kOwner);
    const auto save = [&] {
        SaveMarked(dir / "m.tm", "b");
        return true;
    };
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0300), 0);
    if (Root()) {
        ASSERT_EQ(::chown(dir.Path().c_str(), kOwner, kOwner), 0);
        AsUser(kOwner, save);
    } else {
        EXPECT_NO_THROW(save());
    }
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    EXPECT_TRUE(HoldsMark(dir / "m.tm", "b"));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"m.tm", "m.tm.1", "m.tm.2", "m.tm.data"}));
}

TEST(SafeSave, ANameWithNoRoomForALongerOneIsReplaced)
{
    TempDir dir;
    // With ".data" the Band file's name is 255 bytes long, the most a name may be.
    const std::string name = std::string(247, 'n') + ".tm";
    SaveMarked(dir / name, "a");
    const ino_t inode = Status(dir / (name + ".data")).st_ino;
    SaveMarked(dir / name, "b");
    EXPECT_TRUE(HoldsMark(dir / name, "b"));
    EXPECT_NE(Status(dir / (name + ".data")).st_ino, inode);
    EXPECT_EQ(dir.Names().size(), 4u);
}

TEST(SafeSave, TheFileSizeLimitIsAWriteErrorAndLeavesNothingBehind)
{
    TempDir dir;
    SaveMarked(dir / "m.tm", "a");
    const std::string oldBand = Bytes(dir / "m.tm.1");
    // In a child: the limit's signal would end the process were it not
    // dealt with.
    EXPECT_EXIT(std::_Exit(SaveFailsOverTheSizeLimit(dir / "m.tm") ? 0 : 1), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Bytes(dir / "m.tm.1"), oldBand);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"m.tm", "m.tm.1", "m.tm.2", "m.tm.data"}));
}

TEST(SafeSave, AKilledSaveLeavesNoTemporaryFile)
{
    TempDir dir;
    SaveMarked(dir / "m.tm", "a");
    const std::string old = Bytes(dir / "m.tm.1");
    // Killed halfway through a file, and after the bytes of one were all
    // written but before it was put in place.
    for (bool written : {false, true}) {
        const pid_t child = ::fork();
        if (child == 0) {
            ReplacingFile file(dir / "m.tm.1");
            for (int i = 0; i < 100'000; ++i)
                file.Out().Write("new line\r\n");
            if (written)
                file.Out().Flush();
            ::kill(::getpid(), SIGKILL);
            std::_Exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(Bytes(dir / "m.tm.1"), old);
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"m.tm", "m.tm.1", "m.tm.2", "m.tm.data"}));
    }
}

TEST(SafeSave, AnUncommittedFileLeavesTheTargetAsItWas)
{
    TempDir dir;
    SaveMarked(dir / "m.tm", "a");
    const std::string old = Bytes(dir / "m.tm");
    {
        ReplacingFile file(dir / "m.tm");
        file.Out().Write("abandoned\r\n");
        file.Out().Flush();
    }
    EXPECT_EQ(Bytes(dir / "m.tm"), old);
    fs::create_hard_link(dir / "m.tm", dir / "link");
    {
        ReplacingFile file(dir / "m.tm"); // in place, as the file has two links
        file.Out().Write("abandoned\r\n");
        file.Out().Flush();
    }
    EXPECT_EQ(Bytes(dir / "m.tm"), old);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link", "m.tm", "m.tm.1", "m.tm.2", "m.tm.data"}));
}

} // namespace
} // namespace corvendel::files::test
