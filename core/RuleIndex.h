#pragma once

#include "core/RuleTable.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvendel {

// A parsed form of the Rule table for the fast step over one-byte cells,
// rebuilt whenever the table's version changes. It finds exactly the Rule
// that a scan of the texts in table order would find: the scan stops at the
// first Rule that fails when reached (no fields, or a State that is no
// number), so only the Rules before it are candidates, grouped by their State
// number. Whatever it cannot settle, the engine's full scan decides, errors
// included.
class RuleIndex {
public:
    // What applying the matching Rule does, parsed once.
    struct Action {
        std::int32_t newState;
        std::int8_t move;
        std::uint8_t flags;
        // Bit k set: write outChar[k] into Track k. A "#" of the Output writes
        // back the byte just read, which leaves the cell as it is; in the
        // cache, whose slot is for one triple, outChar[k] is that byte then.
        std::uint8_t writes;
        char outChar[3];
        // outChar packed as a triple is, the bytes not written 0 (in the
        // cache, the bytes kept): what a loop watch needs of the step, in the
        // room the others leave.
        std::uint32_t outPacked;
        // In the cache, for a State below HistoryStack::kStateAside: the
        // History's word of the step, which is the same for every step the
        // slot answers.
        std::uint32_t word;
    };
    // The bytes of a packed triple that a step keeps, by its `writes`.
    static constexpr std::uint32_t kKeptBytes[8] = {0xFFFFFF, 0xFFFF00, 0xFF00FF, 0xFF0000,
                                                    0x00FFFF, 0x00FF00, 0x0000FF, 0x000000};
    static constexpr std::uint8_t kHalts = 1;
    // No candidate matches, or applying it is sure to fail: the full scan decides.
    static constexpr std::uint8_t kFullScan = 2;

    void Rebuild(const RuleTable& rules);
    std::uint64_t Version() const { return version_; }
    bool Built() const { return built_; }

    // The action for a State and a triple of three one-byte cells packed as
    // bytes 0..2. Answers are remembered in a small direct-mapped cache that
    // holds the action itself, so a run neither branches on which of a
    // State's Rules applies nor follows a pointer to it.
    const Action& Match(std::int32_t state, std::uint32_t packed)
    {
        const std::uint64_t key = (std::uint64_t{static_cast<std::uint32_t>(state)} << 32) | packed | kValidKey;
        Slot& slot = cache_[(key * 0x9E3779B97F4A7C15ull) >> (64 - kCacheBits)];
        if (slot.key != key)
            Fill(slot, key, state, packed);
        return slot.action;
    }

private:
    struct Candidate {
        // The Input as a packed value with its "#" positions masked out; an
        // Input of another length than three never matches such a triple.
        bool inputOfThree;
        std::uint32_t inputValue;
        std::uint32_t inputMask;
        Action action;
    };
    struct Slot {
        std::uint64_t key = 0;
        Action action{};
    };
    static constexpr unsigned kCacheBits = 10;
    static constexpr std::uint64_t kValidKey = std::uint64_t{1} << 24;
    static constexpr std::int32_t kDenseStates = 1024;

    void Fill(Slot& slot, std::uint64_t key, std::int32_t state, std::uint32_t packed) const;
    std::pair<std::uint32_t, std::uint32_t> Range(std::int32_t state) const;

    std::vector<Candidate> candidates_;
    // [begin, end) into candidates_ for states 0 .. kDenseStates-1, and a map
    // for the others.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> dense_;
    std::unordered_map<std::int32_t, std::pair<std::uint32_t, std::uint32_t>> sparse_;
    std::vector<Slot> cache_ = std::vector<Slot>(std::size_t{1} << kCacheBits);
    std::uint64_t version_ = 0;
    bool built_ = false;
};

} // namespace corvendel
