#include "diagrams/RunCopy.h"

#include "core/Machine.h"

namespace corvendel::diagrams {

std::shared_ptr<const RunCopy> RunCopy::Of(const Machine& machine)
{
    auto copy = std::make_shared<RunCopy>();
    // The History hands its entries out newest first; pushed in that order
    // and turned over once, the copy stacks them as the original does.
    machine.History.ForEachNewestFirst(
        [&](const auto& entry) { copy->history.Push(entry.StateBefore, entry.Symbols, entry.Move); });
    copy->history.Reverse();
    copy->band = machine.GetBand();
    copy->headPos = machine.HeadPos;
    copy->state = machine.State;
    return copy;
}

} // namespace corvendel::diagrams
