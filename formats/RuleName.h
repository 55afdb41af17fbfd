#pragma once

#include "core/RuleTable.h"

#include <string>

namespace corvendel::formats {

// A Rule as messages name it: its State, then its fields, Input and Output
// in double quotes because they often hold blanks, e.g. 0 " ##" "1##" L 1;
// each text as ShownText shows it, and past the fourth field only "...".
std::string RuleName(const Rule& rule);

} // namespace corvendel::formats
