#include "batch/TrackText.h"

namespace corvendel::batch {

void WriteTrackText(Machine& machine, int track, std::string_view text, std::int32_t from)
{
    while (static_cast<std::size_t>(machine.Width()) < from + text.size())
        machine.Widen(kGrowth);
    for (std::size_t i = 0; i < text.size(); ++i)
        machine.WriteCell(track, from + static_cast<std::int32_t>(i), text.substr(i, 1));
}

} // namespace corvendel::batch
