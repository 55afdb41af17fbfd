/*
 * Follows a rule table through to its picture. BuildStateGraph turns rules into nodes and edges,
 * HighlightOf finds the node and edge that belong to a machine's present state and last step, and
 * DotText, LayOut and SvgText turn the graph into Graphviz input, positions and SVG. Indices tie
 * these results together: layout.nodes[i] and layout.edges[i] describe graph.nodes[i] and
 * graph.edges[i], and a highlight holds indices of the same kind. Expected ids and positions in
 * the lists therefore depend on the order in which the graph is built.
 */
#include "core/Error.h"
#include "core/Machine.h"
#include "diagrams/GraphLayout.h"
#include "diagrams/StateGraph.h"
#include "files/MachineFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace corvendel::diagrams {
namespace {

// The two-state busy beaver: four Rules, one of them halting.
void AddBusyBeaver2(RuleTable& rules)
{
    // The columns are State, Input, Output, Movement and New State. Row order matters to the
    // tests: the rows become edges e0 to e3, in turn 0 to 1, 0 to itself, 1 to 0, and 1 to halt.
    AddRuleTexts(rules, {
                            {"0", " ##", "1##", "R", "1"},
                            {"0", "1##", "1##", "L", "0"},
                            {"1", " ##", "1##", "L", "0"},
                            {"1", "1##", "1##", "S", "0"},
                        });
}

TEST(StateGraph, GraphvizIsHandedOneNodePerStateAndOneEdgePerPairWithTheirRules)
{
    Machine m;
    AddBusyBeaver2(m.Rules());
    // The last rule names New State 0, yet its edge must end at the halt node because its Movement
    // is S. A blank at the start of an Input appears as the sign U+2423. The doubled backslash in
    // each label leaves the two characters \n in the text, which Graphviz itself reads as a line
    // end.
    EXPECT_EQ(DotText(BuildStateGraph(m.Rules())),
              "digraph states {\n"
              "  graph [rankdir=TB, nodesep=0.4, ranksep=0.5];\n"
              "  node [shape=ellipse, fontname=\"DejaVu Sans\", fontsize=10];\n"
              "  edge [fontname=\"DejaVu Sans\", fontsize=10];\n"
              "  \"s0\" [label=\"0\"];\n"
              "  \"s1\" [label=\"1\"];\n"
              "  \"halt\" [label=\"halt\", shape=doublecircle];\n"
              "  \"s0\" -> \"s1\" [id=\"e0\", label=\"\u2423## \u2192 1##, R\\n\"];\n"
              "  \"s0\" -> \"s0\" [id=\"e1\", label=\"1## \u2192 1##, L\\n\"];\n"
              "  \"s1\" -> \"s0\" [id=\"e2\", label=\"\u2423## \u2192 1##, L\\n\"];\n"
              "  \"s1\" -> \"halt\" [id=\"e3\", label=\"1## \u2192 1##, S\\n\"];\n"
              "}\n");
}

TEST(StateGraph, RulesOfOnePairShareAnEdgeOneLineEachInTableOrder)
{
    RuleTable rules;
    // "01", "1" and "+1" all name state 1.
    AddRuleTexts(rules, {
                            {"1", "a##", "b##", "R", "2"},
                            {"01", "c##", "d##", "N", "+2"},
                            {"+1", "e##", "f##", "L", "02"},
                        });
    // States that are numbers are compared by value, so six different spellings give two nodes,
    // labelled with the plain numbers 1 and 2. The three rules then join the same pair and fall
    // together on one edge.
    const StateGraph graph = BuildStateGraph(rules);
    ASSERT_EQ(graph.nodes.size(), 2u);
    EXPECT_EQ(graph.nodes[0].label, "1");
    EXPECT_EQ(graph.nodes[1].label, "2");
    ASSERT_EQ(graph.edges.size(), 1u);
    // Table order sorts by State text: "+1" < "01" < "1".
    EXPECT_EQ(graph.edges[0].lines, (std::vector<std::string>{"e## \u2192 f##, L", "c## \u2192 d##, N",
                                                               "a## \u2192 b##, R"}));
}

TEST(StateGraph, StatesThatAreNoNumberShowTheirTextAndQuotesReachGraphvizEscaped)
{
    RuleTable rules;
    AddRuleTexts(rules, {
                            {"q\"x", "###", "###", "R", "10"},
                            {"10", "###", "###", "R", "q\"x"},
                            {"2", "###", "###", "R", ""},
                        });
    rules.Append({"a"}); // a Rule read from a file with one field and no State
    // The New State "" of state 2 and the one-field Rule share a single node with an empty label,
    // so the four rules give four nodes and not five.
    const StateGraph graph = BuildStateGraph(rules);
    std::vector<std::string> labels;
    for (const StateNode& node : graph.nodes)
        labels.push_back(node.label);
    // Numbers first by value, then texts in the order the table names them.
    EXPECT_EQ(labels, (std::vector<std::string>{"2", "10", "q\"x", ""}));
    const std::string dot = DotText(graph);
    // Unescaped, the text searched for is [label="q\"x"]. Without the backslash the quote inside
    // the State would end the label early.
    EXPECT_NE(dot.find("[label=\"q\\\"x\"]"), std::string::npos) << dot;
    // The one-field Rule: its Input alone, an empty Output and Movement,
    // and an edge to the node of its missing New State.
    EXPECT_NE(dot.find("a \u2192 , "), std::string::npos) << dot;
}

TEST(StateGraph, HighlightFollowsTheCurrentStateAndTheLastStepIncludingStepBack)
{
    Machine m;
    AddBusyBeaver2(m.Rules());
    m.HeadPos = 5; // room to go left
    StateGraph graph = BuildStateGraph(m.Rules());
    StateHighlight h = HighlightOf(graph, m);
    EXPECT_EQ(h.node, 0u);
    // No step has been taken yet, so there is a node to highlight but no edge.
    EXPECT_FALSE(h.edge);

    m.Step(); // 0 -> 1 over a blank
    h = HighlightOf(graph, m);
    EXPECT_EQ(h.node, 1u);
    EXPECT_EQ(h.edge, 0u);
    m.Step(); // 1 -> 0
    EXPECT_EQ(HighlightOf(graph, m).edge, 2u);
    // Undoing the second step makes the first one the last step again. The highlight must return
    // to edge 0, the way into state 1, and not stay on edge 2, the step just undone.
    m.StepBack();
    h = HighlightOf(graph, m);
    EXPECT_EQ(h.node, 1u);
    EXPECT_EQ(h.edge, 0u);
    // One step is still in place after the step back. Four more follow, moving L, L, R and S, and
    // the last sets State to kHalted. The head gets no lower than place 4 on the way.
    while (m.State != kHalted)
        m.Step();
    h = HighlightOf(graph, m);
    EXPECT_EQ(graph.nodes[*h.node].id, "halt");
    EXPECT_EQ(h.edge, 3u);

    // Both searched texts stop after the colour, without a closing bracket, so further attributes
    // may follow it without breaking the test.
    const std::string dot = DotText(graph, h);
    EXPECT_NE(dot.find("\"halt\" [label=\"halt\", shape=doublecircle, color=\"#d62728\""), std::string::npos) << dot;
    EXPECT_NE(dot.find("[id=\"e3\", label=\"1## \u2192 1##, S\\n\", color=\"#d62728\""), std::string::npos) << dot;
}

// Rule tables to lay out: the busy beaver, and negative states (an imported
// machine halts by New State -1; "-5" is a State typed by hand), whose node
// names hold a minus that Graphviz must read as part of the name.
struct LayoutCase {
    // Ends the name of the generated test, so it must differ from the other cases' names and hold
    // only characters GoogleTest accepts there: letters, digits and underscores.
    const char* name;
    // The first rule must lead to another state that is drawn lower, because the test ends by
    // comparing the heights of the first edge's two nodes, with y growing downwards. A rule from a
    // state to itself in first place would fail that comparison.
    std::vector<RuleText> rules;
};

class GraphLayoutOf : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(GraphLayoutOf, DotPlacesEveryNodeAndEdgeInsideTheDrawing)
{
    RuleTable rules;
    for (const RuleText& rule : GetParam().rules)
        AddRuleTexts(rules, {rule});
    const StateGraph graph = BuildStateGraph(rules);
    const GraphLayout layout = LayOut(graph);
    // Both counts have to agree before the loops run, since they use one index for the graph and
    // the layout alike.
    ASSERT_EQ(layout.nodes.size(), graph.nodes.size());
    ASSERT_EQ(layout.edges.size(), graph.edges.size());
    // A point may lie up to one unit beyond any side, which leaves room for rounded coordinates.
    const auto inside = [&](Point p) {
        return p.x >= -1 && p.x <= layout.width + 1 && p.y >= -1 && p.y <= layout.height + 1;
    };
    for (const NodeShape& node : layout.nodes) {
        EXPECT_TRUE(inside(node.centre));
        EXPECT_GT(node.width, 0);
        EXPECT_GT(node.height, 0);
    }
    for (std::size_t i = 0; i < layout.edges.size(); ++i) {
        const EdgeShape& edge = layout.edges[i];
        ASSERT_GE(edge.curve.size(), 4u);
        // The curve is a chain of cubic Bézier pieces: one starting point, then three points for
        // each piece. One piece has 4 points and two have 7, so the count less one must divide by
        // 3.
        EXPECT_EQ((edge.curve.size() - 1) % 3, 0u);
        EXPECT_TRUE(edge.arrow);
        EXPECT_TRUE(inside(edge.labelCentre));
        // The curve leaves its source node and its arrow ends at the target.
        const NodeShape& from = layout.nodes[graph.edges[i].from];
        const NodeShape& to = layout.nodes[graph.edges[i].to];
        // The limit is the node's whole larger extent, measured from its centre. For a node 54
        // wide and 36 high the distance must be under 54, though its outline is at most 27 away,
        // so the check finds a wrong node without demanding an exact outline point.
        EXPECT_LT(std::hypot(edge.curve.front().x - from.centre.x, edge.curve.front().y - from.centre.y),
                  std::max(from.width, from.height));
        // The tip is measured and not the curve's last point, because Graphviz ends the curve
        // where the arrowhead begins and gives the arrow's point separately.
        EXPECT_LT(std::hypot(edge.tip.x - to.centre.x, edge.tip.y - to.centre.y), std::max(to.width, to.height));
    }
    // Top to bottom: the first rule's state above the state it goes to.
    EXPECT_LT(layout.nodes[graph.edges[0].from].centre.y, layout.nodes[graph.edges[0].to].centre.y);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, GraphLayoutOf,
    ::testing::Values(LayoutCase{"BusyBeaver",
                                 {{"0", " ##", "1##", "R", "1"},
                                  {"0", "1##", "1##", "L", "0"},
                                  {"1", " ##", "1##", "L", "0"},
                                  {"1", "1##", "1##", "S", "0"}}},
                      LayoutCase{"NewStateMinusOne", {{"0", " ##", "1##", "R", "1"}, {"1", "###", "1##", "L", "-1"}}},
                      LayoutCase{"StateMinusFive", {{"-5", "###", "###", "R", "0"}, {"0", "###", "###", "N", "-5"}}},
                      LayoutCase{"BothNegative", {{"-1", "###", "###", "R", "-5"}, {"-5", "###", "###", "S", "0"}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(GraphLayout, SvgCarriesTheLabelsAndTheHighlight)
{
    Machine m;
    AddBusyBeaver2(m.Rules());
    // One step, from 0 to 1, gives the highlight an edge as well as a node. It moves right, so the
    // head needs no room on its left.
    m.Step();
    const StateGraph graph = BuildStateGraph(m.Rules());
    const std::string svg = SvgText(graph, HighlightOf(graph, m));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find(">halt</text>"), std::string::npos);
    EXPECT_NE(svg.find("1## \u2192 1##, S"), std::string::npos);
    EXPECT_NE(svg.find("#d62728"), std::string::npos);
}

// A table whose texts test what a label can hold: a State that reads like
// an XML entity, control characters, markup signs, and one edge with more
// Rules than a label shows.
RuleTable HostileTable(int manyRules)
{
    RuleTable rules;
    AddRuleTexts(rules, {
                            {"&amp;", "\x01##", "<\x7f>", "R", "1"},
                            {"1", "\"'&", "a\x1f#", "L", "&amp;"},
                        });
    // The number keeps the Inputs different once the letters start over: i = 0 gives "a0", 25
    // gives "z25" and 26 gives "a26".
    for (int i = 0; i < manyRules; ++i)
        rules.Add("1", {std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i), "###", "R", "2"});
    return rules;
}

TEST(StateGraph, ControlCharactersShowAsEscapesAndAnEdgeShowsTwelveRulesAndTheCount)
{
    // Number states come before texts, so state 1 is node 0, state 2 is node 1 and "&amp;" is node
    // 2. The EdgeBetween calls below rely on these indices.
    const StateGraph graph = BuildStateGraph(HostileTable(200));
    ASSERT_EQ(graph.nodes.size(), 3u);
    EXPECT_EQ(graph.nodes[2].label, "&amp;");
    const StateEdge& first = graph.edges[*graph.EdgeBetween(2, 0)];
    // The escape is four visible characters, a backslash, an x and two hex digits in capitals, in
    // place of the control byte.
    EXPECT_EQ(first.lines, std::vector<std::string>{"\\x01## \u2192 <\\x7F>, R"});
    EXPECT_EQ(graph.edges[*graph.EdgeBetween(0, 2)].lines, std::vector<std::string>{"\"'& \u2192 a\\x1F#, L"});
    const StateEdge& many = graph.edges[*graph.EdgeBetween(0, 1)];
    ASSERT_EQ(many.lines.size(), 200u);
    const std::vector<std::string> shown = ShownLines(many);
    // The additional line is the count of what was left out: 200 Rules less the 12 shown gives
    // "+188 more". The edge itself still keeps all 200 lines.
    ASSERT_EQ(shown.size(), kMaxShownRules + 1);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.end() - 1),
              std::vector<std::string>(many.lines.begin(), many.lines.begin() + kMaxShownRules));
    EXPECT_EQ(shown.back(), "+188 more");
    // Twelve Rules show whole.
    EXPECT_EQ(ShownLines(graph.edges[*graph.EdgeBetween(0, 1)]).size(), 13u);
    // Exactly at the limit no count line may appear: 12 Rules give 12 lines, while 200 give 13.
    const StateGraph twelve = BuildStateGraph(HostileTable(12));
    EXPECT_EQ(ShownLines(twelve.edges[*twelve.EdgeBetween(0, 1)]), twelve.edges[*twelve.EdgeBetween(0, 1)].lines);
    // Graphviz reads "&amp;" as "&": it is handed the ampersand escaped.
    EXPECT_NE(DotText(graph).find("[label=\"&amp;amp;\"]"), std::string::npos);
}

TEST(GraphLayout, LabelLinesStackInsideTheRoomGraphvizLeftAndClearOfTheNodes)
{
    const StateGraph graph = BuildStateGraph(HostileTable(200));
    const GraphLayout layout = LayOut(graph);
    // Turns a centre and a size into left, top, right and bottom, the order that overlap and the
    // room checks index by.
    const auto box = [](const LabelShape& l) {
        return std::array<double, 4>{l.centre.x - l.width / 2, l.centre.y - l.height / 2, l.centre.x + l.width / 2,
                                     l.centre.y + l.height / 2};
    };
    // The comparisons are strict, so boxes that merely touch do not overlap: one ending at x = 10
    // and another starting at x = 10 pass.
    const auto overlap = [](const std::array<double, 4>& a, const std::array<double, 4>& b) {
        return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
    };
    for (std::size_t i = 0; i < graph.edges.size(); ++i) {
        const LabelShape& label = layout.edges[i].label;
        ASSERT_EQ(label.lines.size(), ShownLines(graph.edges[i]).size()) << i;
        const auto room = box(label);
        for (std::size_t k = 0; k < label.lines.size(); ++k) {
            EXPECT_EQ(label.lines[k].text, ShownLines(graph.edges[i])[k]);
            EXPECT_GT(label.lines[k].centre.y, room[1]);
            EXPECT_LT(label.lines[k].centre.y, room[3]);
            if (k > 0) { // a line's room of at least the font's size
                EXPECT_GE(label.lines[k].centre.y - label.lines[k - 1].centre.y, kDiagramFontSize);
            }
        }
        // A label has to stay clear of all nodes, not just the two its edge joins.
        for (const NodeShape& node : layout.nodes) {
            const std::array<double, 4> nodeBox{node.centre.x - node.width / 2, node.centre.y - node.height / 2,
                                                node.centre.x + node.width / 2, node.centre.y + node.height / 2};
            EXPECT_FALSE(overlap(room, nodeBox)) << "label of edge " << i;
        }
        // Stopping below i compares each pair of labels once and never a label with itself.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(overlap(room, box(layout.edges[j].label))) << i << " and " << j;
    }
    for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
        ASSERT_EQ(layout.nodes[i].label.lines.size(), 1u);
        EXPECT_EQ(layout.nodes[i].label.lines[0].text, graph.nodes[i].label);
        // The centres are compared exactly, so a label centre worked out separately could fail by
        // a rounding difference alone.
        EXPECT_EQ(layout.nodes[i].label.lines[0].centre.x, layout.nodes[i].centre.x);
        EXPECT_EQ(layout.nodes[i].label.lines[0].centre.y, layout.nodes[i].centre.y);
    }
}

// Whether xmllint reads the text as well-formed XML.
bool WellFormed(const std::string& xml, std::string& complaint)
{
    // The process id keeps test processes that run side by side from sharing files. Within one
    // process each call uses the same two names, so calls must follow one another.
    const std::string base = (std::filesystem::temp_directory_path() /
                              ("corvendel-" + std::to_string(::getpid()) + "-diagram")).string();
    // The stream is a temporary that ends with this statement, which writes out and closes the
    // file before xmllint opens it.
    std::ofstream(base + ".svg", std::ios::binary) << xml;
    const std::string command =
        std::string(CORVENDEL_XMLLINT) + " --noout '" + base + ".svg' 2>'" + base + ".err'";
    const int status = std::system(command.c_str());
    std::ifstream err(base + ".err");
    complaint.assign(std::istreambuf_iterator<char>(err), {});
    std::filesystem::remove(base + ".svg");
    std::filesystem::remove(base + ".err");
    // A status other than 0 counts as not well-formed, including the one the shell gives when
    // xmllint cannot be started; the complaint then tells which it was.
    return status == 0;
}

TEST(GraphLayout, TheSvgOfEveryFixtureIsWellFormedAndShowsTheWindowsLines)
{
    std::vector<std::pair<std::string, RuleTable>> tables;
    tables.emplace_back("hostile", HostileTable(200));
    for (const char* folder : {CORVENDEL_FILES_DATA, CORVENDEL_EXAMPLES})
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".tm")
                continue;
            Machine m;
            try {
                std::FILE* file = std::fopen(entry.path().c_str(), "rb");
                ASSERT_TRUE(file);
                files::ReadMachineFile(files::AdoptMachineFile(file, entry.path().string()), m);
            } catch (const Error&) {
                // Only the program's own Error means a fixture to pass over. An exception of
                // another type still fails the test.
                continue; // a fixture of a malformed file
            }
            tables.emplace_back(entry.path().filename().string(), m.Rules());
        }
    // Guards against a loop that checks next to nothing because the folders are empty or few files
    // could be read. The hostile table counts as one, so at least 14 must come from files.
    ASSERT_GE(tables.size(), 15u);
    for (const auto& [name, rules] : tables) {
        SCOPED_TRACE(name);
        const StateGraph graph = BuildStateGraph(rules);
        // The highlight below names node 0 and edge 0, which a graph without nodes does not have.
        if (graph.nodes.empty())
            continue;
        const std::string svg = SvgText(graph, StateHighlight{0, 0});
        std::string complaint;
        EXPECT_TRUE(WellFormed(svg, complaint)) << complaint;
    }
    // The texts as the window shows them, escaped once: "&amp;" stays
    // "&amp;", byte 1 is "␁", and all 200 Rules are in the edge's title.
    const StateGraph graph = BuildStateGraph(HostileTable(200));
    const std::string svg = SvgText(graph, {});
    EXPECT_NE(svg.find(">&amp;amp;</text>"), std::string::npos);
    EXPECT_NE(svg.find(">\\x01## \u2192 &lt;\\x7F&gt;, R</text>"), std::string::npos);
    EXPECT_NE(svg.find(">&quot;&apos;&amp; \u2192 a\\x1F#, L</text>"), std::string::npos);
    EXPECT_NE(svg.find(">+188 more</text>"), std::string::npos);
    EXPECT_NE(svg.find("z25 \u2192 ###, R\n"), std::string::npos); // the 26th Rule, in the title only
    // The leading > marks the start of an element's text, so this finds a label line of its own,
    // while the search before it also finds a line in the middle of a title.
    EXPECT_EQ(svg.find(">z25 \u2192"), std::string::npos);
    // XML 1.0 does not allow byte 1 in a document, not even as a character reference, so only the
    // visible escape may reach the SVG.
    EXPECT_EQ(svg.find('\x01'), std::string::npos);
}

TEST(GraphLayout, AnEmptyTableHasAnEmptyDrawing)
{
    // A table without Rules must still pass through both calls and come out as a drawing of width
    // 0.
    const GraphLayout layout = LayOut(BuildStateGraph(RuleTable{}));
    EXPECT_TRUE(layout.nodes.empty());
    EXPECT_EQ(layout.width, 0);
}

} // namespace
} // namespace corvendel::diagrams
