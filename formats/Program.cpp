#include "formats/Program.h"

#include <algorithm>

namespace corvendel::formats {

bool Program::IsHalting(const std::string& state) const
{
    return std::find(halting.begin(), halting.end(), state) != halting.end();
}

std::string Where(const Transition& t)
{
    if (!t.origin.empty())
        return "Rule " + t.origin + ": ";
    return t.line > 0 ? "line " + std::to_string(t.line) + ": " : std::string();
}

} // namespace corvendel::formats
