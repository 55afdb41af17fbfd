#pragma once

#include "core/HistoryMemory.h"
#include "core/LongCells.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace corvendel {

// One Track of the Band: a row of cells, each a byte string. A cell of one
// byte, the normal case, lives in a plain byte array, which stops after the
// last cell ever given a byte other than a blank: the blank cells past it
// cost nothing. A cell of any other length shadows its byte: empty cells
// (which only reading a Band file leaves behind) as runs of columns, longer
// cells in an arena of their own (LongCells). The byte array and the arena
// count against the memory budget of the runs (HistoryMemory.h), as the
// History does.
class Track {
public:
    explicit Track(std::int32_t width = 0) : width_(width) {}

    std::int32_t Width() const { return width_; }

    // The cell's text. The column must lie inside the Track.
    std::string_view Cell(std::int32_t column) const;
    void SetCell(std::int32_t column, std::string_view text)
    {
        // The common case, a byte over a byte, without a call: step back
        // writes three cells a step.
        const auto at = static_cast<std::size_t>(column);
        if (text.size() == 1 && at < bytes_.size() && long_.empty() && empty_.empty()) {
            bytes_[at] = text[0];
            return;
        }
        SetOtherCell(column, text);
    }

    // True while every cell holds exactly one byte.
    bool AllSingleBytes() const { return empty_.empty() && long_.empty(); }
    // The cells as one byte each, to be read and written directly only
    // while AllSingleBytes(); valid until the Track is next changed other
    // than through it. With `columns`, only that many columns (and as many
    // more as the memory already held allows) are sure to be there:
    // Materialized() tells how many are.
    char* SingleBytes() { return SingleBytes(width_); }
    char* SingleBytes(std::int32_t columns)
    {
        // Inline for the common case of a step: the columns are there.
        if (bytes_.size() >= static_cast<std::size_t>(std::min(columns, width_)))
            return bytes_.data();
        return Materialize(columns);
    }
    std::int32_t Materialized() const { return static_cast<std::int32_t>(bytes_.size()); }

    // Appends n cells holding " ".
    void Widen(std::int32_t n) { width_ += n; }
    // Appends n empty cells.
    void WidenEmpty(std::int32_t n);
    // Appends one cell holding the text.
    void Append(std::string_view text);
    // Memory for `width` one-byte cells, so that widening to it and then
    // writing through SingleBytes() cannot fail. Raises HistoryFull or
    // bad_alloc, changing nothing, when there is not enough.
    void Reserve(std::int32_t width);
    // Drops the blank cells at the end of the byte array and gives their
    // memory back; the cells read as before.
    void GiveBackBlanks() noexcept;
    // Memory held by the byte array.
    std::size_t BytesHeld() const { return bytes_.capacity(); }
    // Sets every cell to the text.
    void Fill(std::string_view text);
    // The cells joined, from column 0 to the last cell that is not " ".
    std::string Joined() const;

private:
    // SingleBytes when the byte array holds too few columns.
    char* Materialize(std::int32_t columns);
    void SetOtherCell(std::int32_t column, std::string_view text);
    void PutByte(std::int32_t column, char byte);
    bool InEmptyRun(std::int32_t column) const;
    void AddEmpty(std::int32_t begin, std::int32_t end);
    void RemoveEmpty(std::int32_t column);

    std::int32_t width_;
    std::vector<char, historymemory::CountedAllocator<char>> bytes_; // columns from 0; the rest hold " "
    std::map<std::int32_t, std::int32_t> empty_; // runs of empty cells: first column -> end
    LongCells long_; // cells of two bytes or more
};

} // namespace corvendel
