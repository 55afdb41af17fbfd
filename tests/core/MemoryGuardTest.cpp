// Runs that reach the History's memory budget: they stop as Stop would and
// warn, and the step that found no room changes nothing.
#include "tests/core/MachineTestHost.h"

#include "core/HistoryMemory.h"
#include "core/MachineStatus.h"

#include <gtest/gtest.h>

namespace corvendel {
namespace {

using test::AddRule;
using test::HistoryLines;
using test::RecordingHost;
using test::Row;

struct MemoryGuard : ::testing::Test {
    Machine m;
    RecordingHost host;
    std::size_t savedLimit = historymemory::Limit();
    MemoryGuard()
    {
        m.SetHost(&host);
        historymemory::SetLimit(historymemory::Held() + (std::size_t{1} << 20));
    }
    ~MemoryGuard() override
    {
        m.History.Clear();
        historymemory::SetLimit(savedLimit);
    }
};

TEST_F(MemoryGuard, RunOfTheFreshRuleStopsWithAWarningAndEverythingWorksAfter)
{
    // Its History packs each block into one word: little memory goes far.
    historymemory::SetLimit(historymemory::Held() + (std::size_t{160} << 10));
    AddRule(m, "0", "###", "###", "N", "0");
    m.Run();

    const std::size_t steps = m.History.Size();
    ASSERT_GT(steps, 1000000u);
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0], MemoryStopText("", MemoryStop::Budget, steps, m.MemoryHeld()));
    EXPECT_NE(host.warnings[0].find(GroupedDigits(static_cast<std::int64_t>(steps)) + " steps"), std::string::npos);
    // The idle look is back before the warning shows.
    EXPECT_EQ(host.events, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_FALSE(m.Running());
    EXPECT_EQ(m.State, 0);
    EXPECT_EQ(m.HeadPos, 0);
    EXPECT_EQ(m.CurrentInput, "   ");

    m.StepBack();
    EXPECT_EQ(m.History.Size(), steps - 1);
    // A step now fits again, and the next one does not.
    m.StepForward();
    EXPECT_EQ(m.History.Size(), steps);
    EXPECT_THROW(m.StepForward(), HistoryFull);
    EXPECT_EQ(m.History.Size(), steps);
    m.Reset();
    EXPECT_TRUE(m.History.Empty());
    // With the memory back, the next run goes as far again.
    host.warnings.clear();
    m.Run();
    EXPECT_EQ(m.History.Size(), steps);
    EXPECT_EQ(host.warnings.size(), 1u);
}

// The step that finds no room leaves Band, head, state and History as they
// were, on the fast path and on the full scan (a Band holding a cell of
// another length than one).
TEST_F(MemoryGuard, TheStepThatFindsNoRoomChangesNothingButCurrentInput)
{
    historymemory::SetLimit(historymemory::Held() + (std::size_t{256} << 10));
    for (const bool oddCell : {false, true}) {
        SCOPED_TRACE(oddCell ? "full scan" : "fast step");
        m.Reset();
        m.Rules().Clear();
        for (int t = 0; t < kTrackCount; ++t)
            m.GetBand()[t].Fill(" ");
        AddRule(m, "0", "###", "a#x", "R", "1");
        AddRule(m, "1", "###", "b#y", "R", "0");
        if (oddCell)
            m.WriteCell(Track2, 0, "");
        m.HeadPos = 1;
        std::size_t taken = 0;
        try {
            for (;; ++taken) {
                m.StepForward();
            }
        } catch (const HistoryFull&) {
        }
        ASSERT_GT(taken, 1000u);
        ASSERT_EQ(m.History.Size(), taken);
        const std::vector<std::string> rows = {Row(m, Track1), Row(m, Track2), Row(m, DataTrack)};
        const std::int32_t width = m.Width(), head = m.HeadPos, state = m.State;
        const std::vector<std::string> history = HistoryLines(m);
        host.changing = 0;
        m.CurrentInput.clear();

        EXPECT_THROW(m.StepForward(), HistoryFull);
        EXPECT_EQ((std::vector<std::string>{Row(m, Track1), Row(m, Track2), Row(m, DataTrack)}), rows);
        EXPECT_EQ(m.Width(), width);
        EXPECT_EQ(m.HeadPos, head);
        EXPECT_EQ(m.State, state);
        EXPECT_EQ(HistoryLines(m), history);
        EXPECT_EQ(host.changing, 1);
        EXPECT_EQ(m.CurrentInput, "   ");

        // The whole walk is still undone exactly.
        while (!m.History.Empty())
            m.StepBack();
        EXPECT_EQ(Row(m, Track1), "");
        EXPECT_EQ(Row(m, DataTrack), "");
        EXPECT_EQ(m.HeadPos, 1);
        EXPECT_EQ(m.State, 0);
    }
}

// A batch of fast steps that runs out of memory partway keeps the steps
// before it, with HeadPos and State where they left the machine.
TEST_F(MemoryGuard, ABatchThatRunsOutKeepsTheStepsBeforeIt)
{
    AddRule(m, "0", "###", "1##", "R", "1");
    AddRule(m, "1", "###", "0##", "R", "0");
    EXPECT_THROW(m.StepMany(std::int64_t{1} << 40), HistoryFull);
    const auto steps = static_cast<std::int32_t>(m.History.Size());
    ASSERT_GT(steps, 1000);
    EXPECT_EQ(m.HeadPos, steps);
    EXPECT_EQ(m.State, steps % 2);
    EXPECT_EQ(m.ReadCell(Track1, steps - 1), (steps - 1) % 2 == 0 ? "1" : "0");
    EXPECT_EQ(m.ReadCell(Track1, steps), " ");
}


// A machine walking right over a blank Band writes nothing but costs the
// Band three bytes a column, several times what its History costs: the
// budget counts both, and the warning gives the one figure of them.
TEST_F(MemoryGuard, TheBandsGrowthCountsAgainstTheBudgetWithTheHistory)
{
    const std::size_t limit = std::size_t{2} << 20;
    historymemory::SetLimit(historymemory::Held() + limit);
    AddRule(m, "0", "###", "###", "R", "0");
    m.Run();

    ASSERT_EQ(host.warnings.size(), 1u);
    const std::size_t steps = m.History.Size();
    ASSERT_GT(steps, 100000u);
    EXPECT_EQ(m.HeadPos, static_cast<std::int32_t>(steps));
    const std::size_t band = m.GetBand().BytesHeld();
    EXPECT_GE(band, 3 * steps);
    EXPECT_GT(band, m.History.BytesHeld());
    EXPECT_LE(m.MemoryHeld(), limit);
    EXPECT_EQ(host.warnings[0], "The run stopped after " + GroupedDigits(static_cast<std::int64_t>(steps))
                                    + " steps: the History and the band hold " + ByteSize(m.MemoryHeld())
                                    + ", the most memory this run may use.\nSave, step back or Reset to go on.");
    // The status section gives the same figure.
    EXPECT_NE(MachineStatusLine(m).find("Memory " + ByteSize(m.MemoryHeld())), std::string::npos);

    // Reset gives the blank columns back, so the next run goes as far.
    m.Reset();
    EXPECT_EQ(m.GetBand().BytesHeld(), 0u);
    host.warnings.clear();
    m.Run();
    EXPECT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(m.History.Size(), steps);
}

// The warning's texts: the document named where there is a name, step
// counts grouped, and why the run stopped.
TEST(MemoryStopTexts, NameTheDocumentGroupTheStepsAndSayWhy)
{
    const struct {
        const char* document;
        MemoryStop why;
        std::uint64_t steps;
        std::size_t bytes;
        const char* text;
    } cases[] = {
        {"", MemoryStop::Budget, 1234567, std::size_t{3} << 29,
         "The run stopped after 1,234,567 steps: the History and the band hold 1.5 GB, the most memory this run may use."},
        {"adder.tm", MemoryStop::Budget, 1, 1536,
         "The run of \"adder.tm\" stopped after 1 step: the History and the band hold 1.5 KB, the most memory this run "
         "may use."},
        {"Turing Machine2", MemoryStop::Entries, 2147483647, 0,
         "The run of \"Turing Machine2\" stopped after 2,147,483,647 steps: the History holds 2,147,483,647 entries, the "
         "most a Machine file can hold."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MemoryStopSentence(c.document, c.why, c.steps, c.bytes) + ".", c.text);
        EXPECT_EQ(MemoryStopText(c.document, c.why, c.steps, c.bytes),
                  std::string(c.text) + "\nSave, step back or Reset to go on.");
    }
}

// A run stops at the most entries a Machine file can hold, with its own
// warning; step forward is refused there too, and step back works.
TEST_F(MemoryGuard, ARunStopsAtTheMostEntriesAMachineFileCanHold)
{
    historymemory::SetLimit(savedLimit);
    AddRule(m, "0", "###", "###", "N", "0");
    m.History.PushRepeated(0, "   ", 0, kMaxHistoryEntries - 5);
    m.Run();
    EXPECT_EQ(m.History.Size(), kMaxHistoryEntries);
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0], MemoryStopText("", MemoryStop::Entries, 5, m.MemoryHeld()));
    EXPECT_FALSE(m.Running());

    EXPECT_THROW(m.StepForward(), HistoryTooLong);
    EXPECT_EQ(m.History.Size(), kMaxHistoryEntries);
    m.StepBack();
    m.StepForward();
    EXPECT_EQ(m.History.Size(), kMaxHistoryEntries);
}

} // namespace
} // namespace corvendel
