#pragma once

#include "core/BlockStack.h"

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

// The History: an unbounded stack of steps, newest on top.
//
// Each entry is first one 32-bit word: the three symbol bytes, the move and,
// for the states 0 to 62 that nearly every machine keeps to, the state
// before the step. A larger or negative state goes to a side stack of 32-bit
// numbers. An entry whose Symbols are not three bytes long or whose Move is
// not -1, 0 or +1, which only a file can bring in, keeps its exact values on
// a third stack. The side stacks push and pop in step with the words, so the
// order is that of a single stack.
//
// The newest words stay as they are, in a buffer of two blocks. Once it is
// full, the older block of it is packed: the words of one run take few
// distinct values, so a block names each word by a 4-bit code into a
// dictionary of up to 16 words, or an 8-bit code into one of up to 256, and
// keeps the plain words only when it has more distinct ones. Popping into
// an empty buffer unpacks the newest packed block into it. All memory is
// counted against the process's History budget (HistoryMemory.h): a push
// that would pass it raises HistoryFull and changes nothing.
class HistoryStack {
public:
    HistoryStack() = default;
    HistoryStack(HistoryStack&& other) noexcept;
    HistoryStack& operator=(HistoryStack&& other) noexcept;
    ~HistoryStack();

    std::size_t Size() const { return packedEntries_ + top_; }
    bool Empty() const { return Size() == 0; }

    void Push(std::int32_t stateBefore, std::string_view symbols, std::int32_t move);
    // The common case of a step: three one-byte symbols, a move of -1, 0, +1.
    void PushPacked(std::int32_t stateBefore, const char symbols[3], std::int32_t move)
    {
        const std::uint32_t word = std::uint32_t{static_cast<unsigned char>(symbols[0])}
            | std::uint32_t{static_cast<unsigned char>(symbols[1])} << 8
            | std::uint32_t{static_cast<unsigned char>(symbols[2])} << 16
            | static_cast<std::uint32_t>(move + 1) << kMoveShift;
        if (top_ == recentCapacity_)
            MakeRoom();
        const auto state = static_cast<std::uint32_t>(stateBefore);
        if (state < kStateAside) {
            recent_[top_++] = word | state << kStateShift;
            return;
        }
        states_.Push(stateBefore);
        recent_[top_++] = word | kStateAside << kStateShift;
    }

    HistoryEntry Top() const;
    void Pop();
    void Clear();
    // Turns the stack upside down: a reader that pushes the file's lines,
    // newest first, calls this once at the end. Should memory run out on
    // the way, the History is left empty and the error raised.
    void Reverse();

    // Visits every entry from the newest to the oldest, as a file stores them.
    template <class Visit> void ForEachNewestFirst(Visit visit) const
    {
        VisitNewestFirst(recent_.get(), top_, packed_, states_, odd_, visit);
    }
    // Visits every entry from the oldest to the newest, the order of the steps.
    template <class Visit> void ForEachOldestFirst(Visit visit) const
    {
        std::size_t state = 0;
        std::size_t odd = 0;
        char symbols[3];
        std::unique_ptr<std::uint32_t[]> words;
        for (const auto& p : packed_) {
            if (!words)
                words = std::make_unique_for_overwrite<std::uint32_t[]>(kBlockEntries);
            Unpack(*p, words.get());
            for (std::size_t i = 0; i < p->count; ++i)
                visit(static_cast<const HistoryEntryView&>(
                    Decode<false>(words[i], state, odd, symbols, states_, odd_)));
        }
        for (std::size_t i = 0; i < top_; ++i)
            visit(static_cast<const HistoryEntryView&>(Decode<false>(recent_[i], state, odd, symbols, states_, odd_)));
    }

    class Snapshot;
    // The History as it stands, for a thread of its own to read while this
    // one goes on changing: it shares the packed blocks, which never change
    // once packed, and copies only the newest words (two blocks at the most)
    // and the side stacks, so it costs a few block pointers per 16,384 steps.
    Snapshot TakeSnapshot() const;

    // Memory held by the entries, side stacks included.
    std::size_t BytesHeld() const;
    // What the entries themselves take of it, without the unused rest of
    // the blocks: the History's size as a user reads it.
    std::size_t BytesUsed() const;

    // Entries in one block.
    static constexpr std::size_t kBlockEntries = std::size_t{1} << 14;

private:
    static constexpr unsigned kMoveShift = 24;
    static constexpr unsigned kStateShift = 26;
    static constexpr std::uint32_t kOddMove = 3;     // the move field of an odd entry
    static constexpr std::uint32_t kStateAside = 63; // the state field of a state on the side stack

    // A block of words in its packed form: the dictionary, then the codes.
    // Its memory is counted in the History budget while it lives.
    struct Packed {
        std::unique_ptr<std::uint32_t[]> data;
        std::uint32_t count = 0;    // entries
        std::uint32_t distinct = 0; // dictionary words; 0 when data holds the plain words
        std::uint32_t bits = 32;    // 4, 8, or 32 for plain words
        std::size_t bytes = 0;

        Packed() = default;
        Packed(Packed&& other) noexcept;
        Packed& operator=(Packed&& other) noexcept;
        ~Packed();

        std::uint32_t Word(std::size_t i) const
        {
            const std::uint32_t* dictionary = data.get();
            const auto* codes = reinterpret_cast<const std::uint8_t*>(dictionary + distinct);
            switch (bits) {
            case 4:
                return dictionary[(codes[i >> 1] >> ((i & 1) * 4)) & 15];
            case 8:
                return dictionary[codes[i]];
            default:
                return dictionary[i];
            }
        }
    };

    using OddEntries = std::vector<std::pair<std::string, std::int32_t>>;
    using PackedBlocks = std::vector<std::shared_ptr<Packed>>;

    // An entry from its word; `state` and `odd` count through the side
    // stacks, down for a visit from the newest, up for one from the oldest;
    // three-byte symbols are unpacked into `symbols`.
    template <bool NewestFirst, class States>
    static HistoryEntryView Decode(std::uint32_t word, std::size_t& state, std::size_t& odd, char symbols[3],
                                   const States& states, const OddEntries& odds)
    {
        HistoryEntryView e;
        const std::uint32_t stateField = word >> kStateShift;
        if (stateField == kStateAside)
            e.StateBefore = NewestFirst ? states[--state] : states[state++];
        else
            e.StateBefore = static_cast<std::int32_t>(stateField);
        const std::uint32_t moveField = (word >> kMoveShift) & 3;
        if (moveField == kOddMove) {
            const auto& [text, move] = NewestFirst ? odds[--odd] : odds[odd++];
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

    // The newest words, then the packed blocks from the newest; shared by
    // the History and its snapshots.
    template <class Blocks, class States, class Visit>
    static void VisitNewestFirst(const std::uint32_t* recent, std::size_t top, const Blocks& packed,
                                 const States& states, const OddEntries& odds, Visit& visit)
    {
        std::size_t state = states.size();
        std::size_t odd = odds.size();
        char symbols[3];
        for (std::size_t i = top; i-- > 0;)
            visit(static_cast<const HistoryEntryView&>(
                Decode<true>(recent[i], state, odd, symbols, states, odds)));
        // A block at a time, unpacked into a buffer of the visit's own.
        std::unique_ptr<std::uint32_t[]> words;
        for (std::size_t b = packed.size(); b-- > 0;) {
            const Packed& p = *packed[b];
            if (!words)
                words = std::make_unique_for_overwrite<std::uint32_t[]>(kBlockEntries);
            Unpack(p, words.get());
            for (std::size_t i = p.count; i-- > 0;)
                visit(static_cast<const HistoryEntryView&>(
                    Decode<true>(words[i], state, odd, symbols, states, odds)));
        }
    }

    static Packed Pack(const std::uint32_t* words, std::size_t n);
    static void Unpack(const Packed& p, std::uint32_t* words);
    // Reverses the order of the block's entries in place.
    static void TurnRound(Packed& p);
    // Room for one more word in the buffer: allocates it, or packs its
    // older block. Raises HistoryFull or bad_alloc having changed nothing.
    void MakeRoom();
    void ReleaseOdd() noexcept;

    std::unique_ptr<std::uint32_t[]> recent_;
    std::size_t top_ = 0;
    std::size_t recentCapacity_ = 0;
    PackedBlocks packed_; // oldest first; a snapshot may share them
    std::size_t packedEntries_ = 0;
    BlockStack<std::int32_t> states_;
    OddEntries odd_;
    std::size_t oddBytes_ = 0; // counted in the budget for odd_
};

// The History as it stood when taken: read by one thread while the History
// goes on in another. Entries are visited as the History visits them.
class HistoryStack::Snapshot {
public:
    Snapshot() = default;

    std::size_t Size() const { return packedEntries_ + recent_.size(); }
    template <class Visit> void ForEachNewestFirst(Visit visit) const
    {
        VisitNewestFirst(recent_.data(), recent_.size(), packed_, states_, odd_, visit);
    }
    // The memory the snapshot holds of its own, beside the shared blocks.
    std::size_t BytesOwned() const;
    // The packed blocks it shares with the History.
    std::size_t SharedBlocks() const { return packed_.size(); }

private:
    friend class HistoryStack;
    std::vector<std::shared_ptr<const Packed>> packed_;
    std::size_t packedEntries_ = 0;
    std::vector<std::uint32_t> recent_;
    std::vector<std::int32_t> states_;
    OddEntries odd_;
};

} // namespace corvendel
