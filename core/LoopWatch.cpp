/*
 * Proves that a stepping machine repeats itself, either in place or shifted right over blank band.
 * Start hashes the band, takes the first mark and fills looks_; from then on the caller updates
 * the Hot values at each step and calls Look when a step needs it. Look has Examine test each mark
 * before replacing it, then repairs the entries of looks_ that went stale. FirstOf, called after a
 * proof, walks the History back to where the repetition began. The Band is held by pointer and
 * must outlive the watching.
 */
#include "core/LoopWatch.h"

#include "core/History.h"

#include <algorithm>
#include <cstring>

namespace corvendel {

namespace {

constexpr char kBlank = ' ';
constexpr std::uint32_t kBlankTriple = 0x202020;

std::uint32_t TripleAt(char* const cells[kTrackCount], std::int32_t column)
{
    const auto c = static_cast<std::size_t>(column);
    return std::uint32_t{static_cast<unsigned char>(cells[0][c])}
        | std::uint32_t{static_cast<unsigned char>(cells[1][c])} << 8
        | std::uint32_t{static_cast<unsigned char>(cells[2][c])} << 16;
}

bool AllBlank(const char* begin, const char* end)
{
    return std::all_of(begin, end, [](char c) { return c == kBlank; });
}

} // namespace

LoopWatch::Hot LoopWatch::Start(Band& band, std::int32_t head, std::int32_t state, std::uint64_t step)
{
    band_ = &band;
    start_ = step;
    Hot h;
    h.step = step;
    char* cells[kTrackCount];
    for (int k = 0; k < kTrackCount; ++k)
        cells[k] = band[k].SingleBytes();
    std::uint64_t key = 1;
    std::int32_t frontier = head;
    for (std::int32_t c = 0; c < band.Width(); ++c, key *= kKey) {
        const std::uint32_t triple = TripleAt(cells, c);
        if (triple != kBlankTriple) {
            // Unsigned arithmetic wraps modulo 2^64, here as in Moved, so a triple below the blank
            // one needs no special case. A triple of 0x202031 in column 2 adds 0x11 times kKey
            // squared.
            h.hash += (std::uint64_t{triple} - kBlankTriple) * key;
            frontier = std::max(frontier, c);
        }
        if (c == head)
            h.key = key;
    }
    shiftMark_.reset();
    h.low = head;
    h.span = static_cast<std::uint32_t>(frontier - head);
    nextShiftMark_ = step;
    TakeMark(h, head, state);
    looks_.assign(static_cast<std::size_t>(band.Width()), 1);
    // Comes after TakeMark, because Relook reads the mark's head.
    Relook(0, band.Width(), h);
    return h;
}

LoopWatch::Hot LoopWatch::Look(Hot h, std::int32_t head, std::int32_t state, bool& proven)
{
    // Kept before Examine moves them: the differences tell which columns to redo.
    const std::int32_t low = h.low;
    const std::int32_t frontier = h.Frontier();
    const std::int32_t markHead = mark_.head;
    h = Examine(h, head, state, proven);
    // The columns whose answer may have changed: between the old and the
    // new leftmost head, between the old and the new frontier, the marks'.
    Looks(band_->Width());
    Relook(std::min(low, h.low), std::max(low, h.low), h);
    // The frontier itself counts as inside, hence the added ones: going from 9 to 10 redoes column
    // 10 alone.
    Relook(std::min(frontier, h.Frontier()) + 1, std::max(frontier, h.Frontier()) + 1, h);
    Relook(markHead, markHead + 1, h);
    Relook(mark_.head, mark_.head + 1, h);
    return h;
}

void LoopWatch::Relook(std::int32_t from, std::int32_t to, const Hot& h)
{
    const auto end = std::min(static_cast<std::int64_t>(to), static_cast<std::int64_t>(looks_.size()));
    for (std::int64_t c = std::max<std::int64_t>(from, 0); c < end; ++c) {
        // With low 5 and span 4, columns 5 to 9 are inside; column 4 wraps round to 4294967295 and
        // column 10 gives 5, both above the span.
        const bool outside = static_cast<std::uint32_t>(static_cast<std::int32_t>(c) - h.low) > h.span;
        looks_[static_cast<std::size_t>(c)] = outside || c == mark_.head;
    }
}

LoopWatch::Hot LoopWatch::Examine(Hot h, std::int32_t head, std::int32_t state, bool& proven)
{
    proven = false;
    // Taken out first, since span counts from low: when low falls from 5 to 4, a span of 4 must
    // become 5 to keep the frontier at 9.
    std::int32_t frontier = h.Frontier();
    if (head < h.low)
        h.low = head;
    const bool record = head > frontier;
    if (record)
        frontier = head;
    h.span = static_cast<std::uint32_t>(frontier - h.low);
    if (record && Record(h, head, state)) {
        proven = true;
        return h;
    }
    if (h.key == h.markKey && SameAsMark(h, head, state)) {
        proven = true;
        return h;
    }
    // Comes last, because TakeMark overwrites the mark just compared.
    if (h.step == h.nextMark)
        TakeMark(h, head, state);
    return h;
}

void LoopWatch::Copy(Mark& mark, std::int32_t columns) const
{
    for (int k = 0; k < kTrackCount; ++k) {
        const char* bytes = (*band_)[k].SingleBytes();
        mark.cells[static_cast<std::size_t>(k)].assign(bytes, bytes + columns);
    }
}

void LoopWatch::TakeMark(Hot& h, std::int32_t head, std::int32_t state)
{
    mark_.step = h.step;
    mark_.state = state;
    mark_.head = head;
    mark_.hash = h.hash;
    h.markKey = h.key;
    Copy(mark_, band_->Width());
    // The distance from the start doubles: a watch begun at step 100 marks at 100, 101, 102, 104
    // and 108. The growing gaps make room for ever longer periods.
    h.nextMark = h.step + std::max<std::uint64_t>(1, h.step - start_);
}

bool LoopWatch::SameAsMark(const Hot& h, std::int32_t head, std::int32_t state)
{
    // The step that took the mark may be looked at twice: for a record, and
    // as the step of the mark.
    if (h.step == mark_.step || head != mark_.head || state != mark_.state || h.hash != mark_.hash)
        return false;
    for (int k = 0; k < kTrackCount; ++k) {
        const std::vector<char>& then = mark_.cells[static_cast<std::size_t>(k)];
        const char* now = (*band_)[k].SingleBytes();
        // The Band only grows, with blank cells.
        if (std::memcmp(now, then.data(), then.size()) != 0
            || !AllBlank(now + then.size(), now + (*band_)[k].Width()))
            return false;
    }
    proven_ = {mark_.step, h.step - mark_.step, 0};
    return true;
}

bool LoopWatch::Record(Hot& h, std::int32_t head, std::int32_t state)
{
    if (shiftMark_ && shiftMark_->state == state) {
        const Mark& then = *shiftMark_;
        const std::int32_t shift = head - then.head;
        // When the mark is taken low equals its head, and after that it only falls, so the length
        // is not negative and the compared cells lie within the copy. With the mark's head at 10,
        // low at 7 and the head now at 13, columns 7 to 9 of the copy are compared with columns 10
        // to 12 of the band.
        const auto from = static_cast<std::size_t>(h.low);
        const auto length = static_cast<std::size_t>(then.head - h.low);
        bool same = true;
        for (int k = 0; k < kTrackCount && same; ++k) {
            const char* now = (*band_)[k].SingleBytes() + from + static_cast<std::size_t>(shift);
            same = std::memcmp(now, then.cells[static_cast<std::size_t>(k)].data() + from, length) == 0;
        }
        if (same) {
            proven_ = {then.step, h.step - then.step, shift};
            return true;
        }
    }
    if (h.step >= nextShiftMark_) {
        if (!shiftMark_)
            shiftMark_.emplace();
        shiftMark_->step = h.step;
        shiftMark_->state = state;
        shiftMark_->head = head;
        // The cells from the head on are blank.
        Copy(*shiftMark_, head);
        // The next comparison must cover just the columns visited after this mark, so low starts
        // again here.
        h.low = head;
        h.span = 0; // the head is on the frontier
        nextShiftMark_ = h.step + std::max<std::uint64_t>(1, h.step - start_);
    }
    return false;
}

std::uint64_t LoopWatch::FirstOf(const HistoryStack& history, std::uint64_t step) const
{
    const std::uint64_t period = proven_.Period;
    // The walk numbers the entries by counting down from step, which fits only a History of
    // exactly that many.
    if (history.Size() != step || period == 0)
        return proven_.First;
    // Visiting from the newest, slot i % period holds entry i + period when
    // entry i comes.
    struct Entry {
        std::int32_t state;
        std::int32_t move;
        char symbols[3];
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> later(static_cast<std::size_t>(period));
    // Stands when the walk meets no difference down to the start.
    std::uint64_t first = start_;
    std::uint64_t i = step;
    bool done = false;
    history.ForEachNewestFirst([&](const HistoryEntryView& e) {
        --i;
        if (done)
            return;
        if (i < start_) {
            done = true;
            return;
        }
        Entry entry{e.StateBefore, e.Move, {}};
        std::memcpy(entry.symbols, e.Symbols.data(), std::min<std::size_t>(3, e.Symbols.size()));
        Entry& slot = later[static_cast<std::size_t>(i % period)];
        // With step 12 and period 3, entries 11, 10 and 9 only fill their slots; entry 8 is the
        // first compared, with 11. If 5 then differs from 8, the repetition starts at 6.
        if (i + period < step && !(slot == entry)) {
            first = i + 1;
            done = true;
            return;
        }
        slot = entry;
    });
    return first;
}

} // namespace corvendel
