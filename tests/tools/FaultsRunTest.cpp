// corvendel-run --loops: the loop's lines and exit status, the samples that
// must not be reported; and in --cases, loops, halting States, start
// columns and the Rules no case fired.
#include "tests/tools/ToolsTestSupport.h"

#include "core/Machine.h"
#include "files/MachineFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace corvendel::test {
namespace {

// Builds a machine from Rule texts (State, input, output, move, next State) and saves it with a
// blank band, giving back the path to hand to the tool. The head position is saved too, and a
// plain run starts from it.
std::string SaveMachine(const TempDir& scratch, const std::string& name, std::initializer_list<RuleText> rules,
                        std::int32_t head = 0)
{
    Machine m;
    AddRuleTexts(m.Rules(), rules);
    m.HeadPos = head;
    const std::string path = scratch.File(name);
    files::SaveMachineFiles(path, m);
    return path;
}

TEST(LoopsRun, AProvenLoopEndsTheRunWithItsLines)
{
    TempDir scratch;
    // Matches any cell, changes nothing and stays, so the first step already repeats the start: a
    // loop of length 1, told after 1 step.
    const std::string fresh = SaveMachine(scratch, "fresh.tm", {{"0", "###", "###", "N", "0"}});
    // Left to column 4 and back to 5, a loop of 2 steps. The head starts on 5 because a left move
    // from column 0 is an error and would end the run before a loop shows.
    const std::string bounce = SaveMachine(scratch, "bounce.tm", {{"0", "###", "###", "L", "1"}, {"1", "###", "###", "R", "0"}}, 5);
    // Writes 1 and 0 in turn while going right over blanks. The head never returns to a column, so
    // what repeats is the same behaviour 2 columns further on, and the report gets a shift line.
    const std::string tens = SaveMachine(scratch, "tens.tm", {{"0", " ##", "1##", "R", "1"}, {"1", " ##", "0##", "R", "0"}});

    const ProgramResult a = RunTool({"--loops", fresh}, scratch);
    EXPECT_EQ(a.out, "outcome: loop\nsteps: 1\nstate: 0\nhead: 0\nwidth: 100\nhistory: 1\nloop: 0 1\n"
                     "track1: \ntrack2: \ndata: \n");
    // Status 7 stands for a proven loop, apart from 1 for a run that reached its limit.
    EXPECT_EQ(a.exitStatus, 7);
    EXPECT_EQ(a.err, "");

    const ProgramResult b = RunTool({"--loops", bounce}, scratch);
    // The loop line gives the start and the length, 0 and 2, while the steps line counts what the
    // run took until it ended: 4 steps, two rounds of the loop.
    EXPECT_EQ(b.out, "outcome: loop\nsteps: 4\nstate: 0\nhead: 5\nwidth: 100\nhistory: 4\nloop: 0 2\n"
                     "track1: \ntrack2: \ndata: \n");
    EXPECT_EQ(b.exitStatus, 7);

    const ProgramResult c = RunTool({"--loops", tens}, scratch);
    EXPECT_EQ(c.out, "outcome: loop\nsteps: 4\nstate: 0\nhead: 4\nwidth: 100\nhistory: 4\nloop: 0 2\nshift: 2\n"
                     "track1: 1010\ntrack2: \ndata: \n");
    EXPECT_EQ(c.exitStatus, 7);

    // Without --loops the run goes on to its limit, as it always did.
    const ProgramResult d = RunTool({"--max-steps", "300", tens}, scratch);
    EXPECT_EQ(d.out.substr(0, d.out.find("state:")), "outcome: limit\nsteps: 300\n");
    EXPECT_EQ(d.out.find("loop:"), std::string::npos);
    EXPECT_EQ(d.exitStatus, 1);
}

TEST(LoopsRun, NoSampleIsReported)
{
    TempDir scratch;
    for (const char* name :
         {"binary-increment", "unary-addition", "palindrome", "binary-adder", "busy-beaver-4", "busy-beaver-5"}) {
        // The run without --loops is the yardstick: these machines halt, so watching them must
        // change neither the output nor the status, even over the 47176870 steps of busy-beaver-5.
        const ProgramResult plain = RunTool({"--quiet", Example(name)}, scratch);
        const ProgramResult watched = RunTool({"--quiet", "--loops", Example(name)}, scratch);
        EXPECT_EQ(watched.out, plain.out) << name;
        EXPECT_EQ(watched.exitStatus, 0) << name;
    }
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // tool is started on it. Binary mode keeps the tabs and line ends as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(LoopsRun, CasesSeeLoopsHaltingStatesAndStartColumns)
{
    TempDir scratch;
    const std::string cases = scratch.File("p.tm.cases");
    // The palindrome sample halts in State 10 on a palindrome, 13 otherwise.
    WriteFile(cases, "name\ttrack1\thalted-in\n"
                     "yes\tabba\t10\n"
                     "no\tabab\t13\n"
                     "wrong\tabab\t10\n");
    // With two jobs the cases may finish in another order, but the rows are expected in the order
    // of the cases file.
    const ProgramResult r = RunTool({"--cases", cases, "--jobs", "2", Example("palindrome")}, scratch);
    const std::string p = Example("palindrome");
    // The machine column is as wide as the path and two blanks: the 7 letters of "machine" and
    // p.size() - 5 blanks make p.size() + 2.
    EXPECT_EQ(r.out, "machine" + std::string(p.size() - 5, ' ') + "case   result  outcome  steps  message\n"
                     + p + "  yes    pass    halted   24\n"
                     + p + "  no     pass    halted   13\n"
                     + p + "  wrong  FAIL    halted   13     halted in '13', not '10'\n"
                     + p + ": 2 passed, 1 failed\n"
                     "2 passed, 1 failed\n");
    // Status 5 tells that a case failed, although the machine halted in all three.
    EXPECT_EQ(r.exitStatus, 5);

    // A machine as an import leaves it: the head on column 50.
    const std::string adds = SaveMachine(scratch, "adds.tm", {
        {"0", "1##", "###", "R", "0"}, {"0", "+##", "1##", "R", "1"}, {"1", "1##", "###", "R", "1"},
        {"1", " ##", "###", "L", "2"}, {"2", "1##", " ##", "S", "0"}}, 50);
    const std::string bounce = SaveMachine(scratch, "bounce.tm", {{"0", "###", "###", "L", "1"}, {"1", "###", "###", "R", "0"}});
    // An empty head means column 0, not the 50 saved in adds, and an empty outcome means halted.
    // On 111+11 adds takes 3 steps to the plus, 1 to turn it into a 1, 2 over the ones, 1 back
    // from the blank and 1 to erase the last 1: 8 steps, leaving 11111.
    WriteFile(cases, "name\ttrack1\thead\texpect1\toutcome\tmax-steps\n"
                     "at 50\t111+11\t50\t" + std::string(50, ' ') + "11111\t\t\n"
                     "at 0\t111+11\t\t11111\t\t\n"
                     "loops\t\t3\t*\tloop\t\n"
                     "limit\t\t3\t*\tlimit\t10\n");
    // Both machines run all four cases, in the order given. Loops are found here although --loops
    // is not among the options.
    const ProgramResult s = RunTool({"--cases", cases, "--format", "tsv", adds, bounce}, scratch);
    // The line break inside the no-match text comes out as a backslash and an n, so a row stays on
    // one line. In the case "at 0" bounce fails on its first move, left from column 0. Its limit
    // case passes with the outcome loop: a loop proven after 4 steps is accepted where the limit
    // of 10 was expected.
    EXPECT_EQ(s.out, "machine\tcase\tpass\toutcome\tsteps\ttrack1\ttrack2\tdata\tmessage\n"
                     + adds + "\tat 50\ttrue\thalted\t8\t" + std::string(50, ' ') + "11111\t\t\t\n"
                     + adds + "\tat 0\ttrue\thalted\t8\t11111\t\t\t\n"
                     + adds + "\tloops\tfalse\tno-match\t0\t\t\t\toutcome is no-match, not loop: Failed to find "
                              "matching state for state=[0], input=[   ], grid_pos=[3]!\\nCheck the states list or "
                              "edit the band contents before continuing\n"
                     + adds + "\tlimit\tfalse\tno-match\t0\t\t\t\toutcome is no-match, not limit: Failed to find "
                              "matching state for state=[0], input=[   ], grid_pos=[3]!\\nCheck the states list or "
                              "edit the band contents before continuing\n"
                     + bounce + "\tat 50\tfalse\tloop\t4\t" + std::string(50, ' ') + "111+11\t\t\toutcome is loop, not "
                                "halted; track1 is '" + std::string(50, ' ') + "111+11', not '" + std::string(50, ' ')
                              + "11111'\n"
                     + bounce + "\tat 0\tfalse\terror\t0\t111+11\t\t\toutcome is error, not halted; track1 is "
                                "'111+11', not '11111': Grid index out of range.\n"
                     + bounce + "\tloops\ttrue\tloop\t4\t\t\t\t\n"
                     + bounce + "\tlimit\ttrue\tloop\t4\t\t\t\t\n");
    EXPECT_EQ(s.exitStatus, 5);
}

// The cases take 01 to 10 and 1 to 0. Together they fire the Rules for 0, 1 and the blank that
// stops the run, which leaves 2 of the 5.
TEST(LoopsRun, CoverageNamesTheRulesNoCaseFired)
{
    TempDir scratch;
    // Inverts 0s and 1s going right; the "x" Rule and the Rule of State 5
    // are never reached by these cases.
    const std::string invert = SaveMachine(scratch, "invert.tm", {
        {"0", "0##", "1##", "R", "0"}, {"0", "1##", "0##", "R", "0"}, {"0", "x##", "###", "L", "0"},
        {"0", " ##", "###", "S", "0"}, {"5", "###", "###", "S", "0"}});
    const std::string cases = scratch.File("i.tm.cases");
    WriteFile(cases, "track1\texpect1\n01\t10\n1\t0\n");
    const ProgramResult text = RunTool({"--cases", cases, "--coverage", invert}, scratch);
    // Cuts off the rows of the single cases, so that the summary and the coverage after it are
    // compared as a whole.
    const std::string tail = text.out.substr(text.out.find(invert + ": 2 passed"));
    EXPECT_EQ(tail, invert + ": 2 passed, 0 failed\n2 passed, 0 failed\n" + invert + ": 2 of 5 Rules never fired\n"
                    "  0  x##  ###  L  0\n"
                    "  5  ###  ###  S  0\n");
    // Rules that never fired are only told; the status stays 0 when the cases pass.
    EXPECT_EQ(text.exitStatus, 0);

    const ProgramResult json = RunTool({"--cases", cases, "--coverage", "--format", "json", invert}, scratch);
    // The coverage is the last object of the output, after the results of the cases, hence the
    // search from the end.
    const std::string last = json.out.substr(json.out.rfind("{\"machine\""));
    EXPECT_EQ(last, "{\"machine\":\"" + invert + "\",\"rules\":5,\"never-fired\":[[\"0\",\"x##\",\"###\",\"L\",\"0\"],"
                    "[\"5\",\"###\",\"###\",\"S\",\"0\"]]}\n");

    // Without --coverage nothing of it; outside --cases it is a usage error.
    EXPECT_EQ(RunTool({"--cases", cases, invert}, scratch).out.find("never fired"), std::string::npos);
    EXPECT_EQ(RunTool({"--coverage", invert}, scratch).exitStatus, 2);
}

} // namespace
} // namespace corvendel::test
