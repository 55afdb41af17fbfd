#pragma once

#include "core/Machine.h"
#include "files/TestCases.h"

#include <span>

namespace corvendel::tools {

// A sample machine: the name of its Machine file (without ".tm"), how to
// build it, Rules, Band and head, on a fresh machine, and the test cases
// saved beside it (none when null).
struct ExampleMachine {
    const char* name;
    void (*build)(Machine& machine);
    files::TestCases (*cases)() = nullptr;
};

// The sample machines of examples/, in the order the README lists them.
std::span<const ExampleMachine> ExampleMachines();

} // namespace corvendel::tools
