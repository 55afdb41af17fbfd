#include "batch/Coverage.h"

namespace corvendel::batch {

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
    return std::to_string(coverage.neverFired.size()) + " of " + std::to_string(coverage.rules)
        + (coverage.rules == 1 ? " Rule never fired" : " Rules never fired");
}

} // namespace corvendel::batch
