#include "core/Machine.h"
#include "diagrams/GraphLayout.h"
#include "diagrams/StateGraph.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvendel::diagrams {
namespace {

// The two-state busy beaver: four Rules, one of them halting.
void AddBusyBeaver2(RuleTable& rules)
{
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
    const StateGraph graph = BuildStateGraph(rules);
    std::vector<std::string> labels;
    for (const StateNode& node : graph.nodes)
        labels.push_back(node.label);
    // Numbers first by value, then texts in the order the table names them.
    EXPECT_EQ(labels, (std::vector<std::string>{"2", "10", "q\"x", ""}));
    const std::string dot = DotText(graph);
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
    EXPECT_FALSE(h.edge);

    m.Step(); // 0 -> 1 over a blank
    h = HighlightOf(graph, m);
    EXPECT_EQ(h.node, 1u);
    EXPECT_EQ(h.edge, 0u);
    m.Step(); // 1 -> 0
    EXPECT_EQ(HighlightOf(graph, m).edge, 2u);
    m.StepBack();
    h = HighlightOf(graph, m);
    EXPECT_EQ(h.node, 1u);
    EXPECT_EQ(h.edge, 0u);
    while (m.State != kHalted)
        m.Step();
    h = HighlightOf(graph, m);
    EXPECT_EQ(graph.nodes[*h.node].id, "halt");
    EXPECT_EQ(h.edge, 3u);

    const std::string dot = DotText(graph, h);
    EXPECT_NE(dot.find("\"halt\" [label=\"halt\", shape=doublecircle, color=\"#d62728\""), std::string::npos) << dot;
    EXPECT_NE(dot.find("[id=\"e3\", label=\"1## \u2192 1##, S\\n\", color=\"#d62728\""), std::string::npos) << dot;
}

// Rule tables to lay out: the busy beaver, and negative states (an imported
// machine halts by New State -1; "-5" is a State typed by hand), whose node
// names hold a minus that Graphviz must read as part of the name.
struct LayoutCase {
    const char* name;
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
    ASSERT_EQ(layout.nodes.size(), graph.nodes.size());
    ASSERT_EQ(layout.edges.size(), graph.edges.size());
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
        EXPECT_EQ((edge.curve.size() - 1) % 3, 0u);
        EXPECT_TRUE(edge.arrow);
        EXPECT_TRUE(inside(edge.labelCentre));
        // The curve leaves its source node and its arrow ends at the target.
        const NodeShape& from = layout.nodes[graph.edges[i].from];
        const NodeShape& to = layout.nodes[graph.edges[i].to];
        EXPECT_LT(std::hypot(edge.curve.front().x - from.centre.x, edge.curve.front().y - from.centre.y),
                  std::max(from.width, from.height));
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
    m.Step();
    const StateGraph graph = BuildStateGraph(m.Rules());
    const std::string svg = SvgText(graph, HighlightOf(graph, m));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find(">halt</text>"), std::string::npos);
    EXPECT_NE(svg.find("1## \u2192 1##, S"), std::string::npos);
    EXPECT_NE(svg.find("#d62728"), std::string::npos);
}

TEST(GraphLayout, AnEmptyTableHasAnEmptyDrawing)
{
    const GraphLayout layout = LayOut(BuildStateGraph(RuleTable{}));
    EXPECT_TRUE(layout.nodes.empty());
    EXPECT_EQ(layout.width, 0);
}

} // namespace
} // namespace corvendel::diagrams
