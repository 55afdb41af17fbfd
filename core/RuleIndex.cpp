/*
 * Prepares a rule table for lookup by state and by three packed input characters. Rebuild parses
 * the rules, groups them by state and empties the cache; Fill then takes a state's range of
 * candidates and stores the first match in a slot. Whatever the index cannot decide is marked
 * kFullScan. Rebuild has to run before Fill, which reads the ranges it lays down.
 */
#include "core/RuleIndex.h"

#include "core/History.h"
#include "core/IntegerText.h"

#include <algorithm>

namespace corvendel {

namespace {

struct Keyed {
    std::int32_t state;
    RuleIndex::Action action;
    bool inputOfThree;
    std::uint32_t inputValue;
    std::uint32_t inputMask;
};

// Character p of a field occupies bits 8p to 8p+7. A '#' in the input leaves its mask byte zero,
// so it matches any character: "a#b" gives value 0x620061 and mask 0xFF00FF.
Keyed Parse(std::int32_t state, const Rule& rule)
{
    Keyed k{};
    k.state = state;
    const std::string& input = rule.Fields[InputField];
    k.inputOfThree = input.size() == 3;
    if (k.inputOfThree) {
        for (std::size_t p = 0; p < 3; ++p) {
            if (input[p] == '#')
                continue;
            k.inputValue |= std::uint32_t{static_cast<unsigned char>(input[p])} << (8 * p);
            k.inputMask |= std::uint32_t{0xFF} << (8 * p);
        }
    }
    RuleIndex::Action& a = k.action;
    const auto newState = rule.Fields.size() >= 4 ? TextToInteger(rule.Fields[NewStateField]) : std::nullopt;
    // Without a readable new state the rule keeps its input pattern but carries kFullScan, so it
    // still takes its turn in the match order.
    if (!newState) {
        a.flags = RuleIndex::kFullScan;
        return k;
    }
    a.newState = *newState;
    const std::string& movement = rule.Fields[MovementField];
    a.move = static_cast<std::int8_t>(MoveOf(movement));
    a.flags = Halts(movement) ? RuleIndex::kHalts : 0;
    const std::string& output = rule.Fields[OutputField];
    // A '#' or a missing character leaves its write bit clear: "1#0" sets writes to 5.
    for (std::size_t p = 0; p < 3 && p < output.size(); ++p) {
        if (output[p] == '#')
            continue;
        a.writes |= static_cast<std::uint8_t>(1u << p);
        a.outChar[p] = output[p];
        a.outPacked |= std::uint32_t{static_cast<unsigned char>(output[p])} << (8 * p);
    }
    return k;
}

} // namespace

void RuleIndex::Rebuild(const RuleTable& rules)
{
    std::vector<Keyed> keyed;
    for (std::size_t i = 0; i < rules.Count(); ++i) {
        const Rule& rule = rules.At(i);
        const auto state = rule.Fields.empty() ? std::nullopt : TextToInteger(rule.State);
        if (!state)
            break; // the scan fails here: no Rule after it is reached
        keyed.push_back(Parse(*state, rule));
    }
    // Stability matters: rules of one state must keep their table order, because Fill takes the
    // first that matches.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.state < b.state; });

    candidates_.clear();
    dense_.assign(kDenseStates, {0, 0});
    sparse_.clear();
    for (std::size_t i = 0; i < keyed.size();) {
        const std::int32_t state = keyed[i].state;
        const auto begin = static_cast<std::uint32_t>(candidates_.size());
        for (; i < keyed.size() && keyed[i].state == state; ++i)
            candidates_.push_back({keyed[i].inputOfThree, keyed[i].inputValue, keyed[i].inputMask, keyed[i].action});
        const std::pair range{begin, static_cast<std::uint32_t>(candidates_.size())};
        if (state >= 0 && state < kDenseStates)
            dense_[static_cast<std::size_t>(state)] = range;
        else
            sparse_[state] = range;
    }
    // Old slots hold actions of the previous rules, so all are reset; the cache keeps its size.
    cache_.assign(cache_.size(), Slot{});
    version_ = rules.Version();
    built_ = true;
}

// States outside the dense array, negative ones included, are looked up in the map. A state
// without rules yields an empty range.
std::pair<std::uint32_t, std::uint32_t> RuleIndex::Range(std::int32_t state) const
{
    if (state >= 0 && state < kDenseStates)
        return dense_[static_cast<std::size_t>(state)];
    const auto it = sparse_.find(state);
    return it == sparse_.end() ? std::pair<std::uint32_t, std::uint32_t>{0, 0} : it->second;
}

void RuleIndex::Fill(Slot& slot, std::uint64_t key, std::int32_t state, std::uint32_t packed) const
{
    slot.key = key;
    slot.action = Action{};
    // Stays in force when no candidate matches.
    slot.action.flags = kFullScan;
    const auto [begin, end] = Range(state);
    for (std::uint32_t i = begin; i < end; ++i) {
        const Candidate& c = candidates_[i];
        if (c.inputOfThree && (packed & c.inputMask) == c.inputValue) {
            slot.action = c.action;
            // The slot is for this one triple: a cell the Rule leaves as it
            // is gets the byte it holds, so a step may write all three.
            for (int k = 0; k < 3; ++k)
                if (!(slot.action.writes & (1u << k))) {
                    slot.action.outChar[k] = static_cast<char>(packed >> (8 * k));
                    slot.action.outPacked |= packed & (0xFFu << (8 * k));
                }
            // The comparison is unsigned, so -1 counts as 0xFFFFFFFF. A state that fails it gets
            // no precomputed word.
            if (static_cast<std::uint32_t>(state) < HistoryStack::kStateAside)
                slot.action.word = HistoryStack::WordOf(state, packed, slot.action.move);
            return;
        }
    }
}

} // namespace corvendel
