#include "tests/files/FilesTestSupport.h"

#include "core/Error.h"
#include "files/ReplacingFile.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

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

TEST(SaveFailure, AFileThatCannotBeCreatedReplacesNone)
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
    // None of the four is replaced, so the old machine opens as it was.
    EXPECT_EQ(Bytes(dir / "m.tm.1").substr(0, 3), " \r\n");
    EXPECT_EQ(Bytes(dir / "m.tm.2").substr(0, 3), " \r\n");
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
    EXPECT_EQ(Bytes(dir / "m.tm.1").substr(0, 3), " \r\n");
    EXPECT_EQ(Bytes(dir / "m.tm.2"), oldBand);
    EXPECT_EQ(fs::status(dir / "m.tm.2").permissions(), fs::perms(0444));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"m.tm", "m.tm.1", "m.tm.2", "m.tm.data"}));
}

// The four files' bytes, to tell that a failed save left them as they were.
std::vector<std::string> FourFiles(const std::string& path)
{
    std::vector<std::string> bytes;
    for (const char* suffix : {"", ".1", ".2", ".data"})
        bytes.push_back(Bytes(path + suffix));
    return bytes;
}

// Saves a machine of three Band files of 100 + `extra` lines and a Machine
// file of about 9 bytes per History entry, marked in column 0 of Track 1,
// and gives the error or "saved".
std::string SaveMarked(const std::string& path, const char* mark, std::int32_t history = 0, std::int32_t extra = 0)
{
    Machine m;
    m.WriteCell(Track1, 0, mark);
    for (std::int32_t i = 0; i < history; ++i)
        m.History.Push(0, "abc", 1);
    if (extra > 0)
        m.Widen(extra);
    return SaveError(path, m);
}

// In a child with a mount table of its own: a small file system of the
// given size at `folder`, full when `fill`. False where the process may
// not mount.
bool MountSmall(const std::string& folder, const char* size, bool fill)
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, size) != 0)
        return false;
    if (fill) {
        std::ofstream out(folder + "/filler", std::ios::binary);
        const std::string piece(4096, 'x');
        while (out.write(piece.data(), static_cast<std::streamsize>(piece.size())))
            out.flush();
    }
    return true;
}

constexpr int kCannotMount = 77;

TEST(SaveFailure, AWriteThatFailsInAnyFileReplacesNone)
{
    // The Band files fit; the Machine file, last of the four, does not.
    struct Case {
        const char* what;
        bool fullDisk; // else the file-size limit
    };
    for (const Case& c : {Case{"the file-size limit", false}, Case{"a full disk", true}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "m.tm";
        const int status = InChild([&] {
            if (c.fullDisk && !MountSmall(dir.Path().string(), "size=64k", false))
                return kCannotMount;
            SaveMarked(path, "a");
            const std::vector<std::string> old = FourFiles(path);
            if (!c.fullDisk) {
                const rlimit small{16384, 16384};
                ::setrlimit(RLIMIT_FSIZE, &small);
            }
            if (SaveMarked(path, "b", 20'000) != "Stream write error")
                return 1;
            if (FourFiles(path) != old || dir.Names() != std::vector<std::string>{"m.tm", "m.tm.1", "m.tm.2", "m.tm.data"})
                return 2;
            Machine reopened;
            ReadMachineFile(OpenMachineFiles(path, reopened), reopened);
            return reopened.ReadCell(Track1, 0) == "a" && reopened.History.Size() == 0 ? 0 : 3;
        });
        if (status == kCannotMount)
            GTEST_SKIP() << "cannot mount a small file system";
        EXPECT_EQ(status, 0);
    }
}

TEST(SaveFailure, ANameTooLongForABandFileFailsBeforeAnyFileIsWritten)
{
    TempDir dir;
    // 252 bytes: ".1" and ".2" fit a name of 255 bytes, ".data" does not.
    const std::string path = dir / (std::string(249, 'n') + ".tm");
    EXPECT_EQ(SaveMarked(path, "a"), "Cannot create file " + path + ".data");
    EXPECT_TRUE(dir.Names().empty());
}

TEST(SaveFailure, FilesWrittenInPlaceAreStagedBesideThemWhenTheTemporaryFolderIsFull)
{
    // Hard links make the Band files be written in place; the system's
    // temporary folder has no room left.
    TempDir dir;
    fs::create_directory(dir / "tmp");
    const std::string path = dir / "m.tm";
    SaveMarked(path, "a");
    for (const char* suffix : {".1", ".2", ".data"})
        fs::create_hard_link(path + suffix, path + suffix + ".link");
    const int status = InChild([&] {
        if (!MountSmall(dir / "tmp", "size=16k", true))
            return kCannotMount;
        ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        return SaveMarked(path, "b", 0, 100'000) == "saved" ? 0 : 1;
    });
    if (status == kCannotMount)
        GTEST_SKIP() << "cannot mount a small file system";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Bytes(path + ".1").substr(0, 3), "b\r\n");
    EXPECT_EQ(Bytes(path + ".1.link"), Bytes(path + ".1"));
}

TEST(SaveFailure, InAFolderThatTakesNoFileTheBytesAreStagedInMemoryUpToABound)
{
    if (!Root())
        GTEST_SKIP() << "needs a folder the saver may not write";
    // The saver may write its files but make none beside them, and the
    // temporary folder is full: a small machine is staged in memory, one
    // beyond the bound fails and replaces none of the four.
    TempDir dir;
    fs::create_directory(dir / "tmp");
    fs::create_directory(dir / "m");
    const std::string path = dir / "m/m.tm";
    SaveMarked(path, "a");
    for (const char* name : {"m", "m/m.tm", "m/m.tm.1", "m/m.tm.2", "m/m.tm.data"})
        ASSERT_EQ(::chown((dir / name).c_str(), kOwner, kOwner), 0);
    ASSERT_EQ(::chmod((dir / "m").c_str(), 0555), 0);
    const std::int32_t beyond = static_cast<std::int32_t>(ReplacingFile::kMemoryStaging / 3) + 1;
    const int status = InChild([&] {
        if (!MountSmall(dir / "tmp", "size=16k", true))
            return kCannotMount;
        ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        if (::setgid(kOwner) != 0 || ::setuid(kOwner) != 0)
            return 1;
        if (SaveMarked(path, "b") != "saved")
            return 2;
        const std::vector<std::string> saved = FourFiles(path);
        if (SaveMarked(path, "c", 0, beyond) != "Stream write error")
            return 3;
        return FourFiles(path) == saved ? 0 : 4;
    });
    ASSERT_EQ(::chmod((dir / "m").c_str(), 0755), 0);
    if (status == kCannotMount)
        GTEST_SKIP() << "cannot mount a small file system";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Bytes(path + ".1").substr(0, 3), "b\r\n");
}

} // namespace
} // namespace corvendel::files::test
