/*
 * Finds the Rules a run applied by looking up its History entries again in the machine's Rules.
 * AddFiredRules only adds to its set, so one set can gather several runs; CoverageOf then holds it
 * against a table, and CoverageText words the outcome.
 */
#include "batch/Coverage.h"

#include <unordered_set>
#include <utility>

namespace corvendel::batch {

void AddFiredRules(const Machine& machine, std::set<RuleId>& fired)
{
    std::unordered_set<std::uint64_t> seen;
    std::set<std::pair<std::int32_t, std::string>> odd;
    std::uint64_t last = 0;
    const auto add = [&](std::int32_t state, std::string_view symbols) {
        if (const RuleId id = machine.RuleFor(state, symbols); id != kNoRule)
            fired.insert(id);
    };
    machine.History.ForEachOldestFirst([&](const HistoryEntryView& e) {
        if (e.Symbols.size() != 3) {
            if (odd.emplace(e.StateBefore, std::string(e.Symbols)).second)
                add(e.StateBefore, e.Symbols);
            return;
        }
        // Bit 24 tells a key from the 0 that `last` starts with.
        std::uint64_t key = std::uint64_t{static_cast<std::uint32_t>(e.StateBefore)} << 32 | 1u << 24;
        // State 2 with "1" and two blanks gives 0x201202031: the state, the marker bit, then the
        // bytes, first symbol lowest.
        for (std::size_t k = 0; k < 3; ++k)
            key |= std::uint64_t{static_cast<unsigned char>(e.Symbols[k])} << (8 * k);
        // A repeat of the previous entry's key skips the hash lookup.
        if (key != last && seen.insert(key).second)
            add(e.StateBefore, e.Symbols);
        last = key;
    });
}

Coverage CoverageOf(const RuleTable& rules, const std::set<RuleId>& fired)
{
    Coverage c;
    c.rules = rules.Count();
    for (std::size_t i = 0; i < rules.Count(); ++i)
        if (!fired.contains(rules.At(i).Id))
            c.neverFired.push_back(rules.At(i).Id);
    return c;
}

std::string CoverageText(const Coverage& coverage)
{
    if (coverage.neverFired.empty())
        return coverage.rules == 1 ? "The Rule fired" : "Every Rule fired";
    // The table's size picks the noun: "1 of 14 Rules", but "1 of 1 Rule".
    return std::to_string(coverage.neverFired.size()) + " of " + std::to_string(coverage.rules)
        + (coverage.rules == 1 ? " Rule never fired" : " Rules never fired");
}

} // namespace corvendel::batch
