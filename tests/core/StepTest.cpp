/*
 * Builds small machines, steps them and checks what a step reads, writes and records, both on the
 * Machine and through a RecordingHost that logs what it was told. The early tests follow one
 * pattern: add Rules, place cells and the head, step, then compare cells, State, HeadPos and the
 * History. The last two tests hold the engine's paths against one another: single steps over
 * one-byte cells, steps over cells of any length and batches from StepMany must leave equal
 * machines. The single step is the reference there, so a change of behaviour in one path has to
 * reach the others too.
 */
#include "tests/core/MachineTestHost.h"

#include "core/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace corvendel {
namespace {

using test::AddRule;
using test::HistoryLines;
using test::Put;
using test::RecordingHost;
using test::Row;

// Only m reports to host. A test that builds its own Machine gets no records unless it sets a host
// on it, and such a Machine must still step without one.
struct StepFixture : ::testing::Test {
    Machine m;
    RecordingHost host;
    StepFixture() { m.SetHost(&host); }
};

// A Rule table put in place of another, made with as many edits, is the one
// the next step reads: the parsed form of the old table does not pass for it.
TEST_F(StepFixture, RulesAssignedFromAnotherTableTakeEffectAtTheNextStep)
{
    AddRule(m, "0", "###", "a##", "R", "0");
    m.Step();
    ASSERT_EQ(m.ReadCell(Track1, 0), "a");
    Machine other;
    AddRule(other, "0", "###", "b##", "R", "0");
    m.Rules() = other.Rules();
    m.Step();
    // The first step moved the head right, so the second one writes to column 1 and the "a" in
    // column 0 stays.
    EXPECT_EQ(m.ReadCell(Track1, 1), "b");
}

TEST_F(StepFixture, FreshMachine)
{
    EXPECT_EQ(m.State, 0);
    EXPECT_EQ(m.HeadPos, 0);
    EXPECT_TRUE(m.History.Empty());
    EXPECT_TRUE(m.Rules().Empty());
    EXPECT_EQ(m.Width(), 100);
    for (int t = 0; t < kTrackCount; ++t)
        for (int c = 0; c < 100; ++c)
            ASSERT_EQ(m.ReadCell(t, c), " ");
    EXPECT_EQ(m.CurrentRule, kNoRule);
    EXPECT_EQ(m.CurrentInput, "");
}

TEST_F(StepFixture, EditorsFreshRuleChangesNothingButTheHistory)
{
    AddRule(m, "0", "###", "###", "N", "0");
    Put(m, Track1, "1");
    for (int i = 0; i < 5; ++i)
        m.Step();
    EXPECT_EQ(m.History.Size(), 5u);
    EXPECT_EQ(m.State, 0);
    EXPECT_EQ(m.HeadPos, 0);
    EXPECT_EQ(Row(m, Track1), "1");
    // The head is reported after each step, even when the step did not move it.
    EXPECT_EQ(host.heads, (std::vector<std::int32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(host.changing, 5);
}

TEST_F(StepFixture, WildcardsMatchAnySymbolAndOutputHashKeepsTheCell)
{
    // The '#' case shows that a wildcard is special in a Rule only: on the Band it is an ordinary
    // symbol, which is matched, kept and recorded like the others.
    for (const char middle : {'q', '#', ' '}) {
        Machine fresh;
        AddRule(fresh, "0", "a#b", "x#y", "R", "1");
        fresh.WriteCell(Track1, 4, "a");
        fresh.WriteCell(Track2, 4, std::string(1, middle));
        fresh.WriteCell(DataTrack, 4, "b");
        fresh.HeadPos = 4;
        fresh.Step();
        EXPECT_EQ(fresh.ReadCell(Track1, 4), "x");
        EXPECT_EQ(fresh.ReadCell(Track2, 4), std::string(1, middle));
        EXPECT_EQ(fresh.ReadCell(DataTrack, 4), "y");
        EXPECT_EQ(fresh.State, 1);
        EXPECT_EQ(fresh.HeadPos, 5);
        // The entry holds the symbols as they were before the Output was written, "a" and "b"
        // rather than "x" and "y", since they are what a step back needs to restore.
        const HistoryEntry e = fresh.History.Top();
        EXPECT_EQ(e.StateBefore, 0);
        EXPECT_EQ(e.Symbols, std::string("a") + middle + "b");
        EXPECT_EQ(e.Move, 1);
    }
}

TEST_F(StepFixture, FirstMatchInTextOrderWins)
{
    // All three texts read as the number 1, so each Rule applies in State 1. Movement "N" and New
    // State "1" keep the machine on the same cell and State, which lets the second step choose
    // again.
    AddRule(m, "1", "###", "B##", "N", "1");
    AddRule(m, "01", "###", "A##", "N", "1");
    AddRule(m, "+1", "###", "C##", "N", "1");
    m.State = 1;
    m.Step();
    EXPECT_EQ(m.ReadCell(Track1, 0), "C"); // "+1" sorts before "01" and "1"
    m.Rules().Remove(m.Rules().At(0).Id);
    m.Step();
    EXPECT_EQ(m.ReadCell(Track1, 0), "A");
}

TEST_F(StepFixture, MovementsAndHalting)
{
    struct Case {
        const char* movement;
        std::int32_t head;
        std::int32_t state;
    };
    // Movement is compared as a whole and by case: a text other than "L", "R" or "S" leaves the
    // head in place and raises no error. "S" also overrides the New State, so the 5 gives way to
    // kHalted.
    const Case cases[] = {
        {"L", 4, 5}, {"R", 6, 5}, {"N", 5, 5}, {"S", 5, kHalted},
        {"l", 5, 5}, {"", 5, 5}, {"LR", 5, 5}, {"s", 5, 5},
    };
    for (const Case& c : cases) {
        Machine fresh;
        AddRule(fresh, "0", "###", "###", c.movement, "5");
        fresh.HeadPos = 5;
        fresh.Step();
        EXPECT_EQ(fresh.HeadPos, c.head) << c.movement;
        EXPECT_EQ(fresh.State, c.state) << c.movement;
    }
}

TEST_F(StepFixture, TheBandGrowsWhenTheHeadPassesItsEnd)
{
    AddRule(m, "0", "###", "1##", "R", "0");
    m.HeadPos = 98;
    m.Step();
    EXPECT_EQ(m.Width(), 100); // no growth while the head stays inside
    m.Step();
    EXPECT_EQ(m.Width(), 200);
    EXPECT_EQ(m.HeadPos, 100);
    EXPECT_EQ(host.events, (std::vector<std::string>{"widen"}));
    for (int t = 0; t < kTrackCount; ++t)
        for (int c = 100; c < 200; ++c)
            ASSERT_EQ(m.ReadCell(t, c), " ");
    // These steps take the head from column 100 to 300. A Band of 300 columns would end at 299, so
    // it has to reach 400.
    for (int i = 0; i < 200; ++i)
        m.Step();
    EXPECT_EQ(m.Width(), 400);
    EXPECT_EQ(m.HeadPos, 300);
}

TEST_F(StepFixture, NoMatchWarnsClearsTheRunFlagAndChangesNothingElse)
{
    m.State = 3;
    m.HeadPos = 7;
    Put(m, Track1, "a", 7);
    Put(m, Track2, "b", 7);
    Put(m, DataTrack, "c", 7);
    m.RunFlag = 1;
    // Finding no Rule is an outcome, not an error: Step returns normally after the warning. The
    // host hears of a coming change before the search, so changing is 1 although nothing but
    // CurrentInput and RunFlag was altered.
    m.Step();
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0], "Failed to find matching state for state=[3], input=[abc], grid_pos=[7]!\n"
                                "Check the states list or edit the band contents before continuing");
    EXPECT_EQ(m.RunFlag, 0);
    EXPECT_EQ(host.changing, 1);
    EXPECT_EQ(m.CurrentInput, "abc");
    EXPECT_EQ(m.State, 3);
    EXPECT_EQ(m.HeadPos, 7);
    EXPECT_TRUE(m.History.Empty());
    EXPECT_TRUE(host.heads.empty());
}

TEST_F(StepFixture, AnEmptyCellGivesAShortTripleThatNoInputMatches)
{
    // An Input matches only a triple of its own length. The empty cell leaves two characters here,
    // so both three-character Inputs fail, even the one made of wildcards alone.
    AddRule(m, "0", "###", "###", "N", "0");
    AddRule(m, "0", "#  ", "###", "N", "0");
    m.WriteCell(Track2, 0, "");
    m.Step();
    EXPECT_EQ(m.CurrentInput, "  ");
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_NE(host.warnings[0].find("input=[  ]"), std::string::npos);
}

// A step that fails changes nothing but CurrentInput, and the host was told
// it would change.
TEST_F(StepFixture, FailuresLeaveTheMachineAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(Machine&)> build;
        const char* message;
    };
    // The messages also fix the order in which a Rule is read: Input (0), Output (1), then New
    // State (3) ahead of Movement (2). That is why a Rule with two fields reports index 3. New
    // State is converted even when the Movement halts the machine.
    const Case cases[] = {
        {"empty State before the applicable Rule",
         [](Machine& x) {
             AddRule(x, "0", "###", "1##", "R", "0");
             AddRule(x, "", "###", "###", "N", "0");
         },
         "'' is not a valid integer value"},
        {"State that is no number reached first",
         [](Machine& x) {
             // Rules are read in table order up to the first match, and a State is converted only
             // when reached. "0" does not apply, so the search goes on to "0a" and fails there.
             AddRule(x, "0", "zzz", "###", "N", "0"); // reached, does not apply
             AddRule(x, "0a", "###", "###", "N", "0");
             AddRule(x, "1", "###", "###", "N", "0");
         },
         "'0a' is not a valid integer value"},
        {"Rule without fields", [](Machine& x) { x.Rules().Add("0", {}); }, "List index out of bounds (0)"},
        {"Output missing", [](Machine& x) { x.Rules().Add("0", {"###"}); }, "List index out of bounds (1)"},
        {"Movement and New State missing", [](Machine& x) { x.Rules().Add("0", {"###", "1##"}); },
         "List index out of bounds (3)"},
        {"New State missing", [](Machine& x) { x.Rules().Add("0", {"###", "1##", "R"}); },
         "List index out of bounds (3)"},
        {"New State no number", [](Machine& x) { AddRule(x, "0", "###", "1##", "R", "one"); },
         "'one' is not a valid integer value"},
        {"New State no number even when halting", [](Machine& x) { AddRule(x, "0", "###", "1##", "S", ""); },
         "'' is not a valid integer value"},
        {"Left at column 0", [](Machine& x) { AddRule(x, "0", "###", "1##", "L", "0"); }, "Grid index out of range"},
    };
    // Each case runs twice, since the one-byte path and the general path must fail with the same
    // message and leave the same state behind.
    for (const bool oddCells : {false, true}) {
        for (const Case& c : cases) {
            Machine x;
            RecordingHost h;
            x.SetHost(&h);
            c.build(x);
            x.RunFlag = 1;
            if (oddCells)
                x.WriteCell(Track1, 50, "long"); // takes the step over cells of any length
            try {
                x.Step();
                ADD_FAILURE() << c.name << ": no error";
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), c.message) << c.name;
            }
            EXPECT_EQ(h.changing, 1) << c.name;
            EXPECT_EQ(x.CurrentInput, "   ") << c.name;
            EXPECT_EQ(x.State, 0) << c.name;
            EXPECT_EQ(x.HeadPos, 0) << c.name;
            // An error leaves the run flag set, unlike a step that finds no Rule, which clears it.
            EXPECT_EQ(x.RunFlag, 1) << c.name;
            EXPECT_TRUE(x.History.Empty()) << c.name;
            // The Outputs would put "1" in column 0. A Track without it shows that no cell keeps a
            // new symbol when a later part of the step fails, such as the move left from column 0.
            EXPECT_EQ(Row(x, Track1), oddCells ? std::string(50, ' ') + "long" : "") << c.name;
            EXPECT_TRUE(h.heads.empty()) << c.name;
            EXPECT_TRUE(h.warnings.empty()) << c.name;
        }
    }
}

TEST_F(StepFixture, CellsOfOtherLengthsFollowTheTextRules)
{
    // Cells "", "ab", "c" read as the triple "abc": the Output's characters
    // go to the Tracks one each, "#" taking the triple's character.
    AddRule(m, "0", "a#c", "#Z#", "N", "0");
    m.WriteCell(Track1, 0, "");
    m.WriteCell(Track2, 0, "ab");
    m.WriteCell(DataTrack, 0, "c");
    m.Step();
    // Track 1 was empty and now holds "a", a character that came from Track 2: "#" copies the
    // triple's character at that position, not the Track's own cell.
    EXPECT_EQ(m.ReadCell(Track1, 0), "a");
    EXPECT_EQ(m.ReadCell(Track2, 0), "Z");
    EXPECT_EQ(m.ReadCell(DataTrack, 0), "c");
    EXPECT_EQ(m.History.Top().Symbols, "abc");

    // A short Output and a "#" beyond the triple leave those cells alone.
    Machine n;
    // The triple is two blanks, so a two-character Input matches. "Q" goes to Track 1 and "#" puts
    // a blank on Track 2; with no third Output character the data Track is untouched.
    AddRule(n, "0", "##", "Q#", "N", "0");
    n.WriteCell(Track1, 0, "");
    n.Step();
    EXPECT_EQ(n.ReadCell(Track1, 0), "Q");
    EXPECT_EQ(n.ReadCell(Track2, 0), " ");
    EXPECT_EQ(n.ReadCell(DataTrack, 0), " ");
    EXPECT_EQ(n.History.Top().Symbols, "  ");

    Machine o;
    // The triple is the data Track's single blank. The first "#" copies that blank to Track 1, the
    // second lies beyond the triple and leaves Track 2 empty, and "Y" is written as usual.
    AddRule(o, "0", "#", "##Y", "N", "0");
    o.WriteCell(Track1, 0, "");
    o.WriteCell(Track2, 0, "");
    o.Step();
    EXPECT_EQ(o.ReadCell(Track1, 0), " ");
    EXPECT_EQ(o.ReadCell(Track2, 0), "");
    EXPECT_EQ(o.ReadCell(DataTrack, 0), "Y");
}

// The step over one-byte cells, the same steps taken in one batch, and the
// step over cells of any length must agree, errors included. The machines
// are random, with odd texts among their Rules; one band holds a long cell
// out of the head's reach so that it takes the general path throughout.
TEST(StepEquivalence, FastBatchedAndGeneralStepsAgree)
{
    // A fixed seed makes each trial repeatable, so the trial number printed on a failure is enough
    // to find it again. Adding or moving a draw changes every machine after it.
    std::mt19937 rng(1234);
    // One of the first four texts, the usual ones; one time in oddOneIn any text.
    const auto pick = [&](const std::vector<std::string>& from, unsigned oddOneIn) {
        const std::size_t usual = std::min<std::size_t>(4, from.size());
        return rng() % oddOneIn == 0 ? from[rng() % from.size()] : from[rng() % usual];
    };
    const std::vector<std::string> states = {"0", "1", "2", "2", "01", "+1", " 2", "$3", "-1", "", "x"};
    const std::vector<std::string> moves = {"R", "L", "R", "S", "N", "l", "", "LR"};
    const std::vector<std::string> newStates = {"0", "1", "2", "1", "$2", "-1", "one", ""};
    const std::string symbols = "01 #";
    for (int trial = 0; trial < 400; ++trial) {
        Machine single, batch, general;
        const int ruleCount = 1 + static_cast<int>(rng() % 12);
        for (int r = 0; r < ruleCount; ++r) {
            std::string in, out;
            // One Input in twenty gets a length from 0 to 4. Unless that is 3, it cannot match a
            // triple of one-byte cells, which tests the length check in each path.
            const std::size_t inLength = rng() % 20 == 0 ? rng() % 5 : 3;
            for (std::size_t k = 0; k < inLength; ++k)
                in += rng() % 2 ? '#' : symbols[rng() % 3];
            for (int k = 0; k < 3; ++k)
                out += symbols[rng() % symbols.size()];
            std::vector<std::string> fields = {in, out, pick(moves, 5), pick(newStates, 30)};
            // Cutting the list to 0 to 3 fields makes some Rules raise an index error once they
            // are reached.
            if (rng() % 40 == 0)
                fields.resize(rng() % 4);
            const std::string state = pick(states, 40);
            for (Machine* m : {&single, &batch, &general})
                m->Rules().Add(state, fields);
        }
        // Widened by 300, the Band has columns 0 to 399. Starts near 0 can run into the left edge,
        // and 397 can pass the right edge and make the Band grow.
        const std::int32_t starts[] = {0, 1, 2, 200, 397};
        const std::int32_t head = starts[rng() % 5];
        for (Machine* m : {&single, &batch, &general}) {
            m->Widen(300);
            m->HeadPos = head;
            m->RunFlag = 1;
        }
        for (int c = 0; c < 400; ++c) {
            const std::string s(1, "01 "[rng() % 3]);
            const int t = static_cast<int>(rng() % 3);
            for (Machine* m : {&single, &batch, &general})
                m->WriteCell(t, c, s);
        }
        // The head moves at most one column per step, so 150 steps cannot reach this cell: from 2
        // it gets to 152 at most, from 200 down to 50 at least. Raising kSteps or changing the
        // starts must keep that distance.
        const std::int32_t far = head < 100 ? 399 : 0;
        general.WriteCell(DataTrack, far, "far");

        constexpr int kSteps = 150;
        const auto error = [](const std::function<void()>& f) {
            try {
                f();
            } catch (const Error& e) {
                return std::string(e.what());
            }
            return std::string();
        };
        std::string singleError, generalError;
        int taken = 0;
        // The loop ends on a halt, a missing Rule, an error or the step limit. The attempt that
        // ends it is already counted in taken, so StepMany has to count a step that found no Rule
        // as well.
        while (taken < kSteps && single.State != kHalted && single.RunFlag == 1 && singleError.empty()) {
            ++taken;
            singleError = error([&] { single.Step(); });
            generalError = error([&] { general.Step(); });
            ASSERT_EQ(singleError, generalError) << trial;
            ASSERT_EQ(single.State, general.State) << trial;
            ASSERT_EQ(single.HeadPos, general.HeadPos) << trial;
            ASSERT_EQ(single.CurrentInput, general.CurrentInput) << trial;
            ASSERT_EQ(single.History.Size(), general.History.Size()) << trial;
        }
        // If StepMany throws, its count is never compared; the error text returned here is checked
        // against the single step's instead.
        const std::string batchError = error([&] { EXPECT_EQ(batch.StepMany(kSteps), taken) << trial; });
        EXPECT_EQ(batchError, singleError) << trial;
        EXPECT_EQ(batch.RunFlag, single.RunFlag) << trial;
        EXPECT_EQ(batch.State, single.State) << trial;
        EXPECT_EQ(batch.HeadPos, single.HeadPos) << trial;
        EXPECT_EQ(batch.CurrentInput, single.CurrentInput) << trial;
        EXPECT_EQ(batch.Width(), single.Width()) << trial;
        EXPECT_EQ(HistoryLines(batch), HistoryLines(single)) << trial;
        EXPECT_EQ(HistoryLines(general), HistoryLines(single)) << trial;
        for (int t = 0; t < 3; ++t)
            for (std::int32_t c = 0; c < single.Width(); ++c) {
                ASSERT_EQ(batch.ReadCell(t, c), single.ReadCell(t, c)) << trial;
                // This column differs by design, because only the general machine was given the
                // long cell.
                if (c != far) {
                    ASSERT_EQ(general.ReadCell(t, c), single.ReadCell(t, c)) << trial;
                }
            }
    }
}

// Long stretches of steps, which the engine takes in bursts between the
// edges of the History's blocks, of the Band and of the states below 63,
// agree with the same steps taken one at a time; a run stops at a stop
// state in the middle of a burst as a single step would.
TEST(StepEquivalence, LongStretchesAgreeWithSingleSteps)
{
    // On a blank column the third Rule writes "0" and stays, then the first writes "1" and moves
    // right to the next blank. Each column thus takes two steps and raises the State by one,
    // modulo 70, so the States keep crossing 63 and the Band keeps growing.
    const auto machine = [](Machine& m) {
        for (int s = 0; s < 70; ++s) {
            m.Rules().Add(std::to_string(s), {"0##", "1#1", "R", std::to_string((s + 1) % 70)});
            m.Rules().Add(std::to_string(s), {"1##", "0##", "L", std::to_string((s + 3) % 70)});
            m.Rules().Add(std::to_string(s), {"###", "0##", "N", std::to_string(s)});
        }
        m.HeadPos = 40;
    };
    constexpr int kSteps = 100'000;
    Machine single, batch, run;
    for (Machine* m : {&single, &batch, &run})
        machine(*m);
    int untilStop = -1;
    for (int i = 0; i < kSteps; ++i) {
        single.Step();
        // The bound matches the 50,001 steps that run takes below before its stop state is set:
        // the first step looked at here is the first one Run will take.
        if (untilStop < 0 && i > 50'000 && single.State == 65)
            untilStop = i + 1;
    }
    // Without a hit the value would still be -1, which the cast to std::size_t below would turn
    // into a huge number.
    ASSERT_GT(untilStop, 0);
    EXPECT_EQ(batch.StepMany(kSteps), kSteps);
    EXPECT_EQ(batch.State, single.State);
    EXPECT_EQ(batch.HeadPos, single.HeadPos);
    EXPECT_EQ(batch.CurrentInput, single.CurrentInput);
    ASSERT_EQ(batch.Width(), single.Width());
    EXPECT_EQ(HistoryLines(batch), HistoryLines(single));
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(Row(batch, t), Row(single, t));

    // The run from step 50,000 on stops at the first step into State 65.
    run.StepMany(50'001);
    run.Pace.Stops = StopStates({65});
    run.Run();
    // After 2k steps the State is k % 70. The first k above 25,000 that leaves 65 is 25,055, so
    // the run ends after 50,110 steps.
    EXPECT_EQ(run.History.Size(), static_cast<std::size_t>(untilStop));
    EXPECT_EQ(run.State, 65);
}

} // namespace
} // namespace corvendel
