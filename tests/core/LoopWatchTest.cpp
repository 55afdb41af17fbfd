#include "tests/core/MachineTestHost.h"

#include "bench/BusyBeaver.h"
#include "core/Error.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <vector>

namespace corvendel {
namespace {

using test::AddRule;
using test::Put;
using test::RecordingHost;

struct Case {
    const char* name;
    std::vector<RuleText> rules;
    const char* input; // Track 1 from column 0
    std::int32_t head;
    // Expected: the step at which the watch proves the loop, and the loop.
    std::uint64_t proofStep;
    Loop loop;
};

// The configuration as a comparable value: state, head and every cell.
struct Configuration {
    std::int32_t state;
    std::int32_t head;
    std::array<std::string, kTrackCount> cells;
    bool operator==(const Configuration&) const = default;
};

Configuration ConfigurationOf(const Machine& m, std::int32_t shift = 0)
{
    Configuration c{m.State, m.HeadPos - shift, {}};
    for (int k = 0; k < kTrackCount; ++k) {
        std::string cells;
        for (std::int32_t col = shift; col < m.Width(); ++col)
            cells += m.ReadCell(k, col);
        cells.erase(cells.find_last_not_of(' ') + 1);
        c.cells[static_cast<std::size_t>(k)] = cells;
    }
    return c;
}

void AddRules(Machine& m, const std::vector<RuleText>& rules)
{
    for (const RuleText& r : rules)
        AddRule(m, r.State, r.Input, r.Output, r.Movement, r.NewState);
}

void Build(Machine& m, const Case& c)
{
    AddRules(m, c.rules);
    Put(m, Track1, c.input);
    m.HeadPos = c.head;
}

// Steps until a loop is proven, the machine halts or stops, or `limit` steps.
void RunWatched(Machine& m, std::uint64_t limit)
{
    m.WatchLoops(true);
    m.RunFlag = 1;
    while (m.State != kHalted && m.RunFlag == 1 && !m.FoundLoop() && m.History.Size() < limit)
        m.StepMany(static_cast<std::int64_t>(std::min<std::uint64_t>(4096, limit - m.History.Size())));
}

// Checks the loop against a plain replay without the watch: the steps from
// First on repeat with the Period (shifted right by Shift), and they do not
// from the step before First, nor with a shorter period.
void CheckAgainstReplay(const Case& c, const Loop& loop)
{
    Machine replay;
    Build(replay, c);
    std::vector<Configuration> seen;
    const std::uint64_t steps = loop.First + 3 * loop.Period + 1;
    for (std::uint64_t i = 0; i <= steps; ++i) {
        seen.push_back(ConfigurationOf(replay));
        replay.Step();
    }
    const auto repeats = [&](std::uint64_t from, std::uint64_t period, std::int32_t shift) {
        for (std::uint64_t t = from; t + period < seen.size(); ++t) {
            Configuration later = seen[t + period];
            // Shifted back by `shift` columns: the columns left of what
            // the machine visits from then on play no part.
            Configuration earlier = seen[t];
            if (shift != 0) {
                if (later.state != earlier.state || later.head - earlier.head != shift)
                    return false;
                // The leftmost column the machine visits from then on.
                std::int32_t low = earlier.head;
                for (std::size_t u = t; u < seen.size(); ++u)
                    low = std::min(low, seen[u].head);
                for (int k = 0; k < kTrackCount; ++k) {
                    const auto pad = [](std::string s, std::size_t n) { return s.resize(n, ' '), s; };
                    const std::size_t n = static_cast<std::size_t>(later.head + 1);
                    const std::string a = pad(earlier.cells[static_cast<std::size_t>(k)], n);
                    const std::string b = pad(later.cells[static_cast<std::size_t>(k)], n + static_cast<std::size_t>(shift));
                    const std::size_t from0 = static_cast<std::size_t>(std::max(0, low));
                    if (a.substr(from0, static_cast<std::size_t>(earlier.head) + 1 - from0)
                        != b.substr(from0 + static_cast<std::size_t>(shift), static_cast<std::size_t>(earlier.head) + 1 - from0))
                        return false;
                }
                continue;
            }
            if (!(later == earlier))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(repeats(loop.First, loop.Period, loop.Shift)) << c.name;
    if (loop.First > 0)
        EXPECT_FALSE(repeats(loop.First - 1, loop.Period, loop.Shift)) << c.name << ": starts earlier";
    if (loop.Shift == 0)
        for (std::uint64_t p = 1; p < loop.Period; ++p)
            EXPECT_FALSE(repeats(loop.First, p, 0)) << c.name << ": period " << p;
}

// A loop of 2 * half steps: half steps one way, then half steps back.
std::vector<RuleText> Sweep(int half, const char* out, const char* back)
{
    static std::deque<std::string> names; // keeps the texts the Rules point to
    std::vector<RuleText> rules;
    for (int s = 0; s < 2 * half; ++s) {
        const std::string& state = names.emplace_back(std::to_string(s));
        const std::string& next = names.emplace_back(std::to_string((s + 1) % (2 * half)));
        rules.push_back({state.c_str(), "###", "###", s < half ? out : back, next.c_str()});
    }
    return rules;
}

// n states, each writing and moving right into the next, then the Rules given.
std::vector<RuleText> Walk(int n, std::vector<RuleText> then)
{
    static std::deque<std::string> names;
    std::vector<RuleText> rules;
    for (int s = 0; s < n; ++s) {
        const std::string& state = names.emplace_back(std::to_string(s));
        const std::string& next = names.emplace_back(std::to_string(s + 1));
        rules.push_back({state.c_str(), "###", s % 2 ? "1##" : "0##", "R", next.c_str()});
    }
    rules.insert(rules.end(), then.begin(), then.end());
    return rules;
}

std::vector<Case> Loops()
{
    return {
        {"fresh rule", {{"0", "###", "###", "N", "0"}}, "", 0, 1, {0, 1, 0}},
        {"two-rule bounce", {{"0", "###", "###", "R", "1"}, {"1", "###", "###", "L", "0"}}, "", 0, 4, {0, 2, 0}},
        {"flip a cell in place", {{"0", " ##", "1##", "N", "1"}, {"1", "1##", " ##", "N", "0"}}, "", 0, 4, {0, 2, 0}},
        {"period 4 to the left and back",
         {{"0", "###", "###", "L", "1"}, {"1", "###", "###", "L", "2"}, {"2", "###", "###", "R", "3"},
          {"3", "###", "###", "R", "0"}},
         "", 10, 8, {0, 4, 0}},
        {"period 100 to the right and back", Sweep(50, "R", "L"), "", 0, 228, {0, 100, 0}},
        {"period 20 to the left and back", Sweep(10, "L", "R"), "", 30, 52, {0, 20, 0}},
        {"transient over the input, then a bounce",
         {{"0", "1##", "x##", "R", "0"}, {"0", " ##", "###", "L", "1"}, {"1", "x##", "###", "R", "2"},
          {"2", " ##", "###", "L", "1"}},
         "11111", 0, 10, {6, 2, 0}},
        {"states alternating to the right", {{"0", "###", "###", "R", "1"}, {"1", "###", "###", "R", "0"}}, "", 0, 4,
         {0, 2, 2}},
        {"writing 10 to the right", {{"0", " ##", "1##", "R", "1"}, {"1", " ##", "0##", "R", "0"}}, "", 0, 4,
         {0, 2, 2}},
        {"two right, one left", {{"0", "###", "a##", "R", "1"}, {"1", "###", "b##", "R", "2"}, {"2", "###", "###", "L", "0"}},
         "", 0, 5, {1, 3, 1}},
        {"over the input, then marching right",
         {{"0", "1##", "###", "R", "0"}, {"0", " ##", "x##", "R", "1"}, {"1", "###", "###", "R", "0"}}, "1111111", 0, 9,
         {7, 2, 2}},
        {"a walk of 3,000 steps, then a bounce",
         Walk(3'000, {{"3000", "###", "###", "L", "3001"}, {"3001", "###", "###", "R", "3000"}}), "", 0, 4098, {3'000, 2, 0}},
        {"a walk of 3,000 steps, then marching right",
         Walk(3'000, {{"3000", "###", "x##", "R", "3001"}, {"3001", "###", "###", "R", "3000"}}), "", 0, 4098, {3'000, 2, 2}},
        {"marching right from column 90, across a widening",
         {{"0", "###", "ab#", "R", "0"}}, "", 90, 2, {0, 1, 1}},
    };
}

TEST(LoopWatch, ProvesEveryKindOfLoopAtItsStep)
{
    for (const Case& c : Loops()) {
        Machine m;
        Build(m, c);
        RunWatched(m, 1'000'000);
        const std::optional<Loop> loop = m.FoundLoop();
        ASSERT_TRUE(loop) << c.name;
        EXPECT_EQ(m.History.Size(), c.proofStep) << c.name;
        EXPECT_EQ(*loop, c.loop) << c.name << ": from " << loop->First << " period " << loop->Period << " shift "
                                 << loop->Shift;
        EXPECT_NE(m.State, kHalted);
        CheckAgainstReplay(c, *loop);
    }
}

// Machines that halt, fail or run on without repeating.
struct Endless {
    const char* name;
    std::vector<RuleText> rules;
    const char* input;
    std::int32_t head;
    std::uint64_t steps; // where the watch is given up, or where the machine ends
};

TEST(LoopWatch, ReportsNothingForMachinesThatNeverRepeat)
{
    const std::vector<Endless> cases = {
        // Counts up in binary for ever, the lowest digit at column 40.
        {"binary counter",
         {{"0", "0##", "1##", "R", "1"}, {"0", "1##", "0##", "L", "0"}, {"0", " ##", "1##", "R", "1"},
          {"1", "0##", "###", "R", "1"}, {"1", "1##", "###", "R", "1"}, {"1", " ##", "###", "L", "0"}},
         "", 40, 300'000},
        // Marches left until the Band ends at column 0: the step there fails.
        {"marching left into column 0", {{"0", "###", "1##", "L", "1"}, {"1", "###", "0##", "L", "0"}}, "", 60, 60},
        // Marches right over blanks until it meets a cell far off.
        {"marching right to a far cell",
         {{"0", " ##", "###", "R", "0"}, {"0", "x##", "###", "S", "0"}},
         "                                                                                                   x", 0, 100},
        // Sweeps between the ends of a growing row of 1s: never the same.
        {"sweeps growing to the right",
         {{"0", "1##", "###", "R", "0"}, {"0", " ##", "1##", "L", "1"}, {"1", "1##", "###", "L", "1"},
          {"1", " ##", "###", "R", "0"}},
         " 1", 1, 200'000},
        // 3,000 states in a row, then a halt.
        {"halts after a long walk", Walk(3'000, {{"3000", "###", "###", "S", "0"}}), "", 0, 0},
    };
    for (const Endless& c : cases) {
        Machine m;
        AddRules(m, c.rules);
        Put(m, Track1, c.input);
        m.HeadPos = c.head;
        try {
            RunWatched(m, c.steps == 0 ? 1'000'000 : c.steps);
        } catch (const Error&) {
        }
        EXPECT_FALSE(m.FoundLoop()) << c.name << " at step " << m.History.Size();
        if (c.steps != 0)
            EXPECT_EQ(m.History.Size(), c.steps) << c.name;
        else
            EXPECT_EQ(m.State, kHalted) << c.name;
    }
}

TEST(LoopWatch, TheChampionHaltsUnreported)
{
    Machine m;
    bench::AddChampionRules(m);
    m.HeadPos = bench::kChampionStart;
    RunWatched(m, bench::kChampionSteps + 1);
    EXPECT_FALSE(m.FoundLoop());
    EXPECT_EQ(m.State, kHalted);
    EXPECT_EQ(m.History.Size(), static_cast<std::size_t>(bench::kChampionSteps));
}

} // namespace
} // namespace corvendel
