#pragma once

#include "core/Band.h"
#include "core/History.h"
#include "core/RuleTable.h"

#include <cstdint>
#include <memory>

namespace corvendel {

class Machine;

// A machine as it stood, for a worker thread to read while the machine goes
// on: the Rules, the Band's cells, the head, the state and the History.
// The History's packed blocks are shared, not copied, so taking one costs
// the Band, the Rules and the newest steps (two blocks at the most), however
// long the run.
struct RunSnapshot {
    RuleTable Rules;
    Band Cells;
    std::int32_t HeadPos = 0;
    std::int32_t State = 0;
    HistoryStack History; // shares the machine's packed blocks; never changed

    static std::shared_ptr<const RunSnapshot> Of(const Machine& machine);
};

} // namespace corvendel
