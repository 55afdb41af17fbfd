#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvendel::test {

// What a program run left behind.
struct ProgramResult {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Runs the program with the arguments, standard output and standard error
// caught in files of the scratch folder, and waits for it to end.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& scratch);

// A folder of its own under the system's temporary folder, removed with
// everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& path);

} // namespace corvendel::test
