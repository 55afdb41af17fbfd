#pragma once

#include "core/Machine.h"

#include <string_view>

namespace corvendel::batch {

// Writes the text into the Track from column 0 on, one byte a cell, widening
// the Band by 100 columns at a time while the text is longer.
void WriteTrackText(Machine& machine, int track, std::string_view text);

} // namespace corvendel::batch
