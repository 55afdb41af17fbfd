#pragma once

#include "core/MachineHost.h"

#include <string>

namespace corvendel::batch {

// The host of a machine without a window: it keeps the text of the latest
// warning, which the report prints in place of showing a box.
class HeadlessHost final : public MachineHost {
public:
    std::string lastWarning;

    void ShowHead(std::int32_t) override {}
    void ShowWarning(const std::string& text) override { lastWarning = text; }
};

} // namespace corvendel::batch
