/*
 * Builds the state diagram of a Rule table as plain nodes and edges, with labels already in UTF-8.
 * BuildStateGraph passes over the Rules twice: first to collect the states and fix their node
 * indices, then to join them with edges that refer to those indices. HighlightOf finds the
 * machine's place in a finished graph through the same ids that the build gave out.
 */
#include "diagrams/StateGraph.h"

#include "core/IntegerText.h"
#include "core/Machine.h"
#include "core/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace corvendel::diagrams {

namespace {

// Shared by the build and NodeOfState. It cannot clash with other ids, which are "s" or "t"
// followed by a number.
const char* const kHaltId = "halt";

// A Rule with fewer fields reads as having empty ones, so callers need no length check of their
// own.
std::string Field(const Rule& rule, int position)
{
    return position < static_cast<int>(rule.Fields.size()) ? rule.Fields[static_cast<std::size_t>(position)]
                                                           : std::string();
}

// VisibleText must run first: it takes single bytes, and would break up the several bytes of the
// blank sign. Replacing spaces afterwards is sound because no multi-byte UTF-8 character contains
// the byte of a space.
std::string ShowBlanks(const std::string& text)
{
    std::string out;
    for (const char c : VisibleText(text))
        out += c == ' ' ? std::string("\u2423") : std::string(1, c);
    return out;
}

std::string NumberId(std::int32_t number)
{
    return "s" + std::to_string(number);
}

} // namespace

std::string VisibleText(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        const char32_t c = CodePointOf(byte);
        if (c < 0x20 || c == 0x7f) {
            // A backslash, "x", two digits and the terminating zero; the values that get here are
            // at most 0x7f, so two digits suffice.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
            out += escape;
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::string RuleLine(const Rule& rule)
{
    return ShowBlanks(Field(rule, InputField)) + " \u2192 " + ShowBlanks(Field(rule, OutputField)) + ", " +
           VisibleText(Field(rule, MovementField));
}

std::vector<std::string> ShownLines(const StateEdge& edge)
{
    if (edge.lines.size() <= kMaxShownRules)
        return edge.lines;
    // With 15 Rules this gives 12 lines and "+3 more", so a label has at most 13 lines.
    std::vector<std::string> shown(edge.lines.begin(), edge.lines.begin() + kMaxShownRules);
    shown.push_back("+" + std::to_string(edge.lines.size() - kMaxShownRules) + " more");
    return shown;
}

std::optional<std::size_t> StateGraph::NodeOfState(std::int32_t state) const
{
    const std::string id = state == kHalted ? std::string(kHaltId) : NumberId(state);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].id == id)
            return i;
    return std::nullopt;
}

// Direction counts: an edge from 1 to 2 is not found when asked from 2 to 1. The build keeps one
// edge per ordered pair, so the first match is the only one.
std::optional<std::size_t> StateGraph::EdgeBetween(std::size_t from, std::size_t to) const
{
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (edges[i].from == from && edges[i].to == to)
            return i;
    return std::nullopt;
}

StateGraph BuildStateGraph(const RuleTable& rules)
{
    // A State text names a number or, failing that, itself.
    std::map<std::int32_t, std::size_t> numbers;
    std::vector<std::string> texts;
    bool halts = false;
    const auto see = [&](const std::string& text) {
        if (const auto number = TextToInteger(text))
            numbers.emplace(*number, 0);
        else if (std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(text);
    };
    for (std::size_t i = 0; i < rules.Count(); ++i) {
        const Rule& rule = rules.At(i);
        see(rule.State);
        // The New State of a halting Rule is not looked at, so it makes no node unless another
        // Rule names it. The second pass must apply the same test, or nodeOf could ask for a
        // number that was never collected.
        if (Halts(Field(rule, MovementField)))
            halts = true;
        else
            see(Field(rule, NewStateField));
    }

    StateGraph graph;
    // The map runs in ascending order, which puts the nodes in order of number; the zeros stored
    // so far are replaced by the real indices.
    for (auto& [number, index] : numbers) {
        index = graph.nodes.size();
        graph.nodes.push_back({NumberId(number), std::to_string(number)});
    }
    const std::size_t firstText = graph.nodes.size();
    for (std::size_t i = 0; i < texts.size(); ++i)
        graph.nodes.push_back({"t" + std::to_string(i), VisibleText(texts[i])});
    // Taken before the halt node is added, so it is that node's index. If no Rule halts it points
    // past the end, but then no edge uses it.
    const std::size_t haltNode = graph.nodes.size();
    if (halts)
        graph.nodes.push_back({kHaltId, "halt"});

    const auto nodeOf = [&](const std::string& text) {
        if (const auto number = TextToInteger(text))
            return numbers.at(*number);
        return firstText + static_cast<std::size_t>(std::find(texts.begin(), texts.end(), text) - texts.begin());
    };
    for (std::size_t i = 0; i < rules.Count(); ++i) {
        const Rule& rule = rules.At(i);
        const std::size_t from = nodeOf(rule.State);
        const std::size_t to = Halts(Field(rule, MovementField)) ? haltNode : nodeOf(Field(rule, NewStateField));
        // Two Rules from 1 to 2 become two lines of one edge, in table order.
        const auto edge = graph.EdgeBetween(from, to);
        if (edge)
            graph.edges[*edge].lines.push_back(RuleLine(rule));
        else
            graph.edges.push_back({from, to, {RuleLine(rule)}});
    }
    return graph;
}

StateHighlight HighlightOf(const StateGraph& graph, const Machine& machine)
{
    StateHighlight highlight;
    highlight.node = graph.NodeOfState(machine.State);
    // Before the first step there is no edge to show. The edge also stays empty when the graph
    // lacks either node or has no Rule joining them.
    if (!machine.History.Empty()) {
        const auto from = graph.NodeOfState(machine.History.Top().StateBefore);
        if (from && highlight.node)
            highlight.edge = graph.EdgeBetween(*from, *highlight.node);
    }
    return highlight;
}

} // namespace corvendel::diagrams
