#include "batch/Run.h"

#include "batch/Coverage.h"
#include "core/Error.h"

#include <algorithm>
#include <limits>
#include <new>

namespace corvendel::batch {

std::optional<std::string> HaltingState(const Machine& machine)
{
    const RuleId fired = machine.FiredRule();
    for (std::size_t i = 0; i < machine.Rules().Count(); ++i)
        if (machine.Rules().At(i).Id == fired)
            return machine.Rules().At(i).State;
    return std::nullopt;
}

namespace {
// Steps taken between two looks of the watch.
constexpr std::uint64_t kStepsPerWatch = std::uint64_t{1} << 16;
} // namespace

RunResult RunMachine(Machine& machine, const HeadlessHost& host, std::optional<std::uint64_t> maxSteps,
                     const RunWatch& watch, HistoryUse history, std::set<RuleId>* fired)
{
    const std::uint64_t limit = maxSteps.value_or(std::numeric_limits<std::uint64_t>::max());
    // Every step that finds a Rule pushes one History entry, and only those:
    // the History's growth counts the steps, also when a step raises. The
    // entries dropped between stretches are counted here.
    std::size_t historyBefore = machine.History.Size();
    std::uint64_t dropped = 0;
    const auto taken = [&] { return dropped + static_cast<std::uint64_t>(machine.History.Size() - historyBefore); };
    RunResult result;
    // A step that finds no Rule clears the run flag, as in a run of the window.
    machine.RunFlag = 1;
    std::optional<Loop> loop;
    // Read from the History's newest entries, before a dropped History goes.
    const auto look = [&] {
        if (fired)
            AddFiredRules(machine, *fired);
        if (machine.State == kHalted)
            result.haltedIn = HaltingState(machine);
    };
    try {
        while (machine.State != kHalted && machine.RunFlag == 1 && taken() < limit) {
            machine.StepMany(static_cast<std::int64_t>(std::min(kStepsPerWatch, limit - taken())));
            if (machine.WatchingLoops() && (loop = machine.FoundLoop())) {
                look();
                break;
            }
            if (history == HistoryUse::Drop) {
                look();
                dropped = taken();
                machine.History.Clear();
                historyBefore = 0;
            }
            if (watch && machine.State != kHalted && machine.RunFlag == 1 && taken() < limit && !watch(taken())) {
                result.stopped = true;
                break;
            }
        }
        if (history == HistoryUse::Keep && !loop)
            look();
        if (loop) {
            result.outcome = Outcome::Loop;
            result.loop = *loop;
            result.loop.First -= std::min<std::uint64_t>(result.loop.First, historyBefore);
        } else if (machine.State == kHalted)
            result.outcome = Outcome::Halted;
        else if (machine.RunFlag == 0) {
            result.outcome = Outcome::NoMatch;
            result.message = host.lastWarning;
        } else
            result.outcome = Outcome::Limit;
    } catch (const Error& e) {
        look();
        result.outcome = Outcome::Error;
        result.message = ErrorBoxText(e.what());
    } catch (const std::bad_alloc& e) {
        look();
        result.outcome = Outcome::Memory;
        result.message = MemoryStopSentence(host.DocumentName(), MemoryStopOf(e), taken(), machine.MemoryHeld()) + ".";
    }
    result.steps = taken();
    return result;
}

} // namespace corvendel::batch
