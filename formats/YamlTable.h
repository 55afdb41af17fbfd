#pragma once

#include "files/Progress.h"
#include "formats/Program.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvendel::formats {

// The YAML table format: `input` (none for a blank tape), `blank`,
// `start state` and `table`, mapping each state to its symbols and each
// symbol, or a list of symbols as one key, to an action: L or R, a map
// such as {write: 1, L: next}, or a name from `synonyms`. A state without a
// table halts, and so does any state on a symbol it has no action for.
// Other keys are passed over, and a document holding the machine's text
// under `source code` is read through to that text.
// `progress` hears of the bytes read.
Program ReadYamlTable(std::string_view text, const files::Progress& progress = {});

// The machine in that format; refuses, naming the transition, what it
// cannot say. `notes` gets what it says only approximately.
std::string WriteYamlTable(const Program& program, std::vector<std::string>& notes);

} // namespace corvendel::formats
