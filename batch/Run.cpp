#include "batch/Run.h"

#include "core/Error.h"

#include <algorithm>
#include <limits>
#include <new>

namespace corvendel::batch {

namespace {
// Steps taken between two looks of the watch.
constexpr std::uint64_t kStepsPerWatch = std::uint64_t{1} << 16;
} // namespace

RunResult RunMachine(Machine& machine, const HeadlessHost& host, std::optional<std::uint64_t> maxSteps,
                     const RunWatch& watch, HistoryUse history)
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
    try {
        while (machine.State != kHalted && machine.RunFlag == 1 && taken() < limit) {
            machine.StepMany(static_cast<std::int64_t>(std::min(kStepsPerWatch, limit - taken())));
            if (history == HistoryUse::Drop) {
                dropped = taken();
                machine.History.Clear();
                historyBefore = 0;
            }
            if (watch && machine.State != kHalted && machine.RunFlag == 1 && taken() < limit && !watch(taken())) {
                result.stopped = true;
                break;
            }
        }
        if (machine.State == kHalted)
            result.outcome = Outcome::Halted;
        else if (machine.RunFlag == 0) {
            result.outcome = Outcome::NoMatch;
            result.message = host.lastWarning;
        } else
            result.outcome = Outcome::Limit;
    } catch (const Error& e) {
        result.outcome = Outcome::Error;
        result.message = ErrorBoxText(e.what());
    } catch (const std::bad_alloc&) {
        result.outcome = Outcome::Memory;
        result.message = MemoryStopText(taken(), machine.History.BytesHeld());
    }
    result.steps = taken();
    return result;
}

} // namespace corvendel::batch
