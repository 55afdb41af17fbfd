#pragma once

#include "core/Track.h"

#include <array>
#include <string>

namespace corvendel {

// The three parallel Tracks of a machine, always of one width.
enum TrackIndex : int { Track1 = 0, Track2 = 1, DataTrack = 2 };
inline constexpr int kTrackCount = 3;
inline constexpr std::int32_t kInitialWidth = 100;
inline constexpr std::int32_t kGrowth = 100;

class Band {
public:
    Band() : tracks_{Track(kInitialWidth), Track(kInitialWidth), Track(kInitialWidth)} {}

    std::int32_t Width() const { return tracks_[0].Width(); }
    const Track& operator[](int track) const { return tracks_[static_cast<std::size_t>(track)]; }
    Track& operator[](int track) { return tracks_[static_cast<std::size_t>(track)]; }

    // Appends n blank columns to all three Tracks; blank columns take no
    // memory until a step reaches them.
    void Widen(std::int32_t n)
    {
        for (Track& t : tracks_)
            t.Widen(n);
    }
    // Memory for `columns` one-byte cells in each Track, found for all
    // three before any is used: a failure leaves the Band as it was.
    void Reserve(std::int32_t columns)
    {
        for (Track& t : tracks_)
            t.Reserve(columns);
    }
    // The blank cells at the ends of the Tracks' byte arrays go.
    void GiveBackBlanks() noexcept
    {
        for (Track& t : tracks_)
            t.GiveBackBlanks();
    }
    // Memory held by the three Tracks' byte arrays.
    std::size_t BytesHeld() const
    {
        return tracks_[0].BytesHeld() + tracks_[1].BytesHeld() + tracks_[2].BytesHeld();
    }

    bool AllSingleBytes() const
    {
        return tracks_[0].AllSingleBytes() && tracks_[1].AllSingleBytes() && tracks_[2].AllSingleBytes();
    }

    // The Symbol triple at a column: the three cells joined.
    std::string Triple(std::int32_t column) const;

private:
    std::array<Track, kTrackCount> tracks_;
};

} // namespace corvendel
