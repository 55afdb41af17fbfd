// The committed examples are exactly what make-examples writes, so they
// never drift from the machines built in tools/ExampleMachines.cpp.
#include "tests/tools/ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace corvendel::test {
namespace {

std::set<std::string> MachineFiles(const std::filesystem::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename() != "README.md")
            names.insert(entry.path().filename().string());
    return names;
}

TEST(MakeExamples, WritesTheCommittedExamplesByteForByte)
{
    TempDir scratch;
    const std::filesystem::path out = scratch.Path() / "examples";
    std::filesystem::create_directory(out);
    const ProgramResult r = RunProgram(MAKE_EXAMPLES, {out.string()}, scratch.Path());
    ASSERT_EQ(r.exitStatus, 0) << r.err;

    const std::set<std::string> made = MachineFiles(out);
    EXPECT_EQ(made, MachineFiles(CORVENDEL_EXAMPLES));
    // Four files a machine, and the cases of the palindrome and the adder.
    EXPECT_EQ(made.size(), 6u * 4u + 2u);
    for (const std::string& name : made)
        EXPECT_EQ(ReadBytes(out / name), ReadBytes(std::filesystem::path(CORVENDEL_EXAMPLES) / name)) << name;
}

} // namespace
} // namespace corvendel::test
