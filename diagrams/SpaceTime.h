#pragma once

#include "core/Band.h"
#include "core/Error.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The colours of a picture, as 0xRRGGBB: the head's, one no symbol takes,
// the blank's and that of empty cells (no character at all).
inline constexpr std::uint32_t kHeadColour = 0xd62728;
inline constexpr std::uint32_t kBlankColour = 0xffffff;
inline constexpr std::uint32_t kEmptyColour = 0xc8c8c8;
// Symbols beyond this many share the last legend entry.
inline constexpr std::size_t kMaxSymbols = 127;

// The colour of the symbol at that place among the symbols other than the
// blank and the empty cell.
std::uint32_t SymbolColour(std::size_t index);

// The space-time diagram of a run: one row per time (several times share a
// row when there are more times than rows, a time spans several rows when
// there are fewer), one column per cell of the band (likewise). Two layers:
// the band, each pixel the colours of its cells' symbols mixed in
// proportion, and the head, each pixel the head's share of its row's times.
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

    std::uint32_t BandAt(int x, int y) const { return band[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t HeadAt(int x, int y) const { return head[static_cast<std::size_t>(y) * width + x]; }
    // The band column that pixel column x shows (the first of several).
    std::int32_t ColumnAt(int x) const;
};

// How opaque the head is drawn at a pixel where it spent that many of its
// row's times: twice the cube root of its share, rounded up. A head that
// spends an eighth of the row's times or more at a pixel is opaque there, so
// that its path is a line when the rows are short; one that sweeps a wide
// stretch many times a row tints it lightly and the band shows through; a
// pixel it reached at all is never left clear.
std::uint8_t HeadOpacity(std::uint32_t times, std::uint32_t rowTimes);

// The picture in 8-bit RGB, three bytes a pixel, row after row: the band
// with the head over it in its colour, as opaque as its share, or the band
// alone.
std::vector<std::uint8_t> ToRgb(const SpaceTimePicture& picture, bool showHead = true);

// Told the share of the work done, from 0 to 1, now and then; returns false
// to abandon the drawing.
using DrawProgress = std::function<bool(double done)>;

namespace detail {

// Maps n items onto m slots evenly: with n >= m each slot holds the items
// [First(s), First(s + 1)); with n < m each item spans the slots
// [First(i), First(i + 1)) of the other direction. First is a ceiling of
// i * big / small, kept as a table of small + 1 entries.
class Spread {
public:
    Spread(std::int64_t small, std::int64_t big) : bounds_(static_cast<std::size_t>(small) + 1)
    {
        for (std::int64_t i = 0; i <= small; ++i)
            bounds_[static_cast<std::size_t>(i)] = (i * big + small - 1) / small;
    }
    std::int64_t First(std::int64_t i) const { return bounds_[static_cast<std::size_t>(i)]; }

private:
    std::vector<std::int64_t> bounds_;
};

// Thrown from inside a visit of the History to abandon a drawing.
struct Abandoned {};

inline constexpr std::uint16_t kBlankCode = 0;

// The symbol codes of one Track, sorted by text with the blank first, and
// their colours.
class SymbolCodes {
public:
    void SeeByte(unsigned char byte) { bytes_[byte] = true; }
    void SeeText(std::string_view text)
    {
        if (text.size() == 1)
            SeeByte(static_cast<unsigned char>(text[0]));
        else
            texts_.emplace(text, 0);
    }
    // Fixes the codes once every symbol has been seen; returns the legend
    // and gives each code its colour.
    std::vector<std::string> Assign(std::vector<std::uint32_t>& colours);
    std::uint8_t OfByte(unsigned char byte) const { return byteCodes_[byte]; }
    std::uint8_t OfText(std::string_view text) const
    {
        if (text.size() == 1)
            return OfByte(static_cast<unsigned char>(text[0]));
        const auto it = texts_.find(std::string(text));
        return it == texts_.end() ? kBlankCode : it->second;
    }

private:
    std::array<bool, 256> bytes_{};
    std::map<std::string, std::uint8_t> texts_;
    std::array<std::uint8_t, 256> byteCodes_{};
};

} // namespace detail

// Draws the space-time diagram of a machine from its History, stepping back
// from the current band in a copy of one Track. History is anything with
// Size() and ForEachNewestFirst(visit) whose entries hold StateBefore,
// Symbols and Move. Memory besides the picture is two bytes per band column
// and a few tables of the picture's size. Returns false when progress asked
// to abandon. An entry that would lead the head off the band raises "Grid
// index out of range", as stepping back there does.
template <class History>
bool DrawSpaceTime(const History& history, const Band& band, std::int32_t headPos, std::int32_t state,
                   const SpaceTimeRequest& request, SpaceTimePicture& picture, const DrawProgress& progress = {})
{
    using detail::Spread;
    const std::int64_t steps = static_cast<std::int64_t>(history.Size());
    const std::int32_t bandWidth = band.Width();
    const int track = request.track;
    const int W = std::max(1, request.width);
    const int H = std::max(1, request.height);
    const std::int64_t t1 = request.lastTime < 0 || request.lastTime > steps ? steps : request.lastTime;
    const std::int64_t t0 = std::clamp<std::int64_t>(request.firstTime, 0, t1);
    constexpr std::int64_t kProgressEvery = std::int64_t{1} << 16;
    const double totalWork = 2.0 * static_cast<double>(steps - t0) + 1.0;
    std::int64_t work = 0;
    const auto tick = [&] {
        if ((++work & (kProgressEvery - 1)) == 0 && progress && !progress(static_cast<double>(work) / totalWork))
            throw detail::Abandoned{};
    };

    try {
        // First pass: the head's columns over the times shown, and every
        // symbol the Track holds at some time.
        detail::SymbolCodes symbolCodes;
        symbolCodes.SeeText(" ");
        for (std::int32_t c = 0; c < bandWidth; ++c)
            symbolCodes.SeeText(band[track].Cell(c));
        std::int64_t head = headPos;
        std::int64_t t = steps;
        std::int64_t headMin = t <= t1 ? head : std::int64_t{bandWidth};
        std::int64_t headMax = t <= t1 ? head : -1;
        history.ForEachNewestFirst([&](const auto& entry) {
            if (t <= t0)
                return;
            tick();
            if (entry.Symbols.size() > static_cast<std::size_t>(track))
                symbolCodes.SeeByte(static_cast<unsigned char>(entry.Symbols[static_cast<std::size_t>(track)]));
            head -= entry.Move;
            --t;
            if (head < 0 || head >= bandWidth)
                throw Error(kGridIndexOutOfRange);
            if (t <= t1) {
                headMin = std::min(headMin, head);
                headMax = std::max(headMax, head);
            }
        });

        picture = SpaceTimePicture{};
        picture.width = W;
        picture.height = H;
        picture.track = track;
        picture.firstTime = t0;
        picture.lastTime = t1;
        picture.symbols = symbolCodes.Assign(picture.colours);
        picture.band.assign(static_cast<std::size_t>(W) * H, kBlankColour);
        picture.head.assign(static_cast<std::size_t>(W) * H, 0);
        picture.rows.assign(static_cast<std::size_t>(H), SpaceTimeRow{});
        // Each code's colour by channel, for the sums of a pixel's cells.
        std::vector<std::array<std::uint32_t, 3>> channels;
        for (const std::uint32_t colour : picture.colours)
            channels.push_back({colour >> 16 & 0xff, colour >> 8 & 0xff, colour & 0xff});

        // The Track as codes, stepped back in place. Wider than a byte: a
        // byte store may alias the replay's counters, which then go back to
        // memory at every entry (some 5% of the drawing's time).
        std::vector<std::uint16_t> cells(static_cast<std::size_t>(bandWidth));
        for (std::int32_t c = 0; c < bandWidth; ++c)
            cells[static_cast<std::size_t>(c)] = symbolCodes.OfText(band[track].Cell(c));

        // Columns, fixed at the last time shown: the head's columns and every
        // cell not blank then. A cell blank then and not blank at an earlier
        // time shown was visited by the head in between.
        std::int64_t columnsFrom = headMin;
        std::int64_t columnsTo = headMax;
        const auto fixColumns = [&] {
            for (std::int32_t c = 0; c < bandWidth; ++c)
                if (cells[static_cast<std::size_t>(c)] != detail::kBlankCode) {
                    columnsFrom = std::min<std::int64_t>(columnsFrom, c);
                    break;
                }
            for (std::int32_t c = bandWidth; c-- > 0;)
                if (cells[static_cast<std::size_t>(c)] != detail::kBlankCode) {
                    columnsTo = std::max<std::int64_t>(columnsTo, c);
                    break;
                }
            if (columnsTo < columnsFrom)
                columnsFrom = columnsTo = std::clamp<std::int64_t>(headPos, 0, bandWidth - 1);
            picture.firstColumn = static_cast<std::int32_t>(columnsFrom);
            picture.lastColumn = static_cast<std::int32_t>(columnsTo);
        };

        std::vector<std::uint32_t> row(static_cast<std::size_t>(W));
        // The times of the row being gathered that the head spent at each pixel.
        std::vector<std::uint32_t> marks(static_cast<std::size_t>(W));
        std::int64_t columns = 0;
        std::optional<Spread> columnSpread;
        // The band's colours at pixel columns, from the codes: with more
        // cells than pixels, the colours of a pixel's cells mixed by their
        // numbers, so that a sparse pattern shows as a light tint.
        const auto takeBand = [&] {
            for (int x = 0; x < W; ++x) {
                if (columns >= W) {
                    const std::int64_t from = columnsFrom + columnSpread->First(x);
                    const std::int64_t end = columnsFrom + columnSpread->First(x + 1);
                    std::uint32_t r = 0, g = 0, b = 0;
                    for (std::int64_t c = from; c < end; ++c) {
                        const auto& rgb = channels[cells[static_cast<std::size_t>(c)]];
                        r += rgb[0];
                        g += rgb[1];
                        b += rgb[2];
                    }
                    const auto n = static_cast<std::uint32_t>(end - from);
                    const auto mean = [n](std::uint32_t sum) { return (2 * sum + n) / (2 * n); };
                    row[static_cast<std::size_t>(x)] = mean(r) << 16 | mean(g) << 8 | mean(b);
                } else {
                    row[static_cast<std::size_t>(x)] =
                        picture.colours[cells[static_cast<std::size_t>(columnsFrom + x * columns / W)]];
                }
            }
        };
        // The head at a column counts a time at its pixel; a cell wider than
        // two pixels keeps its colour at both sides, so the symbol under the
        // head shows. With more cells than pixels the head's pixel and its
        // cells are kept, so that a step to a neighbour cell costs no division.
        std::int64_t markPixel = 0;
        std::int64_t markFrom = 0;
        std::int64_t markTo = 0; // the cells [markFrom, markTo) of markPixel
        std::uint32_t rowTimes = 0;
        const auto mark = [&](std::int64_t column) {
            ++rowTimes;
            if (columns >= W) {
                if (column < markFrom || column >= markTo) [[unlikely]] {
                    markPixel = (column - columnsFrom) * W / columns;
                    markFrom = columnsFrom + columnSpread->First(markPixel);
                    markTo = columnsFrom + columnSpread->First(markPixel + 1);
                }
                ++marks[static_cast<std::size_t>(markPixel)];
                return;
            }
            const std::int64_t k = column - columnsFrom;
            std::int64_t from = columnSpread->First(k);
            std::int64_t to = columnSpread->First(k + 1);
            if (to - from >= 3) {
                const std::int64_t inset = (to - from) / 4;
                from += inset;
                to -= inset;
            }
            for (std::int64_t x = from; x < to; ++x)
                ++marks[static_cast<std::size_t>(x)];
        };
        // The head's opacity at each pixel, from its share of the row's times.
        std::vector<std::uint8_t> shares(static_cast<std::size_t>(W));
        const auto writeRows = [&](std::int64_t fromRow, std::int64_t toRow, const SpaceTimeRow& info) {
            for (int x = 0; x < W; ++x)
                shares[static_cast<std::size_t>(x)] = HeadOpacity(marks[static_cast<std::size_t>(x)], rowTimes);
            rowTimes = 0;
            for (std::int64_t y = fromRow; y < toRow; ++y) {
                const std::size_t at = static_cast<std::size_t>(y) * W;
                std::copy(row.begin(), row.end(), picture.band.begin() + static_cast<std::ptrdiff_t>(at));
                std::copy(shares.begin(), shares.end(), picture.head.begin() + static_cast<std::ptrdiff_t>(at));
                picture.rows[static_cast<std::size_t>(y)] = info;
            }
            std::fill(marks.begin(), marks.end(), std::uint32_t{0});
        };

        const std::int64_t times = t1 - t0 + 1;
        const Spread timeSpread = times >= H ? Spread(H, times) : Spread(times, H);
        // With more times than rows: the row being gathered, its first time
        // and what hovering over it tells (the row's last time).
        std::int64_t currentRow = H;
        std::int64_t rowFirstTime = t1 + 1;
        SpaceTimeRow currentInfo;
        const auto startRow = [&](std::int64_t time, std::int32_t stateNow) {
            if (currentRow < H)
                writeRows(currentRow, currentRow + 1, currentInfo);
            while (rowFirstTime > time)
                rowFirstTime = t0 + timeSpread.First(--currentRow);
            // A row shows the band at its last time.
            takeBand();
            currentInfo = SpaceTimeRow{time, stateNow, static_cast<std::int32_t>(head)};
        };
        // The machine at a time shown, from the last to the first.
        const auto atTime = [&](std::int64_t time, std::int32_t stateNow) {
            if (times >= H) {
                if (time < rowFirstTime) [[unlikely]]
                    startRow(time, stateNow);
                mark(head);
                if (time == t0)
                    writeRows(currentRow, currentRow + 1, currentInfo);
            } else {
                takeBand();
                mark(head);
                const std::int64_t k = time - t0;
                writeRows(timeSpread.First(k), timeSpread.First(k + 1),
                          SpaceTimeRow{time, stateNow, static_cast<std::int32_t>(head)});
            }
        };

        // Second pass: step back from the machine as it stands to the first
        // time shown, the columns fixed on reaching the last.
        head = headPos;
        t = steps;
        std::int32_t stateNow = state;
        const auto reachLast = [&] {
            fixColumns();
            columns = columnsTo - columnsFrom + 1;
            columnSpread.emplace(columns >= W ? Spread(W, columns) : Spread(columns, W));
            atTime(t, stateNow);
        };
        if (t == t1)
            reachLast();
        const std::size_t symbolAt = static_cast<std::size_t>(track);
        history.ForEachNewestFirst([&](const auto& entry) {
            if (t <= t0)
                return;
            tick();
            head -= entry.Move;
            --t;
            if (entry.Symbols.size() > symbolAt)
                cells[static_cast<std::size_t>(head)] =
                    symbolCodes.OfByte(static_cast<unsigned char>(entry.Symbols[symbolAt]));
            stateNow = entry.StateBefore;
            if (t < t1)
                atTime(t, stateNow);
            else if (t == t1)
                reachLast();
        });
    } catch (const detail::Abandoned&) {
        return false;
    }
    if (progress)
        progress(1.0);
    return true;
}

} // namespace corvendel::diagrams
