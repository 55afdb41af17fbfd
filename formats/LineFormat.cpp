#include "formats/LineFormat.h"

#include "core/Error.h"
#include "formats/ProgramOrder.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <unordered_set>

namespace corvendel::formats {

namespace {

constexpr char kBlank = '_';
constexpr char kAny = '*';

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
        if (i > from)
            fields.emplace_back(line.substr(from, i - from));
    }
    return fields;
}

bool IsHaltName(const std::string& state) { return state.rfind("halt", 0) == 0; }

} // namespace

Program ReadLineFormat(std::string_view text, const files::Progress& progress)
{
    Program program;
    program.start = "0";
    program.blank = kBlank;
    int lineNumber = 0;
    // The states seen and the halting ones, looked up in time independent
    // of how many there are.
    std::unordered_set<std::string> states;
    std::unordered_set<std::string> halts;
    auto halting = [&](const std::string& state) {
        if (IsHaltName(state) && halts.insert(state).second)
            program.halting.push_back(state);
    };
    files::ProgressCount count(progress, text.size(), std::size_t{1} << 20);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        count.Add(end == std::string_view::npos ? text.size() : end + 1);
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        line = line.substr(0, line.find(';'));
        std::vector<std::string> f = Fields(line);
        if (f.empty())
            continue;
        const std::string at = "line " + std::to_string(lineNumber) + ": ";
        if (f.size() == 6 && f[5] == "!")
            f.pop_back();
        if (f.size() != 5)
            throw Error(at + "expected five fields (state, symbol, new symbol, direction, new state), found " +
                        std::to_string(f.size()));
        if (f[0] == "*")
            throw Error(at + "a state \"*\" for every state is not supported; give each state its own line");
        for (int k : {1, 2})
            if (f[static_cast<std::size_t>(k)].size() != 1)
                throw Error(at + "the symbol \"" + ShownText(f[static_cast<std::size_t>(k)]) + "\" is not one character");
        const std::string direction = f[3];
        if (direction != "l" && direction != "L" && direction != "r" && direction != "R" && direction != "*")
            throw Error(at + "the direction \"" + ShownText(direction) + "\" is not l, r or *");

        Transition t;
        t.line = lineNumber;
        t.state = f[0];
        if (f[1][0] != kAny)
            t.read = f[1][0];
        if (f[2][0] != kAny)
            t.write = f[2][0];
        t.move = direction == "*" ? Move::Stay : (direction == "l" || direction == "L") ? Move::Left : Move::Right;
        t.next = f[4] == "*" ? f[0] : f[4];
        if (states.insert(t.state).second)
            program.states.push_back(t.state);
        halting(t.state);
        halting(t.next);
        program.transitions.push_back(std::move(t));
    }
    return program;
}

std::string WriteLineFormat(const Program& program, std::vector<std::string>& notes)
{
    // The start state must be called "0" and halting states must begin with
    // "halt"; every other name is kept unless it would read as one of those.
    std::map<std::string, std::string> name;
    int spare = 0;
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

    auto symbol = [&](const std::optional<char>& s, const Transition& t) {
        if (!s)
            return kAny;
        if (*s == program.blank)
            return kBlank;
        if (*s == kBlank || *s == kAny || *s == ';' || std::isspace(static_cast<unsigned char>(*s)))
            throw Error(Where(t) + "the symbol \"" + ShownText(std::string(1, *s)) + "\" cannot be written in this format");
        return *s;
    };
    if (program.input.find_first_not_of(program.blank) != std::string::npos)
        notes.push_back("the Band is not written: the line format holds no tape");

    std::string text;
    for (const Transition& t : program.transitions) {
        const char direction = t.move == Move::Left ? 'l' : t.move == Move::Right ? 'r' : '*';
        text += name.at(t.state) + ' ' + symbol(t.read, t) + ' ' + symbol(t.write, t) + ' ' + direction + ' ' +
                name.at(t.next) + '\n';
    }
    return text;
}

} // namespace corvendel::formats
