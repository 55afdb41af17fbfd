/*
 * Answers whether a state halts or tells a result, by exact name in the program's lists, and
 * builds the prefix that messages put before a reason.
 */
#include "formats/Program.h"

#include <algorithm>
#include <cctype>

namespace corvendel::formats {

bool Program::IsHalting(const std::string& state) const
{
    return std::find(halting.begin(), halting.end(), state) != halting.end();
}

bool Program::IsOutcome(const std::string& state) const
{
    return std::find(outcomes.begin(), outcomes.end(), state) != outcomes.end();
}

bool IsHaltName(std::string_view name)
{
    constexpr std::string_view kHalt = "halt";
    if (name.size() < kHalt.size())
        return false;
    // Only the beginning counts, so "Halting" and "halt-accept" both pass.
    for (std::size_t i = 0; i < kHalt.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != kHalt[i])
            return false;
    return true;
}

std::string Where(const Transition& t)
{
    // A Rule's text wins over a line number; with neither, the reason stands alone.
    if (!t.origin.empty())
        return "Rule " + t.origin + ": ";
    return t.line > 0 ? "line " + std::to_string(t.line) + ": " : std::string();
}

} // namespace corvendel::formats
