// A case's verdict for every outcome and every expected Track, fresh
// machines for each case, and many cases on many machines over threads.
#include "batch/CaseRun.h"
#include "core/HistoryMemory.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

namespace corvendel::batch {
namespace {

using files::TestCase;

// What Track 1's first cell selects: h halts writing "a" on Track 2, d halts
// writing "z" on the Data track, l loops for ever (the same configuration
// at every step), c counts in binary for ever from column 1 on, lowest
// digit first, e moves left off column 0 (an error), and n matches no Rule.
RuleTable Selector()
{
    RuleTable rules;
    AddRuleTexts(rules, {
        {"0", "h##", "#a#", "S", "0"},
        {"0", "d##", "##z", "S", "0"},
        {"0", "l##", "###", "N", "0"},
        {"0", "e##", "###", "L", "0"},
        {"0", "c##", "###", "R", "1"},
        {"1", "1##", "0##", "R", "1"},
        {"1", "0##", "1##", "L", "2"},
        {"1", " ##", "1##", "L", "2"},
        {"2", "0##", "###", "L", "2"},
        {"2", "1##", "###", "L", "2"},
        {"2", "c##", "###", "R", "1"},
    });
    return rules;
}

TestCase Case(const char* track1, Outcome expected, std::array<std::optional<std::string>, 3> expect = {},
              std::uint64_t maxSteps = files::kDefaultMaxSteps)
{
    TestCase c;
    c.Input[Track1] = track1;
    c.Expected = expected;
    c.Expect = std::move(expect);
    c.MaxSteps = maxSteps;
    return c;
}

struct Verdict {
    TestCase testCase;
    bool pass;
    Outcome ended;
    std::uint64_t steps;
    std::string message;
};

const std::string kNoMatch = "Failed to find matching state for state=[0], input=[n  ], grid_pos=[0]!\n"
                             "Check the states list or edit the band contents before continuing";

TestCase HaltingIn(TestCase c, const char* state)
{
    c.HaltedIn = state;
    return c;
}

TEST(CaseRun, VerdictsForEveryOutcomeAndEveryTrack)
{
    const RuleTable rules = Selector();
    const std::optional<std::string> any;
    const Verdict table[] = {
        {Case("h", Outcome::Halted), true, Outcome::Halted, 1, ""},
        {Case("h", Outcome::Limit), false, Outcome::Halted, 1, "outcome is halted, not limit"},
        // A loop ends the case at once; it meets an expected limit.
        {Case("l", Outcome::Limit, {}, 50), true, Outcome::Loop, 1, ""},
        {Case("l", Outcome::Loop), true, Outcome::Loop, 1, ""},
        {Case("l", Outcome::Halted, {}, 50), false, Outcome::Loop, 1, "outcome is loop, not halted"},
        {Case("l", Outcome::Halted, {}, 0), false, Outcome::Limit, 0, "outcome is limit, not halted"},
        {Case("c", Outcome::Limit, {}, 5000), true, Outcome::Limit, 5000, ""},
        {Case("c", Outcome::Loop, {}, 5000), false, Outcome::Limit, 5000, "outcome is limit, not loop"},
        // The halting Rule's State, as written.
        {HaltingIn(Case("h", Outcome::Halted), "0"), true, Outcome::Halted, 1, ""},
        {HaltingIn(Case("h", Outcome::Halted), "00"), false, Outcome::Halted, 1, "halted in '0', not '00'"},
        {HaltingIn(Case("l", Outcome::Loop), "0"), false, Outcome::Loop, 1, "did not halt in '0'"},
        {Case("n", Outcome::NoMatch), true, Outcome::NoMatch, 0, ""},
        {Case("n", Outcome::Halted), false, Outcome::NoMatch, 0, "outcome is no-match, not halted: " + kNoMatch},
        {Case("e", Outcome::Error), true, Outcome::Error, 0, ""},
        {Case("e", Outcome::NoMatch), false, Outcome::Error, 0,
         "outcome is error, not no-match: Grid index out of range."},
        {Case("h", Outcome::Halted, {"h", "a", ""}), true, Outcome::Halted, 1, ""},
        {Case("h", Outcome::Halted, {"x", any, any}), false, Outcome::Halted, 1, "track1 is 'h', not 'x'"},
        {Case("h", Outcome::Halted, {any, "", any}), false, Outcome::Halted, 1, "track2 is 'a', not ''"},
        {Case("h", Outcome::Halted, {any, any, "z"}), false, Outcome::Halted, 1, "data is '', not 'z'"},
        {Case("d", Outcome::Halted, {any, any, "z"}), true, Outcome::Halted, 1, ""},
        {Case("d", Outcome::Limit, {"dd", "", "zz"}), false, Outcome::Halted, 1,
         "outcome is halted, not limit; track1 is 'd', not 'dd'; data is 'z', not 'zz'"},
    };
    for (const Verdict& v : table) {
        const std::optional<CaseResult> r = RunCase(rules, v.testCase);
        ASSERT_TRUE(r);
        SCOPED_TRACE(v.testCase.Input[Track1] + " expecting " + OutcomeName(v.testCase.Expected));
        EXPECT_EQ(r->Pass, v.pass);
        EXPECT_EQ(r->Ended, v.ended);
        EXPECT_EQ(r->Steps, v.steps);
        EXPECT_EQ(r->Message, v.message);
    }
}

TEST(CaseRun, TheTracksAreReadAfterTheRunAndTheInputGoesPastTheBand)
{
    RuleTable rules;
    // Goes right over the 1s of Track 1, copying each to the Data track.
    AddRuleTexts(rules, {{"0", "1##", "##1", "R", "0"}, {"0", " ##", "###", "S", "0"}});
    TestCase c = Case("", Outcome::Halted, {std::nullopt, "a b", std::string(150, '1')});
    c.Input[Track1] = std::string(150, '1');
    c.Input[Track2] = "a b";
    const std::optional<CaseResult> r = RunCase(rules, c);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->Pass) << r->Message;
    EXPECT_EQ(r->Steps, 151u);
    EXPECT_EQ(r->Tracks[Track1], std::string(150, '1'));
    EXPECT_EQ(r->Tracks[Track2], "a b");
}

// Results keyed by machine and case, with the threads that delivered them.
struct Gathered {
    std::map<std::pair<std::size_t, std::size_t>, CaseResult> results;
    std::set<std::thread::id> threads;
};

// Runs the cases over `jobs` threads, where one case on one machine loops
// until the stop that the sink asks once every other result is in: the run
// ends only if the other cases found threads of their own while that one
// held its thread.
Gathered RunBesideAnEndlessCase(std::span<const RuleTable* const> machines, const files::TestCases& cases,
                                unsigned jobs)
{
    Gathered got;
    std::stop_source stop;
    const std::size_t expected = machines.size() * cases.size() - 1;
    RunCases(
        machines, cases, jobs,
        [&](std::size_t m, std::size_t c, const CaseResult& r) {
            EXPECT_TRUE(got.results.emplace(std::make_pair(m, c), r).second) << m << " " << c;
            got.threads.insert(std::this_thread::get_id());
            if (got.results.size() == expected)
                stop.request_stop();
        },
        stop.get_token());
    return got;
}

TEST(CaseRun, ManyCasesOnManyMachinesOverThreadsGiveEachResultOnce)
{
    // Two machines that tell the cases apart differently: the Selector, and
    // one where "h" loops instead.
    const RuleTable first = Selector();
    RuleTable second;
    AddRuleTexts(second, {{"0", "h##", "###", "N", "0"}, {"0", "d##", "##z", "S", "0"}});
    const RuleTable* machines[] = {&first, &second};
    // The first case counts on the first machine until the stop; on the
    // second it finds no Rule.
    files::TestCases cases = {Case("c", Outcome::Limit, {}, UINT64_MAX)};
    for (int i = 0; i < 50; ++i)
        for (const char* input : {"h", "d", "l", "n", "e"})
            cases.push_back(Case(input, Outcome::Halted, {}, 1000));
    for (int i = 0; i < 20; ++i)
        cases.push_back(Case("c", Outcome::Limit, {}, 200000));

    // What one thread gives, case by case, is what four give together.
    std::map<std::pair<std::size_t, std::size_t>, CaseResult> alone;
    for (std::size_t m = 0; m < 2; ++m)
        for (std::size_t c = m == 0 ? 1 : 0; c < cases.size(); ++c)
            alone[{m, c}] = *RunCase(*machines[m], cases[c]);
    const Gathered together = RunBesideAnEndlessCase(machines, cases, 4);
    // The thread of the endless case gave no result.
    EXPECT_GE(together.threads.size(), 1u);
    EXPECT_LE(together.threads.size(), 3u);
    ASSERT_EQ(together.results.size(), alone.size());
    for (const auto& [key, r] : alone) {
        const CaseResult& t = together.results.at(key);
        EXPECT_EQ(t.Pass, r.Pass);
        EXPECT_EQ(t.Ended, r.Ended);
        EXPECT_EQ(t.Steps, r.Steps);
        EXPECT_EQ(t.Tracks, r.Tracks);
        EXPECT_EQ(t.Message, r.Message);
    }
    EXPECT_EQ(together.results.at({1, 1}).Ended, Outcome::Loop);
    EXPECT_EQ(together.results.at({0, cases.size() - 1}).Ended, Outcome::Limit);
    EXPECT_EQ(together.results.at({0, 1}).Ended, Outcome::Halted);
}

TEST(CaseRun, CasesWaitingBehindShortOnesGetThreadsOfTheirOwn)
{
    // 250 one-step cases, then one that counts until the stop, then
    // a few more: these find a thread while the endless one holds its own,
    // however quickly the short cases went.
    const RuleTable rules = Selector();
    const RuleTable* machines[] = {&rules};
    files::TestCases cases(250, Case("h", Outcome::Halted));
    cases.push_back(Case("c", Outcome::Limit, {}, UINT64_MAX));
    cases.insert(cases.end(), 5, Case("d", Outcome::Halted));
    const Gathered got = RunBesideAnEndlessCase(machines, cases, 4);
    ASSERT_EQ(got.results.size(), cases.size() - 1);
    EXPECT_FALSE(got.results.contains({0, 250}));
    EXPECT_EQ(got.results.at({0, cases.size() - 1}).Tracks[DataTrack], "z");
}

TEST(CaseRun, ACaseLeavesNothingBehindForTheNextOnTheSameThread)
{
    // Copies the 1s of Track 1 to the Data track going right; a blank halts,
    // an "n" matches no Rule.
    RuleTable rules;
    AddRuleTexts(rules, {{"0", "1##", "##1", "R", "0"}, {"0", " ##", "###", "S", "0"}});
    const RuleTable* machines[] = {&rules};
    files::TestCases cases = {Case("", Outcome::Halted), Case("n", Outcome::NoMatch), Case("", Outcome::Halted),
                              Case("11n", Outcome::NoMatch), Case("1", Outcome::Halted)};
    cases[0].Input[Track1] = std::string(250, '1');
    cases[0].Input[Track2] = "abc";
    std::vector<CaseResult> results;
    RunCases(machines, cases, 1, [&](std::size_t, std::size_t, const CaseResult& r) { results.push_back(r); });
    ASSERT_EQ(results.size(), cases.size());
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const CaseResult fresh = *RunCase(rules, cases[c]);
        EXPECT_EQ(results[c].Steps, fresh.Steps) << c;
        EXPECT_EQ(results[c].Ended, fresh.Ended) << c;
        EXPECT_EQ(results[c].Tracks, fresh.Tracks) << c;
        EXPECT_EQ(results[c].RunMessage, fresh.RunMessage) << c;
        EXPECT_TRUE(results[c].Pass) << c << ": " << results[c].Message;
    }
    EXPECT_EQ(results[0].Tracks[DataTrack], std::string(250, '1'));
    EXPECT_EQ(results[2].Steps, 1u);
    EXPECT_EQ(results[2].Tracks, (std::array<std::string, 3>{"", "", ""}));
    EXPECT_EQ(results[3].RunMessage, "Failed to find matching state for state=[0], input=[n  ], grid_pos=[2]!\n"
                                     "Check the states list or edit the band contents before continuing");
    EXPECT_EQ(results[4].Steps, 2u);
}

TEST(CaseRun, AStopEndsACaseThatWouldRunForAges)
{
    const RuleTable rules = Selector();
    const RuleTable* machines[] = {&rules};
    const files::TestCases cases = {Case("c", Outcome::Limit, {}, UINT64_MAX), Case("h", Outcome::Halted)};
    const Gathered got = RunBesideAnEndlessCase(machines, cases, 2);
    ASSERT_EQ(got.results.size(), 1u);
    EXPECT_TRUE(got.results.at({0, 1}).Pass);
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_FALSE(RunCase(rules, cases[0], stopped.get_token()));
}

TEST(CaseRun, ACaseKeepsNoHistorySoItsVerdictIsTheSameAtEveryNumberOfThreads)
{
    // Under a budget of 1 MiB for every History of the process, two cases
    // whose Histories would need 2 MB each still reach their step limit.
    struct Budget {
        std::size_t before = historymemory::Limit();
        Budget() { historymemory::SetLimit(std::size_t{1} << 20); }
        ~Budget() { historymemory::SetLimit(before); }
    } budget;
    const RuleTable rules = Selector();
    const RuleTable* machines[] = {&rules};
    const files::TestCases cases(2, Case("c", Outcome::Limit, {}, 4'000'000));
    for (const unsigned jobs : {1u, 2u}) {
        std::vector<CaseResult> results;
        RunCases(machines, cases, jobs, [&](std::size_t, std::size_t, const CaseResult& r) { results.push_back(r); });
        ASSERT_EQ(results.size(), 2u) << jobs;
        for (const CaseResult& r : results) {
            EXPECT_EQ(r.Ended, Outcome::Limit) << jobs << ": " << r.RunMessage;
            EXPECT_EQ(r.Steps, 4'000'000u) << jobs;
        }
    }
    EXPECT_EQ(historymemory::Held(), 0u);
}

TEST(CaseRun, AnErrorOfTheSinkIsRaisedOnceTheWorkersHaveEnded)
{
    const RuleTable rules = Selector();
    const RuleTable* machines[] = {&rules};
    const files::TestCases cases(40, Case("h", Outcome::Halted));
    int calls = 0;
    EXPECT_THROW(RunCases(machines, cases, 4,
                          [&](std::size_t, std::size_t, const CaseResult&) {
                              ++calls;
                              throw std::runtime_error("full");
                          }),
                 std::runtime_error);
    EXPECT_LE(calls, 4);
}

} // namespace
} // namespace corvendel::batch
