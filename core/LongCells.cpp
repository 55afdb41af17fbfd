/*
 * Stores texts back to back in one byte arena and finds them through a table of places indexed by
 * column. Set appends and does not overwrite in place; Erase zeroes the place and adds the bytes
 * to dead_, and a later Set calls Compact once those bytes dominate. The views that TextAt returns
 * point into the arena, so a later Set or Clear can leave them dangling.
 */
#include "core/LongCells.h"

#include <limits>
#include <new>
#include <string>

namespace corvendel {

namespace {

// A length in 7-bit groups, low first, the high bit telling that another follows.
template <class Arena> void PutLength(Arena& arena, std::size_t length)
{
    // Runs at least once, so a length of 0 still takes one byte. A length of 300 becomes AC 02:
    // its low seven bits, 2C, with the high bit set, then 2.
    do {
        const auto group = static_cast<unsigned char>(length & 0x7F);
        length >>= 7;
        arena.push_back(static_cast<char>(group | (length != 0 ? 0x80 : 0)));
    } while (length != 0);
}

// Must agree with PutLength, since dead_ is computed from it: 127 takes one byte, 128 takes two.
std::size_t LengthSize(std::size_t length)
{
    std::size_t n = 1;
    while (length >>= 7)
        ++n;
    return n;
}

} // namespace

std::string_view LongCells::TextAt(std::uint32_t place) const
{
    std::size_t length = 0;
    int shift = 0;
    std::size_t at = place;
    for (;;) {
        const auto group = static_cast<unsigned char>(arena_[at++]);
        length |= static_cast<std::size_t>(group & 0x7F) << shift;
        if ((group & 0x80) == 0)
            break;
        shift += 7;
    }
    return std::string_view(arena_.data() + at, length);
}

void LongCells::Set(std::int32_t column, std::string_view text)
{
    // A text out of this arena is copied first: the arena may move.
    if (!arena_.empty() && text.data() >= arena_.data() && text.data() < arena_.data() + arena_.size()) {
        const std::string copy(text);
        Set(column, copy);
        return;
    }
    const auto at = static_cast<std::size_t>(column);
    if (at < places_.size() && places_[at] != 0)
        Erase(column);
    const std::size_t size = LengthSize(text.size()) + text.size();
    if (dead_ > arena_.size() / 2 && dead_ > (std::size_t{1} << 20))
        Compact();
    // Places are 32-bit: the arena holds at most 4 GiB.
    if (arena_.size() + size >= std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    if (at >= places_.size())
        places_.resize(at + 1, 0); // grows by doubling
    const auto place = static_cast<std::uint32_t>(arena_.size());
    PutLength(arena_, text.size());
    arena_.insert(arena_.end(), text.begin(), text.end());
    // Written only after the text is complete: if memory runs out before, the column simply holds
    // no long cell.
    places_[at] = place + 1;
    ++count_;
}

void LongCells::Erase(std::int32_t column)
{
    const auto at = static_cast<std::size_t>(column);
    if (at >= places_.size() || places_[at] == 0)
        return;
    const std::size_t length = TextAt(places_[at] - 1).size();
    dead_ += LengthSize(length) + length;
    places_[at] = 0;
    if (--count_ == 0)
        Clear();
}

void LongCells::Clear()
{
    places_ = {};
    arena_ = {};
    count_ = 0;
    dead_ = 0;
}

std::int32_t LongCells::End() const
{
    // Erase leaves zeros at the end of the table, so its size is only an upper bound.
    std::size_t end = places_.size();
    while (end > 0 && places_[end - 1] == 0)
        --end;
    return static_cast<std::int32_t>(end);
}

void LongCells::Compact()
{
    Counted<char> arena;
    // The one allocation comes before any place changes, so when it raises, the arena and the
    // places still fit each other.
    arena.reserve(arena_.size() - dead_);
    for (std::uint32_t& place : places_) {
        if (place == 0)
            continue;
        const std::string_view text = TextAt(place - 1);
        const auto moved = static_cast<std::uint32_t>(arena.size());
        PutLength(arena, text.size());
        arena.insert(arena.end(), text.begin(), text.end());
        place = moved + 1;
    }
    arena_ = std::move(arena);
    dead_ = 0;
}

} // namespace corvendel
