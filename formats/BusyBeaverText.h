#pragma once

#include "formats/Program.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvendel::formats {

// The busy beaver standard text, e.g. 1RB1LC_1RC1RB_1RD0LE_1LA1LD_1RZ0LA:
// states A, B, ... separated by "_", each with one transition per symbol
// 0, 1, ...: the symbol written, L or R, the next state; "---" for an
// undefined transition, which halts there; a next state outside the machine
// halts. Symbol 0 is the blank.
Program ReadBusyBeaverText(std::string_view text);

// The machine as one line of that text. Refuses, naming the transition, what
// the text cannot say; `notes` gets what it says only approximately.
std::string WriteBusyBeaverText(const Program& program, std::vector<std::string>& notes);

} // namespace corvendel::formats
