#pragma once

#include "core/Machine.h"
#include "files/Progress.h"
#include "formats/Program.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvendel::formats {

// Where the imported tape goes and which way the machine faces.
struct ImportOptions {
    std::optional<std::int32_t> start; // none: DefaultStart
    bool mirror = false;               // left and right swapped
    std::optional<std::string> startState = std::nullopt; // none: the program's own
    files::Progress progress = {};     // hears of the transitions handled, twice each; may raise to abandon
};

// What an import tells its user: the state numbers, the halting states and
// their marks, the Rules added and what was left out, one line each.
struct ImportReport {
    std::vector<std::string> lines;
    std::string Text() const;
};

// The Band an import may make: ten million columns, 30 MB of cells.
inline constexpr std::int32_t kMaxImportWidth = 10'000'000;

// The start column that leaves room on the left: 50 columns, and the whole
// input beside them when it is written leftwards.
std::int32_t DefaultStart(const Program& program, bool mirror);

// Fills a fresh machine with the program: its Rules, its input written from
// the start column (leftwards when mirrored), the head on the start column,
// State 0. Raises Error, with the source line where there is one, when the
// program holds what a Machine cannot say.
ImportReport ImportProgram(const Program& program, const ImportOptions& options, Machine& machine);

} // namespace corvendel::formats
