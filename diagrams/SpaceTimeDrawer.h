#pragma once

#include "core/Track.h"
#include "diagrams/SpaceTime.h"
#include "diagrams/SymbolCodes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace corvendel::diagrams::detail {

// Maps n items onto m slots evenly: with n >= m each slot holds the items
// [First(s), First(s + 1)); with n < m each item spans the slots
// [First(i), First(i + 1)) of the other direction. First is a ceiling of
// i * big / small, kept as a table of small + 1 entries.
class Spread {
public:
    Spread(std::int64_t small, std::int64_t big);
    std::int64_t First(std::int64_t i) const { return bounds_[static_cast<std::size_t>(i)]; }

private:
    std::vector<std::int64_t> bounds_;
};

// One Track of the band as symbol codes, stepped back in place. Wider than
// a byte: a byte store may alias the replay's counters, which then go back
// to memory at every entry (some 5% of the drawing's time).
class TrackCodes {
public:
    TrackCodes(const Track& track, const SymbolCodes& codes);
    void Write(std::int64_t column, unsigned char byte)
    {
        cells_[static_cast<std::size_t>(column)] = codes_.OfByte(byte);
    }
    std::uint16_t operator[](std::int64_t column) const { return cells_[static_cast<std::size_t>(column)]; }
    std::int32_t Width() const { return static_cast<std::int32_t>(cells_.size()); }

private:
    const SymbolCodes& codes_;
    std::vector<std::uint16_t> cells_;
};

// The band's columns shown and the pixel columns they take. With at least
// as many cells as pixels, pixel x shows the cells [CellsFrom(x),
// CellsFrom(x + 1)); with fewer, cell c spans the pixels [PixelsFrom(c),
// PixelsFrom(c + 1)).
class ColumnMap {
public:
    ColumnMap(std::int64_t first, std::int64_t last, int width);
    // The columns fixed at the last time shown: those the head visits over
    // the times shown, [headMin, headMax], and every cell not blank then. A
    // cell blank then and not blank at an earlier time shown was visited by
    // the head in between.
    static ColumnMap Shown(const TrackCodes& cells, std::int64_t headMin, std::int64_t headMax,
                           std::int32_t headPos, int width);

    std::int64_t First() const { return first_; }
    std::int64_t Last() const { return first_ + columns_ - 1; }
    int Width() const { return width_; }
    bool CellsShareAPixel() const { return columns_ >= width_; }
    // With cells sharing pixels.
    std::int64_t CellsFrom(std::int64_t x) const { return first_ + spread_.First(x); }
    std::int64_t PixelOf(std::int64_t column) const { return (column - first_) * width_ / columns_; }
    // With cells wider than pixels.
    std::int64_t CellAt(std::int64_t x) const { return first_ + x * columns_ / width_; }
    std::int64_t PixelsFrom(std::int64_t column) const { return spread_.First(column - first_); }
    // The pixels of the head at a column: its pixel, or with cells wider
    // than pixels its cell's, of which a cell wider than two pixels keeps a
    // quarter at both sides, so that the symbol under the head shows.
    PixelSpan HeadPixels(std::int64_t column) const
    {
        if (CellsShareAPixel()) {
            const auto x = static_cast<int>(PixelOf(column));
            return {x, x};
        }
        std::int64_t from = PixelsFrom(column);
        std::int64_t to = PixelsFrom(column + 1);
        if (to - from >= 3) {
            const std::int64_t inset = (to - from) / 4;
            from += inset;
            to -= inset;
        }
        return {static_cast<int>(from), static_cast<int>(to - 1)};
    }

private:
    std::int64_t first_;
    std::int64_t columns_;
    int width_;
    Spread spread_;
};

// The times shown and the pixel rows they take. With at least as many times
// as rows, row y gathers the times [TimesFrom(y), TimesFrom(y + 1)); with
// fewer, time t spans the rows [RowsFrom(t), RowsFrom(t + 1)).
class RowMap {
public:
    RowMap(std::int64_t first, std::int64_t last, int height);
    std::int64_t First() const { return first_; }
    int Height() const { return height_; }
    bool TimesShareARow() const { return times_ >= height_; }
    std::int64_t TimesFrom(std::int64_t y) const { return first_ + spread_.First(y); }
    std::int64_t RowsFrom(std::int64_t time) const { return spread_.First(time - first_); }

private:
    std::int64_t first_;
    std::int64_t times_;
    int height_;
    Spread spread_;
};

// The band's colour at each pixel column, from the Track's codes: with
// several cells a pixel, their colours mixed channel by channel by their
// numbers, so that a sparse pattern shows as a light tint.
class BandMixer {
public:
    explicit BandMixer(const std::vector<std::uint32_t>& colours);
    void Mix(const TrackCodes& cells, const ColumnMap& columns, std::vector<std::uint32_t>& row) const;

private:
    std::vector<std::uint32_t> colours_;
    std::vector<std::array<std::uint32_t, 3>> channels_;
};

// The times of the row being gathered that the head spent at each pixel.
class HeadMarks {
public:
    explicit HeadMarks(int width) : marks_(static_cast<std::size_t>(width)) {}
    // The head at a column counts a time at its pixels (HeadPixels). With
    // cells sharing pixels the head's pixel and its cells are kept, so that
    // a step to a neighbour cell costs no division.
    void Mark(std::int64_t column, const ColumnMap& columns)
    {
        ++rowTimes_;
        if (columns.CellsShareAPixel()) {
            if (column < cellsFrom_ || column >= cellsTo_) [[unlikely]] {
                pixel_ = columns.PixelOf(column);
                cellsFrom_ = columns.CellsFrom(pixel_);
                cellsTo_ = columns.CellsFrom(pixel_ + 1);
            }
            ++marks_[static_cast<std::size_t>(pixel_)];
            return;
        }
        const PixelSpan pixels = columns.HeadPixels(column);
        for (int x = pixels.first; x <= pixels.last; ++x)
            ++marks_[static_cast<std::size_t>(x)];
    }
    // The head's opacity at each pixel, from its share of the row's times
    // (HeadOpacity); the marks start again for the next row.
    void TakeShares(std::vector<std::uint8_t>& shares);

private:
    std::vector<std::uint32_t> marks_;
    std::uint32_t rowTimes_ = 0;
    std::int64_t pixel_ = 0;
    std::int64_t cellsFrom_ = 0;
    std::int64_t cellsTo_ = 0; // the cells [cellsFrom_, cellsTo_) of pixel_
};

// Draws a picture fed the machine at each time shown, from the last to the
// first: each pixel row takes the band at its last time and the head's
// marks over its times, and is written once its first time is fed.
class SpaceTimeDrawer {
public:
    // The picture holds its size, times and legend, and room for its layers.
    SpaceTimeDrawer(SpaceTimePicture& picture, const ColumnMap& columns, const RowMap& rows);

    // The machine at a time shown, the Track as `cells` holds it then.
    // Once the first time shown is fed, every row is written.
    void At(std::int64_t time, std::int32_t state, std::int64_t head, const TrackCodes& cells)
    {
        if (!rows_.TimesShareARow()) {
            AtRowsOfItsOwn(time, state, head, cells);
            return;
        }
        if (time < rowFirstTime_) [[unlikely]]
            StartRow(time, state, head, cells);
        marks_.Mark(head, columns_);
        if (time == rows_.First())
            WriteRows(currentRow_, currentRow_ + 1, currentInfo_);
    }

    // The head's path through the rows written: each row's span from the
    // head's pixels at its time to those of the row above, inclusive.
    void TracePath();

private:
    // With several times a row: the row before the one being gathered is
    // written, and the time (its last) starts its own.
    void StartRow(std::int64_t time, std::int32_t state, std::int64_t head, const TrackCodes& cells);
    // With a time spanning several rows.
    void AtRowsOfItsOwn(std::int64_t time, std::int32_t state, std::int64_t head, const TrackCodes& cells);
    // The band and the head's shares gathered go into the rows [fromRow, toRow).
    void WriteRows(std::int64_t fromRow, std::int64_t toRow, const SpaceTimeRow& info);

    SpaceTimePicture& picture_;
    ColumnMap columns_;
    RowMap rows_;
    BandMixer mixer_;
    HeadMarks marks_;
    std::vector<std::uint32_t> band_;  // the row's band colours
    std::vector<std::uint8_t> shares_; // the row's head opacity
    // With several times a row: the row being gathered, its first time and
    // what hovering over it tells (the row's last time).
    std::int64_t currentRow_;
    std::int64_t rowFirstTime_;
    SpaceTimeRow currentInfo_;
};

} // namespace corvendel::diagrams::detail
