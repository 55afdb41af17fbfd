#pragma once

#include "core/ChunkArena.h"
#include "core/HistoryMemory.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace corvendel {

// The most entries a History holds: the count a Machine file can store.
inline constexpr std::size_t kMaxHistoryEntries = 2147483647;

// Raised by a push onto a History that holds its most entries: a kind of
// HistoryFull, so a run ends on it in the same way, with its own message.
class HistoryTooLong : public HistoryFull {
public:
    const char* what() const noexcept override { return "The History holds the most entries a Machine file can hold"; }
};

// A stack of 32-bit words that takes little memory when its words repeat,
// as the words of one run do. The newest words stay as they are, in a
// buffer of two blocks. Once it is full, the older block of it is packed: a
// block names each word by a 4-bit code into a dictionary of up to 16
// words, or an 8-bit code into one of up to 256, and keeps the plain words
// only when it has more distinct ones; a block of one word over and over
// keeps just that word. Popping into an empty buffer unpacks the newest
// packed block into it. The blocks and the buffer live in chunks of their
// own (ChunkArena), which go back to the system as soon as they are empty,
// whichever stack or thread frees their last block.
// All memory is counted against the budget of the runs (HistoryMemory.h):
// a push that would pass it raises HistoryFull and changes nothing.
class PackedWords {
    struct Packed;

public:
    static constexpr std::size_t kBlockEntries = std::size_t{1} << 14;

    // `most` words at the most; `anyWord` false promises that the word
    // 0xFFFFFFFF is never pushed, which spares packing a test a word.
    explicit PackedWords(std::size_t most = std::numeric_limits<std::size_t>::max(), bool anyWord = true)
        : mostEntries_(most), anyWord_(anyWord)
    {
    }
    PackedWords(PackedWords&& other) noexcept;
    PackedWords& operator=(PackedWords&& other) noexcept;
    ~PackedWords();

    std::size_t Size() const { return packedEntries_ + top_; }
    bool Empty() const { return Size() == 0; }
    // The most words a push may bring the stack to; a push past it raises
    // HistoryTooLong.
    void SetMost(std::size_t most) noexcept
    {
        mostEntries_ = most;
        SetRoom();
    }

    // Room for one more word, so that the PushInRoom after it cannot fail.
    void MakeRoomForOne()
    {
        if (top_ == recentCapacity_)
            MakeRoom();
    }
    void PushInRoom(std::uint32_t word) { recent_[top_++] = word; }
    // The room left in the buffer, for a caller that writes words straight
    // into it and then says how many it wrote.
    std::uint32_t* Room() { return recent_.get() + top_; }
    std::size_t RoomLeft() const { return recentCapacity_ - top_; }
    void Wrote(std::size_t count) { top_ += count; }
    void Push(std::uint32_t word)
    {
        MakeRoomForOne();
        PushInRoom(word);
    }
    // Pushes `count` copies of the word: whole blocks of it cost a word each.
    void PushRepeated(std::uint32_t word, std::size_t count);

    std::uint32_t Top() const { return top_ > 0 ? recent_[top_ - 1] : packed_.back()->Word(packed_.back()->count - 1); }
    void Pop();
    void Clear() noexcept;
    // Turns the stack upside down. Should memory run out on the way, the
    // stack is left empty and the error raised. No stack may share its
    // blocks then (a file's History is turned before anything reads it).
    void Reverse();
    // A stack of the same words for another thread to read while this one
    // goes on: it shares the packed blocks, which never change once packed,
    // and copies the newest words alone (two blocks at the most).
    PackedWords Share() const;

    // Visits every word from the newest to the oldest, or the other way.
    template <class Visit> void ForEachNewestFirst(Visit visit) const
    {
        for (std::size_t i = top_; i-- > 0;)
            visit(recent_[i]);
        // A block at a time, unpacked into a buffer of the visit's own.
        std::unique_ptr<std::uint32_t[]> words;
        for (std::size_t b = packed_.size(); b-- > 0;) {
            const Packed& p = *packed_[b];
            if (!words)
                words = std::make_unique_for_overwrite<std::uint32_t[]>(kBlockEntries);
            Unpack(p, words.get());
            for (std::size_t i = p.count; i-- > 0;)
                visit(words[i]);
        }
    }
    template <class Visit> void ForEachOldestFirst(Visit visit) const
    {
        std::unique_ptr<std::uint32_t[]> words;
        for (const auto& p : packed_) {
            if (!words)
                words = std::make_unique_for_overwrite<std::uint32_t[]>(kBlockEntries);
            Unpack(*p, words.get());
            for (std::size_t i = 0; i < p->count; ++i)
                visit(words[i]);
        }
        for (std::size_t i = 0; i < top_; ++i)
            visit(recent_[i]);
    }

    // Reads the words one by one, from the newest or from the oldest, a
    // packed block at a time; for a visit of another stack that keeps in
    // step with this one. The stack must not change while it reads.
    template <bool NewestFirst> class Reader {
    public:
        explicit Reader(const PackedWords& stack) : stack_(stack)
        {
            block_ = NewestFirst ? stack.packed_.size() : 0;
            if (NewestFirst) {
                words_ = stack.recent_.get();
                at_ = stack.top_;
            }
        }
        std::uint32_t Next()
        {
            if (NewestFirst) {
                if (at_ == 0)
                    Load(*stack_.packed_[--block_]);
                return words_[--at_];
            }
            if (at_ == end_) {
                if (block_ < stack_.packed_.size()) {
                    Load(*stack_.packed_[block_++]);
                } else {
                    words_ = stack_.recent_.get();
                    at_ = 0;
                    end_ = stack_.top_;
                }
            }
            return words_[at_++];
        }

    private:
        void Load(const Packed& p)
        {
            if (!buffer_)
                buffer_ = std::make_unique_for_overwrite<std::uint32_t[]>(kBlockEntries);
            Unpack(p, buffer_.get());
            words_ = buffer_.get();
            at_ = NewestFirst ? p.count : 0;
            end_ = p.count;
        }
        const PackedWords& stack_;
        std::size_t block_ = 0;
        const std::uint32_t* words_ = nullptr;
        std::size_t at_ = 0;
        std::size_t end_ = 0;
        std::unique_ptr<std::uint32_t[]> buffer_;
    };

    // Memory held, and what the words themselves take of it.
    std::size_t BytesHeld() const;
    std::size_t BytesUsed() const;

private:
    // A block of words in its packed form: the dictionary, then the codes.
    // Its memory is counted in the budget while it lives.
    struct Packed {
        std::unique_ptr<std::uint32_t[], ChunkFree> data;
        std::uint32_t count = 0;    // words
        std::uint32_t distinct = 0; // dictionary words; 0 when data holds the plain words
        std::uint32_t bits = 32;    // 0 for one word throughout, 4, 8, or 32 for plain words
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
            case 0:
                return dictionary[0];
            case 4:
                return dictionary[(codes[i >> 1] >> ((i & 1) * 4)) & 15];
            case 8:
                return dictionary[codes[i]];
            default:
                return dictionary[i];
            }
        }
    };

    Packed Pack(const std::uint32_t* words, std::size_t n)
    {
        return anyWord_ ? PackWords<true>(arena_, words, n) : PackWords<false>(arena_, words, n);
    }
    template <bool AnyWord> static Packed PackWords(ChunkArena& arena, const std::uint32_t* words, std::size_t n);
    static void Unpack(const Packed& p, std::uint32_t* words);
    // Reverses the order of the block's words in place.
    static void TurnRound(Packed& p);
    // Room for one more word in the buffer: allocates it, or packs its
    // older block. Raises HistoryFull or bad_alloc having changed nothing,
    // HistoryTooLong when the stack holds its most words.
    void MakeRoom();
    // The buffer's room: both its blocks, or up to the most words.
    void SetRoom() noexcept;
    void AddPacked(Packed p);

    // Declared first, so that it outlives the blocks it holds.
    ChunkArena arena_;
    std::unique_ptr<std::uint32_t[], ChunkFree> recent_;
    std::size_t top_ = 0;
    std::size_t recentCapacity_ = 0; // words the buffer may take before MakeRoom
    std::size_t mostEntries_;
    bool anyWord_;
    // Oldest first; shared with the stacks Share made.
    std::vector<std::shared_ptr<Packed>, historymemory::CountedAllocator<std::shared_ptr<Packed>>> packed_;
    std::size_t packedEntries_ = 0;
};

} // namespace corvendel
