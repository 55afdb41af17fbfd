#pragma once

#include "core/Machine.h"

#include <string_view>

namespace corvendel::batch {

// Writes the text into the Track from column `from` on, one byte a cell,
// widening the Band by 100 columns at a time while it does not reach past
// the text (and `from` itself).
void WriteTrackText(Machine& machine, int track, std::string_view text, std::int32_t from = 0);

} // namespace corvendel::batch
