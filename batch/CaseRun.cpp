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
#include <unordered_set>
#include <vector>

namespace corvendel::batch {

namespace {

using Clock = std::chrono::steady_clock;

const char* const kTrackNames[kTrackCount] = {"track1", "track2", "data"};

// The pause before more threads may join a batch of cases, and the time the
// cases not yet started must still take at the pace so far for more to be
// worth their start.
constexpr auto kThreadRamp = std::chrono::microseconds(500);
constexpr double kWorthMoreThreads = 2e-3; // seconds

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// The Rules that the steps of the History applied: each distinct State and
// triple looked up once.
std::vector<RuleId> FiredRules(const Machine& machine)
{
    std::unordered_set<std::uint64_t> seen;
    std::set<std::pair<std::int32_t, std::string>> odd;
    std::set<RuleId> fired;
    std::uint64_t last = 0;
    const auto add = [&](std::int32_t state, std::string_view symbols) {
        if (const RuleId id = machine.RuleFor(state, symbols); id != kNoRule)
            fired.insert(id);
    };
    machine.History.ForEachOldestFirst([&](const HistoryEntryView& e) {
        if (e.Symbols.size() != 3) {
            if (odd.emplace(e.StateBefore, std::string(e.Symbols)).second)
                add(e.StateBefore, e.Symbols);
            return;
        }
        std::uint64_t key = std::uint64_t{static_cast<std::uint32_t>(e.StateBefore)} << 32 | 1u << 24;
        for (std::size_t k = 0; k < 3; ++k)
            key |= std::uint64_t{static_cast<unsigned char>(e.Symbols[k])} << (8 * k);
        if (key != last && seen.insert(key).second)
            add(e.StateBefore, e.Symbols);
        last = key;
    });
    return {fired.begin(), fired.end()};
}

// A machine that runs one case after another on the same Rules. Before each
// case it is put back as a fresh machine would be (PutCase) with an empty
// History. It keeps the memory its History took and its parsed Rules, so
// that a short case costs about what its steps cost.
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
    const RunResult run = RunMachine(machine_, host_, testCase.MaxSteps, watch);
    if (run.stopped)
        return std::nullopt;

    CaseResult result;
    result.Ended = run.outcome;
    result.Steps = run.steps;
    result.RunMessage = run.message;
    result.HaltedIn = run.haltedIn;
    if (fired)
        result.Fired = FiredRules(machine_);
    std::vector<std::string> failed;
    if (!OutcomeMeets(run.outcome, testCase.Expected))
        failed.push_back(std::string("outcome is ") + OutcomeName(run.outcome) + ", not "
                         + OutcomeName(testCase.Expected));
    if (testCase.HaltedIn && run.haltedIn != testCase.HaltedIn)
        failed.push_back(run.haltedIn ? "halted in " + Quoted(*run.haltedIn) + ", not " + Quoted(*testCase.HaltedIn)
                                      : "did not halt in " + Quoted(*testCase.HaltedIn));
    for (int k = 0; k < kTrackCount; ++k) {
        const auto track = static_cast<std::size_t>(k);
        result.Tracks[track] = machine_.GetBand()[k].Joined();
        const std::optional<std::string>& expect = testCase.Expect[track];
        if (expect && *expect != result.Tracks[track])
            failed.push_back(std::string(kTrackNames[track]) + " is " + Quoted(result.Tracks[track]) + ", not "
                             + Quoted(*expect));
    }
    result.Pass = failed.empty();
    for (const std::string& f : failed)
        result.Message += (result.Message.empty() ? "" : "; ") + f;
    if (!result.Pass && !run.message.empty())
        result.Message += ": " + run.message;
    return result;
}

} // namespace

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
    std::atomic<std::size_t> done{0};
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
                ++done;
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
        // Threads join in doubling numbers while the cases not yet started
        // would still take a while at the pace so far: a thread's start (its
        // machine's first History block above all) costs more than a short
        // case, so a batch of short cases ends on a few threads, while long
        // ones have every thread at work within a few milliseconds.
        const auto start = Clock::now();
        std::vector<std::jthread> workers;
        for (std::size_t wave = 1; workers.size() < threads && next < total && !stop.stop_requested(); wave *= 2) {
            const std::size_t ended = done;
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            const double left = ended == 0 ? kWorthMoreThreads
                                           : seconds / static_cast<double>(ended)
                    * static_cast<double>(total - std::min<std::size_t>(next, total));
            if (!workers.empty() && left < kWorthMoreThreads)
                break;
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
