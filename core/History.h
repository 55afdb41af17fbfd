#pragma once

#include "core/HistoryMemory.h"
#include "core/PackedWords.h"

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

// An entry as a visit of the History sees it; Symbols is valid during the visit.
struct HistoryEntryView {
    std::int32_t StateBefore = 0;
    std::string_view Symbols;
    std::int32_t Move = 0;
};

// The History: a stack of steps, newest on top, of up to
// kMaxHistoryEntries entries (unless set otherwise).
//
// Each entry is first one 32-bit word: the three symbol bytes, the move and,
// for the states 0 to 62 that nearly every machine keeps to, the state
// before the step. A larger or negative state goes to a side stack of its
// own. An entry whose Symbols are not three bytes long or whose Move is not
// -1, 0 or +1, which only a file can bring in, keeps its exact values on a
// third stack. The side stacks push and pop in step with the words, so the
// order is that of a single stack. The words and the states aside are
// packed in blocks (PackedWords), so a machine of many states costs about
// what one of few states does. All memory is counted against the budget of
// the runs (HistoryMemory.h): a push that would pass it raises HistoryFull
// and changes nothing.
class HistoryStack {
public:
    HistoryStack() = default;
    HistoryStack(HistoryStack&& other) noexcept;
    HistoryStack& operator=(HistoryStack&& other) noexcept;
    ~HistoryStack();

    std::size_t Size() const { return words_.Size(); }
    bool Empty() const { return Size() == 0; }
    // The most entries a push may bring the History to; a push past it
    // raises HistoryTooLong. kMaxHistoryEntries unless set: a History
    // longer than that, which no run makes, is for trying out what refuses it.
    void SetMostEntries(std::size_t most) noexcept { words_.SetMost(most); }

    void Push(std::int32_t stateBefore, std::string_view symbols, std::int32_t move);
    // Pushes `count` copies of one entry: a run of the same step costs a
    // few bytes a block. Raises as Push does, keeping the copies pushed.
    void PushRepeated(std::int32_t stateBefore, std::string_view symbols, std::int32_t move, std::size_t count);
    // The common case of a step: three one-byte symbols, a move of -1, 0, +1.
    void PushPacked(std::int32_t stateBefore, const char symbols[3], std::int32_t move)
    {
        const std::uint32_t word = WordOf(symbols, move);
        words_.MakeRoomForOne();
        const auto state = static_cast<std::uint32_t>(stateBefore);
        if (state < kStateAside) [[likely]] {
            words_.PushInRoom(word | state << kStateShift);
            return;
        }
        PushAside(word, state);
    }

    // The words of fast steps, written by the run itself: room for up to
    // `left` of them, then WroteWords with how many it wrote. Only for a
    // state below kStateAside, three one-byte symbols packed as bytes 0..2
    // and a move of -1, 0 or +1.
    std::uint32_t* WordRoom(std::size_t& left)
    {
        left = words_.RoomLeft();
        return words_.Room();
    }
    void WroteWords(std::size_t count) { words_.Wrote(count); }
    static std::uint32_t WordOf(std::int32_t stateBefore, std::uint32_t symbols, std::int32_t move)
    {
        return symbols | static_cast<std::uint32_t>(move + 1) << kMoveShift
            | static_cast<std::uint32_t>(stateBefore) << kStateShift;
    }
    // The triple and the move of such a word.
    static std::uint32_t SymbolsOf(std::uint32_t word) { return word & 0xFFFFFFu; }
    static std::int32_t MoveOf(std::uint32_t word) { return static_cast<std::int32_t>(word >> kMoveShift & 3u) - 1; }
    // The states from this one on, and every negative one, keep their
    // entries' state on the side stack.
    static constexpr std::uint32_t kStateAside = 63;

    HistoryEntry Top() const;
    void Pop();
    void Clear();
    // Turns the stack upside down: a reader that pushes the file's lines,
    // newest first, calls this once at the end. Should memory run out on
    // the way, the History is left empty and the error raised.
    void Reverse();

    // The History as it stands, for a thread of its own to read while this
    // one goes on changing: it shares the packed blocks of the words and of
    // the side stack of states, which never change once packed, and copies
    // the newest words (two blocks at the most) and the odd entries, so that
    // it costs a few hundred kilobytes at the most however long the run.
    HistoryStack Share() const;

    // Visits every entry from the newest to the oldest, as a file stores them.
    template <class Visit> void ForEachNewestFirst(Visit visit) const
    {
        PackedWords::Reader<true> states(states_);
        std::size_t odd = odd_.size();
        char symbols[3];
        words_.ForEachNewestFirst([&](std::uint32_t word) {
            visit(static_cast<const HistoryEntryView&>(Decode<true>(word, states, odd, symbols)));
        });
    }
    // Visits every entry from the oldest to the newest, the order of the steps.
    template <class Visit> void ForEachOldestFirst(Visit visit) const
    {
        PackedWords::Reader<false> states(states_);
        std::size_t odd = 0;
        char symbols[3];
        words_.ForEachOldestFirst([&](std::uint32_t word) {
            visit(static_cast<const HistoryEntryView&>(Decode<false>(word, states, odd, symbols)));
        });
    }

    // Memory held by the entries, side stacks included.
    std::size_t BytesHeld() const;
    // What the entries themselves take of it, without the unused rest of
    // the blocks.
    std::size_t BytesUsed() const;

    // Entries in one block.
    static constexpr std::size_t kBlockEntries = PackedWords::kBlockEntries;

private:
    static constexpr unsigned kMoveShift = 24;
    static constexpr unsigned kStateShift = 26;
    static constexpr std::uint32_t kOddMove = 3;     // the move field of an odd entry

    static std::uint32_t WordOf(const char symbols[3], std::int32_t move)
    {
        return std::uint32_t{static_cast<unsigned char>(symbols[0])}
            | std::uint32_t{static_cast<unsigned char>(symbols[1])} << 8
            | std::uint32_t{static_cast<unsigned char>(symbols[2])} << 16
            | static_cast<std::uint32_t>(move + 1) << kMoveShift;
    }

    // An entry from its word; `states` reads the side stack of states and
    // `odd` counts through the odd entries, down for a visit from the
    // newest, up for one from the oldest; three-byte symbols are unpacked
    // into `symbols`.
    template <bool NewestFirst>
    HistoryEntryView Decode(std::uint32_t word, PackedWords::Reader<NewestFirst>& states, std::size_t& odd,
                            char symbols[3]) const
    {
        HistoryEntryView e;
        const std::uint32_t stateField = word >> kStateShift;
        if (stateField == kStateAside)
            e.StateBefore = static_cast<std::int32_t>(states.Next());
        else
            e.StateBefore = static_cast<std::int32_t>(stateField);
        const std::uint32_t moveField = (word >> kMoveShift) & 3;
        if (moveField == kOddMove) {
            const auto& [text, move] = NewestFirst ? odd_[--odd] : odd_[odd++];
            e.Symbols = text;
            e.Move = move;
            return e;
        }
        for (std::size_t k = 0; k < 3; ++k)
            symbols[k] = static_cast<char>(word >> (8 * k));
        e.Symbols = std::string_view(symbols, 3);
        e.Move = static_cast<std::int32_t>(moveField) - 1;
        return e;
    }

    void ReleaseOdd() noexcept;
    // The rest of PushPacked for a state from 63 on, out of the step's way.
    __attribute__((noinline)) void PushAside(std::uint32_t word, std::uint32_t state);

    // A word is never 0xFFFFFFFF: an odd entry's word has no symbol bits.
    PackedWords words_{kMaxHistoryEntries, false};
    PackedWords states_;
    std::vector<std::pair<std::string, std::int32_t>> odd_;
    std::size_t oddBytes_ = 0; // counted in the budget for odd_
};

} // namespace corvendel
