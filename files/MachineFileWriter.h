#pragma once

#include "core/Machine.h"
#include "files/OutputBuffer.h"
#include "files/Progress.h"

namespace corvendel::files {

// The Machine file's text: the Rule count, each Rule's State line and Field
// line in Rule-table order, the Head line "HeadPos State", the History
// count and the History lines "StateBefore/Move/Symbols", newest first.
// CR LF after every line. Each History line counts one unit of `count`,
// when given.
// Raises the writer's error for a count that the file cannot hold (Rules
// or History entries past 2,147,483,647), before anything is written.
void CheckMachineFileCounts(const Machine& machine);

void WriteMachineFile(OutputBuffer& out, const Machine& machine, ProgressCount* count = nullptr);

} // namespace corvendel::files
