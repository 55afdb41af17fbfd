/*
 * Holds one busy beaver machine twice, as Rules for the engine and as a table for a bare loop, so
 * the two must change together.
 */
#include "bench/BusyBeaver.h"

#include <vector>

namespace corvendel::bench {

void AddChampionRules(Machine& m)
{
    // State, symbols read, symbols written, move, next State; the S Rule matches the bare table's
    // halting entry.
    AddRuleTexts(m.Rules(), {
        {"0", " ##", "1##", "L", "1"}, {"0", "1##", "1##", "R", "2"},
        {"1", " ##", "1##", "L", "2"}, {"1", "1##", "1##", "L", "1"},
        {"2", " ##", "1##", "L", "3"}, {"2", "1##", " ##", "R", "4"},
        {"3", " ##", "1##", "R", "0"}, {"3", "1##", "1##", "R", "3"},
        {"4", " ##", "1##", "S", "0"}, {"4", "1##", " ##", "R", "0"},
    });
}

std::int64_t RunBareChampion(std::int64_t& ones)
{
    struct Action {
        std::uint8_t write;
        std::int8_t move;
        std::int8_t next; // -1 halts
    };
    // [state][symbol], symbol 0 is blank and 1 is "1".
    static constexpr Action table[5][2] = {
        {{1, -1, 1}, {1, 1, 2}}, {{1, -1, 2}, {1, -1, 1}}, {{1, -1, 3}, {0, 1, 4}},
        {{1, 1, 0}, {1, 1, 3}},  {{1, 0, -1}, {0, 1, 0}},
    };
    std::vector<std::uint8_t> tape(100, 0);
    std::int64_t head = kChampionStart;
    int state = 0;
    std::int64_t steps = 0;
    while (state >= 0) {
        const Action& a = table[state][tape[static_cast<std::size_t>(head)]];
        tape[static_cast<std::size_t>(head)] = a.write;
        head += a.move;
        state = a.next;
        // The halting step counts too.
        ++steps;
        // Only the right end grows; moves to the left use the columns before the start at 50.
        if (head >= static_cast<std::int64_t>(tape.size()))
            tape.resize(tape.size() + 100, 0);
    }
    // Cells hold 0 or 1, so their sum is the count.
    ones = 0;
    for (std::uint8_t c : tape)
        ones += c;
    return steps;
}

} // namespace corvendel::bench
