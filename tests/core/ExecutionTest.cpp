/*
 * Drives a Machine by single steps, runs and resets against a host that records what it is told,
 * then checks the cells, head, State and History left behind. Small Rule tables decide how a run
 * ends. The host's onProcess is called while a run is under way, so tests use it to reach in
 * between steps: to stop the run, reset the Machine, empty its Rules or start another run. In the
 * recorded events, enter and leave bracket a run, and a beep marks a step that could not be taken.
 */
#include "tests/core/MachineTestHost.h"

#include "core/Error.h"

#include <gtest/gtest.h>

namespace corvendel {
namespace {

using test::AddRule;
using test::Put;
using test::RecordingHost;
using test::Row;

// Binary increment: the head starts on the last digit of Track 1.
void BuildIncrement(Machine& m)
{
    // The carry: a 1 becomes 0 and the head moves left in the same State, until a 0 or a blank
    // takes the 1 and State 1 halts.
    AddRule(m, "0", "1##", "0##", "L", "0");
    AddRule(m, "0", "0##", "1##", "N", "1");
    AddRule(m, "0", " ##", "1##", "N", "1");
    AddRule(m, "1", "###", "###", "S", "1");
}

// A machine that writes a pattern as it walks right for n steps, then halts.
void BuildWalker(Machine& m, int n)
{
    // Every fifth step goes left, so five steps gain three columns and some cells are written more
    // than once; undoing them has to restore the symbols in reverse order.
    for (int s = 0; s < n; ++s)
        AddRule(m, std::to_string(s), "###", std::string(1, "abc"[s % 3]) + "#" + std::string(1, "xyz"[s % 3]),
                s % 5 == 4 ? "L" : "R", std::to_string(s + 1));
    AddRule(m, std::to_string(n), "###", "###", "S", "0");
}

struct ExecFixture : ::testing::Test {
    Machine m;
    RecordingHost host;
    ExecFixture() { m.SetHost(&host); }
};

TEST_F(ExecFixture, StepForwardOnAHaltedMachineOnlyBeeps)
{
    // This Rule matches any cells, so only the halted State can keep the step from being taken.
    AddRule(m, "0", "###", "###", "N", "0");
    m.State = kHalted;
    m.StepForward();
    EXPECT_EQ(host.events, (std::vector<std::string>{"beep"}));
    EXPECT_EQ(host.changing, 0);
    EXPECT_TRUE(m.History.Empty());
}

TEST_F(ExecFixture, StepBackWithAnEmptyHistoryOnlyBeeps)
{
    m.StepBack();
    EXPECT_EQ(host.events, (std::vector<std::string>{"beep"}));
    EXPECT_EQ(host.changing, 0);
}

TEST_F(ExecFixture, StepBackUndoesAHaltAndTheRunGoesOn)
{
    BuildIncrement(m);
    Put(m, Track1, "1011");
    m.HeadPos = 3;
    m.Run();
    EXPECT_EQ(m.State, kHalted);
    EXPECT_EQ(Row(m, Track1), "1100");
    const std::size_t steps = m.History.Size();
    // Two carries, the 0 turned into 1, and the halting Rule, which counts as a step too.
    EXPECT_EQ(steps, 4u);
    m.StepBack();
    EXPECT_EQ(m.State, 1);
    EXPECT_EQ(m.History.Size(), 3u);
    // With the halt undone the Machine stands in State 1 again, so this run takes just the halting
    // step and the History is back at four.
    m.Run();
    EXPECT_EQ(m.State, kHalted);
    EXPECT_EQ(m.History.Size(), 4u);
}

TEST_F(ExecFixture, ALongRunIsUndoneCompletelyByStepBacks)
{
    BuildWalker(m, 1000);
    Put(m, Track2, "keep these cells");
    m.HeadPos = 40;
    m.Run();
    EXPECT_EQ(m.State, kHalted);
    EXPECT_EQ(m.History.Size(), 1001u);
    EXPECT_GT(m.Width(), 100);
    const std::int32_t width = m.Width();
    // One for each of the 1000 walking steps and one for the halt.
    for (int i = 0; i < 1001; ++i)
        m.StepBack();
    EXPECT_TRUE(m.History.Empty());
    EXPECT_EQ(m.State, 0);
    EXPECT_EQ(m.HeadPos, 40);
    EXPECT_EQ(m.Width(), width); // the Band keeps its width
    EXPECT_EQ(Row(m, Track1), "");
    EXPECT_EQ(Row(m, Track2), "keep these cells");
    EXPECT_EQ(Row(m, DataTrack), "");
}

TEST_F(ExecFixture, ResetKeepsTheBandAndEmptiesTheHistory)
{
    BuildIncrement(m);
    Put(m, Track1, "011");
    m.HeadPos = 2;
    m.Run();
    // Forgets what the run reported, so that the counts below are those of Reset alone.
    host.changing = 0;
    host.heads.clear();
    m.Reset();
    EXPECT_EQ(Row(m, Track1), "100");
    EXPECT_EQ(m.State, 0);
    EXPECT_EQ(m.HeadPos, 0);
    EXPECT_TRUE(m.History.Empty());
    EXPECT_EQ(host.changing, 1);
    EXPECT_EQ(host.heads, (std::vector<std::int32_t>{0}));
}

TEST_F(ExecFixture, ARunEndsInEachOfFourWaysWithTheIdleLook)
{
    // 1. a halt
    {
        Machine x;
        RecordingHost h;
        x.SetHost(&h);
        BuildIncrement(x);
        x.Run();
        EXPECT_EQ(x.State, kHalted);
        EXPECT_EQ(h.events.front(), "enter");
        EXPECT_EQ(h.events.back(), "leave");
        EXPECT_FALSE(x.Running());
    }
    // 2. a stop asked between two steps
    {
        Machine x;
        RecordingHost h;
        x.SetHost(&h);
        AddRule(x, "0", "###", "###", "N", "0"); // never ends by itself
        h.onProcess = [&] {
            EXPECT_TRUE(x.Running());
            x.RequestStop();
        };
        x.Run();
        EXPECT_EQ(x.State, 0);
        EXPECT_GT(x.History.Size(), 0u);
        EXPECT_EQ(h.events, (std::vector<std::string>{"enter", "leave"}));
    }
    // 3. no Rule matches: the warning, and every earlier step stays
    {
        Machine x;
        RecordingHost h;
        x.SetHost(&h);
        AddRule(x, "0", " ##", "1##", "R", "0");
        // Blanks in columns 0 to 4 match and give five steps; the 1 in column 5 matches nothing,
        // so the head stays there.
        Put(x, Track1, "     1");
        x.Run();
        EXPECT_EQ(h.warnings.size(), 1u);
        EXPECT_EQ(x.History.Size(), 5u);
        EXPECT_EQ(x.HeadPos, 5);
        EXPECT_EQ(x.RunFlag, 0);
        EXPECT_EQ(h.events, (std::vector<std::string>{"enter", "leave"}));
    }
    // 4. a step fails: the idle look is back before the error reaches the caller
    {
        Machine x;
        RecordingHost h;
        x.SetHost(&h);
        // This Rule has an input and an output but nothing after them, so it fails only when it is
        // matched. The blanks in columns 0 and 1 fall through to the Rule below, which makes two
        // steps; the 1 in column 2 then meets this one.
        x.Rules().Add("0", {"1##", "###"}); // first among the Rules of state 0
        AddRule(x, "0", "###", "###", "R", "0");
        Put(x, Track1, "  1");
        try {
            x.Run();
            ADD_FAILURE();
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "List index out of bounds (3)");
            // Checked inside the handler: leave must already be recorded when the caller catches
            // the error.
            EXPECT_EQ(h.events, (std::vector<std::string>{"enter", "leave"}));
            EXPECT_FALSE(x.Running());
        }
        EXPECT_EQ(x.HeadPos, 2);
        EXPECT_EQ(x.History.Size(), 2u);
    }
}

TEST_F(ExecFixture, ARunOnAHaltedMachineTakesNoStep)
{
    AddRule(m, "0", "###", "###", "N", "0");
    // Without this the Rule above would match for ever, and the run would not end.
    m.State = kHalted;
    m.Run();
    EXPECT_EQ(host.events, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_EQ(host.changing, 0);
}

TEST_F(ExecFixture, HandlersBetweenStepsTakeEffectAtTheNextStep)
{
    AddRule(m, "0", "###", "1##", "R", "0");
    int calls = 0;
    host.onProcess = [&] {
        ++calls;
        if (calls == 1) {
            m.Reset(); // the run goes on from column 0 with an empty History
            EXPECT_TRUE(m.History.Empty());
        } else if (calls == 2) {
            // The Rule matches any cells and keeps moving right, so emptying the table is what
            // ends this run, with the one warning expected below.
            m.Rules().Clear(); // the next step finds no Rule
        }
    };
    m.Run();
    EXPECT_EQ(calls, 3); // twice between steps, once at the end
    EXPECT_EQ(host.warnings.size(), 1u);
    EXPECT_FALSE(m.Running());
}

TEST_F(ExecFixture, RunsNest)
{
    Machine other;
    RecordingHost otherHost;
    other.SetHost(&otherHost);
    BuildIncrement(other);
    AddRule(m, "0", "###", "###", "N", "0");
    bool nested = false;
    host.onProcess = [&] {
        // The flag keeps later calls from starting the inner run again; they stop the outer one,
        // which would otherwise stay on its Rule for ever.
        if (!nested) {
            nested = true;
            other.Run(); // runs to its end inside the first run's event handling
            EXPECT_EQ(other.State, kHalted);
            // The end of the inner run must not clear the running mark of the outer one.
            EXPECT_TRUE(m.Running());
        } else {
            m.RequestStop();
        }
    };
    m.Run();
    EXPECT_FALSE(m.Running());
    EXPECT_EQ(otherHost.events, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(ExecFixture, StepBackRestoresOnlyTheSymbolsItHolds)
{
    // Two symbols cover Track 1 and Track 2 only, so the z written to the Data track has to
    // survive the step back.
    m.History.Push(4, "ab", 0);
    m.WriteCell(DataTrack, 0, "z");
    m.StepBack();
    EXPECT_EQ(m.ReadCell(Track1, 0), "a");
    EXPECT_EQ(m.ReadCell(Track2, 0), "b");
    EXPECT_EQ(m.ReadCell(DataTrack, 0), "z");
    EXPECT_EQ(m.State, 4);

    // A move that would lead outside the Band is refused.
    m.History.Push(1, "abc", 1);
    // Undoing a move of 1 from column 0 would put the head at -1. The refused step must leave its
    // entry in the History and the head in place.
    EXPECT_THROW(m.StepBack(), Error);
    EXPECT_EQ(m.HeadPos, 0);
    EXPECT_EQ(m.History.Size(), 1u);
}

} // namespace
} // namespace corvendel
