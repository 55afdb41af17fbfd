// A run's pace: stop states at full speed and paced, pauses between the
// steps of a paced run, a change of speed or a stop during a run, the Rule
// that fired, and the one-line status of a machine.
#include "tests/core/MachineTestHost.h"

#include "core/Error.h"
#include "core/MachineStatus.h"

#include <gtest/gtest.h>

#include <chrono>

namespace corvendel {
namespace {

using test::AddRule;
using test::Put;
using test::RecordingHost;

// Walks right through the States 0 .. n-1, then halts in State n: n+1 steps.
void BuildCounter(Machine& m, int n)
{
    for (int s = 0; s < n; ++s)
        AddRule(m, std::to_string(s), "###", "x##", "R", std::to_string(s + 1));
    AddRule(m, std::to_string(n), "###", "###", "S", "0");
}

struct PaceFixture : ::testing::Test {
    Machine m;
    RecordingHost host;
    PaceFixture() { m.SetHost(&host); }
};

TEST(StopStatesText, ReadsNumbersAsStatesAreRead)
{
    const struct {
        const char* text;
        std::vector<std::int32_t> states;
    } cases[] = {
        {"3, 7", {3, 7}},
        {"7 3,3", {3, 7}},
        {"", {}},
        {" ,\t, ", {}},
        {"$A, 0x10", {10, 16}},
        {"-2,5000", {-2, 5000}},
    };
    for (const auto& c : cases) {
        const StopStates states = ParseStopStates(c.text);
        EXPECT_EQ(states.List(), c.states) << c.text;
        EXPECT_EQ(ParseStopStates(StopStatesText(states)).List(), c.states) << c.text;
    }
    EXPECT_EQ(StopStatesText(ParseStopStates("7,3")), "3, 7");
}

TEST(StopStatesText, TheFirstPieceThatIsNoNumberIsNamed)
{
    for (const auto& [text, piece] : {std::pair{"3, x, y", "x"}, {"3.5", "3.5"}, {"1,,2-", "2-"}}) {
        try {
            ParseStopStates(text);
            ADD_FAILURE() << text;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), NotAValidInteger(piece).c_str());
        }
    }
}

TEST(StopStatesSet, SmallAndLargeStatesAlike)
{
    const StopStates states({0, 63, 64, 4095, 4096, -5, 100000});
    for (const std::int32_t in : {0, 63, 64, 4095, 4096, -5, 100000})
        EXPECT_TRUE(states.Contains(in)) << in;
    for (const std::int32_t out : {1, 62, 65, 4094, 4097, -1, -4, 99999, kHalted})
        EXPECT_FALSE(states.Contains(out)) << out;
    EXPECT_FALSE(StopStates().Contains(0));
}

// The fast step over one-byte cells and the full scan over a Band with a
// longer cell must stop on the same step.
TEST_F(PaceFixture, AStopStateEndsAFullSpeedRunOnTheStepThatEnteredIt)
{
    for (const bool longCell : {false, true}) {
        Machine run;
        RecordingHost seen;
        seen.clock = std::chrono::steady_clock::time_point(std::chrono::hours(1));
        run.SetHost(&seen);
        BuildCounter(run, 500);
        if (longCell)
            run.WriteCell(Track2, 900, "ab");
        run.Pace.Stops = ParseStopStates("317, 420");
        run.Run();
        EXPECT_EQ(run.State, 317) << longCell;
        EXPECT_EQ(run.History.Size(), 317u);
        EXPECT_EQ(run.HeadPos, 317);
        EXPECT_EQ(run.RunFlag, 0);
        ASSERT_GE(seen.events.size(), 3u);
        EXPECT_EQ(seen.events.back(), "stopped at 317");
        EXPECT_EQ(seen.events[seen.events.size() - 2], "leave");
        EXPECT_EQ(seen.heads.back(), 317);

        // Run goes on from there to the next stop state.
        run.Run();
        EXPECT_EQ(run.State, 420);
        EXPECT_EQ(run.History.Size(), 420u);
    }
}

TEST_F(PaceFixture, OnlyAStepIntoAStopStateStops)
{
    // 0 -> 1 -> 0 -> ...: a run that starts in State 0 stops after two steps.
    AddRule(m, "0", "###", "###", "R", "1");
    AddRule(m, "1", "###", "###", "N", "0");
    m.Pace.Stops = ParseStopStates("0");
    m.Run();
    EXPECT_EQ(m.History.Size(), 2u);
    EXPECT_EQ(m.State, 0);

    // A halt is no stop state, and a step that finds no Rule ends the run
    // with its warning only.
    Machine halting;
    RecordingHost seen;
    halting.SetHost(&seen);
    BuildCounter(halting, 3);
    halting.Pace.Stops = StopStates({kHalted});
    halting.Run();
    EXPECT_EQ(halting.State, kHalted);
    halting.State = 2;
    halting.Rules().Clear();
    halting.Pace.Stops = StopStates({2});
    halting.Run();
    EXPECT_EQ(seen.warnings.size(), 1u);
    for (const std::string& e : seen.events)
        EXPECT_EQ(e.rfind("stopped", 0), std::string::npos) << e;
}

TEST_F(PaceFixture, APacedRunPausesBetweenStepsAndShowsEach)
{
    BuildCounter(m, 9); // ten steps
    m.Pace.StepsPerSecond = 100;
    const auto start = std::chrono::steady_clock::time_point(std::chrono::hours(1));
    host.clock = start;
    m.Run();
    EXPECT_EQ(m.State, kHalted);
    EXPECT_EQ(m.History.Size(), 10u);
    // Nine pauses of 10 ms by the run's clock.
    EXPECT_EQ(*host.clock - start, std::chrono::milliseconds(90));
    // Every step showed its head before the pause after it, the halting
    // step has none after it, and events were handled after every step.
    EXPECT_EQ(host.heads, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9}));
    ASSERT_FALSE(host.waits.empty());
    for (std::size_t i = 1; i < host.waits.size(); ++i)
        EXPECT_GE(host.waits[i], host.waits[i - 1]);
    EXPECT_EQ(host.waits.front(), 1u);
    EXPECT_EQ(host.waits.back(), 9u);
    EXPECT_GE(host.processed, 10);
}

TEST_F(PaceFixture, AStepALittleLateIsMadeUpAndALongHoldUpIsNot)
{
    // At 100 steps per second the steps are due every 10 ms. A repaint of
    // 35 ms after the first step leaves the next steps behind: they follow
    // without a pause until the run is back on time, from the fourth on.
    for (const auto& [holdUp, firstPauseAfter] : {std::pair{35, 4u}, {70, 2u}}) {
        Machine run;
        RecordingHost seen;
        seen.clock = std::chrono::steady_clock::time_point(std::chrono::hours(1));
        run.SetHost(&seen);
        BuildCounter(run, 9);
        run.Pace.StepsPerSecond = 100;
        int processed = 0;
        seen.onProcess = [&processed, &seen, holdUp = holdUp] {
            if (++processed == 1)
                *seen.clock += std::chrono::milliseconds(holdUp);
        };
        run.Run();
        ASSERT_FALSE(seen.waits.empty());
        // A hold-up longer than 50 ms is not made up: the pauses go on as usual.
        EXPECT_EQ(seen.waits.front(), firstPauseAfter) << holdUp;
        EXPECT_EQ(run.History.Size(), 10u);
    }
}

TEST_F(PaceFixture, AStopDuringThePauseEndsTheRunAtOnce)
{
    BuildCounter(m, 50);
    m.Pace.StepsPerSecond = 1;
    host.onWait = [this] { m.RequestStop(); };
    m.Run();
    EXPECT_EQ(m.History.Size(), 1u);
    EXPECT_EQ(host.waits.size(), 1u);
    EXPECT_EQ(host.events, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(PaceFixture, AChangeOfSpeedTakesEffectAtTheNextStep)
{
    BuildCounter(m, 200);
    m.Pace.StepsPerSecond = 1;
    // During the first pause the user chooses full speed: the pause ends and
    // the rest of the run takes no pause at all.
    host.onWait = [this] { m.Pace.StepsPerSecond = 0; };
    const auto start = std::chrono::steady_clock::time_point(std::chrono::hours(1));
    host.clock = start;
    m.Run();
    EXPECT_EQ(m.State, kHalted);
    // One pause, no longer than the first asked for.
    EXPECT_EQ(host.waits, (std::vector<std::size_t>{1}));
    EXPECT_LE(*host.clock - start, std::chrono::seconds(1));

    // And from full speed to a pace: the next steps pause.
    Machine endless;
    RecordingHost seen;
    endless.SetHost(&seen);
    AddRule(endless, "0", "###", "###", "R", "1");
    AddRule(endless, "1", "###", "###", "L", "0");
    seen.onProcess = [&] { endless.Pace.StepsPerSecond = 1000; };
    seen.onWait = [&] {
        if (seen.waits.size() == 3)
            endless.RequestStop();
    };
    endless.Run();
    EXPECT_EQ(seen.waits.size(), 3u);
}

TEST_F(PaceFixture, TheFiredRuleIsFoundFromTheTopOfTheHistory)
{
    const RuleId blank = AddRule(m, "0", " ##", "1##", "R", "0");
    const RuleId one = AddRule(m, "0", "1#z", "0##", "R", "1");
    const RuleId any = AddRule(m, "1", "###", "###", "S", "0");
    Put(m, Track1, " 1");
    Put(m, DataTrack, " z");
    EXPECT_EQ(m.FiredRule(), kNoRule);
    m.StepForward();
    EXPECT_EQ(m.FiredRule(), blank);
    m.StepForward();
    EXPECT_EQ(m.FiredRule(), one);
    m.StepForward();
    EXPECT_EQ(m.FiredRule(), any);
    m.StepBack();
    EXPECT_EQ(m.FiredRule(), one);
    m.StepBack();
    EXPECT_EQ(m.FiredRule(), blank);

    // An earlier Rule whose State is no number ends the search, as it would
    // end a step; a Rule edited so that it no longer matches is not found.
    const RuleId bad = m.Rules().Append({"###", "###", "N", "0"});
    m.Rules().SetState(bad, "");
    EXPECT_EQ(m.FiredRule(), kNoRule);
    m.Rules().Remove(bad);
    m.Rules().SetField(blank, InputField, "0##");
    EXPECT_EQ(m.FiredRule(), kNoRule);
    m.Reset();
    EXPECT_EQ(m.FiredRule(), kNoRule);
}

TEST(MachineStatus, OneLineOfTheMachinesState)
{
    Machine m;
    EXPECT_EQ(MachineStatusLine(m), "State 0   Head 0   Steps 0   Memory 0 B");
    BuildCounter(m, 2000);
    m.Run();
    // The buffers of the History's words and of its states from 63 on,
    // 128 KB each, and 4 KB of each Track.
    EXPECT_EQ(MachineStatusLine(m), "Halted   Head 2,000   Steps 2,001   Memory 268.0 KB");
    m.StepBack();
    EXPECT_EQ(MachineStatusLine(m), "State 2000   Head 2,000   Steps 2,000   Memory 268.0 KB");
    // Reset keeps of the Band only the cells up to the last one written:
    // 2,000 on Track 1.
    m.Reset();
    EXPECT_EQ(MachineStatusLine(m), "State 0   Head 0   Steps 0   Memory 2.0 KB");
}

TEST(MachineStatus, CountsAndSizes)
{
    for (const auto& [n, text] : {std::pair<std::int64_t, const char*>{0, "0"}, {999, "999"}, {1000, "1,000"},
                                  {1234567, "1,234,567"}, {-1234, "-1,234"},
                                  {INT64_MIN, "-9,223,372,036,854,775,808"}})
        EXPECT_EQ(GroupedDigits(n), text);
    for (const auto& [bytes, text] :
         {std::pair<std::size_t, const char*>{0, "0 B"}, {1023, "1023 B"}, {1024, "1.0 KB"}, {4915, "4.8 KB"},
          {1048575, "1.0 MB"}, {std::size_t{1536} << 20, "1.5 GB"}})
        EXPECT_EQ(ByteSize(bytes), text);
}

} // namespace
} // namespace corvendel
