#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvendel {

// The record of one step, as handed out by the History.
struct HistoryEntry {
    std::int32_t StateBefore = 0;
    std::string Symbols;
    std::int32_t Move = 0;
};

// The History: an unbounded stack of steps, newest on top. Entries are kept
// in blocks of eight bytes each (the state, three symbol bytes, the move);
// an entry whose Symbols are not three bytes long or whose Move is not -1, 0
// or +1 keeps its exact values on a side stack instead, which pops in step
// with the main one.
class HistoryStack {
public:
    HistoryStack() = default;
    HistoryStack(HistoryStack&&) noexcept = default;
    HistoryStack& operator=(HistoryStack&&) noexcept = default;

    std::size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    void Push(std::int32_t stateBefore, std::string_view symbols, std::int32_t move);
    // The common case of a step: three one-byte symbols and a move of -1, 0, +1.
    void PushPacked(std::int32_t stateBefore, const char symbols[3], std::int32_t move)
    {
        if (size_ == capacity_)
            AddBlock();
        Packed& p = blocks_[size_ >> kBlockBits][size_ & kBlockMask];
        p.stateBefore = stateBefore;
        p.symbols[0] = symbols[0];
        p.symbols[1] = symbols[1];
        p.symbols[2] = symbols[2];
        p.tag = static_cast<std::uint8_t>(move + 1);
        ++size_;
    }

    // The entry `depth` places below the top: 0 is the newest.
    HistoryEntry At(std::size_t depth) const;
    HistoryEntry Top() const { return At(0); }
    // Visits every entry from the newest to the oldest, as a file stores them.
    template <class Visit> void ForEachNewestFirst(Visit visit) const
    {
        std::size_t odd = odd_.size();
        HistoryEntry e;
        for (std::size_t i = size_; i-- > 0;) {
            const Packed& p = Get(i);
            e.StateBefore = p.stateBefore;
            if (p.tag != kOddTag) {
                e.Symbols.assign(p.symbols, 3);
                e.Move = static_cast<std::int32_t>(p.tag) - 1;
            } else {
                --odd;
                e.Symbols = odd_[odd].first;
                e.Move = odd_[odd].second;
            }
            visit(static_cast<const HistoryEntry&>(e));
        }
    }
    void Pop();
    void Clear();
    // Turns the stack upside down: a reader that pushes the file's lines,
    // newest first, calls this once at the end.
    void Reverse();

    // Memory held by the entries, blocks and side stack included.
    std::size_t BytesHeld() const;

    // Bytes held per entry on the main stack.
    static constexpr std::size_t kBytesPerEntry = 8;

private:
    struct Packed {
        std::int32_t stateBefore;
        char symbols[3];
        std::uint8_t tag; // move + 1, or kOddTag for an entry on the side stack
    };
    static_assert(sizeof(Packed) == kBytesPerEntry);
    static constexpr std::uint8_t kOddTag = 0xFF;
    static constexpr unsigned kBlockBits = 16;
    static constexpr std::size_t kBlockMask = (std::size_t{1} << kBlockBits) - 1;

    const Packed& Get(std::size_t index) const { return blocks_[index >> kBlockBits][index & kBlockMask]; }
    Packed& Get(std::size_t index) { return blocks_[index >> kBlockBits][index & kBlockMask]; }
    void AddBlock();

    std::vector<std::unique_ptr<Packed[]>> blocks_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::vector<std::pair<std::string, std::int32_t>> odd_;
};

} // namespace corvendel
