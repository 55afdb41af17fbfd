/*
 * Keeps the three stacks of the History in step. The fields of an entry's word tell which side
 * stacks it uses, so a push fills those first and adds the word last, while Pop reads the word
 * before touching them. Memory of the odd entries is taken from the shared budget before it is
 * allocated, and oddBytes_ records how much must be given back.
 */
#include "core/History.h"

#include "core/HistoryMemory.h"

#include <algorithm>

namespace corvendel {

namespace {

// A string longer than this holds memory of its own.
constexpr std::size_t kInlineText = 15;

std::size_t TextBytes(std::string_view text)
{
    // 15 bytes count as 0, 16 as 17 with the closing zero. Push and Pop both count through here,
    // so the sums match.
    return text.size() > kInlineText ? text.size() + 1 : 0;
}

} // namespace

HistoryStack::HistoryStack(HistoryStack&& other) noexcept
    : words_(std::move(other.words_)), states_(std::move(other.states_)), odd_(std::move(other.odd_)),
      oddBytes_(std::exchange(other.oddBytes_, 0))
{
    other.odd_.clear();
}

HistoryStack& HistoryStack::operator=(HistoryStack&& other) noexcept
{
    // Clear gives back this stack's own bytes before oddBytes_ is overwritten; on a
    // self-assignment it would destroy the entries.
    if (this != &other) {
        Clear();
        words_ = std::move(other.words_);
        states_ = std::move(other.states_);
        odd_ = std::move(other.odd_);
        oddBytes_ = std::exchange(other.oddBytes_, 0);
        other.odd_.clear();
    }
    return *this;
}

HistoryStack::~HistoryStack()
{
    Clear();
    historymemory::ReturnFreed();
}

void HistoryStack::Push(std::int32_t stateBefore, std::string_view symbols, std::int32_t move)
{
    if (symbols.size() == 3 && move >= -1 && move <= 1) {
        PushPacked(stateBefore, symbols.data(), move);
        return;
    }
    // Every allocation comes before the first change, so a failing one
    // leaves the History as it was.
    words_.MakeRoomForOne();
    const std::size_t text = TextBytes(symbols);
    std::size_t grown = 0;
    // The array grows from 0 to 16, then doubles; only the added places are counted, since
    // oddBytes_ already holds the earlier ones.
    if (odd_.size() == odd_.capacity())
        grown = std::max<std::size_t>(16, 2 * odd_.capacity()) - odd_.capacity();
    historymemory::Take(text + grown * sizeof(odd_[0]));
    try {
        if (grown)
            odd_.reserve(odd_.capacity() + grown);
        odd_.emplace_back(std::string(symbols), move);
    } catch (...) {
        historymemory::Give(text + grown * sizeof(odd_[0]));
        throw;
    }
    oddBytes_ += text + grown * sizeof(odd_[0]);
    // As unsigned, a negative state becomes a large number, so one comparison sends it aside too.
    // An odd entry with state 5 gets the word 0x17000000.
    const auto state = static_cast<std::uint32_t>(stateBefore);
    if (state < kStateAside) {
        words_.PushInRoom(kOddMove << kMoveShift | state << kStateShift);
        return;
    }
    try {
        states_.Push(state);
    } catch (...) {
        // Only the text is given back, measured while it still exists; the grown array stays
        // allocated and so stays counted.
        const std::size_t bytes = TextBytes(odd_.back().first);
        odd_.pop_back();
        oddBytes_ -= bytes;
        historymemory::Give(bytes);
        throw;
    }
    words_.PushInRoom(kOddMove << kMoveShift | kStateAside << kStateShift);
}

void HistoryStack::PushRepeated(std::int32_t stateBefore, std::string_view symbols, std::int32_t move,
                                std::size_t count)
{
    const auto state = static_cast<std::uint32_t>(stateBefore);
    if (symbols.size() == 3 && move >= -1 && move <= 1 && state < kStateAside) {
        words_.PushRepeated(WordOf(symbols.data(), move) | state << kStateShift, count);
        return;
    }
    for (; count > 0; --count)
        Push(stateBefore, symbols, move);
}

void HistoryStack::PushAside(std::uint32_t word, std::uint32_t state)
{
    // The state goes first because this push may raise: a word marked as aside without its state
    // would put all older entries out of step.
    states_.Push(state);
    words_.PushInRoom(word | kStateAside << kStateShift);
}

HistoryEntry HistoryStack::Top() const
{
    const std::uint32_t word = words_.Top();
    HistoryEntry e;
    // State 2, symbols "abc" and move +1 make 0x0A636261: the top six bits give 2, the next two
    // give 2, less 1 is +1.
    const std::uint32_t stateField = word >> kStateShift;
    e.StateBefore = static_cast<std::int32_t>(stateField == kStateAside ? states_.Top() : stateField);
    const std::uint32_t moveField = (word >> kMoveShift) & 3;
    if (moveField == kOddMove) {
        e.Symbols = odd_.back().first;
        e.Move = odd_.back().second;
        return e;
    }
    e.Symbols.resize(3);
    for (std::size_t k = 0; k < 3; ++k)
        e.Symbols[k] = static_cast<char>(word >> (8 * k));
    e.Move = static_cast<std::int32_t>(moveField) - 1;
    return e;
}

void HistoryStack::Pop()
{
    if (Empty())
        return;
    const std::uint32_t word = words_.Top();
    words_.Pop();
    if (word >> kStateShift == kStateAside)
        states_.Pop();
    if (((word >> kMoveShift) & 3) == kOddMove) {
        const std::size_t bytes = TextBytes(odd_.back().first);
        odd_.pop_back();
        oddBytes_ -= bytes;
        historymemory::Give(bytes);
    }
}

void HistoryStack::ReleaseOdd() noexcept
{
    odd_.clear();
    odd_.shrink_to_fit();
    // Covers the texts and the array together. Setting the count to 0 lets Clear run again, as in
    // the destructor, without giving bytes back twice.
    historymemory::Give(oddBytes_);
    oddBytes_ = 0;
}

void HistoryStack::Clear()
{
    words_.Clear();
    states_.Clear();
    ReleaseOdd();
}

void HistoryStack::Reverse()
{
    try {
        words_.Reverse();
        states_.Reverse();
    } catch (...) {
        // The words may already be turned while the states are not, and such a mix would pair
        // entries with wrong states.
        Clear();
        throw;
    }
    // Swaps entries in place without allocating, so it can come last, after the steps that may
    // raise.
    std::reverse(odd_.begin(), odd_.end());
}

std::size_t HistoryStack::BytesHeld() const
{
    return words_.BytesHeld() + states_.BytesHeld() + oddBytes_;
}

std::size_t HistoryStack::BytesUsed() const
{
    return words_.BytesUsed() + states_.BytesUsed() + oddBytes_;
}

HistoryStack HistoryStack::Share() const
{
    HistoryStack shared;
    shared.words_ = words_.Share();
    shared.states_ = states_.Share();
    // The odd entries, which only files bring in, are copied, and counted
    // as the History's own are.
    historymemory::Take(oddBytes_);
    // Set before the copy: should copying raise, the destructor of `shared` gives the taken bytes
    // back.
    shared.oddBytes_ = oddBytes_;
    shared.odd_ = odd_;
    return shared;
}

} // namespace corvendel
