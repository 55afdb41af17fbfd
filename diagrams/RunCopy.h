#pragma once

#include "core/Band.h"
#include "core/History.h"

#include <cstdint>
#include <memory>

namespace corvendel {
class Machine;
}

namespace corvendel::diagrams {

// What a space-time diagram is drawn from, copied out of a machine so that
// a worker thread can draw while the machine goes on stepping.
struct RunCopy {
    HistoryStack history;
    Band band;
    std::int32_t headPos = 0;
    std::int32_t state = 0;

    static std::shared_ptr<const RunCopy> Of(const Machine& machine);
};

} // namespace corvendel::diagrams
