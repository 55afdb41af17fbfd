/*
 * Reads and writes a one-line machine text in which each state is a group of three-character
 * transitions, one per symbol. Reading finds the single machine line, cuts it into groups, checks
 * their shape and then turns each triple into a Transition. Writing first gives the states letters
 * and scans all transitions for the number of symbols and the halting state, because every group
 * must have the same width, and then builds the groups. Both directions treat symbol 0 as the
 * blank.
 */
#include "formats/BusyBeaverText.h"

#include "core/Error.h"
#include "formats/ProgramOrder.h"

#include <algorithm>
#include <map>

namespace corvendel::formats {

namespace {

constexpr const char* kHalt = "halt";
constexpr int kMaxStates = 26;

std::string Quoted(char c) { return "\"" + ShownText(std::string(1, c)) + "\""; }

} // namespace

Program ReadBusyBeaverText(std::string_view text)
{
    // One machine on one line; blank lines around it are allowed.
    int lineNumber = 0;
    // Holds the line number of the machine and doubles as the flag that one was seen, which works
    // because lines count from 1.
    int found = 0;
    std::string_view machine;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty())
            continue;
        if (found)
            throw Error("line " + std::to_string(lineNumber) + ": a second machine; the file holds one");
        found = lineNumber;
        machine = line;
    }
    const std::string at = "line " + std::to_string(std::max(found, 1)) + ": ";
    if (!found)
        throw Error(at + "no machine");

    std::vector<std::string_view> groups;
    for (std::size_t from = 0;;) {
        const std::size_t bar = machine.find('_', from);
        groups.push_back(machine.substr(from, bar == std::string_view::npos ? bar : bar - from));
        if (bar == std::string_view::npos)
            break;
        from = bar + 1;
    }
    // State A sets the width that the other groups must match. For 1RB1LB_1LA1RZ it is 6, so there
    // are two symbols and, from the two groups, two states.
    const std::size_t width = groups[0].size();
    if (width < 6 || width % 3 != 0)
        throw Error(at + "state A has " + std::to_string(width) +
                    " characters; each state has three per symbol, for two symbols or more");
    // Symbols are single digits, so ten is the most that 0 to 9 can name.
    if (width / 3 > 10)
        throw Error(at + "more than ten symbols");
    if (groups.size() > kMaxStates)
        throw Error(at + "more than 26 states");
    const int states = static_cast<int>(groups.size());
    const int symbols = static_cast<int>(width / 3);

    Program program;
    program.start = "A";
    program.blank = '0';
    for (int s = 0; s < states; ++s) {
        const std::string name(1, static_cast<char>('A' + s));
        program.states.push_back(name);
        if (groups[static_cast<std::size_t>(s)].size() != width)
            throw Error(at + "state " + name + " has " + std::to_string(groups[static_cast<std::size_t>(s)].size()) +
                        " characters, state A " + std::to_string(width));
        for (int j = 0; j < symbols; ++j) {
            const std::string_view t = groups[static_cast<std::size_t>(s)].substr(static_cast<std::size_t>(3 * j), 3);
            const char read = static_cast<char>('0' + j);
            const std::string where = at + "state " + name + ", symbol " + std::string(1, read) + ": ";
            // Starts out as an undefined transition: no write, no move, and a halt. A "---" is
            // stored just like this; otherwise write and move are replaced below, and next where
            // the letter names a state.
            Transition transition{name, read, std::nullopt, Move::Stay, kHalt, found, {}};
            if (t == "---") {
                program.transitions.push_back(transition);
                continue;
            }
            if (t[0] < '0' || t[0] >= '0' + symbols)
                throw Error(where + "the symbol written " + Quoted(t[0]) + " is no digit from 0 to " +
                            std::to_string(symbols - 1));
            if (t[1] != 'L' && t[1] != 'R')
                throw Error(where + "the move " + Quoted(t[1]) + " is neither L nor R");
            if (t[2] < 'A' || t[2] > 'Z')
                throw Error(where + "the next state " + Quoted(t[2]) + " is no letter from A to Z");
            transition.write = t[0];
            transition.move = t[1] == 'L' ? Move::Left : Move::Right;
            // A letter past the last state keeps the halt set above, though its write and move
            // still count. With five states, 1RZ writes 1, moves right and halts; F would do the
            // same as Z.
            if (t[2] < 'A' + states)
                transition.next = std::string(1, t[2]);
            program.transitions.push_back(transition);
        }
    }
    // The halting state is declared once, and only if some transition leads to it.
    for (const Transition& t : program.transitions)
        if (t.next == kHalt) {
            program.halting.push_back(kHalt);
            break;
        }
    return program;
}

std::string WriteBusyBeaverText(const Program& program, std::vector<std::string>& notes)
{
    const std::vector<std::string> states = StatesInOrder(program);
    // One letter fewer than the reader takes: with states A to Y at most, Z is free to mean the
    // halt.
    if (states.size() > kMaxStates - 1)
        throw Error("the busy beaver text names at most 25 states; the machine has " + std::to_string(states.size()));
    std::map<std::string, char> letter;
    for (std::size_t i = 0; i < states.size(); ++i)
        letter[states[i]] = static_cast<char>('A' + i);

    // The digit of each symbol: the blank is 0, the others their own digits.
    auto digit = [&](char symbol, const Transition& t) {
        if (symbol == program.blank)
            return '0';
        // A "0" that is not the blank would share its digit with the blank, and two symbols would
        // become one.
        if (symbol == '0')
            throw Error(Where(t) + "the symbol \"0\" would be taken for the blank");
        if (symbol < '1' || symbol > '9')
            throw Error(Where(t) + "the symbol " + Quoted(symbol) + " is no digit");
        return symbol;
    };
    // Two is the least the reader accepts. The highest digit sets the count, so a machine using
    // the blank and 3 gets four symbols, with "---" where it has no transition for 1 or 2.
    int symbols = 2;
    std::string halts;
    for (const Transition& t : program.transitions) {
        for (const std::optional<char>& s : {t.read, t.write})
            if (s)
                symbols = std::max(symbols, digit(*s, t) - '0' + 1);
        // The first halting state met is remembered, and a different one is refused, since Z could
        // not tell them apart.
        if (program.IsHalting(t.next) && halts.empty())
            halts = t.next;
        else if (program.IsHalting(t.next) && t.next != halts)
            throw Error(Where(t) + "the busy beaver text has one way to halt, and the machine halts in \"" +
                        ShownText(halts) + "\" and \"" + ShownText(t.next) + "\"");
    }
    if (program.input.find_first_not_of(program.blank) != std::string::npos)
        notes.push_back("the Band is not written: the busy beaver text starts on a blank tape");

    std::string text;
    for (const std::string& state : states) {
        if (!text.empty())
            text += '_';
        for (int j = 0; j < symbols; ++j) {
            const char symbol = static_cast<char>('0' + j);
            // The blank is compared as 0, matching what digit gives, so column 0 finds the
            // transition that reads the blank whatever character that is.
            const Transition* t = FindTransition(program, state, [&](char read) {
                return (read == program.blank ? '0' : read) == symbol;
            });
            if (!t) {
                text += "---";
                continue;
            }
            const bool halts = program.IsHalting(t->next);
            // A transition without a write leaves the symbol as it is, which the text can only say
            // by writing the symbol just read.
            const char written = t->write ? digit(*t->write, *t) : symbol;
            // Halting with no write and no move is exactly what the reader makes of "---", so this
            // form needs no note.
            if (halts && !t->write && t->move == Move::Stay) {
                text += "---";
                continue;
            }
            char move = t->move == Move::Left ? 'L' : 'R';
            // Staying in place is accepted just for a halt, where a step to the right changes no
            // later step; elsewhere it would alter the run and is refused.
            if (t->move == Move::Stay) {
                if (!halts)
                    throw Error(Where(*t) + "the busy beaver text has no move that stays in place");
                notes.push_back(Where(*t) + "halts without moving; written with a move right, which changes only "
                                            "where the head stands at the halt");
            }
            text += written;
            text += move;
            text += halts ? 'Z' : letter.at(t->next);
        }
    }
    return text + "\n";
}

} // namespace corvendel::formats
