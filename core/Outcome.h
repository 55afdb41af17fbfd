#pragma once

#include <optional>
#include <string_view>

namespace corvendel {

// How a run of a machine ended.
// Memory: the History ran out of the memory it may use. Loop: a watched run
// proved that the machine never halts.
enum class Outcome { Halted, NoMatch, Error, Limit, Memory, Loop };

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
    case Outcome::Loop:
        return "loop";
    }
    return "";
}

// Whether a run that ended so meets a test case's expected outcome. A case
// that expects Limit also passes on Loop: the limit would have been reached.
constexpr bool OutcomeMeets(Outcome ended, Outcome expected)
{
    return ended == expected || (expected == Outcome::Limit && ended == Outcome::Loop);
}

// The outcome a test case may expect, by its name; nothing for a text that
// names none of them. A case cannot expect to run out of memory.
constexpr std::optional<Outcome> OutcomeNamed(std::string_view name)
{
    for (Outcome o : {Outcome::Halted, Outcome::NoMatch, Outcome::Error, Outcome::Limit, Outcome::Loop})
        if (name == OutcomeName(o))
            return o;
    return std::nullopt;
}

} // namespace corvendel
