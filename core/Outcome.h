#pragma once

#include <optional>
#include <string_view>

namespace corvendel {

// How a run of a machine ended.
// Memory: the History ran out of the memory it may use.
enum class Outcome { Halted, NoMatch, Error, Limit, Memory };

// The outcome's name as reports and the test cases file write it.
constexpr const char* OutcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Halted:
        return "halted";
    case Outcome::NoMatch:
        return "no-match";
    case Outcome::Error:
        return "error";
    case Outcome::Limit:
        return "limit";
    case Outcome::Memory:
        return "memory";
    }
    return "";
}

// The outcome a test case may expect, by its name; nothing for a text that
// names none of them. A case cannot expect to run out of memory.
constexpr std::optional<Outcome> OutcomeNamed(std::string_view name)
{
    for (Outcome o : {Outcome::Halted, Outcome::NoMatch, Outcome::Error, Outcome::Limit})
        if (name == OutcomeName(o))
            return o;
    return std::nullopt;
}

} // namespace corvendel
