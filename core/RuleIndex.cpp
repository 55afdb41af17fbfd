#include "RuleIndex.h"

#include "Error.h"
#include "IntegerText.h"

#include <algorithm>

namespace corvendel {

namespace {

struct Keyed {
    std::int32_t state;
    RuleIndex::Candidate candidate;
};

RuleIndex::Candidate Parse(const Rule& rule, std::uint32_t index)
{
    RuleIndex::Candidate c{};
    c.ruleIndex = index;
    const std::string& input = rule.Fields[0];
    c.inputOfThree = input.size() == 3;
    if (c.inputOfThree) {
        for (int k = 0; k < 3; ++k) {
            if (input[static_cast<std::size_t>(k)] == '#')
                continue;
            c.inputValue |= std::uint32_t{static_cast<unsigned char>(input[static_cast<std::size_t>(k)])} << (8 * k);
            c.inputMask |= std::uint32_t{0xFF} << (8 * k);
        }
    }
    if (rule.Fields.size() < 4) {
        c.failsToApply = true;
        return c;
    }
    const auto newState = TextToInteger(rule.Fields[NewStateField]);
    if (!newState) {
        c.failsToApply = true;
        return c;
    }
    c.newState = *newState;
    const std::string& movement = rule.Fields[MovementField];
    c.move = movement == "L" ? -1 : movement == "R" ? 1 : 0;
    c.halts = movement == "S";
    const std::string& output = rule.Fields[OutputField];
    for (std::size_t k = 0; k < 3; ++k) {
        if (k >= output.size())
            c.outMode[k] = 0;
        else if (output[k] == '#')
            c.outMode[k] = 2;
        else {
            c.outMode[k] = 1;
            c.outChar[k] = output[k];
        }
    }
    return c;
}

} // namespace

void RuleIndex::Rebuild(const RuleTable& rules)
{
    std::vector<Keyed> keyed;
    failIndex_ = rules.Count();
    failMessage_.clear();
    for (std::size_t i = 0; i < rules.Count(); ++i) {
        const Rule& rule = rules.At(i);
        if (rule.Fields.empty()) {
            failIndex_ = i;
            failMessage_ = ListIndexOutOfBounds(InputField);
            break;
        }
        const auto state = TextToInteger(rule.State);
        if (!state) {
            failIndex_ = i;
            failMessage_ = NotAValidInteger(rule.State);
            break;
        }
        keyed.push_back({*state, Parse(rule, static_cast<std::uint32_t>(i))});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.state < b.state; });

    candidates_.clear();
    candidates_.reserve(keyed.size());
    sparse_.clear();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> dense(kDenseStates, {0, 0});
    for (std::size_t i = 0; i < keyed.size();) {
        std::size_t j = i;
        while (j < keyed.size() && keyed[j].state == keyed[i].state)
            candidates_.push_back(keyed[j++].candidate);
        const std::pair<std::uint32_t, std::uint32_t> range{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)};
        if (keyed[i].state >= 0 && keyed[i].state < kDenseStates)
            dense[static_cast<std::size_t>(keyed[i].state)] = range;
        else
            sparse_[keyed[i].state] = range;
        i = j;
    }
    // Store the dense ranges as begin/end pairs flattened into one array.
    denseBegin_.assign(2 * kDenseStates, 0);
    for (std::size_t s = 0; s < dense.size(); ++s) {
        denseBegin_[2 * s] = dense[s].first;
        denseBegin_[2 * s + 1] = dense[s].second;
    }
    version_ = rules.Version();
    built_ = true;
}

const RuleIndex::Candidate* RuleIndex::Begin(std::int32_t state) const
{
    if (state >= 0 && state < kDenseStates)
        return candidates_.data() + denseBegin_[2 * static_cast<std::size_t>(state)];
    auto it = sparse_.find(state);
    return candidates_.data() + (it == sparse_.end() ? 0 : it->second.first);
}

const RuleIndex::Candidate* RuleIndex::End(std::int32_t state) const
{
    if (state >= 0 && state < kDenseStates)
        return candidates_.data() + denseBegin_[2 * static_cast<std::size_t>(state) + 1];
    auto it = sparse_.find(state);
    return candidates_.data() + (it == sparse_.end() ? 0 : it->second.second);
}

} // namespace corvendel
