#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvendel::formats {

// A machine as the other tools describe it: named states, single-character
// symbols, a tape without a left end, one head. The readers produce it, the
// writers consume it; Import and Export translate it to and from a Machine.
enum class Move { Left, Right, Stay };

struct Transition {
    std::string state;
    std::optional<char> read;  // none: any symbol
    std::optional<char> write; // none: the symbol stays
    Move move = Move::Stay;
    std::string next;
    int line = 0;       // where a source file gave it, for messages
    std::string origin; // the Rule it was made from, for messages
};

// "line 3: " or "Rule 0 \" ##\" \"1##\" L 1: " before a reason, or nothing.
std::string Where(const Transition& t);

struct Program {
    std::string start;
    // The states in the order the source defines them; the importer numbers
    // these first and any other state after them as it first appears.
    std::vector<std::string> states;
    // The source's blank, which becomes " " in a Machine.
    char blank = ' ';
    // The tape from the head's cell rightwards, in source symbols.
    std::string input;
    std::vector<Transition> transitions;
    // States that end the run when entered, in order of first appearance.
    std::vector<std::string> halting;
    // Whether a state halts on a symbol it has no transition for, as in the
    // YAML table format; elsewhere the run stops there without a halt.
    bool haltsOnMissing = false;

    bool IsHalting(const std::string& state) const;
};

} // namespace corvendel::formats
