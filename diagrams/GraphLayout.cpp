#include "diagrams/GraphLayout.h"

#include "core/Error.h"

#include <graphviz/gvc.h>

#include <memory>
#include <mutex>

namespace corvendel::diagrams {

namespace {

constexpr const char* kHighlightColour = "#d62728";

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

std::string EdgeLabel(const StateEdge& edge)
{
    std::string label;
    for (const std::string& line : edge.lines) {
        std::string escaped = Quoted(line);
        label += escaped.substr(1, escaped.size() - 2) + "\\n";
    }
    return '"' + label + '"';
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
        dot += "  " + Quoted(node.id) + " [label=" + Quoted(node.label);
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
    const auto at = [&](pointf p) { return Point{p.x - box.LL.x, box.UR.y - p.y}; };

    for (const StateNode& node : graph.nodes) {
        Agnode_t* n = agnode(g, const_cast<char*>(node.id.c_str()), 0);
        if (!n)
            throw Error("The state diagram could not be laid out");
        NodeShape shape;
        shape.centre = at(ND_coord(n));
        shape.width = ND_width(n) * 72;
        shape.height = ND_height(n) * 72;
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
            if (const textlabel_t* label = ED_label(e))
                shape.labelCentre = at(label->pos);
        }
    return layout;
}

std::string SvgText(const StateGraph& graph, const StateHighlight& highlight)
{
    std::lock_guard lock(graphvizLock);
    const LaidOut laidOut(DotText(graph, highlight));
    char* data = nullptr;
    unsigned int length = 0;
    if (gvRenderData(Context(), laidOut.Graph(), "svg", &data, &length) != 0 || !data)
        throw Error("The state diagram could not be drawn");
    std::string svg(data, length);
    gvFreeRenderData(data);
    return svg;
}

} // namespace corvendel::diagrams
