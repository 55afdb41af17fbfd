#pragma once

#include "files/Progress.h"
#include "formats/Program.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvendel::formats {

// The five-field line format: one transition a line,
//   <state> <symbol> <new symbol> <direction> <new state>
// with direction l, r or *, "_" for the blank, "*" as any symbol read and
// as "leave unchanged" written (and as the same state for the new state),
// ";" starting a comment, "0" the start state and every state whose name
// begins with "halt" halting. A run that finds no transition stops there
// without halting. An optional sixth field "!" (a breakpoint) is ignored.
// `progress` hears of the bytes read.
Program ReadLineFormat(std::string_view text, const files::Progress& progress = {});

// The machine in that format; refuses, naming the transition, what it
// cannot say. `notes` gets what is left out.
std::string WriteLineFormat(const Program& program, std::vector<std::string>& notes);

} // namespace corvendel::formats
