#pragma once

#include "core/RuleTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvendel {
class Machine;
}

namespace corvendel::diagrams {

// The state diagram of a Rule table: one node per state, one edge per pair
// of states carrying the Rules that lead from one to the other. Labels are
// UTF-8, ready for the libraries that lay out and draw them, with every
// character no picture can show written as a visible sign (VisibleText).
struct StateNode {
    // The name Graphviz knows the node by: "s<number>", "t<index>" for a
    // State text that is no number, "halt".
    std::string id;
    std::string label;
};

struct StateEdge {
    std::size_t from = 0;
    std::size_t to = 0;
    // One line per Rule, in table order: "input → output, move".
    std::vector<std::string> lines;
};

struct StateGraph {
    std::vector<StateNode> nodes;
    std::vector<StateEdge> edges;

    // The node of a state of the machine (the halt node for -1), if any.
    std::optional<std::size_t> NodeOfState(std::int32_t state) const;
    std::optional<std::size_t> EdgeBetween(std::size_t from, std::size_t to) const;
};

// The label line of a Rule: its Input, Output and Movement as they stand,
// a blank cell shown as "␣" so that it can be seen.
std::string RuleLine(const Rule& rule);

// A text in UTF-8 with the control characters, which XML cannot hold and
// which draw as nothing, written as escapes that any font shows: "\x01"
// for byte 1, "\x7F" for 127.
std::string VisibleText(std::string_view bytes);

// An edge shows at most this many Rules; the rest are told as "+N more".
inline constexpr std::size_t kMaxShownRules = 12;
// The lines an edge's label shows: its Rules up to kMaxShownRules, then
// "+N more" for the others. All of them stay in StateEdge::lines.
std::vector<std::string> ShownLines(const StateEdge& edge);

// The graph of the table. Nodes of numbered states come first, by number,
// then States that are no number in table order, then "halt" when some
// Rule halts. A State or New State that is a number names the same node
// however it is written ("1", "01", "+1"); any other text names a node of
// its own, labelled with the text as it is.
StateGraph BuildStateGraph(const RuleTable& rules);

// What the diagram highlights: the machine's current state and the edge of
// its last step (from the state before that step to the current one).
struct StateHighlight {
    std::optional<std::size_t> node;
    std::optional<std::size_t> edge;
};
StateHighlight HighlightOf(const StateGraph& graph, const Machine& machine);

} // namespace corvendel::diagrams
