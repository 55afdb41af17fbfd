#pragma once

#include "core/Outcome.h"
#include "core/RuleTable.h"
#include "files/TestCases.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace corvendel::batch {

// What a test case gave on one machine.
struct CaseResult {
    bool Pass = false;
    Outcome Ended = Outcome::Halted;
    std::uint64_t Steps = 0;
    // Each Track after the run, as Track::Joined gives it.
    std::array<std::string, kTrackCount> Tracks;
    // Why the case failed, every check that failed; empty when it passed.
    std::string Message;
    // The no-match warning or the error of the run, on one line.
    std::string RunMessage;
    // After a halt: the State, as written, of the halting Rule.
    std::optional<std::string> HaltedIn;
    // The Rules that some step of the run applied, when asked for.
    std::vector<RuleId> Fired;
};

// Why the case failed with that result: every check that failed, then the
// run's message; empty when it passed. Tracks longer than trackLimit are cut
// there, "..." after the quote.
std::string FailureMessage(const files::TestCase& testCase, const CaseResult& result,
                           std::size_t trackLimit = std::string::npos);

// Runs the case on a fresh machine with a copy of the Rules: the input on a
// blank band from the case's head column on, the head there, state 0, an
// empty History; loops are watched for, and a loop ends the run. Returns
// nothing when the stop was asked before the run ended. With `fired`, the
// result lists the Rules its steps applied.
std::optional<CaseResult> RunCase(const RuleTable& rules, const files::TestCase& testCase,
                                  std::stop_token stop = {}, bool fired = false);

// Receives the result of the case at index `testCase` on the machine at
// index `machine`. Calls come from the worker threads, one at a time.
using CaseSink = std::function<void(std::size_t machine, std::size_t testCase, const CaseResult& result)>;

// Runs every case on every machine's Rules over `jobs` threads (at least
// one), handing each result to the sink as soon as it is known. Returns once
// all have run, or, after a stop was asked, once the runs under way have
// ended; cases not run then give no result. The Rules and cases must stay
// unchanged until it returns.
void RunCases(std::span<const RuleTable* const> machines, const files::TestCases& cases, unsigned jobs,
              const CaseSink& sink, std::stop_token stop = {}, bool fired = false);

// The cores of this computer, at least one.
unsigned DefaultJobs();

} // namespace corvendel::batch
