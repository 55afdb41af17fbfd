#pragma once

#include "tools/Options.h"

namespace corvendel::tools {

// corvendel-run --cases: runs every case of the cases file on every machine
// and prints the report. Returns the exit status: 0 when every case passed,
// 5 when one failed, 2 when a file could not be read (the other machines
// still run).
int RunCasesCommand(const RunOptions& options);

inline constexpr int kCaseFailed = 5;

} // namespace corvendel::tools
