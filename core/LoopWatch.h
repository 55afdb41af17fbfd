#pragma once

#include "core/Band.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace corvendel {

class HistoryStack;

// The inverse of an odd number modulo 2^64, by Newton's iteration.
constexpr std::uint64_t InverseOfOdd(std::uint64_t odd)
{
    std::uint64_t x = odd;
    for (int i = 0; i < 6; ++i)
        x *= 2 - odd * x;
    return x;
}

// A proof that a machine never halts: from step First on it takes the same
// Period steps again and again, for ever. With Shift 0 the whole
// configuration comes back (state, head, every cell); with Shift D > 0 it
// comes back D columns further right each time, over blank band.
struct Loop {
    std::uint64_t First = 0;
    std::uint64_t Period = 0;
    std::int32_t Shift = 0;

    bool operator==(const Loop&) const = default;
};

// Watches the steps of a machine over one-byte cells for a configuration
// that proves a loop. Nothing it reports rests on a hash alone: a candidate
// is compared cell by cell.
//
// Exact repeats: a mark (state, head, a hash of the band and a copy of it)
// is taken at the watch's start and 1, 2, 4, 8 ... steps after it; every
// step is compared with the latest mark, first by state, head and hash,
// which the watch keeps up to date step by step, then cell by cell. A loop
// of period p whose repeated part starts s steps after the start is proven
// at the step t + p, t being the first mark at or after both s and p: before
// step 2 * max(s, p) + p.
//
// Translated repeats: a record is a step that takes the head to a column
// right of every column visited and every cell that was not blank, so that
// the band from the head on is blank. A record mark keeps the step, state,
// head h1 and the cells left of it; at a later record in the same state with
// the head at h2, let m be the leftmost column the head visited since the
// mark. When the cells from m to h1 at the mark equal the cells from
// m + (h2 - h1) to h2 now, everything the machine read since the mark is
// there again, shifted right by h2 - h1, with blank band beyond: it repeats
// those steps shifted further right each time, for ever. Moving left, the
// machine would meet column 0, where the Band ends and a step fails, so only
// right shifts prove a loop. A record mark is taken at the first record at
// or after 0, 1, 2, 4 ... steps, which proves a translated loop of period p
// starting s steps in before step 2 * max(s, 2p) + 2p.
class LoopWatch {
public:
    // What every step reads and changes. A run keeps it in a local, where
    // the byte stores into the Band cannot force it back to memory, and
    // hands it back and forth by value.
    struct Hot {
        std::uint64_t hash = 0;    // of the band: each cell's triple times its column's key
        std::uint64_t key = 1;     // the key of the head's column
        std::uint64_t markKey = 0; // the key of the mark's head column
        std::int32_t low = 0;  // the leftmost head since the record mark
        std::uint32_t span = 0; // from it to the rightmost column visited or not blank

        std::int32_t Frontier() const { return low + static_cast<std::int32_t>(span); }
        std::uint64_t step = 0;    // the number of the configuration, when a Look begins
        std::uint64_t nextMark = 0;

    };

    // Starts watching from the configuration as it stands; `step` numbers it.
    Hot Start(Band& band, std::int32_t head, std::int32_t state, std::uint64_t step);

    // After one step over one-byte cells: it moved the head by `move` to
    // `head`, and turned the packed triple `before` at its
    // column into `after`. True when the step needs a Look. The step that
    // takes the next mark (at h.nextMark) is the caller's to see: it ends
    // the stretch of steps there and calls Look.
    static bool Stepped(Hot& h, std::int32_t move, std::uint32_t before, std::uint32_t after, std::int32_t head)
    {
        Moved(h, move, before, after);
        // Left of the leftmost head since the record mark, or a record: one
        // unsigned comparison for both.
        const bool outside = static_cast<std::uint32_t>(head - h.low) > h.span;
        // The head on the mark's column (its key): Look checks the rest.
        return outside | (h.key == h.markKey);
    }
    // The hash and the head's key after a step, as Stepped keeps them.
    static void Moved(Hot& h, std::int32_t move, std::uint32_t before, std::uint32_t after)
    {
        h.hash += (std::uint64_t{after} - before) * h.key;
        h.key *= kKeyFactor[move + 1];
    }
    // The columns where a step needs a Look, as Stepped decides it: 1 left
    // of the leftmost head since the record mark, right of the frontier and
    // at the mark's head, 0 elsewhere; at least `width` of them. A burst of
    // steps tests one byte where Stepped tests a range and a key.
    const std::uint8_t* Looks(std::int32_t width)
    {
        if (looks_.size() < static_cast<std::size_t>(width))
            looks_.resize(static_cast<std::size_t>(width), 1);
        return looks_.data();
    }

    // The rest of a step that Stepped asked for, or of the step at the next
    // mark, h.step being its number: compares with the marks and takes new
    // ones. `proven` tells that the step proved a loop (then Proven() tells
    // which, its First still to be found by FirstOf).
    Hot Look(Hot h, std::int32_t head, std::int32_t state, bool& proven);

    // The loop the last Look proved, First being the mark's step.
    const Loop& Proven() const { return proven_; }

    // The earliest step, not before the watch's start, from which the steps
    // repeat with the proven period: the History's entries from there to the
    // proof equal those a period later, and undoing equal steps from equal
    // configurations gives equal ones. Without the History's entries of those
    // steps, the step of the mark.
    std::uint64_t FirstOf(const HistoryStack& history, std::uint64_t step) const;

private:
    // Key of column c: kKey to the power c, so a move multiplies by kKey or
    // its inverse. Blank triples add nothing, so widening changes nothing.
    static constexpr std::uint64_t kKey = 0x9E3779B97F4A7C15ull;
    static constexpr std::uint64_t kKeyFactor[3] = {InverseOfOdd(kKey), 1, kKey};

    struct Mark {
        std::uint64_t step = 0;
        std::int32_t state = 0;
        std::int32_t head = -1;
        std::uint64_t hash = 0;
        std::array<std::vector<char>, kTrackCount> cells;
    };

    Hot Examine(Hot h, std::int32_t head, std::int32_t state, bool& proven);
    // Looks() again for the columns [from, to), after the range or the mark changed.
    void Relook(std::int32_t from, std::int32_t to, const Hot& h);
    bool Record(Hot& h, std::int32_t head, std::int32_t state);
    bool SameAsMark(const Hot& h, std::int32_t head, std::int32_t state);
    void TakeMark(Hot& h, std::int32_t head, std::int32_t state);
    void Copy(Mark& mark, std::int32_t columns) const;

    Band* band_ = nullptr;
    std::uint64_t start_ = 0;
    Mark mark_;
    // The record mark, and when the next one is due.
    std::optional<Mark> shiftMark_;
    std::uint64_t nextShiftMark_ = 0;
    Loop proven_;
    std::vector<std::uint8_t> looks_;
};

} // namespace corvendel
