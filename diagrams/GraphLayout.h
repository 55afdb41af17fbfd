#pragma once

#include "diagrams/StateGraph.h"

#include <string>
#include <vector>

namespace corvendel::diagrams {

// Positions in points, x to the right and y downwards from the top left of
// the drawing.
struct Point {
    double x = 0;
    double y = 0;
};

// A label as Graphviz laid it out, in the font it measured: the box it kept
// free and one line after another, each centred in its share of the box.
struct LabelShape {
    Point centre;
    double width = 0;
    double height = 0;
    struct Line {
        std::string text; // UTF-8
        Point centre;
    };
    std::vector<Line> lines;
};

struct NodeShape {
    Point centre;
    double width = 0;
    double height = 0;
    LabelShape label;
};

struct EdgeShape {
    // Cubic Bézier pieces: the start point, then three points per piece.
    std::vector<Point> curve;
    // The arrowhead runs from the curve's end to this tip.
    bool arrow = false;
    Point tip;
    Point labelCentre;
    // The lines shown (ShownLines), where Graphviz left room for them.
    LabelShape label;
};

struct GraphLayout {
    double width = 0;
    double height = 0;
    std::vector<NodeShape> nodes; // in the graph's order
    std::vector<EdgeShape> edges;
};

// The font the labels are measured and drawn in, its size in points; the
// window, the PNG and the SVG all draw each line where the layout put it.
inline constexpr const char* kDiagramFont = "DejaVu Sans";
inline constexpr double kDiagramFontSize = 10;
// The colour of the highlighted state and edge.
inline constexpr const char* kHighlightColour = "#d62728";

// The graph in Graphviz's DOT language, with the highlight as colours: what
// the layout and the SVG export hand to Graphviz.
std::string DotText(const StateGraph& graph, const StateHighlight& highlight = {});

// Lays the graph out with Graphviz's dot layout.
GraphLayout LayOut(const StateGraph& graph);

// The diagram as an SVG document, drawn from the layout as the window draws
// it: each label line in its place, every text escaped for XML, an edge's
// Rules all in its tool tip.
std::string SvgText(const StateGraph& graph, const StateHighlight& highlight);

} // namespace corvendel::diagrams
