/*
 * Turns typed text into a set of stop States and back. The sorted list serves output and
 * bisection, while a bitmap made from it answers for small States.
 */
#include "core/RunPace.h"

#include "core/IntegerText.h"

#include <algorithm>

namespace corvendel {

StopStates::StopStates(std::vector<std::int32_t> states) : list_(std::move(states))
{
    std::sort(list_.begin(), list_.end());
    list_.erase(std::unique(list_.begin(), list_.end()), list_.end());
    if (list_.empty())
        return;
    dense_.assign(kDense / 64, 0);
    // One bit per State: 70 sets bit 6 of word 1.
    for (const std::int32_t state : list_)
        if (state >= 0 && state < kDense)
            dense_[static_cast<std::size_t>(state) >> 6] |= std::uint64_t{1} << (state & 63);
}

bool StopStates::ContainsSparse(std::int32_t state) const
{
    // Needs the constructor's sort; reached for negative States and those from kDense up.
    return std::binary_search(list_.begin(), list_.end(), state);
}

StopStates ParseStopStates(std::string_view text)
{
    std::vector<std::int32_t> states;
    const auto separator = [](char c) { return c == ',' || c == ' ' || c == '\t'; };
    std::size_t at = 0;
    while (at < text.size()) {
        // Runs of separators yield no number, so "3,, 7" gives 3 and 7, and blank text gives an
        // empty set.
        if (separator(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !separator(text[end]))
            ++end;
        states.push_back(StrToInt(text.substr(at, end - at)));
        at = end;
    }
    return StopStates(std::move(states));
}

std::string StopStatesText(const StopStates& states)
{
    std::string text;
    for (const std::int32_t state : states.List()) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(state);
    }
    return text;
}

} // namespace corvendel
