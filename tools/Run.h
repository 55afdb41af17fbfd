#pragma once

#include "core/Machine.h"
#include "tools/HeadlessHost.h"
#include "tools/Progress.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvendel::tools {

enum class Outcome { Halted, NoMatch, Error, Limit, Memory };

struct RunResult {
    Outcome outcome = Outcome::Halted;
    // Steps that found a Rule and were carried out.
    std::uint64_t steps = 0;
    // For NoMatch, Error and Memory: the text as its box shows it.
    std::string message;
};

// Runs the machine as the Run button does, without events between the
// steps: while it is not halted, Step, in batches as the window's run does.
// The run ends on a halt, on a step that finds no Rule, on a step's error,
// on a step that finds the History out of memory (its budget spent, or an
// allocation failed), or after maxSteps steps. host is the machine's host, which holds the
// warning of a step that found no Rule.
RunResult RunMachine(Machine& machine, const HeadlessHost& host, std::optional<std::uint64_t> maxSteps,
                     ProgressLine& progress);

} // namespace corvendel::tools
