#pragma once

#include "RuleTable.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace corvendel {

// A parsed form of the Rule table for the step engine, rebuilt whenever the
// table's version changes. It finds exactly the Rule, or raises exactly the
// error, that a scan of the texts in table order would: the first Rule that
// fails when reached (no fields, or a State that is no number) bounds the
// scan, and before it the Rules are grouped by their State number.
class RuleIndex {
public:
    // What applying a Rule does, parsed once.
    struct Candidate {
        std::uint32_t ruleIndex;
        // Input of three bytes as a packed value with its "#" positions masked
        // out; other lengths never match a triple of three one-byte cells.
        bool inputOfThree;
        std::uint32_t inputValue;
        std::uint32_t inputMask;
        // Applying it is sure to fail; the engine then finds the message.
        bool failsToApply;
        bool halts;
        std::int32_t move;
        std::int32_t newState;
        // Per Track: 0 leave the cell, 1 write outChar, 2 write the symbol read.
        std::uint8_t outMode[3];
        char outChar[3];
    };

    void Rebuild(const RuleTable& rules);
    std::uint64_t Version() const { return version_; }
    bool Built() const { return built_; }

    // The candidates of a State in table order, all before the failing Rule.
    const Candidate* Begin(std::int32_t state) const;
    const Candidate* End(std::int32_t state) const;

    // Table position of the first Rule that fails when the scan reaches it,
    // and its message; the position is the Rule count when there is none.
    std::size_t FailIndex() const { return failIndex_; }
    const std::string& FailMessage() const { return failMessage_; }

private:
    static constexpr std::int32_t kDenseStates = 1024;
    std::vector<Candidate> candidates_;
    // [begin, end) into candidates_ for states 0 .. kDenseStates-1, and a map
    // for the others.
    std::vector<std::uint32_t> denseBegin_; // begin, end per dense state
    std::unordered_map<std::int32_t, std::pair<std::uint32_t, std::uint32_t>> sparse_;
    std::size_t failIndex_ = 0;
    std::string failMessage_;
    std::uint64_t version_ = 0;
    bool built_ = false;
};

} // namespace corvendel
