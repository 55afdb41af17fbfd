// Each sample machine of examples/ run through corvendel-run, on its own
// band and on other inputs given with --band1 and --band2.
#include "tests/tools/ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace corvendel::test {
namespace {

// One run of a sample: the options put before the machine's path, and the whole standard output
// expected of it, compared byte for byte.
struct ExampleCase {
    const char* name;
    std::vector<std::string> args;
    std::string report;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExampleCase; a failure then shows the sample and its options instead of raw bytes.
void PrintTo(const ExampleCase& c, std::ostream* os)
{
    *os << c.name;
    for (const std::string& a : c.args)
        *os << " " << a;
}

class ExampleRun : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(ExampleRun, HaltsWithTheExpectedBand)
{
    const ExampleCase& c = GetParam();
    TempDir scratch;
    std::vector<std::string> args = c.args;
    args.push_back(Example(c.name));
    const ProgramResult r = RunTool(args, scratch);
    EXPECT_EQ(r.out, c.report);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitStatus, 0);
}

// The 13 ones the busy beaver of 4 states leaves, from its leftmost column.
const std::string kBeaver4Band = "111111111111 1";

// Report takes outcome, steps, state, head, width and history, then the two tracks and the data.
// The blanks that pad a --band1 text matter: a text replaces only the cells it covers, so "0" with
// three blanks wipes all of the sample's 1011, and adding one leaves just 1.
INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleRun,
    ::testing::Values(
        ExampleCase{"binary-increment", {}, HaltedIn(Report("halted", 9, -1, 0, 100, 9, "1100", "", ""), "4")},
        ExampleCase{"binary-increment", {"--band1", "1111"}, HaltedIn(Report("halted", 13, -1, 4, 100, 13, "10000", "", ""), "3")},
        ExampleCase{"binary-increment", {"--band1", "0   "}, HaltedIn(Report("halted", 3, -1, 0, 100, 3, "1", "", ""), "2")},
        ExampleCase{"unary-addition", {}, HaltedIn(Report("halted", 8, -1, 5, 100, 8, "11111", "", ""), "2")},
        ExampleCase{"unary-addition", {"--band1", "+     "}, HaltedIn(Report("halted", 3, -1, 0, 100, 3, "", "", ""), "2")},
        ExampleCase{"palindrome", {}, HaltedIn(Report("halted", 24, -1, 2, 100, 24, "abba", "", "yes"), "10")},
        ExampleCase{"palindrome", {"--band1", "abab"}, HaltedIn(Report("halted", 13, -1, 1, 100, 13, "abab", "", "no"), "13")},
        ExampleCase{"palindrome", {"--band1", "    "}, HaltedIn(Report("halted", 3, -1, 2, 100, 3, "", "", "yes"), "10")},
        ExampleCase{"binary-adder", {}, HaltedIn(Report("halted", 14, -1, 4, 100, 14, "1011", "0110", "10001"), "5")},
        ExampleCase{"binary-adder", {"--band1", "0101", "--band2", "0011"},
                    HaltedIn(Report("halted", 9, -1, 0, 100, 9, "0101", "0011", "1000"), "3")},
        ExampleCase{"busy-beaver-4", {}, HaltedIn(Report("halted", 107, -1, 13, 100, 107, kBeaver4Band, "", ""), "2")}),
    [](const ::testing::TestParamInfo<ExampleCase>& info) {
        // GoogleTest allows only letters, digits and underscores here, and the names must differ.
        // The index tells apart runs of the same sample: the second binary-increment becomes
        // binary_increment_1.
        std::string name = info.param.name + std::string("_") + std::to_string(info.index);
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(ChampionRun, HaltsAfter47176870StepsWith4098Ones)
{
    TempDir scratch;
    const ProgramResult r = RunTool({Example("busy-beaver-5")}, scratch);
    ASSERT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    const std::string head = "outcome: halted\nsteps: 47176870\nstate: -1\nhead: 12293\nwidth: 12300\n"
                             "history: 47176870\nhalted-in: 4\ntrack1: ";
    // The offsets below count from the end of this text, so a mismatch has to stop the test here.
    ASSERT_EQ(r.out.substr(0, head.size()), head);
    const std::string track1 = r.out.substr(head.size(), r.out.find('\n', head.size()) - head.size());
    // The track is too long to spell out, so its size and counts are checked. The head stands on
    // column 12293, the last of the 12294 cells, and 4098 ones with 8196 blanks fill them, which
    // leaves no room for another symbol.
    EXPECT_EQ(track1.size(), 12294u);
    EXPECT_EQ(std::count(track1.begin(), track1.end(), '1'), 4098);
    EXPECT_EQ(std::count(track1.begin(), track1.end(), ' '), 12294 - 4098);
    EXPECT_EQ(r.out.substr(head.size() + track1.size()), "\ntrack2: \ndata: \n");
}

// The samples that come with test cases pass them all.
TEST(ExampleCases, EveryCaseOfTheSamplesPasses)
{
    TempDir scratch;
    for (const char* name : {"palindrome", "binary-adder"}) {
        // The cases file is named after the machine, with .cases added to its path.
        const ProgramResult r = RunTool({"--cases", Example(name) + ".cases", Example(name)}, scratch);
        EXPECT_EQ(r.exitStatus, 0) << name << "\n" << r.out;
        EXPECT_NE(r.out.find(" passed, 0 failed\n"), std::string::npos) << r.out;
    }
}

} // namespace
} // namespace corvendel::test
