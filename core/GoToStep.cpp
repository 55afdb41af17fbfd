// Going to a step of the History: back by step backs, forward by the
// stretches of steps a run takes.

#include "core/Machine.h"

#include <algorithm>
#include <new>

namespace corvendel {

void Machine::GoToStep(std::uint64_t target, const StepProgress& progress)
{
    constexpr auto kSlice = std::chrono::milliseconds(2);
    const std::uint64_t start = History.Size();
    const std::uint64_t total = target > start ? target - start : start - target;
    std::optional<std::int32_t> stoppedAt;
    std::uint64_t steps = 0;
    std::optional<MemoryStop> outOfMemory;
    {
        RunScope scope(*this);
        RunFlag = 1;
        // As in a run, the stretch between two reads of the clock adapts to
        // what a step costs, and progress is told once a slice is over. The
        // host's clock, read once a stretch, lets tests count the slices.
        std::uint32_t stretch = 256;
        auto sliceStart = host_->Now();
        auto lastRead = sliceStart;
        while (History.Size() != target && RunFlag == 1) {
            const std::uint64_t size = History.Size();
            if (size > target) {
                for (std::uint64_t n = std::min<std::uint64_t>(stretch, size - target); n > 0; --n)
                    StepBack();
            } else {
                if (State == kHalted)
                    break;
                try {
                    RunStretch(static_cast<std::int64_t>(std::min<std::uint64_t>(stretch, target - size)), stoppedAt);
                } catch (const std::bad_alloc& e) {
                    outOfMemory = MemoryStopOf(e);
                }
                steps += History.Size() - size;
                if (outOfMemory)
                    break;
            }
            const auto now = host_->Now();
            AdaptStretch(stretch, now - lastRead);
            lastRead = now;
            if (now - sliceStart >= kSlice) {
                const std::uint64_t at = History.Size();
                if (progress && !progress(at > start ? at - start : start - at, total))
                    break;
                sliceStart = lastRead = host_->Now();
            }
        }
        // The views show where the machine stands while the look is still on.
        host_->ProcessMessages();
    }
    if (outOfMemory)
        WarnOutOfMemory(*outOfMemory, steps);
    else if (stoppedAt)
        host_->StopStateReached(*stoppedAt);
}

} // namespace corvendel
