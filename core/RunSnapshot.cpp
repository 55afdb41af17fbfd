/*
 * Fills a new snapshot while it is still writable, then returns it as a pointer to const, so its
 * holders can only read.
 */
#include "core/RunSnapshot.h"

#include "core/Machine.h"

namespace corvendel {

std::shared_ptr<const RunSnapshot> RunSnapshot::Of(const Machine& machine)
{
    auto snapshot = std::make_shared<RunSnapshot>();
    snapshot->Rules = machine.Rules();
    snapshot->Cells = machine.GetBand();
    snapshot->HeadPos = machine.HeadPos;
    snapshot->State = machine.State;
    snapshot->History = machine.History.Share();
    return snapshot;
}

} // namespace corvendel
