#pragma once

// The other tools' machines run straight from their source text, by the
// rules those tools follow, without our readers: what an imported machine
// must reproduce, and what an exported file must still do.

#include "tests/formats/FormatsTestSupport.h"

#include <yaml-cpp/yaml.h>

#include <cctype>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace corvendel::test {

// A run's end, as ReferenceRun holds it.
using PeerRun = ReferenceRun;

inline char ReadAtHead(const PeerRun& run, char blank)
{
    const auto cell = run.tape.find(run.head);
    return cell == run.tape.end() ? blank : cell->second;
}

inline void PutInput(PeerRun& run, const std::string& input)
{
    for (std::size_t i = 0; i < input.size(); ++i)
        run.tape[static_cast<long>(i)] = input[i];
}

// The line format: "state symbol new-symbol direction new-state" a line,
// ";" to the end of the line a comment, "_" the blank, "*" any symbol or
// state read, no change written, the same state entered. A state's own line
// for the symbol wins, then its "*" line, then a "*" state's line for the
// symbol, then "* *". Every state whose name begins with "halt", in any
// case, halts; no line at all stops the run unhalted.
inline PeerRun RunLines(const std::string& text, const std::string& input, const std::string& start, long limit)
{
    struct Line {
        std::string state;
        char read, write, direction;
        std::string next;
    };
    std::vector<Line> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line.substr(0, line.find(';')));
        std::string state, read, write, direction, next;
        if (fields >> state >> read >> write >> direction >> next)
            lines.push_back({state, read[0], write[0], direction[0], next});
    }
    auto halts = [](const std::string& state) {
        std::string head = state.substr(0, 4);
        for (char& c : head)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return head == "halt";
    };
    PeerRun run;
    PutInput(run, input);
    run.state = start;
    run.halted = halts(start);
    while (!run.halted && run.steps < limit) {
        const char symbol = ReadAtHead(run, '_');
        const Line* found = nullptr;
        for (const auto& [state, read] : {std::pair{run.state, symbol}, std::pair{run.state, '*'},
                                          std::pair{std::string("*"), symbol}, std::pair{std::string("*"), '*'}}) {
            for (const Line& l : lines)
                if (!found && l.state == state && l.read == read)
                    found = &l;
        }
        if (!found)
            break;
        if (found->write != '*')
            run.tape[run.head] = found->write;
        run.head += found->direction == 'l' || found->direction == 'L' ? -1 : found->direction == '*' ? 0 : 1;
        if (found->next != "*")
            run.state = found->next;
        ++run.steps;
        run.halted = halts(run.state);
    }
    return run;
}

// The YAML table format: a state's table maps symbols (or lists of them) to
// L, R, a synonym or {write: s, L|R: next}; a symbol listed twice takes its
// later action; a state halts, where it stands, on a symbol it has no
// action for.
inline PeerRun RunYaml(const std::string& text, long limit, std::optional<std::string> input = std::nullopt)
{
    const YAML::Node root = YAML::Load(text);
    const char blank = root["blank"].as<std::string>()[0];
    struct Action {
        std::optional<char> write;
        int move = 0;
        std::optional<std::string> next;
    };
    auto action = [&](YAML::Node node) {
        if (node.IsScalar() && node.Scalar() != "L" && node.Scalar() != "R")
            node = root["synonyms"][node.Scalar()];
        Action a;
        if (node.IsScalar()) {
            a.move = node.Scalar() == "L" ? -1 : 1;
            return a;
        }
        for (const auto& entry : node) {
            const std::string key = entry.first.Scalar();
            if (key == "write") {
                a.write = entry.second.Scalar()[0];
            } else {
                a.move = key == "L" ? -1 : 1;
                if (!entry.second.IsNull())
                    a.next = entry.second.Scalar();
            }
        }
        return a;
    };
    std::map<std::string, std::map<char, Action>> table;
    for (const auto& state : root["table"]) {
        auto& own = table[state.first.Scalar()];
        if (!state.second.IsMap())
            continue;
        for (const auto& entry : state.second) {
            std::vector<char> symbols;
            if (entry.first.IsSequence())
                for (const auto& s : entry.first)
                    symbols.push_back(s.Scalar()[0]);
            else
                symbols.push_back(entry.first.Scalar()[0]);
            for (char s : symbols)
                own[s] = action(entry.second);
        }
    }
    PeerRun run;
    if (input)
        PutInput(run, *input);
    else if (root["input"] && !root["input"].IsNull())
        PutInput(run, root["input"].as<std::string>());
    run.state = root["start state"].as<std::string>();
    while (run.steps < limit) {
        const auto& own = table[run.state];
        const auto found = own.find(ReadAtHead(run, blank));
        if (found == own.end()) {
            run.halted = true;
            break;
        }
        const Action& a = found->second;
        if (a.write)
            run.tape[run.head] = *a.write;
        run.head += a.move;
        if (a.next)
            run.state = *a.next;
        ++run.steps;
    }
    return run;
}

} // namespace corvendel::test
