/*
 * Reads a machine from a YAML map of states, symbols and actions, and writes one in the same
 * shape. Reading parses the text into a tree, follows text nested under "source code" if there is
 * no table, then walks the table and checks at the end that every state named is defined. Writing
 * has to say three things the format has no words for: a transition on any symbol is spelled out
 * over the alphabet, a move in place becomes a detour through an extra state, and a plain halt in
 * place is left out. Halting states are written last, once it is known which are entered.
 */
#include "formats/YamlTable.h"

#include "core/Error.h"
#include "formats/ProgramOrder.h"
#include "formats/Utf8Text.h"
#include "formats/YamlTree.h"

#include <yaml-cpp/exceptions.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

namespace corvendel::formats {

namespace {

using Node = YamlTree::Node;

// How deep documents holding the machine's text under "source code" may nest.
constexpr int kMaxSourceDepth = 8;

// An action before it is tied to a state: without next, the machine stays in the state whose table
// entry holds the action.
struct Action {
    std::optional<char> write;
    Move move = Move::Stay;
    std::optional<std::string> next;
};

[[noreturn]] void Fail(const Node& node, const std::string& reason)
{
    throw Error("line " + std::to_string(node.Line()) + ": " + reason);
}

std::string Shown(const std::string& text) { return "\"" + ShownText(text) + "\""; }

// Converts to code page bytes before anything is measured or compared, so an accented letter the
// code page has counts as one symbol.
std::string ScalarText(const Node& node, const std::string& what)
{
    if (!node.IsScalar())
        Fail(node, what + " must be a single value");
    return FromUtf8(node.Scalar());
}

char OneSymbol(const Node& node)
{
    const std::string symbol = ScalarText(node, "a symbol");
    if (symbol.size() != 1)
        Fail(node, "the symbol " + Shown(symbol) + " is not one character");
    return symbol[0];
}

// A synonym's own action is read with a null synonyms map, so a synonym cannot stand for another
// synonym and the recursion ends after one step.
Action ReadAction(const Node& node, const std::map<std::string, Node>* synonyms)
{
    Action action;
    if (node.IsScalar()) {
        const std::string text = FromUtf8(node.Scalar());
        // Tested before the synonyms, so a synonym named "L" or "R" has no effect.
        if (text == "L" || text == "R") {
            action.move = text == "L" ? Move::Left : Move::Right;
            return action;
        }
        if (synonyms) {
            if (auto it = synonyms->find(text); it != synonyms->end())
                return ReadAction(it->second, nullptr);
        }
        Fail(node, "the action " + Shown(text) + " is neither L, R nor a synonym");
    }
    if (!node.IsMap())
        Fail(node, "an action is L, R, a synonym or a map such as {write: 1, L: next}");
    // Exactly one move is required: {L: a, R: b} is refused inside the loop, {write: 1} after it.
    bool moves = false;
    for (const auto& [keyNode, value] : node.Entries()) {
        const std::string key = ScalarText(keyNode, "a key of an action");
        if (key == "write") {
            action.write = OneSymbol(value);
        } else if (key == "L" || key == "R") {
            if (moves)
                Fail(keyNode, "the action moves twice");
            moves = true;
            action.move = key == "L" ? Move::Left : Move::Right;
            // A bare key, as in {write: 1, L}, has a null value and leaves next empty, which means
            // the same state.
            if (!value.IsNull())
                action.next = ScalarText(value, "the next state");
        } else {
            Fail(keyNode, "the action has an unknown key " + Shown(key));
        }
    }
    if (!moves)
        Fail(node, "the action has no move L or R");
    return action;
}

// Declared ahead because ReadDocument and ReadText call each other for nested source code.
Program ReadText(std::string_view text, const files::Progress& progress, int depth);

Program ReadDocument(const Node& root, std::size_t textSize, int depth)
{
    if (!root)
        throw Error("the file holds no machine: a map with the keys blank, start state and table");
    if (!root.IsMap())
        Fail(root, "the machine is a map with the keys blank, start state and table");
    // A table beside the source code takes precedence, and the nested text is then ignored. The
    // depth limit ends a chain of documents wrapped in one another; the nested reading reports no
    // progress, since the progress given belongs to the outer text.
    if (root["source code"] && root["source code"].IsScalar() && !root["table"]) {
        if (depth >= kMaxSourceDepth)
            Fail(root["source code"], "the source code holds source code more than " +
                                          std::to_string(kMaxSourceDepth) + " deep");
        return ReadText(root["source code"].Scalar(), {}, depth + 1);
    }

    // A key given twice would leave one of the two unread.
    std::set<std::string, std::less<>> keys;
    for (const auto& [key, value] : root.Entries())
        if (key.IsScalar() && !keys.insert(std::string(key.Scalar())).second)
            Fail(key, "the key " + Shown(FromUtf8(key.Scalar())) + " is given twice");

    Program program;
    program.haltsOnMissing = true;
    if (const Node blank = root["blank"])
        program.blank = OneSymbol(blank);
    if (const Node input = root["input"]; input && !input.IsNull())
        program.input = ScalarText(input, "the input");
    const Node start = root["start state"];
    if (!start)
        Fail(root, "the key \"start state\" is missing");
    program.start = ScalarText(start, "the start state");

    std::map<std::string, Node> synonyms;
    if (const Node given = root["synonyms"]; given && !given.IsNull()) {
        if (!given.IsMap())
            Fail(given, "the synonyms are a map from names to actions");
        // Actions are kept as nodes and read only where the table uses them, so an error in one is
        // reported only then.
        for (const auto& [name, action] : given.Entries())
            synonyms[ScalarText(name, "a synonym")] = action;
    }

    const Node table = root["table"];
    if (!table)
        Fail(root, "the key \"table\" is missing");
    if (!table.IsMap())
        Fail(table, "the table is a map from states to their symbols");
    std::set<std::string> defined;
    for (const auto& [key, symbols] : table.Entries()) {
        const std::string state = ScalarText(key, "a state");
        if (!defined.insert(state).second)
            Fail(key, "the state " + Shown(state) + " is in the table twice");
        program.states.push_back(state);
        // Both "done:" and "done: {}" make a halting state; it gets no transitions.
        if (symbols.IsNull() || (symbols.IsMap() && symbols.size() == 0)) {
            program.halting.push_back(state);
            continue;
        }
        if (!symbols.IsMap())
            Fail(symbols, "the state " + Shown(state) + " maps its symbols to actions");
        std::vector<Transition> own;       // the state's transitions
        // The index lets a repeated symbol replace its earlier transition in place, so that a
        // state holds at most one transition for each symbol.
        std::map<char, std::size_t> where; // symbol -> its transition in own
        for (const auto& [read, actionNode] : symbols.Entries()) {
            std::vector<char> reads;
            if (read.IsSequence()) {
                for (const Node& symbol : read.Items())
                    reads.push_back(OneSymbol(symbol));
            } else {
                reads.push_back(OneSymbol(read));
            }
            // Read once for the key and shared by its symbols: "[0, 1]: R" makes two transitions
            // with the same action.
            const Action action = ReadAction(actionNode, &synonyms);
            for (char symbol : reads) {
                Transition t{state, symbol, action.write, action.move, action.next.value_or(state), read.Line(), {}};
                // own.size() is the position the new transition is about to take; if the symbol is
                // already there, emplace changes nothing and at points to the earlier entry.
                auto [at, added] = where.emplace(symbol, own.size());
                if (added) {
                    own.push_back(std::move(t));
                    continue;
                }
                // A symbol listed twice takes its later action.
                program.notes.push_back("line " + std::to_string(t.line) + ": the state " + Shown(state) +
                                        " lists the symbol " + Shown(std::string(1, symbol)) +
                                        " again; this action is taken, the one of line " +
                                        std::to_string(own[at->second].line) + " left out");
                // With "[0, 1]: L" followed by "1: R", own holds 0 moving left and 1 moving right,
                // still in the order of first mention. The note above must be built before this,
                // while the earlier line number is still there.
                own[at->second] = std::move(t);
            }
            // Aliases may repeat a map without repeating its text; a table
            // stays within a transition per byte of the file.
            if (program.transitions.size() + own.size() > textSize)
                Fail(read, "the aliases make the table larger than the file");
        }
        std::move(own.begin(), own.end(), std::back_inserter(program.transitions));
    }
    if (!defined.count(program.start))
        Fail(start, "the start state " + Shown(program.start) + " is not in the table");
    // Has to wait for the whole table, because an action may lead to a state defined further down.
    for (const Transition& t : program.transitions)
        if (!defined.count(t.next))
            throw Error("line " + std::to_string(t.line) + ": the state " + Shown(t.next) + " is not in the table");
    return program;
}

Program ReadText(std::string_view text, const files::Progress& progress, int depth)
{
    try {
        const YamlTree tree(text, progress);
        return ReadDocument(tree.Root(), text.size(), depth);
    } catch (const YAML::Exception& e) {
        // yaml-cpp counts lines from zero, messages from one.
        throw Error("line " + std::to_string(e.mark.line + 1) + ": " + ShownText(e.msg));
    }
}

// A scalar in single quotes, which keeps every character as it is.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        quoted += c;
        // YAML writes a single quote inside single quotes as two: it's becomes 'it''s'.
        if (c == '\'')
            quoted += '\'';
    }
    return quoted + "'";
}

} // namespace

Program ReadYamlTable(std::string_view text, const files::Progress& progress)
{
    return ReadText(text, progress, 0);
}

std::string WriteYamlTable(const Program& program, std::vector<std::string>& notes)
{
    // Raised before any note is added, so a refused program leaves the notes as they were.
    if (!program.inputRefusal.empty())
        throw Error(program.inputRefusal);
    if (!program.inputNote.empty())
        notes.push_back(program.inputNote);
    // Every symbol a run can meet: the blank, the input and whatever transitions read or write. It
    // stands in for "any symbol", which the table cannot express, so leaving one out would make
    // the written machine halt on it.
    std::set<char> alphabet{program.blank};
    alphabet.insert(program.input.begin(), program.input.end());
    for (const Transition& t : program.transitions)
        for (const std::optional<char>& s : {t.read, t.write})
            if (s)
                alphabet.insert(*s);
    std::string everySymbol;
    for (char symbol : alphabet)
        everySymbol += (everySymbol.empty() ? "" : ", ") + Quote(std::string(1, symbol));

    const std::vector<std::string> states = StatesInOrder(program);
    auto named = [&](const std::string& name) {
        return std::find(states.begin(), states.end(), name) != states.end() || program.IsHalting(name);
    };
    // A move that stays in place goes right into a state of its own, which
    // goes back left into the new state: one more step, the same tape and head.
    std::vector<std::pair<std::string, std::string>> back; // (state, the state it goes back to)
    // One such state serves all transitions with the same target. For target "A" it is "back to
    // A", with "'" added until the name differs from the program's own states.
    auto backTo = [&](const std::string& next) {
        for (const auto& [name, target] : back)
            if (target == next)
                return name;
        std::string name = "back to " + next;
        while (named(name))
            name += "'";
        back.emplace_back(name, next);
        return name;
    };
    // Collects the states reached by transitions actually written; the last loop uses it to choose
    // the halting states.
    std::vector<std::string> entered{program.start};
    // An any-symbol transition comes up once for each symbol it covers; this keeps it to one note.
    std::set<std::string> noted;

    std::string text;
    if (!program.input.empty())
        text += "input: " + Quote(program.input) + "\n";
    text += "blank: " + Quote(std::string(1, program.blank)) + "\n";
    text += "start state: " + Quote(program.start) + "\n";
    text += "table:\n";
    for (const std::string& state : states) {
        // Symbols that share an action share one key, in order of first use.
        std::vector<std::pair<std::string, std::string>> keys;
        // The symbols the state names, in its order, then those it takes as any symbol.
        std::vector<char> symbols;
        for (const Transition& t : program.transitions)
            if (t.state == state && t.read && std::find(symbols.begin(), symbols.end(), *t.read) == symbols.end())
                symbols.push_back(*t.read);
        for (char symbol : alphabet)
            if (std::find(symbols.begin(), symbols.end(), symbol) == symbols.end())
                symbols.push_back(symbol);
        for (char symbol : symbols) {
            // A transition naming the symbol wins over one for any symbol, wherever they stand in
            // the list.
            const Transition* t = FindTransition(program, state, [&](char read) { return read == symbol; });
            if (!t)
                continue;
            std::string next = t->next;
            // Stay also gets "R" here, which is the first half of its detour.
            std::string move = t->move == Move::Left ? "L" : "R";
            if (t->move == Move::Stay) {
                // A state without an action for the symbol halts where it
                // stands, which says a halt in place exactly where the name
                // of the halting state tells nothing.
                if (program.IsHalting(next) && !program.IsOutcome(next) && (!t->write || *t->write == symbol))
                    continue;
                next = backTo(next);
                if (noted.insert(Where(*t)).second)
                    notes.push_back(Where(*t) + "stays in place; written as a move right into \"" + next +
                                    "\" and back left, one more step");
            }
            // Records the real target, not the detour state, so that a halting state reached
            // through a detour is still written.
            if (std::find(entered.begin(), entered.end(), t->next) == entered.end())
                entered.push_back(t->next);
            // Compared after next may have become a detour state, so a transition that stays in
            // place and in its state still names where to go.
            const bool sameState = next == state;
            // The four forms are R, {R: 'B'}, {write: '1', R} and {write: '1', R: 'B'}; the ones
            // without a target rely on the reader taking it as the same state.
            std::string action;
            if (!t->write && sameState)
                action = move;
            else if (!t->write)
                action = "{" + move + ": " + Quote(next) + "}";
            else
                action = "{write: " + Quote(std::string(1, *t->write)) + ", " + move +
                         (sameState ? std::string() : ": " + Quote(next)) + "}";
            // Actions are compared as text: if '0' and '1' both give R, they end up as one key
            // ['0', '1'].
            auto it = std::find_if(keys.begin(), keys.end(), [&](auto& k) { return k.second == action; });
            if (it == keys.end())
                keys.emplace_back(Quote(std::string(1, symbol)), action);
            else
                it->first += ", " + Quote(std::string(1, symbol));
        }
        text += "  " + Quote(state) + ":\n";
        // The comma symbol itself also triggers the brackets; [','] is a list of one and reads the
        // same.
        for (const auto& [symbols, action] : keys)
            text += "    " + (symbols.find(',') != std::string::npos ? "[" + symbols + "]" : symbols) + ": " + action +
                    "\n";
    }
    // The cell to the right may hold any symbol, so the way back is given for the whole alphabet.
    // It writes nothing, which leaves that cell as it was.
    for (const auto& [name, target] : back)
        text += "  " + Quote(name) + ":\n    " + (alphabet.size() > 1 ? "[" + everySymbol + "]" : everySymbol) +
                ": {L: " + Quote(target) + "}\n";
    // The halting states the machine can end in; one it never enters says nothing.
    for (const std::string& state : program.halting)
        if (std::find(entered.begin(), entered.end(), state) != entered.end())
            text += "  " + Quote(state) + ":\n";
    return text;
}

} // namespace corvendel::formats
