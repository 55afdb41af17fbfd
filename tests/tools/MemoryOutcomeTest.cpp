// corvendel-run on a machine that never ends: its History's memory budget
// ends the run with the outcome memory, and the machine stays usable.
#include "tests/tools/ToolsTestSupport.h"

#include "core/Machine.h"
#include "core/MachineStatus.h"
#include "files/MachineFiles.h"

#include <gtest/gtest.h>

namespace corvendel::test {
namespace {

// Two Rules that apply everywhere and never halt, the state going to and
// fro: each block of its History keeps two words (one word over and over,
// as the fresh Rule alone makes, packs into almost nothing).
std::string FreshRuleMachine(const TempDir& scratch)
{
    Machine m;
    m.Rules().Add("0", {"###", "###", "N", "1"});
    m.Rules().Add("1", {"###", "###", "N", "0"});
    const std::string path = scratch.File("fresh.tm");
    files::SaveMachineFiles(path, m);
    return path;
}

// The value of one "label: value" line of the report.
std::string Item(const std::string& report, const std::string& label)
{
    const std::size_t at = report.find("\n" + label + ": ");
    if (at == std::string::npos)
        return "";
    const std::size_t from = at + label.size() + 3;
    return report.substr(from, report.find('\n', from) - from);
}

TEST(MemoryOutcome, TheBudgetEndsTheRunAndTheSaveIsComplete)
{
    TempDir scratch;
    const std::string machine = FreshRuleMachine(scratch);
    const std::string out = scratch.File("out.tm");
    const ProgramResult r = RunTool({"--max-history-mb", "1", "--save", out, machine}, scratch);
    EXPECT_EQ(r.exitStatus, 6) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "outcome: memory");
    const std::string steps = Item(r.out, "steps");
    ASSERT_GT(std::stoll(steps), 1000000);
    EXPECT_EQ(Item(r.out, "history"), steps);
    EXPECT_EQ(Item(r.out, "state"), std::to_string(std::stoll(steps) % 2));
    EXPECT_EQ(Item(r.out, "head"), "0");
    // One line, with the runner's words for what to do next.
    const std::string message = Item(r.out, "message");
    EXPECT_EQ(message.rfind("The run stopped after " + GroupedDigits(std::stoll(steps))
                                + " steps: the History and the band hold ", 0), 0u) << message;
    EXPECT_NE(message.find(", the most memory this run may use. --back, --reset and --save still act on the "
                           "machine as the run left it; --max-history-mb sets the memory a run may use."),
              std::string::npos) << message;
    EXPECT_EQ(message.find("\\n"), std::string::npos) << message;

    // The saved History is whole: loaded again, every step of it is there.
    const ProgramResult loaded = RunTool({"--max-steps", "0", out}, scratch);
    EXPECT_EQ(loaded.out, Report("limit", 0, std::stoll(steps) % 2, 0, 100, std::stoll(steps), "", "", ""));
    // Stepping back and a reset work on the machine the budget stopped.
    const ProgramResult back = RunTool({"--max-history-mb", "1", "--back", "5", machine}, scratch);
    EXPECT_EQ(Item(back.out, "history"), std::to_string(std::stoll(steps) - 5));
    const ProgramResult reset = RunTool({"--max-history-mb", "1", "--reset", machine}, scratch);
    EXPECT_EQ(Item(reset.out, "history"), "0");
    EXPECT_EQ(reset.exitStatus, 6);
}

// Every value outside the range, a negative one too, gets the same text.
TEST(MemoryOutcome, MaxHistoryMbTakesAPositiveWholeNumber)
{
    TempDir scratch;
    for (const std::string bad : {"0", "-1", "1.5", "x", "", "1099511627777"}) {
        const ProgramResult r = RunTool({"--max-history-mb", bad, Example("unary-addition")}, scratch);
        EXPECT_EQ(r.exitStatus, 2) << bad;
        EXPECT_EQ(r.out, "") << bad;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
                  "corvendel-run: --max-history-mb needs a whole number from 1 to 1099511627776, not '" + bad + "'");
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// Under an address-space limit and no option, the budget comes from the
// limit: the run ends with the outcome memory long before an allocation
// could fail, and the process reports it.
TEST(MemoryOutcome, AnAddressSpaceLimitSetsTheBudget)
{
    TempDir scratch;
    const std::string machine = FreshRuleMachine(scratch);
    const ProgramResult r = RunProgram("/bin/sh", {"-c", "ulimit -v 150000 && exec \"$0\" \"$@\"", CORVENDEL_RUN,
                                                   "--quiet", machine},
                                       scratch.Path());
    EXPECT_EQ(r.exitStatus, 6) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "outcome: memory");
    EXPECT_EQ(r.err, "");
    // What the limit left free less the reserve, at half a byte a step.
    const long long steps = std::stoll(Item(r.out, "steps"));
    EXPECT_GT(steps, 40'000'000);
    EXPECT_LT(steps, 160'000'000);
}
#endif

} // namespace
} // namespace corvendel::test
