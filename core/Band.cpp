/*
 * Joins one column's cells in index order: Track1, Track2, then DataTrack.
 */
#include "core/Band.h"

namespace corvendel {

std::string Band::Triple(std::int32_t column) const
{
    std::string triple;
    for (const Track& t : tracks_)
        triple += t.Cell(column);
    return triple;
}

} // namespace corvendel
