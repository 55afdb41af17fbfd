#pragma once

#include "BlockStack.h"

#include <cstdint>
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

// An entry as a visit of the History sees it; Symbols is valid during the visit.
struct HistoryEntryView {
    std::int32_t StateBefore = 0;
    std::string_view Symbols;
    std::int32_t Move = 0;
};

// The History: an unbounded stack of steps, newest on top.
//
// Each entry is one 32-bit word: the three symbol bytes, the move and, for
// the states 0 to 62 that nearly every machine keeps to, the state before the
// step. A larger or negative state goes to a side stack of 32-bit numbers
// (eight bytes for such an entry in all). An entry whose Symbols are not
// three bytes long or whose Move is not -1, 0 or +1, which only a file can
// bring in, keeps its exact values on a third stack. The side stacks push and
// pop in step with the main one, so the order is that of a single stack.
class HistoryStack {
public:
    std::size_t Size() const { return words_.Size(); }
    bool Empty() const { return words_.Empty(); }

    void Push(std::int32_t stateBefore, std::string_view symbols, std::int32_t move);
    // The common case of a step: three one-byte symbols, a move of -1, 0, +1.
    void PushPacked(std::int32_t stateBefore, const char symbols[3], std::int32_t move)
    {
        std::uint32_t word = std::uint32_t{static_cast<unsigned char>(symbols[0])}
            | std::uint32_t{static_cast<unsigned char>(symbols[1])} << 8
            | std::uint32_t{static_cast<unsigned char>(symbols[2])} << 16
            | static_cast<std::uint32_t>(move + 1) << kMoveShift;
        const auto state = static_cast<std::uint32_t>(stateBefore);
        if (state < kStateAside) {
            words_.Push(word | state << kStateShift);
            return;
        }
        words_.Push(word | kStateAside << kStateShift);
        states_.Push(stateBefore);
    }

    HistoryEntry Top() const;
    void Pop();
    void Clear();
    // Turns the stack upside down: a reader that pushes the file's lines,
    // newest first, calls this once at the end.
    void Reverse();

    // Visits every entry from the newest to the oldest, as a file stores them.
    template <class Visit> void ForEachNewestFirst(Visit visit) const
    {
        std::size_t state = states_.Size();
        std::size_t odd = odd_.size();
        char symbols[3];
        for (std::size_t i = words_.Size(); i-- > 0;)
            visit(static_cast<const HistoryEntryView&>(Decode(words_[i], state, odd, symbols)));
    }

    // Memory held by the entries, side stacks included.
    std::size_t BytesHeld() const;
    // What the entries themselves take of it, without the unused rest of
    // the blocks: the History's size as a user reads it.
    std::size_t BytesUsed() const;

private:
    static constexpr unsigned kMoveShift = 24;
    static constexpr unsigned kStateShift = 26;
    static constexpr std::uint32_t kOddMove = 3;     // the move field of an odd entry
    static constexpr std::uint32_t kStateAside = 63; // the state field of a state on the side stack

    // An entry from its word; `state` and `odd` count down the side stacks,
    // and three-byte symbols are unpacked into `symbols`.
    HistoryEntryView Decode(std::uint32_t word, std::size_t& state, std::size_t& odd, char symbols[3]) const
    {
        HistoryEntryView e;
        const std::uint32_t stateField = word >> kStateShift;
        e.StateBefore = stateField == kStateAside ? states_[--state] : static_cast<std::int32_t>(stateField);
        const std::uint32_t moveField = (word >> kMoveShift) & 3;
        if (moveField == kOddMove) {
            --odd;
            e.Symbols = odd_[odd].first;
            e.Move = odd_[odd].second;
            return e;
        }
        for (std::size_t k = 0; k < 3; ++k)
            symbols[k] = static_cast<char>(word >> (8 * k));
        e.Symbols = std::string_view(symbols, 3);
        e.Move = static_cast<std::int32_t>(moveField) - 1;
        return e;
    }

    BlockStack<std::uint32_t> words_;
    BlockStack<std::int32_t> states_;
    std::vector<std::pair<std::string, std::int32_t>> odd_;
};

} // namespace corvendel
