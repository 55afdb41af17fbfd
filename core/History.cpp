#include "core/History.h"

#include "core/HistoryMemory.h"

#include <algorithm>
#include <cstring>

namespace corvendel {

namespace {

constexpr std::size_t kRecentWords = 2 * HistoryStack::kBlockEntries;
constexpr std::size_t kRecentBytes = kRecentWords * sizeof(std::uint32_t);
// A string longer than this holds memory of its own.
constexpr std::size_t kInlineText = 15;

std::size_t TextBytes(std::string_view text)
{
    return text.size() > kInlineText ? text.size() + 1 : 0;
}

} // namespace

HistoryStack::Packed::Packed(Packed&& other) noexcept
    : data(std::move(other.data)), count(other.count), distinct(other.distinct), bits(other.bits),
      bytes(std::exchange(other.bytes, 0))
{
}

HistoryStack::Packed& HistoryStack::Packed::operator=(Packed&& other) noexcept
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

HistoryStack::Packed::~Packed()
{
    historymemory::Give(bytes);
}

HistoryStack::Packed HistoryStack::Pack(const std::uint32_t* words, std::size_t n)
{
    // The dictionary, built by open addressing over a table four times as
    // large as it may grow. A free slot holds a word no entry has (plain
    // symbols with the odd entries' move), so a hit takes one comparison.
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
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t word = words[i];
        std::uint32_t h = (word * 0x9E3779B1u) >> (32 - kSlotBits);
        if (keys[h] == word) [[likely]] {
            codes[i] = slotCodes[h];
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
        codes[i] = slotCodes[h];
    }

    Packed p;
    p.count = static_cast<std::uint32_t>(n);
    p.distinct = plain ? 0 : static_cast<std::uint32_t>(distinct);
    p.bits = plain ? 32 : distinct <= 16 ? 4 : 8;
    const std::size_t codeBytes = plain ? n * 4 : p.bits == 4 ? (n + 1) / 2 : n;
    const std::size_t words32 = p.distinct + (codeBytes + 3) / 4;
    historymemory::Take(words32 * 4);
    try {
        p.data = std::make_unique_for_overwrite<std::uint32_t[]>(words32);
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

void HistoryStack::Unpack(const Packed& p, std::uint32_t* words)
{
    const std::uint32_t* dictionary = p.data.get();
    const auto* codes = reinterpret_cast<const std::uint8_t*>(dictionary + p.distinct);
    const std::size_t n = p.count;
    switch (p.bits) {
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

HistoryStack::HistoryStack(HistoryStack&& other) noexcept
    : recent_(std::move(other.recent_)), top_(std::exchange(other.top_, 0)),
      recentCapacity_(std::exchange(other.recentCapacity_, 0)), packed_(std::move(other.packed_)),
      packedEntries_(std::exchange(other.packedEntries_, 0)), states_(std::move(other.states_)),
      odd_(std::move(other.odd_)), oddBytes_(std::exchange(other.oddBytes_, 0))
{
    other.packed_.clear();
    other.odd_.clear();
}

HistoryStack& HistoryStack::operator=(HistoryStack&& other) noexcept
{
    if (this != &other) {
        Clear();
        recent_ = std::move(other.recent_);
        top_ = std::exchange(other.top_, 0);
        recentCapacity_ = std::exchange(other.recentCapacity_, 0);
        packed_ = std::move(other.packed_);
        packedEntries_ = std::exchange(other.packedEntries_, 0);
        states_ = std::move(other.states_);
        odd_ = std::move(other.odd_);
        oddBytes_ = std::exchange(other.oddBytes_, 0);
        other.packed_.clear();
        other.odd_.clear();
    }
    return *this;
}

HistoryStack::~HistoryStack()
{
    Clear();
}

void HistoryStack::MakeRoom()
{
    if (!recent_) {
        historymemory::Take(kRecentBytes);
        try {
            recent_ = std::make_unique_for_overwrite<std::uint32_t[]>(kRecentWords);
        } catch (...) {
            historymemory::Give(kRecentBytes);
            throw;
        }
        recentCapacity_ = kRecentWords;
        return;
    }
    // The buffer is full: its older block is packed, the newer one moves
    // down. Unpacking happens only once the buffer is empty again, so steps
    // to and fro never pack and unpack the same block over and over.
    auto p = std::make_shared<Packed>(Pack(recent_.get(), kBlockEntries));
    if (packed_.size() == packed_.capacity())
        packed_.reserve(std::max<std::size_t>(64, 2 * packed_.capacity()));
    packed_.push_back(std::move(p));
    packedEntries_ += kBlockEntries;
    std::memmove(recent_.get(), recent_.get() + kBlockEntries, (top_ - kBlockEntries) * sizeof(std::uint32_t));
    top_ -= kBlockEntries;
}

void HistoryStack::Push(std::int32_t stateBefore, std::string_view symbols, std::int32_t move)
{
    if (symbols.size() == 3 && move >= -1 && move <= 1) {
        PushPacked(stateBefore, symbols.data(), move);
        return;
    }
    // Every allocation comes before the first change, so a failing one
    // leaves the History as it was.
    if (top_ == recentCapacity_)
        MakeRoom();
    const std::size_t text = TextBytes(symbols);
    std::size_t grown = 0;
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
    const auto state = static_cast<std::uint32_t>(stateBefore);
    if (state < kStateAside) {
        recent_[top_++] = kOddMove << kMoveShift | state << kStateShift;
        return;
    }
    try {
        states_.Push(stateBefore);
    } catch (...) {
        const std::size_t bytes = TextBytes(odd_.back().first);
        odd_.pop_back();
        oddBytes_ -= bytes;
        historymemory::Give(bytes);
        throw;
    }
    recent_[top_++] = kOddMove << kMoveShift | kStateAside << kStateShift;
}

HistoryEntry HistoryStack::Top() const
{
    std::size_t state = states_.Size();
    std::size_t odd = odd_.size();
    char symbols[3];
    const std::uint32_t word = top_ > 0 ? recent_[top_ - 1] : packed_.back()->Word(packed_.back()->count - 1);
    const HistoryEntryView e = Decode<true>(word, state, odd, symbols, states_, odd_);
    return HistoryEntry{e.StateBefore, std::string(e.Symbols), e.Move};
}

void HistoryStack::Pop()
{
    if (Empty())
        return;
    if (top_ == 0) {
        // The buffer (allocated with the first push) takes the newest block.
        Unpack(*packed_.back(), recent_.get());
        top_ = packed_.back()->count;
        packedEntries_ -= top_;
        packed_.pop_back();
    }
    const std::uint32_t word = recent_[--top_];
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
    historymemory::Give(oddBytes_);
    oddBytes_ = 0;
}

void HistoryStack::Clear()
{
    if (recent_)
        historymemory::Give(kRecentBytes);
    recent_.reset();
    top_ = recentCapacity_ = 0;
    packed_.clear();
    packed_.shrink_to_fit();
    packedEntries_ = 0;
    states_.Clear();
    ReleaseOdd();
}

void HistoryStack::TurnRound(Packed& p)
{
    std::uint32_t* const data = p.data.get() + p.distinct;
    auto* const codes = reinterpret_cast<std::uint8_t*>(data);
    switch (p.bits) {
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

void HistoryStack::Reverse()
{
    // The packed blocks turn round in place and swap ends; the newest
    // words, turned round, are packed into the oldest blocks.
    PackedBlocks turned;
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
    // Read from a file into a fresh machine, the blocks are shared with no
    // snapshot yet: they may change in place.
    for (std::size_t b = packed_.size(); b-- > 0;) {
        TurnRound(*packed_[b]);
        turned.push_back(std::move(packed_[b]));
    }
    packedEntries_ += top_;
    top_ = 0;
    packed_ = std::move(turned);
    states_.Reverse();
    std::reverse(odd_.begin(), odd_.end());
}

std::size_t HistoryStack::BytesHeld() const
{
    std::size_t bytes = (recent_ ? kRecentBytes : 0) + packed_.capacity() * sizeof(packed_[0])
        + packed_.size() * sizeof(Packed) + states_.BytesHeld() + oddBytes_;
    for (const auto& p : packed_)
        bytes += p->bytes;
    return bytes;
}

std::size_t HistoryStack::BytesUsed() const
{
    std::size_t bytes = top_ * sizeof(std::uint32_t) + states_.Size() * sizeof(std::int32_t) + oddBytes_;
    for (const auto& p : packed_)
        bytes += p->bytes;
    return bytes;
}

HistoryStack::Snapshot HistoryStack::TakeSnapshot() const
{
    Snapshot s;
    s.packed_.assign(packed_.begin(), packed_.end());
    s.packedEntries_ = packedEntries_;
    s.recent_.assign(recent_.get(), recent_.get() + top_);
    s.states_.reserve(states_.Size());
    for (std::size_t i = 0; i < states_.Size(); ++i)
        s.states_.push_back(states_[i]);
    s.odd_ = odd_;
    return s;
}

std::size_t HistoryStack::Snapshot::BytesOwned() const
{
    std::size_t bytes = packed_.capacity() * sizeof(packed_[0]) + recent_.capacity() * sizeof(std::uint32_t)
        + states_.capacity() * sizeof(std::int32_t);
    for (const auto& [text, move] : odd_)
        bytes += sizeof(text) + sizeof(move) + text.capacity();
    return bytes;
}

} // namespace corvendel
