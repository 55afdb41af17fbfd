#include "formats/RuleName.h"

namespace corvendel::formats {

std::string RuleName(const Rule& rule)
{
    std::string name = rule.State;
    for (std::size_t i = 0; i < rule.Fields.size(); ++i) {
        const bool quoted = i == InputField || i == OutputField;
        name += quoted ? " \"" + rule.Fields[i] + "\"" : " " + rule.Fields[i];
    }
    return name;
}

} // namespace corvendel::formats
