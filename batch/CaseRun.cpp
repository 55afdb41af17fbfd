#include "batch/CaseRun.h"

#include "batch/CaseStart.h"
#include "batch/HeadlessHost.h"
#include "batch/Run.h"
#include "core/Machine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace corvendel::batch {

namespace {

const char* const kTrackNames[kTrackCount] = {"track1", "track2", "data"};

// The pause before more threads may join a batch of cases.
constexpr auto kThreadRamp = std::chrono::microseconds(500);

// The text in quotes, cut after `limit` bytes with "..." after the quote.
std::string Quoted(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return "'" + text + "'";
    return "'" + text.substr(0, limit) + "'...";
}

// A machine that runs one case after another on the same Rules. Before each
// case it is put back as a fresh machine would be (PutCase) with an empty
// History. It keeps the memory its History took and its parsed Rules, so
// that a short case costs about what its steps cost. It watches for loops.
class CaseMachine {
public:
    explicit CaseMachine(const RuleTable& rules)
    {
        machine_.SetHost(&host_);
        machine_.Rules() = rules;
        machine_.WatchLoops(true);
    }

    std::optional<CaseResult> Run(const files::TestCase& testCase, std::stop_token stop, bool fired);

private:
    void Start(const files::TestCase& testCase);

    Machine machine_;
    HeadlessHost host_;
    bool used_ = false;
};

void CaseMachine::Start(const files::TestCase& testCase)
{
    if (used_) {
        // One entry at a time: the History then keeps a block for the next case.
        while (!machine_.History.Empty())
            machine_.History.Pop();
        host_.lastWarning.clear();
    }
    used_ = true;
    PutCase(machine_, testCase);
}

std::optional<CaseResult> CaseMachine::Run(const files::TestCase& testCase, std::stop_token stop, bool fired)
{
    Start(testCase);
    RunWatch watch;
    if (stop.stop_possible())
        watch = [&stop](std::uint64_t) { return !stop.stop_requested(); };
    std::set<RuleId> rules;
    const RunResult run = RunMachine(machine_, host_, testCase.MaxSteps, watch, HistoryUse::Drop, fired ? &rules : nullptr);
    if (run.stopped)
        return std::nullopt;

    CaseResult result;
    result.Ended = run.outcome;
    result.Steps = run.steps;
    result.RunMessage = run.message;
    result.HaltedIn = run.haltedIn;
    result.Fired.assign(rules.begin(), rules.end());
    bool pass = OutcomeMeets(run.outcome, testCase.Expected) && (!testCase.HaltedIn || run.haltedIn == testCase.HaltedIn);
    for (int k = 0; k < kTrackCount; ++k) {
        const auto track = static_cast<std::size_t>(k);
        result.Tracks[track] = machine_.GetBand()[k].Joined();
        const std::optional<std::string>& expect = testCase.Expect[track];
        pass = pass && (!expect || *expect == result.Tracks[track]);
    }
    result.Pass = pass;
    if (!pass)
        result.Message = FailureMessage(testCase, result);
    return result;
}

} // namespace

std::string FailureMessage(const files::TestCase& testCase, const CaseResult& result, std::size_t trackLimit)
{
    std::vector<std::string> failed;
    if (!OutcomeMeets(result.Ended, testCase.Expected))
        failed.push_back(std::string("outcome is ") + OutcomeName(result.Ended) + ", not "
                         + OutcomeName(testCase.Expected));
    if (testCase.HaltedIn && result.HaltedIn != testCase.HaltedIn)
        failed.push_back(result.HaltedIn ? "halted in " + Quoted(*result.HaltedIn, trackLimit) + ", not "
                                               + Quoted(*testCase.HaltedIn, trackLimit)
                                         : "did not halt in " + Quoted(*testCase.HaltedIn, trackLimit));
    for (std::size_t track = 0; track < kTrackCount; ++track) {
        const std::optional<std::string>& expect = testCase.Expect[track];
        if (expect && *expect != result.Tracks[track])
            failed.push_back(std::string(kTrackNames[track]) + " is " + Quoted(result.Tracks[track], trackLimit)
                             + ", not " + Quoted(*expect, trackLimit));
    }
    std::string message;
    for (const std::string& f : failed)
        message += (message.empty() ? "" : "; ") + f;
    if (!failed.empty() && !result.RunMessage.empty())
        message += ": " + result.RunMessage;
    return message;
}

std::optional<CaseResult> RunCase(const RuleTable& rules, const files::TestCase& testCase, std::stop_token stop,
                                  bool fired)
{
    return CaseMachine(rules).Run(testCase, stop, fired);
}

void RunCases(std::span<const RuleTable* const> machines, const files::TestCases& cases, unsigned jobs,
              const CaseSink& sink, std::stop_token stop, bool fired)
{
    const std::size_t total = machines.size() * cases.size();
    if (total == 0)
        return;
    std::atomic<std::size_t> next{0};
    std::mutex sinkLock;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            // Each thread runs its cases on a machine of its own, a new one
            // for the Rules of each machine.
            std::optional<CaseMachine> runner;
            std::size_t runnerMachine = 0;
            for (std::size_t i = next++; i < total && !stop.stop_requested(); i = next++) {
                const std::size_t machine = i / cases.size();
                const std::size_t testCase = i % cases.size();
                if (!runner || runnerMachine != machine) {
                    runner.emplace(*machines[machine]);
                    runnerMachine = machine;
                }
                const std::optional<CaseResult> result = runner->Run(cases[testCase], stop, fired);
                if (!result)
                    return;
                const std::lock_guard<std::mutex> hold(sinkLock);
                sink(machine, testCase, *result);
            }
        } catch (...) {
            // Out of memory, or an error of the sink: the others stop too,
            // and the first failure is raised once all have ended.
            const std::lock_guard<std::mutex> hold(sinkLock);
            if (!failure)
                failure = std::current_exception();
            next = total;
        }
    };
    const std::size_t threads = std::clamp<std::size_t>(jobs, 1, total);
    if (threads == 1) {
        work();
    } else {
        // Threads join in doubling numbers, a short pause apart, for as long
        // as cases wait to be started: a batch of short cases ends on the
        // few threads that were quick enough to take them, while a case
        // that waits behind them, long or short, gets a thread of its own.
        std::vector<std::jthread> workers;
        for (std::size_t wave = 1; workers.size() < threads && next < total && !stop.stop_requested(); wave *= 2) {
            for (std::size_t k = 0; k < wave && workers.size() < threads; ++k)
                workers.emplace_back(work);
            if (workers.size() < threads)
                std::this_thread::sleep_for(kThreadRamp);
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

unsigned DefaultJobs()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace corvendel::batch
