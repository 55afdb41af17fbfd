#pragma once

#include "core/Machine.h"

#include <span>

namespace corvendel::tools {

// A sample machine: the name of its Machine file (without ".tm") and how to
// build it, Rules, Band and head, on a fresh machine.
struct ExampleMachine {
    const char* name;
    void (*build)(Machine& machine);
};

// The sample machines of examples/, in the order the README lists them.
std::span<const ExampleMachine> ExampleMachines();

} // namespace corvendel::tools
