#include "LoopWatch.h"

#include "History.h"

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

void LoopWatch::Start(Band& band, std::int32_t head, std::int32_t state, std::uint64_t step)
{
    band_ = &band;
    start_ = step_ = step;
    char* cells[kTrackCount];
    for (int k = 0; k < kTrackCount; ++k)
        cells[k] = band[k].SingleBytes();
    hash_ = 0;
    key_ = 1;
    std::uint64_t key = 1;
    frontier_ = head;
    for (std::int32_t c = 0; c < band.Width(); ++c, key *= kKey) {
        const std::uint32_t triple = TripleAt(cells, c);
        if (triple != kBlankTriple) {
            hash_ += (std::uint64_t{triple} - kBlankTriple) * key;
            frontier_ = std::max(frontier_, c);
        }
        if (c == head)
            key_ = key;
    }
    shiftMark_.reset();
    low_ = head;
    nextShiftMark_ = step;
    TakeMark(head, state);
}

void LoopWatch::Copy(Mark& mark, std::int32_t columns) const
{
    for (int k = 0; k < kTrackCount; ++k) {
        const char* bytes = (*band_)[k].SingleBytes();
        mark.cells[static_cast<std::size_t>(k)].assign(bytes, bytes + columns);
    }
}

void LoopWatch::TakeMark(std::int32_t head, std::int32_t state)
{
    mark_.step = step_;
    mark_.state = state;
    mark_.head = head;
    mark_.hash = hash_;
    Copy(mark_, band_->Width());
    nextMark_ = step_ + std::max<std::uint64_t>(1, step_ - start_);
}

bool LoopWatch::SameAsMark()
{
    for (int k = 0; k < kTrackCount; ++k) {
        const std::vector<char>& then = mark_.cells[static_cast<std::size_t>(k)];
        const char* now = (*band_)[k].SingleBytes();
        // The Band only grows, with blank cells.
        if (std::memcmp(now, then.data(), then.size()) != 0
            || !AllBlank(now + then.size(), now + (*band_)[k].Width()))
            return false;
    }
    proven_ = {mark_.step, step_ - mark_.step, 0};
    return true;
}

bool LoopWatch::Record(std::int32_t head, std::int32_t state)
{
    if (shiftMark_ && shiftMark_->state == state) {
        const Mark& then = *shiftMark_;
        const std::int32_t shift = head - then.head;
        const auto from = static_cast<std::size_t>(low_);
        const auto length = static_cast<std::size_t>(then.head - low_);
        bool same = true;
        for (int k = 0; k < kTrackCount && same; ++k) {
            const char* now = (*band_)[k].SingleBytes() + from + static_cast<std::size_t>(shift);
            same = std::memcmp(now, then.cells[static_cast<std::size_t>(k)].data() + from, length) == 0;
        }
        if (same) {
            proven_ = {then.step, step_ - then.step, shift};
            return true;
        }
    }
    if (step_ >= nextShiftMark_) {
        if (!shiftMark_)
            shiftMark_.emplace();
        shiftMark_->step = step_;
        shiftMark_->state = state;
        shiftMark_->head = head;
        // The cells from the head on are blank.
        Copy(*shiftMark_, head);
        low_ = head;
        nextShiftMark_ = step_ + std::max<std::uint64_t>(1, step_ - start_);
    }
    return false;
}

std::uint64_t LoopWatch::FirstOf(const HistoryStack& history) const
{
    const std::uint64_t period = proven_.Period;
    if (history.Size() != step_ || period == 0)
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
    std::uint64_t first = start_;
    std::uint64_t i = step_;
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
        if (i + period < step_ && !(slot == entry)) {
            first = i + 1;
            done = true;
            return;
        }
        slot = entry;
    });
    return first;
}

} // namespace corvendel
