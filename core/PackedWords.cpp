#include "core/PackedWords.h"

#include <algorithm>
#include <cstring>

namespace corvendel {

namespace {

constexpr std::size_t kRecentWords = 2 * PackedWords::kBlockEntries;
constexpr std::size_t kRecentBytes = kRecentWords * sizeof(std::uint32_t);

} // namespace

PackedWords::Packed::Packed(Packed&& other) noexcept
    : data(std::move(other.data)), count(other.count), distinct(other.distinct), bits(other.bits),
      bytes(std::exchange(other.bytes, 0))
{
}

PackedWords::Packed& PackedWords::Packed::operator=(Packed&& other) noexcept
{
    if (this != &other) {
        historymemory::Give(bytes);
        data = std::move(other.data);
        count = other.count;
        distinct = other.distinct;
        bits = other.bits;
        bytes = std::exchange(other.bytes, 0);
    }
    return *this;
}

PackedWords::Packed::~Packed()
{
    historymemory::Give(bytes);
}

template <bool AnyWord>
PackedWords::Packed PackedWords::PackWords(ChunkArena& arena, const std::uint32_t* words, std::size_t n)
{
    // The dictionary, built by open addressing over a table four times as
    // large as it may grow. A free slot holds the word kFree, so a hit takes
    // one comparison; that word itself (a state of -1 on the side stack),
    // where it may come, keeps its code apart.
    constexpr std::size_t kMaxDistinct = 256;
    constexpr unsigned kSlotBits = 10;
    constexpr std::uint32_t kMask = (1u << kSlotBits) - 1;
    constexpr std::uint32_t kFree = 0xFFFFFFFFu;
    std::uint32_t keys[1u << kSlotBits];
    std::uint8_t slotCodes[1u << kSlotBits];
    std::fill(std::begin(keys), std::end(keys), kFree);
    std::uint32_t dictionary[kMaxDistinct];
    std::uint8_t codes[kBlockEntries];
    std::size_t distinct = 0;
    bool plain = false;
    int freeWordCode = -1;
    // A run's sweeps repeat one word many times in a row: the last word
    // and its code answer those without the table.
    // The first word always misses it.
    std::uint32_t lastWord = n > 0 ? ~words[0] : 0;
    std::uint8_t lastCode = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t word = words[i];
        if (word == lastWord) {
            codes[i] = lastCode;
            continue;
        }
        if (AnyWord && word == kFree) [[unlikely]] {
            if (freeWordCode < 0) {
                if (distinct == kMaxDistinct) {
                    plain = true;
                    break;
                }
                freeWordCode = static_cast<int>(distinct);
                dictionary[distinct++] = word;
            }
            codes[i] = lastCode = static_cast<std::uint8_t>(freeWordCode);
            lastWord = word;
            continue;
        }
        std::uint32_t h = (word * 0x9E3779B1u) >> (32 - kSlotBits);
        if (keys[h] == word) [[likely]] {
            codes[i] = lastCode = slotCodes[h];
            lastWord = word;
            continue;
        }
        while (keys[h] != kFree && keys[h] != word)
            h = (h + 1) & kMask;
        if (keys[h] == kFree) {
            if (distinct == kMaxDistinct) {
                plain = true;
                break;
            }
            keys[h] = word;
            slotCodes[h] = static_cast<std::uint8_t>(distinct);
            dictionary[distinct++] = word;
        }
        codes[i] = lastCode = slotCodes[h];
        lastWord = word;
    }

    Packed p;
    p.count = static_cast<std::uint32_t>(n);
    p.distinct = plain ? 0 : static_cast<std::uint32_t>(distinct);
    p.bits = plain ? 32 : distinct == 1 ? 0 : distinct <= 16 ? 4 : 8;
    const std::size_t codeBytes = plain ? n * 4 : p.bits == 0 ? 0 : p.bits == 4 ? (n + 1) / 2 : n;
    const std::size_t words32 = p.distinct + (codeBytes + 3) / 4;
    historymemory::Take(words32 * 4);
    try {
        p.data = std::unique_ptr<std::uint32_t[], ChunkFree>(static_cast<std::uint32_t*>(arena.Allocate(words32 * 4)),
                                                             ChunkFree{words32 * 4});
    } catch (...) {
        historymemory::Give(words32 * 4);
        throw;
    }
    p.bytes = words32 * 4;
    if (plain) {
        std::memcpy(p.data.get(), words, n * 4);
        return p;
    }
    std::memcpy(p.data.get(), dictionary, distinct * 4);
    auto* out = reinterpret_cast<std::uint8_t*>(p.data.get() + distinct);
    if (p.bits == 0)
        return p;
    if (p.bits == 8) {
        std::memcpy(out, codes, n);
        return p;
    }
    for (std::size_t i = 0; i + 1 < n; i += 2)
        out[i / 2] = static_cast<std::uint8_t>(codes[i] | codes[i + 1] << 4);
    if (n % 2 == 1)
        out[n / 2] = codes[n - 1];
    return p;
}

void PackedWords::Unpack(const Packed& p, std::uint32_t* words)
{
    const std::uint32_t* dictionary = p.data.get();
    const auto* codes = reinterpret_cast<const std::uint8_t*>(dictionary + p.distinct);
    const std::size_t n = p.count;
    switch (p.bits) {
    case 0:
        std::fill(words, words + n, dictionary[0]);
        return;
    case 32:
        std::memcpy(words, dictionary, n * 4);
        return;
    case 8:
        for (std::size_t i = 0; i < n; ++i)
            words[i] = dictionary[codes[i]];
        return;
    default:
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            words[i] = dictionary[codes[i / 2] & 15];
            words[i + 1] = dictionary[codes[i / 2] >> 4];
        }
        if (n % 2 == 1)
            words[n - 1] = dictionary[codes[n / 2] & 15];
    }
}

PackedWords::PackedWords(PackedWords&& other) noexcept
    : arena_(std::move(other.arena_)), recent_(std::move(other.recent_)), top_(std::exchange(other.top_, 0)),
      recentCapacity_(std::exchange(other.recentCapacity_, 0)), mostEntries_(other.mostEntries_),
      anyWord_(other.anyWord_), packed_(std::move(other.packed_)), packedEntries_(std::exchange(other.packedEntries_, 0))
{
    other.packed_.clear();
}

PackedWords& PackedWords::operator=(PackedWords&& other) noexcept
{
    if (this != &other) {
        Clear();
        arena_ = std::move(other.arena_);
        recent_ = std::move(other.recent_);
        top_ = std::exchange(other.top_, 0);
        recentCapacity_ = std::exchange(other.recentCapacity_, 0);
        mostEntries_ = other.mostEntries_;
        anyWord_ = other.anyWord_;
        packed_ = std::move(other.packed_);
        packedEntries_ = std::exchange(other.packedEntries_, 0);
        other.packed_.clear();
    }
    return *this;
}

PackedWords::~PackedWords()
{
    Clear();
}

void PackedWords::MakeRoom()
{
    if (!recent_) {
        historymemory::Take(kRecentBytes);
        try {
            recent_ = std::unique_ptr<std::uint32_t[], ChunkFree>(
                static_cast<std::uint32_t*>(arena_.Allocate(kRecentBytes)), ChunkFree{kRecentBytes});
        } catch (...) {
            historymemory::Give(kRecentBytes);
            throw;
        }
        SetRoom();
        if (top_ < recentCapacity_)
            return;
    }
    if (Size() >= mostEntries_)
        throw HistoryTooLong();
    // The buffer is full: its older block is packed, the newer one moves
    // down. Unpacking happens only once the buffer is empty again, so steps
    // to and fro never pack and unpack the same block over and over.
    AddPacked(Pack(recent_.get(), kBlockEntries));
    std::memmove(recent_.get(), recent_.get() + kBlockEntries, (top_ - kBlockEntries) * sizeof(std::uint32_t));
    top_ -= kBlockEntries;
    SetRoom();
}

void PackedWords::AddPacked(Packed p)
{
    if (packed_.size() == packed_.capacity())
        packed_.reserve(std::max<std::size_t>(64, 2 * packed_.capacity()));
    packedEntries_ += p.count;
    packed_.push_back(std::make_shared<Packed>(std::move(p)));
}

void PackedWords::SetRoom() noexcept
{
    // The push that finds the buffer at its room calls MakeRoom, which
    // refuses it at the most words: the common push tests nothing more.
    // The room is never below the words the buffer holds, which a push
    // tests for equality.
    const std::size_t left = mostEntries_ > packedEntries_ ? mostEntries_ - packedEntries_ : 0;
    recentCapacity_ = recent_ ? std::max(top_, std::min(kRecentWords, left)) : 0;
}

void PackedWords::PushRepeated(std::uint32_t word, std::size_t count)
{
    while (count > 0) {
        // Whole blocks go straight to their packed form, once the buffer
        // holds none, or one block whose place is before them.
        if (recent_ && count >= kBlockEntries && Size() + kBlockEntries <= mostEntries_) {
            if (top_ == kBlockEntries) {
                AddPacked(Pack(recent_.get(), kBlockEntries));
                top_ = 0;
                SetRoom();
            }
            if (top_ == 0) {
                Packed p = Pack(&word, 1);
                p.count = kBlockEntries;
                AddPacked(std::move(p));
                SetRoom();
                count -= kBlockEntries;
                continue;
            }
        }
        Push(word);
        --count;
    }
}

void PackedWords::Pop()
{
    if (Empty())
        return;
    if (top_ == 0) {
        // The buffer (allocated with the first push) takes the newest block.
        Unpack(*packed_.back(), recent_.get());
        top_ = packed_.back()->count;
        packedEntries_ -= top_;
        packed_.pop_back();
        SetRoom();
    }
    --top_;
}

void PackedWords::Clear() noexcept
{
    if (recent_)
        historymemory::Give(kRecentBytes);
    recent_.reset();
    top_ = recentCapacity_ = 0;
    packed_.clear();
    packed_.shrink_to_fit();
    packedEntries_ = 0;
    arena_.Release();
}

void PackedWords::TurnRound(Packed& p)
{
    std::uint32_t* const data = p.data.get() + p.distinct;
    auto* const codes = reinterpret_cast<std::uint8_t*>(data);
    switch (p.bits) {
    case 0:
        return;
    case 32:
        std::reverse(data, data + p.count);
        return;
    case 8:
        std::reverse(codes, codes + p.count);
        return;
    default: {
        if (p.count % 2 == 0) {
            // Two codes a byte: the bytes swap ends, the codes in each swap.
            const std::size_t n = p.count / 2;
            std::reverse(codes, codes + n);
            for (std::size_t i = 0; i < n; ++i)
                codes[i] = static_cast<std::uint8_t>(codes[i] >> 4 | codes[i] << 4);
            return;
        }
        std::uint8_t turned[kBlockEntries];
        for (std::size_t i = 0; i < p.count; ++i)
            turned[p.count - 1 - i] = (codes[i >> 1] >> ((i & 1) * 4)) & 15;
        for (std::size_t i = 0; i + 1 < p.count; i += 2)
            codes[i / 2] = static_cast<std::uint8_t>(turned[i] | turned[i + 1] << 4);
        if (p.count % 2 == 1)
            codes[p.count / 2] = turned[p.count - 1];
    }
    }
}

void PackedWords::Reverse()
{
    // The packed blocks turn round in place and swap ends; the newest
    // words, turned round, are packed into the oldest blocks.
    decltype(packed_) turned;
    try {
        turned.reserve(packed_.size() + 2);
        auto buffer = std::make_unique_for_overwrite<std::uint32_t[]>(kBlockEntries);
        for (std::size_t end = top_; end > 0;) {
            const std::size_t n = std::min(end, kBlockEntries);
            std::reverse_copy(recent_.get() + end - n, recent_.get() + end, buffer.get());
            turned.push_back(std::make_shared<Packed>(Pack(buffer.get(), n)));
            end -= n;
        }
    } catch (...) {
        Clear();
        throw;
    }
    for (std::size_t b = packed_.size(); b-- > 0;) {
        TurnRound(*packed_[b]);
        turned.push_back(std::move(packed_[b]));
    }
    packedEntries_ += top_;
    top_ = 0;
    packed_ = std::move(turned);
    SetRoom();
}

std::size_t PackedWords::BytesHeld() const
{
    std::size_t bytes =
        (recent_ ? kRecentBytes : 0) + packed_.capacity() * sizeof(packed_[0]) + packed_.size() * sizeof(Packed);
    for (const auto& p : packed_)
        bytes += p->bytes;
    return bytes;
}

std::size_t PackedWords::BytesUsed() const
{
    std::size_t bytes = top_ * sizeof(std::uint32_t);
    for (const auto& p : packed_)
        bytes += p->bytes;
    return bytes;
}

PackedWords PackedWords::Share() const
{
    PackedWords shared(mostEntries_, anyWord_);
    shared.packed_ = packed_;
    shared.packedEntries_ = packedEntries_;
    if (top_ > 0) {
        shared.MakeRoom();
        std::copy(recent_.get(), recent_.get() + top_, shared.recent_.get());
        shared.top_ = top_;
    }
    return shared;
}

} // namespace corvendel
