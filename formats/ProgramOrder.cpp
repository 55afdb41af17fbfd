/*
 * Gives the writers a fixed order of states and the one transition that applies to a symbol,
 * whatever order the program lists them in.
 */
#include "formats/ProgramOrder.h"

#include <algorithm>

namespace corvendel::formats {

std::vector<std::string> StatesInOrder(const Program& program)
{
    std::vector<std::string> states;
    auto see = [&](const std::string& state) {
        if (!program.IsHalting(state) && std::find(states.begin(), states.end(), state) == states.end())
            states.push_back(state);
    };
    // Seen first, the start heads the list even if the program lists it later; a halting start is
    // left out.
    see(program.start);
    for (const std::string& state : program.states)
        see(state);
    for (const Transition& t : program.transitions) {
        see(t.state);
        see(t.next);
    }
    return states;
}

const Transition* FindTransition(const Program& program, const std::string& state,
                                 const std::function<bool(char read)>& fits)
{
    const Transition* any = nullptr;
    for (const Transition& t : program.transitions) {
        if (t.state != state)
            continue;
        if (t.read && fits(*t.read))
            return &t;
        // Only remembered, since a later transition may still name the symbol itself.
        if (!t.read && !any)
            any = &t;
    }
    return any;
}

} // namespace corvendel::formats
