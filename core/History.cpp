#include "History.h"

#include <algorithm>

namespace corvendel {

void HistoryStack::Push(std::int32_t stateBefore, std::string_view symbols, std::int32_t move)
{
    if (symbols.size() == 3 && move >= -1 && move <= 1) {
        PushPacked(stateBefore, symbols.data(), move);
        return;
    }
    odd_.emplace_back(std::string(symbols), move);
    const auto state = static_cast<std::uint32_t>(stateBefore);
    if (state < kStateAside) {
        words_.Push(kOddMove << kMoveShift | state << kStateShift);
        return;
    }
    words_.Push(kOddMove << kMoveShift | kStateAside << kStateShift);
    states_.Push(stateBefore);
}

HistoryEntry HistoryStack::Top() const
{
    std::size_t state = states_.Size();
    std::size_t odd = odd_.size();
    char symbols[3];
    const HistoryEntryView e = Decode(words_.Top(), state, odd, symbols);
    return HistoryEntry{e.StateBefore, std::string(e.Symbols), e.Move};
}

void HistoryStack::Pop()
{
    if (words_.Empty())
        return;
    const std::uint32_t word = words_.Top();
    words_.Pop();
    if (word >> kStateShift == kStateAside)
        states_.Pop();
    if (((word >> kMoveShift) & 3) == kOddMove)
        odd_.pop_back();
}

void HistoryStack::Clear()
{
    words_.Clear();
    states_.Clear();
    odd_.clear();
}

void HistoryStack::Reverse()
{
    words_.Reverse();
    states_.Reverse();
    std::reverse(odd_.begin(), odd_.end());
}

std::size_t HistoryStack::BytesHeld() const
{
    std::size_t bytes = words_.BytesHeld() + states_.BytesHeld() + odd_.capacity() * sizeof(odd_[0]);
    for (const auto& [symbols, move] : odd_)
        bytes += symbols.capacity() > 15 ? symbols.capacity() : 0;
    return bytes;
}

std::size_t HistoryStack::BytesUsed() const
{
    std::size_t bytes = words_.Size() * sizeof(std::uint32_t) + states_.Size() * sizeof(std::int32_t)
        + odd_.size() * sizeof(odd_[0]);
    for (const auto& [symbols, move] : odd_)
        bytes += symbols.capacity() > 15 ? symbols.capacity() : 0;
    return bytes;
}

} // namespace corvendel
