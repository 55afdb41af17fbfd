#include "History.h"

#include <algorithm>

namespace corvendel {

void HistoryStack::AddBlock()
{
    blocks_.push_back(std::make_unique_for_overwrite<Packed[]>(std::size_t{1} << kBlockBits));
    capacity_ += std::size_t{1} << kBlockBits;
}

void HistoryStack::Push(std::int32_t stateBefore, std::string_view symbols, std::int32_t move)
{
    if (symbols.size() == 3 && move >= -1 && move <= 1) {
        PushPacked(stateBefore, symbols.data(), move);
        return;
    }
    if (size_ == capacity_)
        AddBlock();
    Packed& p = Get(size_);
    p.stateBefore = stateBefore;
    p.tag = kOddTag;
    odd_.emplace_back(std::string(symbols), move);
    ++size_;
}

HistoryEntry HistoryStack::At(std::size_t depth) const
{
    const std::size_t index = size_ - 1 - depth;
    const Packed& p = Get(index);
    HistoryEntry e;
    e.StateBefore = p.stateBefore;
    if (p.tag != kOddTag) {
        e.Symbols.assign(p.symbols, 3);
        e.Move = static_cast<std::int32_t>(p.tag) - 1;
        return e;
    }
    // The side stack holds one item per odd entry, in order: count the odd
    // entries above this one. Only odd entries pay for this walk.
    std::size_t above = 0;
    for (std::size_t i = index + 1; i < size_; ++i)
        above += Get(i).tag == kOddTag;
    const auto& [symbols, move] = odd_[odd_.size() - 1 - above];
    e.Symbols = symbols;
    e.Move = move;
    return e;
}

void HistoryStack::Pop()
{
    if (size_ == 0)
        return;
    --size_;
    if (Get(size_).tag == kOddTag)
        odd_.pop_back();
    // Keep one spare block so that stepping to and fro across a block
    // boundary does not allocate each time.
    const std::size_t block = std::size_t{1} << kBlockBits;
    while (capacity_ >= size_ + 2 * block) {
        blocks_.pop_back();
        capacity_ -= block;
    }
}

std::size_t HistoryStack::BytesHeld() const
{
    std::size_t bytes = capacity_ * sizeof(Packed) + odd_.capacity() * sizeof(odd_[0]);
    for (const auto& [symbols, move] : odd_)
        bytes += symbols.capacity() > 15 ? symbols.capacity() : 0;
    return bytes;
}

void HistoryStack::Clear()
{
    blocks_.clear();
    odd_.clear();
    size_ = 0;
    capacity_ = 0;
}

void HistoryStack::Reverse()
{
    for (std::size_t i = 0, j = size_; i + 1 < j; ++i, --j)
        std::swap(Get(i), Get(j - 1));
    std::reverse(odd_.begin(), odd_.end());
}

} // namespace corvendel
