#include "diagrams/GraphLayout.h"

#include "core/Error.h"

#include <graphviz/gvc.h>

#include <functional>
#include <memory>
#include <mutex>

namespace corvendel::diagrams {

namespace {

// A text as a DOT string: quoted, with quotes and backslashes escaped, so
// that Graphviz reads it literally.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// A label as Graphviz is to measure it: Graphviz reads "&name;" as a
// character, so an ampersand goes in as "&amp;" and comes out as itself.
std::string LiteralAmpersands(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '&' ? std::string("&amp;") : std::string(1, c);
    return out;
}

std::string EdgeLabel(const StateEdge& edge)
{
    std::string label;
    for (const std::string& line : ShownLines(edge)) {
        std::string escaped = Quoted(LiteralAmpersands(line));
        label += escaped.substr(1, escaped.size() - 2) + "\\n";
    }
    return '"' + label + '"';
}

// Where Graphviz put a label and the room it gave each line: the lines are
// stacked in the middle of the label's box, each as high as Graphviz
// measured it.
LabelShape LabelOf(const textlabel_t* label, std::vector<std::string> lines, const std::function<Point(pointf)>& at)
{
    LabelShape shape;
    if (!label)
        return shape;
    shape.centre = at(label->pos);
    shape.width = label->dimen.x;
    shape.height = label->dimen.y;
    const auto spans = static_cast<std::size_t>(label->html ? 0 : std::max<short>(label->u.txt.nspans, 0));
    const auto heightOf = [&](std::size_t i) {
        return spans == lines.size() ? label->u.txt.span[i].size.y : kDiagramFontSize * 1.2;
    };
    double total = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        total += heightOf(i);
    double top = shape.centre.y - total / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double height = heightOf(i);
        shape.lines.push_back({std::move(lines[i]), Point{shape.centre.x, top + height / 2}});
        top += height;
    }
    return shape;
}

// One Graphviz context for the program; Graphviz is not safe to call from
// several threads at once, so every use holds the lock.
std::mutex graphvizLock;
GVC_t* Context()
{
    static GVC_t* context = gvContext();
    return context;
}

struct GraphCloser {
    void operator()(Agraph_t* g) const { agclose(g); }
};

// The graph read and laid out; the layout is freed with the graph's closer.
class LaidOut {
public:
    explicit LaidOut(const std::string& dot)
    {
        graph_.reset(agmemread(dot.c_str()));
        if (!graph_ || gvLayout(Context(), graph_.get(), "dot") != 0)
            throw Error("The state diagram could not be laid out");
    }
    ~LaidOut() { gvFreeLayout(Context(), graph_.get()); }
    Agraph_t* Graph() const { return graph_.get(); }

private:
    std::unique_ptr<Agraph_t, GraphCloser> graph_;
};

} // namespace

std::string DotText(const StateGraph& graph, const StateHighlight& highlight)
{
    std::string dot = "digraph states {\n";
    dot += "  graph [rankdir=TB, nodesep=0.4, ranksep=0.5];\n";
    dot += std::string("  node [shape=ellipse, fontname=") + Quoted(kDiagramFont) +
           ", fontsize=" + std::to_string(static_cast<int>(kDiagramFontSize)) + "];\n";
    dot += std::string("  edge [fontname=") + Quoted(kDiagramFont) +
           ", fontsize=" + std::to_string(static_cast<int>(kDiagramFontSize)) + "];\n";
    for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
        const StateNode& node = graph.nodes[i];
        dot += "  " + Quoted(node.id) + " [label=" + Quoted(LiteralAmpersands(node.label));
        if (node.id == "halt")
            dot += ", shape=doublecircle";
        if (highlight.node == i)
            dot += std::string(", color=\"") + kHighlightColour + "\", penwidth=2.5, fontcolor=\"" +
                   kHighlightColour + '"';
        dot += "];\n";
    }
    for (std::size_t i = 0; i < graph.edges.size(); ++i) {
        const StateEdge& edge = graph.edges[i];
        dot += "  " + Quoted(graph.nodes[edge.from].id) + " -> " + Quoted(graph.nodes[edge.to].id) + " [id=\"e" +
               std::to_string(i) +
               "\", label=" + EdgeLabel(edge);
        if (highlight.edge == i)
            dot += std::string(", color=\"") + kHighlightColour + "\", penwidth=2.5, fontcolor=\"" +
                   kHighlightColour + '"';
        dot += "];\n";
    }
    return dot + "}\n";
}

GraphLayout LayOut(const StateGraph& graph)
{
    std::lock_guard lock(graphvizLock);
    GraphLayout layout;
    if (graph.nodes.empty())
        return layout;
    const LaidOut laidOut(DotText(graph));
    Agraph_t* g = laidOut.Graph();
    const boxf box = GD_bb(g);
    layout.width = box.UR.x - box.LL.x;
    layout.height = box.UR.y - box.LL.y;
    const std::function<Point(pointf)> at = [&](pointf p) { return Point{p.x - box.LL.x, box.UR.y - p.y}; };

    for (const StateNode& node : graph.nodes) {
        Agnode_t* n = agnode(g, const_cast<char*>(node.id.c_str()), 0);
        if (!n)
            throw Error("The state diagram could not be laid out");
        NodeShape shape;
        shape.centre = at(ND_coord(n));
        shape.width = ND_width(n) * 72;
        shape.height = ND_height(n) * 72;
        shape.label = LabelOf(ND_label(n), {node.label}, at);
        // Graphviz leaves a node's label where the node is.
        shape.label.centre = shape.centre;
        if (!shape.label.lines.empty())
            shape.label.lines[0].centre = shape.centre;
        layout.nodes.push_back(shape);
    }
    layout.edges.resize(graph.edges.size());
    for (Agnode_t* n = agfstnode(g); n; n = agnxtnode(g, n))
        for (Agedge_t* e = agfstout(g, n); e; e = agnxtout(g, e)) {
            const char* id = agget(e, const_cast<char*>("id"));
            if (!id || id[0] != 'e')
                continue;
            const std::size_t index = std::stoul(id + 1);
            if (index >= layout.edges.size())
                throw Error("The state diagram could not be laid out");
            EdgeShape& shape = layout.edges[index];
            if (const splines* spl = ED_spl(e); spl && spl->size > 0) {
                const bezier& piece = spl->list[0];
                for (int k = 0; k < piece.size; ++k)
                    shape.curve.push_back(at(piece.list[k]));
                shape.arrow = piece.eflag != 0;
                shape.tip = at(piece.ep);
            }
            if (const textlabel_t* label = ED_label(e)) {
                shape.labelCentre = at(label->pos);
                shape.label = LabelOf(label, ShownLines(graph.edges[index]), at);
            }
        }
    return layout;
}

} // namespace corvendel::diagrams
