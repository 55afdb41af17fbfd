#pragma once

#include "core/Band.h"
#include "core/Error.h" // what a drawing raises

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvendel {
class HistoryStack;
}

namespace corvendel::diagrams {

// What to draw: the picture's size in pixels, the Track whose symbols give
// the colours, and the times shown. Time t is the machine after t steps of
// its History; time 0 is the band before the oldest step.
struct SpaceTimeRequest {
    int width = 1000;
    int height = 1000;
    int track = Track1;
    std::int64_t firstTime = 0;
    // The last time shown; a negative value or one beyond the History shows
    // up to the machine as it stands.
    std::int64_t lastTime = -1;
};

// One row of the picture: the time it shows and the machine at that time.
struct SpaceTimeRow {
    std::int64_t time = 0;
    std::int32_t state = 0;
    std::int32_t head = 0;
};

// The colours of a picture, as 0xRRGGBB: the head's path and the tint of
// its time in a pixel, which no symbol takes (the symbols' colours are
// never fully saturated red nor this bright a yellow), the blank's and that
// of empty cells (no character at all).
inline constexpr std::uint32_t kHeadColour = 0xd62728;
inline constexpr std::uint32_t kHeadTimeColour = 0xffc000;
// What the legends call the two.
inline constexpr const char* kHeadLabel = "head";
inline constexpr const char* kHeadTimeLabel = "head's time in a pixel";
inline constexpr std::uint32_t kBlankColour = 0xffffff;
inline constexpr std::uint32_t kEmptyColour = 0xc8c8c8;
// Symbols beyond this many share the last legend entry.
inline constexpr std::size_t kMaxSymbols = 127;

// The colour of the symbol at that place among the symbols other than the
// blank and the empty cell.
std::uint32_t SymbolColour(std::size_t index);

// The pixels first to last, inclusive, of one row.
struct PixelSpan {
    int first = 0;
    int last = 0;
};

// The space-time diagram of a run: one row per time (several times share a
// row when there are more times than rows, a time spans several rows when
// there are fewer), one column per cell of the band (likewise). The band,
// each pixel the colours of its cells' symbols mixed in proportion; over
// it the head's time, each pixel the head's share of its row's times, and
// the head's path, one line through where it stood at each row's last time.
struct SpaceTimePicture {
    int width = 0;
    int height = 0;
    int track = Track1;
    std::int64_t firstTime = 0;
    std::int64_t lastTime = 0;
    // The columns shown, first to last inclusive.
    std::int32_t firstColumn = 0;
    std::int32_t lastColumn = 0;
    // The legend: each symbol's text and colour; the first is the blank " ".
    std::vector<std::string> symbols;
    std::vector<std::uint32_t> colours;
    // width * height, row after row: the band's colour at a row's last time,
    std::vector<std::uint32_t> band;
    // and the head's opacity over it, from its share of the row's times at
    // the pixel's cells (HeadOpacity): 255 where it spent all of them, 0
    // where it never was.
    std::vector<std::uint8_t> head;
    std::vector<SpaceTimeRow> rows; // one per pixel row
    // The head's path, one span per pixel row: from the pixels of the head
    // at the row's time (rows[y].head) to those of the row above, so that
    // the rows join in one line, each pixel meeting the next by a side.
    std::vector<PixelSpan> path;

    std::uint32_t BandAt(int x, int y) const { return band[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t HeadAt(int x, int y) const { return head[static_cast<std::size_t>(y) * width + x]; }
    bool OnPath(int x, int y) const
    {
        const PixelSpan& span = path[static_cast<std::size_t>(y)];
        return x >= span.first && x <= span.last;
    }
    // The band column that pixel column x shows (the first of several).
    std::int32_t ColumnAt(int x) const;
};

// How opaque the head's time is drawn at a pixel where it spent that many
// of its row's times: twice the cube root of its share, rounded up. A head
// that spends an eighth of the row's times or more at a pixel is opaque
// there; one that sweeps a wide stretch many times a row tints it lightly
// and the band shows through; a pixel it reached at all is never left clear.
std::uint8_t HeadOpacity(std::uint32_t times, std::uint32_t rowTimes);

// The picture in 8-bit RGB, three bytes a pixel, row after row: the band,
// the head's time over it in its colour, as opaque as its share, and the
// head's path over both, opaque; or the band alone.
std::vector<std::uint8_t> ToRgb(const SpaceTimePicture& picture, bool showHead = true);

// Told the share of the work done, from 0 to 1, now and then; returns false
// to abandon the drawing.
using DrawProgress = std::function<bool(double done)>;

// Draws the space-time diagram of a machine from its History (the
// machine's own or a snapshot's), stepping back from the current band in a
// copy of one Track. Memory besides the picture is two bytes per band column
// and a few tables of the picture's size. Returns false when progress asked
// to abandon. An entry that would lead the head off the band raises "Grid
// index out of range", as stepping back there does.
bool DrawSpaceTime(const HistoryStack& history, const Band& band, std::int32_t headPos, std::int32_t state,
                   const SpaceTimeRequest& request, SpaceTimePicture& picture, const DrawProgress& progress = {});

} // namespace corvendel::diagrams
