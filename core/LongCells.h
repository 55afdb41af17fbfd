#pragma once

#include "core/HistoryMemory.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace corvendel {

// The cells of two bytes or more of one Track, which only Band files bring
// in: their texts one after another in one arena of bytes, each behind its
// length, and for each column up to the last such cell the place of its
// text (or none). A cell costs its text, a byte or so of length and four
// bytes of place, instead of a string in a hash map. Texts written over or
// removed are left in the arena until they outweigh the live ones; then the
// arena is rebuilt. Both count against the memory budget of the runs.
class LongCells {
public:
    bool empty() const { return count_ == 0; }

    // The text at the column, none when it holds no long cell.
    std::optional<std::string_view> Find(std::int32_t column) const
    {
        const auto at = static_cast<std::size_t>(column);
        if (at >= places_.size() || places_[at] == 0)
            return std::nullopt;
        return TextAt(places_[at] - 1);
    }
    // Sets the column's text, of two bytes or more.
    void Set(std::int32_t column, std::string_view text);
    void Erase(std::int32_t column);
    void Clear();
    // One past the last column holding a long cell; 0 when none does.
    std::int32_t End() const;

private:
    std::string_view TextAt(std::uint32_t place) const;
    void Compact();

    template <class T> using Counted = std::vector<T, historymemory::CountedAllocator<T>>;
    Counted<std::uint32_t> places_; // by column: 0, or 1 + where the length stands in arena_
    Counted<char> arena_;           // lengths and texts
    std::size_t count_ = 0;
    std::size_t dead_ = 0; // arena bytes no column uses
};

} // namespace corvendel
