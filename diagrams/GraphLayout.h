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

struct NodeShape {
    Point centre;
    double width = 0;
    double height = 0;
};

struct EdgeShape {
    // Cubic Bézier pieces: the start point, then three points per piece.
    std::vector<Point> curve;
    // The arrowhead runs from the curve's end to this tip.
    bool arrow = false;
    Point tip;
    Point labelCentre;
};

struct GraphLayout {
    double width = 0;
    double height = 0;
    std::vector<NodeShape> nodes; // in the graph's order
    std::vector<EdgeShape> edges;
};

// The font the labels are measured and drawn in.
inline constexpr const char* kDiagramFont = "DejaVu Sans";
inline constexpr double kDiagramFontSize = 10;

// The graph in Graphviz's DOT language, with the highlight as colours: what
// the layout and the SVG export hand to Graphviz.
std::string DotText(const StateGraph& graph, const StateHighlight& highlight = {});

// Lays the graph out with Graphviz's dot layout.
GraphLayout LayOut(const StateGraph& graph);

// The diagram as an SVG document, drawn by Graphviz.
std::string SvgText(const StateGraph& graph, const StateHighlight& highlight);

} // namespace corvendel::diagrams
