// corvendel-run --cases: every case on every machine, over four threads, in
// each format; the exit statuses; files that cannot be read.
#include "tests/tools/ToolsTestSupport.h"

#include "files/MachineFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace corvendel::test {
namespace {

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Sums for the adder; the increment machine reads only Track 1 and fails
// the sums, and passes the case that checks nothing but its halt.
const std::string kCases = "name\ttrack1\ttrack2\texpect-data\toutcome\r\n"
                           "small\t1011\t0110\t10001\t\r\n"
                           "zero\t0\t0\t0\thalted\r\n"
                           "\t1\t1\t*\t\r\n";

class CasesRun : public ::testing::Test {
protected:
    TempDir scratch;
    std::string cases = scratch.File("sums.tm.cases");
    std::string adder = Example("binary-adder");
    std::string increment = Example("binary-increment");

    void SetUp() override { WriteFile(cases, kCases); }
    ProgramResult Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--cases", cases});
        return RunTool(args, scratch);
    }
};

TEST_F(CasesRun, TextIsAnAlignedTableWithASummary)
{
    const ProgramResult r = Run({"--jobs", "4", adder, increment});
    const std::string a = adder + std::string(increment.size() - adder.size(), ' ');
    const std::string i = increment;
    EXPECT_EQ(r.out,
              "machine" + std::string(i.size() - 5, ' ') + "case    result  outcome   steps  message\n"
              + a + "  small   pass    halted    14\n"
              + a + "  zero    pass    halted    3\n"
              + a + "  case 3  pass    halted    5\n"
              + i + "  small   FAIL    no-match  5      outcome is no-match, not halted; data is '', not '10001': "
                    "Failed to find matching state for state=[2], input=[10 ], grid_pos=[3]!\\n"
                    "Check the states list or edit the band contents before continuing\n"
              + i + "  zero    FAIL    halted    3      data is '', not '0'\n"
              + i + "  case 3  pass    halted    4\n"
              "4 passed, 2 failed\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitStatus, 5);
}

TEST_F(CasesRun, TsvHasAHeaderAndOneLineACase)
{
    const ProgramResult r = Run({"--jobs", "4", "--format", "tsv", adder, increment});
    EXPECT_EQ(r.out,
              "machine\tcase\tpass\toutcome\tsteps\ttrack1\ttrack2\tdata\tmessage\n"
              + adder + "\tsmall\ttrue\thalted\t14\t1011\t0110\t10001\t\n"
              + adder + "\tzero\ttrue\thalted\t3\t0\t0\t0\t\n"
              + adder + "\tcase 3\ttrue\thalted\t5\t1\t1\t10\t\n"
              + increment + "\tsmall\tfalse\tno-match\t5\t1011\t>110\t\toutcome is no-match, not halted; data is "
                            "'', not '10001': Failed to find matching state for state=[2], input=[10 ], grid_pos=[3]!\\n"
                            "Check the states list or edit the band contents before continuing\n"
              + increment + "\tzero\tfalse\thalted\t3\t1\t\t\tdata is '', not '0'\n"
              + increment + "\tcase 3\ttrue\thalted\t4\t10\t\t\t\n");
    EXPECT_EQ(r.exitStatus, 5);
}

TEST_F(CasesRun, JsonIsOneObjectALineWithAMessageForAFailure)
{
    const ProgramResult r = Run({"--format", "json", "--jobs", "4", adder, increment});
    const auto line = [](const std::string& m, const std::string& c, bool pass, const std::string& outcome,
                         int steps, const std::string& t1, const std::string& t2, const std::string& data,
                         const std::string& message = {}) {
        return "{\"machine\":\"" + m + "\",\"case\":\"" + c + "\",\"pass\":" + (pass ? "true" : "false")
            + ",\"outcome\":\"" + outcome + "\",\"steps\":" + std::to_string(steps) + ",\"track1\":\"" + t1
            + "\",\"track2\":\"" + t2 + "\",\"data\":\"" + data + "\""
            + (pass ? "" : ",\"message\":\"" + message + "\"") + "}\n";
    };
    EXPECT_EQ(r.out, line(adder, "small", true, "halted", 14, "1011", "0110", "10001")
                         + line(adder, "zero", true, "halted", 3, "0", "0", "0")
                         + line(adder, "case 3", true, "halted", 5, "1", "1", "10")
                         + line(increment, "small", false, "no-match", 5, "1011", ">110", "",
                                "outcome is no-match, not halted; data is '', not '10001': Failed to find matching "
                                "state for state=[2], input=[10 ], grid_pos=[3]!\\nCheck the states list or edit "
                                "the band contents before continuing")
                         + line(increment, "zero", false, "halted", 3, "1", "", "", "data is '', not '0'")
                         + line(increment, "case 3", true, "halted", 4, "10", "", ""));
    EXPECT_EQ(r.exitStatus, 5);
}

TEST_F(CasesRun, AllPassedGivesStatus0)
{
    const ProgramResult r = Run({"--jobs", "1", adder});
    EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1), "3 passed, 0 failed\n");
    EXPECT_EQ(r.exitStatus, 0);
}

TEST_F(CasesRun, JsonEscapesAndWritesUtf8)
{
    // A machine that writes a quote, a backslash, a tab and the euro sign
    // of Windows-1252 (byte 0x80) onto the Data track.
    Machine m;
    m.Rules().Add("0", {"   ", "##\"", "R", "1"});
    m.Rules().Add("1", {"   ", "##\\", "R", "2"});
    m.Rules().Add("2", {"   ", "##\t", "R", "3"});
    m.Rules().Add("3", {"   ", "##\x80", "S", "0"});
    const std::string odd = scratch.File("odd.tm");
    files::SaveMachineFiles(odd, m);
    WriteFile(cases, "name\n\xe9t\xe9\n");
    const ProgramResult r = Run({"--format", "json", odd});
    EXPECT_EQ(r.out, "{\"machine\":\"" + odd + "\",\"case\":\"\xc3\xa9t\xc3\xa9\",\"pass\":true,\"outcome\":\"halted\","
                     "\"steps\":4,\"track1\":\"\",\"track2\":\"\",\"data\":\"\\\"\\\\\\t\xe2\x82\xac\"}\n");
    EXPECT_EQ(r.exitStatus, 0);
}

TEST_F(CasesRun, AMachineThatCannotBeReadIsNamedAndTheOthersStillRun)
{
    const std::string missing = scratch.File("missing.tm");
    const ProgramResult r = Run({"--format", "tsv", missing, adder});
    EXPECT_EQ(r.err, "corvendel-run: " + missing + ": " + files::kOpenWarning + "\n");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4);
    EXPECT_EQ(r.out.find(missing), std::string::npos);
    EXPECT_EQ(r.exitStatus, 2);
}

TEST_F(CasesRun, ACasesFileThatCannotBeReadGivesStatus2)
{
    WriteFile(cases, "name\ttrack1\tresult\n");
    ProgramResult r = Run({adder});
    EXPECT_EQ(r.err, "corvendel-run: " + cases + ", line 1: unknown column 'result'\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exitStatus, 2);
    std::filesystem::remove(cases);
    r = Run({adder});
    EXPECT_EQ(r.err, "corvendel-run: Cannot open file " + cases + "\n");
    EXPECT_EQ(r.exitStatus, 2);
}

TEST_F(CasesRun, UsageErrors)
{
    const std::vector<std::string> lines[] = {
        {"--jobs", "4", adder},
        {"--format", "json", adder},
        {"--cases", cases, "--format", "xml", adder},
        {"--cases", cases, "--jobs", "0", adder},
        {"--cases", cases, "--jobs", "many", adder},
        {"--cases", cases, "--band1", "1", adder},
        {"--cases", cases, "--max-steps", "10", adder},
        {"--cases", cases, "--save", scratch.File("out.tm"), adder},
        {"--cases", cases},
    };
    for (const auto& args : lines) {
        const ProgramResult r = RunTool(args, scratch);
        EXPECT_EQ(r.exitStatus, 2) << args.front();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("corvendel-run: ", 0), 0u) << r.err;
    }
}

} // namespace
} // namespace corvendel::test
