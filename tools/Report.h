#pragma once

#include "batch/Run.h"
#include "core/Machine.h"

#include <cstdio>

namespace corvendel::tools {

// The exit status that tells the outcome to a script.
int ExitStatus(Outcome outcome);

// Prints the result of a run and the machine as it stands, one item a line:
// outcome, steps, state, head, width, history, for a loop its first step
// and period (and its shift when it moves), after a halt the State of the
// halting Rule, the message of a no-match, an error or a run out of memory,
// and the three Tracks.
void PrintReport(std::FILE* out, const batch::RunResult& result, const Machine& machine);

} // namespace corvendel::tools
