#pragma once

#include "core/Error.h"
#include "core/Machine.h"
#include "formats/Formats.h"
#include "formats/Program.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace corvendel::test {

inline std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(CORVENDEL_FORMATS_DATA) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The message of the Error that f raises, or "(no error)".
template <typename F> std::string ErrorOf(F f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

// How a machine runs by the other tools' rules, straight from a Program:
// a tape without ends, a specific symbol before "any symbol", a halt on
// entering a halting state (or, where the format says so, on a missing
// transition). What the imported machine must reproduce.
struct ReferenceRun {
    std::map<long, char> tape;
    long head = 0;
    long steps = 0;
    std::string state;
    bool halted = false;
};

inline ReferenceRun RunReference(const formats::Program& p, long limit)
{
    ReferenceRun run;
    for (std::size_t i = 0; i < p.input.size(); ++i)
        run.tape[static_cast<long>(i)] = p.input[i];
    run.state = p.start;
    run.halted = p.IsHalting(run.state);
    while (!run.halted && run.steps < limit) {
        const auto cell = run.tape.find(run.head);
        const char symbol = cell == run.tape.end() ? p.blank : cell->second;
        const formats::Transition* found = nullptr;
        for (const formats::Transition& t : p.transitions)
            if (t.state == run.state && t.read == symbol) {
                found = &t;
                break;
            }
        for (const formats::Transition& t : p.transitions)
            if (!found && t.state == run.state && !t.read)
                found = &t;
        if (!found) {
            run.halted = p.haltsOnMissing;
            break;
        }
        if (found->write)
            run.tape[run.head] = *found->write;
        run.head += found->move == formats::Move::Left ? -1 : found->move == formats::Move::Right ? 1 : 0;
        ++run.steps;
        run.state = found->next;
        run.halted = p.IsHalting(run.state);
    }
    return run;
}

// Track 1 of a machine as the reference's tape, source blank for " ",
// from `start` facing right (or left when mirrored), over columns lo..hi
// of the reference tape.
inline std::string Track1Text(const Machine& m, std::int32_t start, bool mirror, long lo, long hi)
{
    std::string text;
    for (long k = lo; k <= hi; ++k) {
        const long column = mirror ? start - k : start + k;
        text += column >= 0 && column < m.Width() ? std::string(m.ReadCell(Track1, static_cast<std::int32_t>(column)))
                                                  : std::string(" ");
    }
    return text;
}

inline std::string TapeText(const ReferenceRun& run, char blank, long lo, long hi)
{
    std::string text;
    for (long k = lo; k <= hi; ++k) {
        const auto cell = run.tape.find(k);
        const char c = cell == run.tape.end() ? blank : cell->second;
        text += c == blank ? ' ' : c;
    }
    return text;
}

} // namespace corvendel::test
