/*
 * Writes text onto one Track, widening the Band first so that its columns exist.
 */
#include "batch/TrackText.h"

#include <algorithm>

namespace corvendel::batch {

void WriteTrackText(Machine& machine, int track, std::string_view text, std::int32_t from)
{
    // Empty text still claims one cell: from 100, end is 101.
    const std::size_t end = static_cast<std::size_t>(from) + std::max<std::size_t>(text.size(), 1);
    while (static_cast<std::size_t>(machine.Width()) < end)
        machine.Widen(kGrowth);
    for (std::size_t i = 0; i < text.size(); ++i)
        machine.WriteCell(track, from + static_cast<std::int32_t>(i), text.substr(i, 1));
}

} // namespace corvendel::batch
