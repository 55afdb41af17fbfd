// corvendel-run on a machine that never ends: its History's memory budget
// ends the run with the outcome memory, and the machine stays usable.
#include "tests/tools/ToolsTestSupport.h"

#include "core/Machine.h"
#include "files/MachineFiles.h"

#include <gtest/gtest.h>

namespace corvendel::test {
namespace {

// The editor's fresh Rule alone: it applies everywhere and never halts.
std::string FreshRuleMachine(const TempDir& scratch)
{
    Machine m;
    m.Rules().Add("0", {"###", "###", "N", "0"});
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
    EXPECT_EQ(Item(r.out, "state"), "0");
    EXPECT_EQ(Item(r.out, "head"), "0");
    const std::string message = Item(r.out, "message");
    EXPECT_EQ(message.rfind("The run stopped after " + steps + " steps: the History holds ", 0), 0u) << message;
    EXPECT_NE(message.find("\\nSave, step back or Reset to go on."), std::string::npos) << message;

    // The saved History is whole: loaded again, every step of it is there.
    const ProgramResult loaded = RunTool({"--max-steps", "0", out}, scratch);
    EXPECT_EQ(loaded.out, Report("limit", 0, 0, 0, 100, std::stoll(steps), "", "", ""));
    // Stepping back and a reset work on the machine the budget stopped.
    const ProgramResult back = RunTool({"--max-history-mb", "1", "--back", "5", machine}, scratch);
    EXPECT_EQ(Item(back.out, "history"), std::to_string(std::stoll(steps) - 5));
    const ProgramResult reset = RunTool({"--max-history-mb", "1", "--reset", machine}, scratch);
    EXPECT_EQ(Item(reset.out, "history"), "0");
    EXPECT_EQ(reset.exitStatus, 6);
}

TEST(MemoryOutcome, MaxHistoryMbTakesAPositiveWholeNumber)
{
    TempDir scratch;
    for (const char* bad : {"0", "-1", "1.5", "x", ""}) {
        const ProgramResult r = RunTool({"--max-history-mb", bad, Example("unary-addition")}, scratch);
        EXPECT_EQ(r.exitStatus, 2) << bad;
        EXPECT_EQ(r.out, "") << bad;
        EXPECT_EQ(r.err.rfind("corvendel-run: --max-history-mb needs a whole number", 0), 0u) << r.err;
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
    // Half of what the limit left free, at half a byte a step.
    const long long steps = std::stoll(Item(r.out, "steps"));
    EXPECT_GT(steps, 40'000'000);
    EXPECT_LT(steps, 160'000'000);
}
#endif

} // namespace
} // namespace corvendel::test
