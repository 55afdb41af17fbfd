/*
 * Translates between the five-field text and a Program. Reading takes one line at a time: a tape
 * comment is looked for, the comment is cut off, and the fields are checked and become a
 * Transition. Lines for the state "*" are held back, since they can be spelled out only when the
 * states, the halting names and the start state are known. Writing settles a name for each state
 * first, so that the format's reserved names keep their meaning, then prints the transitions in
 * their order. Errors name the line or Rule at fault; choices a user should hear of go into the
 * notes.
 */
#include "formats/LineFormat.h"

#include "core/Error.h"
#include "formats/ProgramOrder.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace corvendel::formats {

namespace {

constexpr char kBlank = '_';
constexpr char kAny = '*';

// Splits on whatever std::isspace accepts, so tabs and the "\r" of a CRLF line end a field instead
// of joining it. The cast matters: isspace is undefined for negative char values, which bytes
// above 0x7F can be.
std::vector<std::string> Fields(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t i = 0;
    auto space = [&](std::size_t k) { return std::isspace(static_cast<unsigned char>(line[k])) != 0; };
    while (i < line.size()) {
        while (i < line.size() && space(i))
            ++i;
        const std::size_t from = i;
        while (i < line.size() && !space(i))
            ++i;
        // Blanks at the end of the line leave i equal to from; without this test they would add an
        // empty field and upset the field count.
        if (i > from)
            fields.emplace_back(line.substr(from, i - from));
    }
    return fields;
}

// A halting state whose name says accept or reject, which the line format's
// users read as the result of the run.
bool IsOutcomeName(const std::string& state)
{
    // Both names are 11 characters long, so only that much is compared: "Halt-Accepted" counts as
    // an outcome, "halt-acc" does not.
    std::string lower = state.substr(0, 11);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "halt-accept" || lower == "halt-reject";
}

std::string Quoted(const std::string& text) { return "\"" + ShownText(text) + "\""; }

// The text of a comment that gives the initial tape, "input: 1011" or
// "initial tape: 1011" in any case, or none.
std::optional<std::string> TapeOfComment(std::string_view comment)
{
    // A comment of blanks alone gives npos, which substr would answer with an exception; min turns
    // it into an empty text that matches no key.
    const std::size_t from = std::min(comment.find_first_not_of(" \t"), comment.size());
    const std::string_view text = comment.substr(from);
    for (const std::string_view key : {"input:", "initial tape:"}) {
        if (text.size() < key.size() ||
            !std::equal(key.begin(), key.end(), text.begin(), [](char k, char c) {
                return k == std::tolower(static_cast<unsigned char>(c));
            }))
            continue;
        const std::vector<std::string> words = Fields(text.substr(key.size()));
        // Only the first word is the tape: "input: 10 11" gives "10". A key with nothing after it
        // gives an empty tape, which is not the same as none: the caller then stops looking in
        // later comments.
        return words.empty() ? std::string() : words[0];
    }
    return std::nullopt;
}

// A line whose state is "*" holds for every state that has no line of its
// own for the symbol: a state's own lines first (its symbol, then its "*"),
// then the "*" lines (their symbol, then "* *").
void ExpandAnyState(Program& program, std::vector<Transition>& anyState)
{
    // A working copy: names added below get transitions but do not enter the program's own list.
    std::vector<std::string> states = program.states;
    std::unordered_set<std::string> seen(states.begin(), states.end());
    auto see = [&](const std::string& state) {
        if (state != "*" && seen.insert(state).second)
            states.push_back(state);
    };
    for (const Transition& t : program.transitions)
        see(t.next);
    for (const Transition& t : anyState)
        see(t.next);
    // Matters when every line is for "*" and goes to "*": no state is named then, and the start
    // "0" enters the list only here.
    see(program.start);
    // Lines that name a symbol come before the "* *" line, so each state's added transitions stand
    // in the order of precedence the format gives them.
    std::stable_partition(anyState.begin(), anyState.end(), [](const Transition& t) { return t.read.has_value(); });
    // What each state's own lines read (none: any symbol), looked up in time
    // independent of the number of lines; the halting states.
    std::unordered_map<std::string, std::set<std::optional<char>>> own;
    // Filled before the loop and not touched by it, so transitions added below do not count as a
    // state's own. A state can therefore receive both a "* 1" line and the "* *" line.
    for (const Transition& t : program.transitions)
        own[t.state].insert(t.read);
    const std::unordered_set<std::string> halting(program.halting.begin(), program.halting.end());
    for (const Transition& any : anyState) {
        // The first few states taken are named, the rest counted.
        constexpr std::size_t kNamed = 8;
        std::string taken;
        std::size_t count = 0;
        for (const std::string& state : states) {
            if (halting.count(state))
                continue;
            // A state is passed over when its own lines read this symbol or any symbol. With own
            // line "a 1 ...", the line "* 1 ..." skips a while "* 0 ..." is added to it; an own "a
            // * ..." keeps out both.
            if (const auto it = own.find(state);
                it != own.end() && (it->second.count(std::nullopt) || it->second.count(any.read)))
                continue;
            Transition t = any;
            t.state = state;
            // The reader leaves "*" as the new state of such a line; here it becomes the state
            // being filled in, so the machine stays where it is.
            if (t.next == "*")
                t.next = state;
            program.transitions.push_back(std::move(t));
            // The note stays short for large machines: eleven states taken give eight names "and 3
            // more".
            if (++count <= kNamed)
                taken += (taken.empty() ? "" : ", ") + Quoted(state);
        }
        if (count > kNamed)
            taken += " and " + std::to_string(count - kNamed) + " more";
        program.notes.push_back("line " + std::to_string(any.line) + ": the state \"*\" is taken as " +
                                (taken.empty() ? std::string("no state") : taken) +
                                ", each where its own lines do not give the symbol");
    }
}

} // namespace

Program ReadLineFormat(std::string_view text, const files::Progress& progress)
{
    Program program;
    program.blank = kBlank;
    int lineNumber = 0;
    // The states seen and the halting ones, looked up in time independent
    // of how many there are.
    std::unordered_set<std::string> states;
    std::unordered_set<std::string> halts;
    // Insert reports true only the first time, so each halting state is listed once, in order of
    // appearance, and an outcome is by construction also a halting state.
    auto halting = [&](const std::string& state) {
        if (IsHaltName(state) && halts.insert(state).second) {
            program.halting.push_back(state);
            if (IsOutcomeName(state))
                program.outcomes.push_back(state);
        }
    };
    auto see = [&](const std::string& state) {
        if (state != "*" && states.insert(state).second)
            program.states.push_back(state);
    };
    std::vector<Transition> anyState;
    std::optional<std::string> tape;
    files::ProgressCount count(progress, text.size(), std::size_t{1} << 20);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // The newline is counted with its line, so the sum reaches text.size(): "ab\ncd" adds 3,
        // then 2.
        count.Add(end == std::string_view::npos ? text.size() : end + 1);
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (const std::size_t semicolon = line.find(';'); semicolon != std::string_view::npos) {
            // The first comment with a tape wins, even an empty tape; later ones are not looked
            // at.
            if (!tape)
                tape = TapeOfComment(line.substr(semicolon + 1));
            // The cut comes before the split into fields, so ";" can never be a symbol or part of
            // a state's name.
            line = line.substr(0, semicolon);
        }
        std::vector<std::string> f = Fields(line);
        if (f.empty())
            continue;
        const std::string at = "line " + std::to_string(lineNumber) + ": ";
        // Only a lone "!" is dropped; any other sixth field fails the count below.
        if (f.size() == 6 && f[5] == "!")
            f.pop_back();
        if (f.size() != 5)
            throw Error(at + "expected five fields (state, symbol, new symbol, direction, new state), found " +
                        std::to_string(f.size()));
        // The size is in bytes, so a character encoded in several bytes is refused too.
        for (int k : {1, 2})
            if (f[static_cast<std::size_t>(k)].size() != 1)
                throw Error(at + "the symbol " + Quoted(f[static_cast<std::size_t>(k)]) + " is not one character");
        const std::string direction = f[3];
        if (direction != "l" && direction != "L" && direction != "r" && direction != "R" && direction != "*")
            throw Error(at + "the direction " + Quoted(direction) + " is not l, r or *");

        Transition t;
        t.line = lineNumber;
        t.state = f[0];
        if (f[1][0] != kAny)
            t.read = f[1][0];
        if (f[2][0] != kAny)
            t.write = f[2][0];
        t.move = direction == "*" ? Move::Stay : (direction == "l" || direction == "L") ? Move::Left : Move::Right;
        // For a line whose state is "*" this keeps "*", which ExpandAnyState replaces state by
        // state.
        t.next = f[4] == "*" ? f[0] : f[4];
        see(t.state);
        see(t.next);
        halting(t.state);
        halting(t.next);
        if (t.state == "*") {
            // Two such lines for one symbol would give the same state two transitions for it, with
            // nothing to choose between them, so the second is refused.
            for (const Transition& other : anyState)
                if (other.read == t.read)
                    throw Error(at + "a second transition for the state \"*\" and " +
                                (t.read ? "the symbol " + Quoted(std::string(1, *t.read)) : std::string("any symbol")));
            anyState.push_back(std::move(t));
        } else {
            program.transitions.push_back(std::move(t));
        }
    }
    // The start state is "0"; a file without one starts in its first state.
    const bool hasZero = states.count("0") != 0;
    program.start = hasZero || program.states.empty() ? "0" : program.states.front();
    program.startNote = "the start state is " + Quoted(program.start) +
                        (hasZero || program.states.empty() ? std::string()
                                                            : ", the first state of the file: it has no state \"0\"");
    // Must follow the choice of the start state and the reading of the last line: the expansion
    // uses program.start, the full list of halting states and every state's own lines.
    if (!anyState.empty())
        ExpandAnyState(program, anyState);
    if (tape) {
        program.input = *tape;
        program.notes.push_back("the input " + Quoted(*tape) + " is taken from a comment of the file");
    }
    return program;
}

// Names are chosen for all states before any text is written, because a transition may lead to a
// state that comes later.
std::string WriteLineFormat(const Program& program, std::vector<std::string>& notes)
{
    // The start state must be called "0" and halting states must begin with
    // "halt"; every other name is kept unless it would read as one of those.
    std::map<std::string, std::string> name;
    int spare = 0;
    // This list holds no halting states; they get their names in the loop after it. With start
    // "A", another state "0" and a halting state "done", the names become "0", "s1" and
    // "halt-done".
    for (const std::string& state : StatesInOrder(program)) {
        if (state == program.start)
            name[state] = "0";
        else if (state == "0" || IsHaltName(state) || state == "*" || state.empty() ||
                 state.find_first_of(" \t;") != std::string::npos)
            name[state] = "s" + std::to_string(++spare);
        else
            name[state] = state;
    }
    for (const std::string& state : program.halting)
        name[state] = IsHaltName(state) ? state : "halt-" + state;

    // The order of the tests matters: the program's blank is translated first, so a blank of " "
    // becomes "_" rather than being refused as a space. A "_" that is not the blank is refused,
    // since it would read back as one.
    auto symbol = [&](const std::optional<char>& s, const Transition& t) {
        if (!s)
            return kAny;
        if (*s == program.blank)
            return kBlank;
        if (*s == kBlank || *s == kAny || *s == ';' || std::isspace(static_cast<unsigned char>(*s)))
            throw Error(Where(t) + "the symbol " + Quoted(std::string(1, *s)) + " cannot be written in this format");
        return *s;
    };
    // A tape of blanks alone is what a run starts with anyway, so it gets no note.
    if (program.input.find_first_not_of(program.blank) != std::string::npos)
        notes.push_back("the Band is not written: the line format holds no tape");

    std::string text;
    for (const Transition& t : program.transitions) {
        const char direction = t.move == Move::Left ? 'l' : t.move == Move::Right ? 'r' : '*';
        // The lookup finds every name: StatesInOrder visits both ends of each transition, and the
        // states it leaves out are the halting ones named above.
        text += name.at(t.state) + ' ' + symbol(t.read, t) + ' ' + symbol(t.write, t) + ' ' + direction + ' ' +
                name.at(t.next) + '\n';
    }
    return text;
}

} // namespace corvendel::formats
