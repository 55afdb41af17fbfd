#pragma once

#include "core/Machine.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace corvendel::batch {

// Which Rules of a table some case's steps applied.
struct Coverage {
    std::size_t rules = 0;
    // The Rules no step applied, in table order.
    std::vector<RuleId> neverFired;
};

// Adds the Rules that the steps in the machine's History applied: each
// distinct State and triple looked up once.
void AddFiredRules(const Machine& machine, std::set<RuleId>& fired);

// The coverage of the table by the Rules that fired.
Coverage CoverageOf(const RuleTable& rules, const std::set<RuleId>& fired);

// "3 of 14 Rules never fired", "Every Rule fired" for none.
std::string CoverageText(const Coverage& coverage);

} // namespace corvendel::batch
