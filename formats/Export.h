#pragma once

#include "core/Machine.h"
#include "formats/Program.h"

#include <string>
#include <vector>

namespace corvendel::formats {

// A machine as the other tools would see it: state 0 starts, each state's
// Rules in table order with those that never apply left out, New State -1
// and Movement "S" halting, a state whose only Rule marks the Data track and
// halts a halting state of its own, Track 1 from the head as the input
// (leftwards when mirrored). Refuses, naming the Rule, what no other tool
// can say: Track 2 or the Data track in use, symbols that are no single
// character, state numbers that are no numbers. `notes` gets what is left
// out.
Program ExportProgram(const Machine& machine, bool mirror, std::vector<std::string>& notes);

} // namespace corvendel::formats
