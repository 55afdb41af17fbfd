#pragma once

#include <optional>
#include <string>
#include <string_view>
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
    // How the start state was chosen where the source names none, for the
    // import report; empty where the source names it.
    std::string startNote;
    // The states in the order the source defines them; the importer numbers
    // these first and any other state after them as it first appears.
    std::vector<std::string> states;
    // The source's blank, which becomes " " in a Machine.
    char blank = ' ';
    // The tape from the head's cell rightwards, in source symbols.
    std::string input;
    // From an export: how the input was placed where the head does not
    // stand on it, and why a format whose input starts at the head cannot
    // say the tape; empty where the head stands on the input's first symbol.
    std::string inputNote;
    std::string inputRefusal;
    std::vector<Transition> transitions;
    // States that end the run when entered, in order of first appearance.
    std::vector<std::string> halting;
    // Halting states whose name tells the result (accept, reject): marked
    // even where the machine has no other way to halt.
    std::vector<std::string> outcomes;
    // Whether a state halts on a symbol it has no transition for, as in the
    // YAML table format; elsewhere the run stops there without a halt.
    bool haltsOnMissing = false;
    // What the reader took in a way of its own (a start state it chose, a
    // line that stands for many), one line each for the import report.
    std::vector<std::string> notes;

    bool IsHalting(const std::string& state) const;
    bool IsOutcome(const std::string& state) const;
};

// Whether a state's name begins with "halt" in any case, which makes it a
// halting state in the line format and in some tools' naming.
bool IsHaltName(std::string_view name);

} // namespace corvendel::formats
