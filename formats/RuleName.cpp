#include "formats/RuleName.h"

#include "core/Error.h"

#include <algorithm>

namespace corvendel::formats {

std::string RuleName(const Rule& rule)
{
    // Each text as messages show it, and no more fields than a Rule has.
    constexpr std::size_t kShownFields = 4;
    std::string name = ShownText(rule.State);
    for (std::size_t i = 0; i < std::min(rule.Fields.size(), kShownFields); ++i) {
        const bool quoted = i == InputField || i == OutputField;
        const std::string field = ShownText(rule.Fields[i]);
        name += quoted ? " \"" + field + "\"" : " " + field;
    }
    if (rule.Fields.size() > kShownFields)
        name += " ...";
    return name;
}

} // namespace corvendel::formats
