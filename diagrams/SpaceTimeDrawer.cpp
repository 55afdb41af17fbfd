/*
 * Turns the states of a run, fed from the last time back to the first, into a picture's layers:
 * band colours, head opacity, row information and the head's path. ColumnMap and RowMap settle
 * which cells and times meet in a pixel. For each row the mixer fills band_ and the marks count
 * the head's times, then WriteRows copies both out. TracePath reads the rows, so it comes after
 * the last feed.
 */
#include "diagrams/SpaceTimeDrawer.h"

#include <algorithm>

namespace corvendel::diagrams::detail {

// The ceiling agrees with the floor division of ColumnMap::PixelOf: small 3 and big 8 give 0, 3,
// 6, 8, and cell 3 falls in pixel 3 * 3 / 8 = 1, whose cells begin at 3. small must be at least 1.
Spread::Spread(std::int64_t small, std::int64_t big) : bounds_(static_cast<std::size_t>(small) + 1)
{
    for (std::int64_t i = 0; i <= small; ++i)
        bounds_[static_cast<std::size_t>(i)] = (i * big + small - 1) / small;
}

TrackCodes::TrackCodes(const Track& track, const SymbolCodes& codes)
    : codes_(codes), cells_(static_cast<std::size_t>(track.Width()))
{
    for (std::int32_t c = 0; c < track.Width(); ++c)
        cells_[static_cast<std::size_t>(c)] = codes.OfText(track.Cell(c));
}

// spread_ reads columns_ and width_, so it must stay declared after them. Passing the smaller
// count first makes each slot at least 1 wide, so no pixel lacks a cell and no cell lacks a pixel.
ColumnMap::ColumnMap(std::int64_t first, std::int64_t last, int width)
    : first_(first), columns_(last - first + 1), width_(width),
      spread_(columns_ >= width ? Spread(width, columns_) : Spread(columns_, width))
{
}

ColumnMap ColumnMap::Shown(const TrackCodes& cells, std::int64_t headMin, std::int64_t headMax,
                           std::int32_t headPos, int width)
{
    std::int64_t from = headMin;
    std::int64_t to = headMax;
    const std::int32_t bandWidth = cells.Width();
    for (std::int32_t c = 0; c < bandWidth; ++c)
        if (cells[c] != kBlankCode) {
            from = std::min<std::int64_t>(from, c);
            break;
        }
    for (std::int32_t c = bandWidth; c-- > 0;)
        if (cells[c] != kBlankCode) {
            to = std::max<std::int64_t>(to, c);
            break;
        }
    // Only an empty head range over a blank Track gets here; one column at the head, held inside
    // the band, keeps columns_ from falling below 1.
    if (to < from)
        from = to = std::clamp<std::int64_t>(headPos, 0, bandWidth - 1);
    return ColumnMap(from, to, width);
}

RowMap::RowMap(std::int64_t first, std::int64_t last, int height)
    : first_(first), times_(last - first + 1), height_(height),
      spread_(times_ >= height ? Spread(height, times_) : Spread(times_, height))
{
}

BandMixer::BandMixer(const std::vector<std::uint32_t>& colours) : colours_(colours)
{
    for (const std::uint32_t colour : colours)
        channels_.push_back({colour >> 16 & 0xff, colour >> 8 & 0xff, colour & 0xff});
}

void BandMixer::Mix(const TrackCodes& cells, const ColumnMap& columns, std::vector<std::uint32_t>& row) const
{
    const int width = columns.Width();
    if (!columns.CellsShareAPixel()) {
        for (int x = 0; x < width; ++x)
            row[static_cast<std::size_t>(x)] = colours_[cells[columns.CellAt(x)]];
        return;
    }
    for (int x = 0; x < width; ++x) {
        const std::int64_t from = columns.CellsFrom(x);
        const std::int64_t end = columns.CellsFrom(x + 1);
        std::uint32_t r = 0, g = 0, b = 0;
        for (std::int64_t c = from; c < end; ++c) {
            const auto& rgb = channels_[cells[c]];
            r += rgb[0];
            g += rgb[1];
            b += rgb[2];
        }
        const auto n = static_cast<std::uint32_t>(end - from);
        // Rounds to the nearest: a sum of 5 over 2 cells gives (10 + 2) / 4 = 3. n is at least 1
        // here.
        const auto mean = [n](std::uint32_t sum) { return (2 * sum + n) / (2 * n); };
        row[static_cast<std::size_t>(x)] = mean(r) << 16 | mean(g) << 8 | mean(b);
    }
}

void HeadMarks::TakeShares(std::vector<std::uint8_t>& shares)
{
    for (std::size_t x = 0; x < marks_.size(); ++x)
        shares[x] = HeadOpacity(marks_[x], rowTimes_);
    rowTimes_ = 0;
    std::fill(marks_.begin(), marks_.end(), std::uint32_t{0});
}

// currentRow_ and rowFirstTime_ start one past the end, meaning no row is open, so the first
// StartRow writes nothing.
SpaceTimeDrawer::SpaceTimeDrawer(SpaceTimePicture& picture, const ColumnMap& columns, const RowMap& rows)
    : picture_(picture), columns_(columns), rows_(rows), mixer_(picture.colours), marks_(picture.width),
      band_(static_cast<std::size_t>(picture.width)), shares_(static_cast<std::size_t>(picture.width)),
      currentRow_(rows.Height()), rowFirstTime_(picture.lastTime + 1)
{
    picture.firstColumn = static_cast<std::int32_t>(columns.First());
    picture.lastColumn = static_cast<std::int32_t>(columns.Last());
}

void SpaceTimeDrawer::TracePath()
{
    picture_.path.resize(picture_.rows.size());
    PixelSpan above = columns_.HeadPixels(picture_.rows.front().head);
    for (std::size_t y = 0; y < picture_.rows.size(); ++y) {
        const PixelSpan here = columns_.HeadPixels(picture_.rows[y].head);
        // A head at pixel 4 above and 7 here gives 4 to 7, joining the two rows.
        picture_.path[y] = {std::min(above.first, here.first), std::max(above.last, here.last)};
        above = here;
    }
}

void SpaceTimeDrawer::StartRow(std::int64_t time, std::int32_t state, std::int64_t head, const TrackCodes& cells)
{
    // The finished row goes out while band_ and the marks are still its own; At marks the new time
    // only after this returns.
    if (currentRow_ < rows_.Height())
        WriteRows(currentRow_, currentRow_ + 1, currentInfo_);
    while (rowFirstTime_ > time)
        rowFirstTime_ = rows_.TimesFrom(--currentRow_);
    mixer_.Mix(cells, columns_, band_);
    currentInfo_ = SpaceTimeRow{time, state, static_cast<std::int32_t>(head)};
}

void SpaceTimeDrawer::AtRowsOfItsOwn(std::int64_t time, std::int32_t state, std::int64_t head,
                                     const TrackCodes& cells)
{
    mixer_.Mix(cells, columns_, band_);
    marks_.Mark(head, columns_);
    WriteRows(rows_.RowsFrom(time), rows_.RowsFrom(time + 1),
              SpaceTimeRow{time, state, static_cast<std::int32_t>(head)});
}

void SpaceTimeDrawer::WriteRows(std::int64_t fromRow, std::int64_t toRow, const SpaceTimeRow& info)
{
    // Taken once, before the loop: TakeShares clears the counters, so a second row of the same
    // time would find them empty.
    marks_.TakeShares(shares_);
    const auto width = static_cast<std::size_t>(picture_.width);
    for (std::int64_t y = fromRow; y < toRow; ++y) {
        const auto at = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * width);
        std::copy(band_.begin(), band_.end(), picture_.band.begin() + at);
        std::copy(shares_.begin(), shares_.end(), picture_.head.begin() + at);
        picture_.rows[static_cast<std::size_t>(y)] = info;
    }
}

} // namespace corvendel::diagrams::detail
