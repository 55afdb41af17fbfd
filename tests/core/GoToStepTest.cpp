// Going to a step: back along the History and forward by steps, ending where
// a run would end, giving up when asked.
#include "tests/core/MachineTestHost.h"

#include "core/Error.h"

#include <gtest/gtest.h>

namespace corvendel::test {
namespace {

struct Snapshot {
    std::string track1;
    std::int32_t head;
    std::int32_t state;
    std::size_t history;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const Machine& m)
{
    return {Row(m, 0), m.HeadPos, m.State, m.History.Size()};
}

// A binary counter on Track 1 that never halts: it counts up from the
// right end at column 40 and walks back there after each increment.
void MakeCounter(Machine& m)
{
    AddRule(m, "0", "0##", "1##", "R", "1");
    AddRule(m, "0", "1##", "0##", "L", "0");
    AddRule(m, "0", "###", "1##", "R", "1");
    AddRule(m, "1", "0##", "0##", "R", "1");
    AddRule(m, "1", "1##", "1##", "R", "1");
    AddRule(m, "1", "###", "###", "L", "0");
    m.Widen(60);
    Put(m, 0, std::string(41, '0'));
    m.HeadPos = 40;
}

TEST(GoToStep, BackAndForwardStandWhereThePlainStepsStood)
{
    RecordingHost host;
    Machine m;
    m.SetHost(&host);
    MakeCounter(m);
    std::vector<Snapshot> plain{Take(m)};
    for (int i = 0; i < 5000; ++i) {
        m.Step();
        plain.push_back(Take(m));
    }
    for (const std::uint64_t target : {2500u, 4999u, 0u, 1u, 5000u, 5000u, 3u}) {
        m.GoToStep(target);
        EXPECT_EQ(Take(m), plain[target]) << "step " << target;
    }
    EXPECT_TRUE(host.warnings.empty());
    EXPECT_FALSE(m.Running());
}

TEST(GoToStep, ForwardEndsWhereARunEnds)
{
    struct Case {
        const char* name;
        std::vector<RuleText> rules;
        std::vector<std::int32_t> stops;
        std::size_t steps;  // in the History afterwards
        std::int32_t state; // afterwards
        std::size_t warnings;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"a halt",
         {{"0", "1##", "x##", "R", "0"}, {"0", "###", "###", "S", "5"}},
         {},
         4,
         kHalted,
         0,
         {"enter", "leave"}},
        {"no match", {{"0", "1##", "x##", "R", "0"}}, {}, 3, 0, 1, {"enter", "leave"}},
        {"a stop state",
         {{"0", "###", "###", "R", "1"}, {"1", "###", "###", "R", "2"}, {"2", "###", "###", "R", "0"}},
         {2},
         2,
         2,
         0,
         {"enter", "leave", "stopped at 2"}},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        Machine m;
        m.SetHost(&host);
        for (const RuleText& r : c.rules)
            AddRule(m, r.State, r.Input, r.Output, r.Movement, r.NewState);
        Put(m, 0, "111");
        m.Pace.Stops = StopStates(c.stops);
        m.GoToStep(1000);
        EXPECT_EQ(m.History.Size(), c.steps) << c.name;
        EXPECT_EQ(m.State, c.state) << c.name;
        EXPECT_EQ(host.warnings.size(), c.warnings) << c.name;
        EXPECT_EQ(host.events, c.events) << c.name;
    }
}

TEST(GoToStep, ErrorsAreRaisedWithTheRunLookUndone)
{
    RecordingHost host;
    Machine m;
    m.SetHost(&host);
    AddRule(m, "x", "###", "###", "R", "0");
    EXPECT_THROW(m.GoToStep(10), Error);
    EXPECT_EQ(host.events, (std::vector<std::string>{"enter", "leave"}));
    EXPECT_FALSE(m.Running());
}

// A clock that moves a millisecond at every reading, so the slices after
// which progress is told come after a counted number of stretches.
class TickingHost : public RecordingHost {
public:
    std::chrono::steady_clock::time_point Now() override { return now += std::chrono::milliseconds(1); }
    std::chrono::steady_clock::time_point now{};
};

TEST(GoToStep, ProgressThatSaysNoEndsItWhereItStands)
{
    TickingHost host;
    Machine m;
    m.SetHost(&host);
    MakeCounter(m);
    host.events.clear();
    int told = 0;
    const std::uint64_t far = std::uint64_t{1} << 40;
    m.GoToStep(far, [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_EQ(total, far);
        EXPECT_EQ(done, m.History.Size());
        return ++told < 3;
    });
    EXPECT_EQ(told, 3);
    const std::size_t stood = m.History.Size();
    EXPECT_GT(stood, 0u);
    EXPECT_LT(stood, far);
    // A Stop, as a run's, ends it too.
    told = 0;
    m.GoToStep(0, [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_EQ(total, stood);
        EXPECT_EQ(done, stood - m.History.Size());
        ++told;
        m.RequestStop();
        return true;
    });
    EXPECT_EQ(told, 1);
    EXPECT_LT(m.History.Size(), stood);
    EXPECT_GT(m.History.Size(), 0u);
    EXPECT_EQ(host.events, (std::vector<std::string>{"enter", "leave", "enter", "leave"}));
}

} // namespace
} // namespace corvendel::test
