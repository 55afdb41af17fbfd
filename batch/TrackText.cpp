#include "batch/TrackText.h"

namespace corvendel::batch {

void WriteTrackText(Machine& machine, int track, std::string_view text)
{
    while (static_cast<std::size_t>(machine.Width()) < text.size())
        machine.Widen(kGrowth);
    for (std::size_t i = 0; i < text.size(); ++i)
        machine.WriteCell(track, static_cast<std::int32_t>(i), text.substr(i, 1));
}

} // namespace corvendel::batch
