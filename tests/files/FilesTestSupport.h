#pragma once

#include "core/Machine.h"
#include "files/MachineFiles.h"
#include "tests/core/MachineTestHost.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace corvendel::files::test {

inline std::filesystem::path DataDir()
{
    return CORVENDEL_FILES_DATA;
}

inline std::string Fixture(const std::string& name)
{
    return (DataDir() / name).string();
}

inline std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of its own under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir()
    {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() / ("corvendel-files-" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

// The bytes of the Machine file at `path` and of its three Band files.
inline std::vector<std::string> FourFiles(const std::string& path)
{
    std::vector<std::string> files;
    for (const char* suffix : {"", ".1", ".2", ".data"})
        files.push_back(Bytes(path + suffix));
    return files;
}

// Saves a machine with an "o" in Track 1 at `path`: old files for a save to
// replace, or not.
inline std::vector<std::string> SaveOldFiles(const std::string& path)
{
    Machine old;
    old.WriteCell(Track1, 0, "o");
    SaveMachineFiles(path, old);
    return FourFiles(path);
}

// Reads a Machine file alone into the machine, whose Band stays as it is.
inline void ReadMachineFileAt(const std::string& path, Machine& machine)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr) << path;
    ReadMachineFile(AdoptMachineFile(file, path), machine);
}

using corvendel::test::HistoryLines;

constexpr uid_t kOwner = 65534;     // nobody
constexpr uid_t kOtherUser = 65533; // a second ordinary user

inline bool Root()
{
    return ::geteuid() == 0;
}

// Runs the work in a child that has become the given ordinary user, and
// expects it to exit with 0.
template <class Work> void AsUser(uid_t user, Work work)
{
    EXPECT_EXIT(
        {
            const bool dropped = ::setgid(user) == 0 && ::setuid(user) == 0;
            std::_Exit(dropped && work() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Runs the work in a forked child and gives its exit status (-1 when a
// signal ended it), for work whose checks must stay in the child.
template <class Work> int InChild(Work work)
{
    const pid_t child = ::fork();
    if (child == 0)
        std::_Exit(work());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The Rule table as State, then the fields, per Rule.
inline std::vector<std::vector<std::string>> RuleTexts(const Machine& m)
{
    std::vector<std::vector<std::string>> rules;
    for (std::size_t i = 0; i < m.Rules().Count(); ++i) {
        const Rule& r = m.Rules().At(i);
        std::vector<std::string> texts{r.State};
        texts.insert(texts.end(), r.Fields.begin(), r.Fields.end());
        rules.push_back(texts);
    }
    return rules;
}

inline std::vector<std::string> Cells(const Machine& m, int track)
{
    std::vector<std::string> cells;
    for (std::int32_t c = 0; c < m.Width(); ++c)
        cells.emplace_back(m.ReadCell(track, c));
    return cells;
}

} // namespace corvendel::files::test
