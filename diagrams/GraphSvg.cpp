// The state diagram as SVG, drawn from the same layout and label lines as
// the window, so that the file shows what the window shows.
#include "diagrams/GraphLayout.h"

#include <cstdio>

namespace corvendel::diagrams {

namespace {

// Widths are in points, because the drawing's viewBox makes one unit a point.
constexpr double kPen = 1.2;
constexpr double kHighlightPen = 2.5;
// From a line's middle to its baseline: half of the font's ascent less its
// descent (DejaVu Sans: 0.928 and 0.236 of the size).
constexpr double kBaselineBelowMiddle = 0.346 * kDiagramFontSize;

// A text as XML character data or an attribute value.
std::string Escaped(const std::string& text)
{
    // Works byte by byte and still suits UTF-8: the bytes of a multibyte character are all 0x80 or
    // above, so none matches the five characters replaced here.
    std::string out;
    for (const char c : text)
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    return out;
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string At(Point p)
{
    return Number(p.x) + "," + Number(p.y);
}

// The result starts with a space, so it can follow the closing quote of the attribute before it.
std::string Pen(bool on)
{
    return std::string(" stroke=\"") + (on ? kHighlightColour : "black") + "\" stroke-width=\"" +
           Number(on ? kHighlightPen : kPen) + '"';
}

// The centre's x goes in unchanged because the root element sets text-anchor to middle. SVG takes
// y as the baseline, so a line centred at y 20 is written at 23.46.
std::string Lines(const LabelShape& label, bool on)
{
    std::string out;
    for (const LabelShape::Line& line : label.lines)
        out += "<text x=\"" + Number(line.centre.x) + "\" y=\"" + Number(line.centre.y + kBaselineBelowMiddle) +
               "\"" + (on ? std::string(" fill=\"") + kHighlightColour + '"' : std::string()) + ">" +
               Escaped(line.text) + "</text>\n";
    return out;
}

} // namespace

std::string SvgText(const StateGraph& graph, const StateHighlight& highlight)
{
    const GraphLayout layout = LayOut(graph);
    constexpr double kMargin = 8;
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Width and height in pt equal the viewBox's size in units, and the viewBox starts at -8, so
    // layout coordinates go in unshifted with a margin on each side. A layout 100 wide gives a
    // width of 116 and a viewBox from -8 to 108.
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(layout.width + 2 * kMargin) +
           "pt\" height=\"" + Number(layout.height + 2 * kMargin) + "pt\" viewBox=\"" + Number(-kMargin) + " " +
           Number(-kMargin) + " " + Number(layout.width + 2 * kMargin) + " " + Number(layout.height + 2 * kMargin) +
           "\" font-family=\"" + kDiagramFont + "\" font-size=\"" + Number(kDiagramFontSize) +
           "\" text-anchor=\"middle\">\n";
    svg += "<rect x=\"" + Number(-kMargin) + "\" y=\"" + Number(-kMargin) + "\" width=\"100%\" height=\"100%\" "
           "fill=\"white\"/>\n";
    // Edges go first because SVG paints in document order: the white ellipses of the nodes then
    // cover any line that reaches under them. An index pairs a graph edge with its shape, and the
    // shorter list ends the loop.
    for (std::size_t i = 0; i < graph.edges.size() && i < layout.edges.size(); ++i) {
        const EdgeShape& shape = layout.edges[i];
        const bool on = highlight.edge == i;
        std::string tip;
        for (const std::string& line : graph.edges[i].lines)
            tip += (tip.empty() ? "" : "\n") + line;
        svg += "<g id=\"e" + std::to_string(i) + "\">\n<title>" + Escaped(tip) + "</title>\n";
        if (!shape.curve.empty()) {
            std::string d = "M" + At(shape.curve[0]);
            // Takes three points per piece after the start point; seven points give pieces at k =
            // 1 and k = 4. The bound k + 2 drops an incomplete last piece instead of reading past
            // the end.
            for (std::size_t k = 1; k + 2 < shape.curve.size(); k += 3)
                d += " C" + At(shape.curve[k]) + " " + At(shape.curve[k + 1]) + " " + At(shape.curve[k + 2]);
            svg += "<path d=\"" + d + "\" fill=\"none\"" + Pen(on) + "/>\n";
            if (shape.arrow) {
                // The arrowhead from the curve's end to its tip, as the window draws it.
                const Point end = shape.curve.back();
                const Point along{shape.tip.x - end.x, shape.tip.y - end.y};
                // The arrow's direction turned by a quarter and cut to a third, laid off to both
                // sides of the curve's end. For an along of (9, 0) it is (0, 3), so the base is 6
                // wide for a length of 9.
                const Point across{-along.y / 3, along.x / 3};
                svg += "<polygon points=\"" + At(shape.tip) + " " + At({end.x + across.x, end.y + across.y}) + " " +
                       At({end.x - across.x, end.y - across.y}) + "\" fill=\"" + (on ? kHighlightColour : "black") +
                       "\"" + Pen(on) + "/>\n";
            }
        }
        svg += Lines(shape.label, on) + "</g>\n";
    }
    for (std::size_t i = 0; i < graph.nodes.size() && i < layout.nodes.size(); ++i) {
        const NodeShape& shape = layout.nodes[i];
        const bool on = highlight.node == i;
        svg += "<g id=\"" + Escaped(graph.nodes[i].id) + "\">\n<title>" + Escaped(graph.nodes[i].label) + "</title>\n";
        // Both radii shrink by the inset. Only the outer ellipse is filled; an inner ring has no
        // fill, and the label is written after both so that the white does not hide it.
        const auto ellipse = [&](double inset) {
            svg += "<ellipse cx=\"" + Number(shape.centre.x) + "\" cy=\"" + Number(shape.centre.y) + "\" rx=\"" +
                   Number(shape.width / 2 - inset) + "\" ry=\"" + Number(shape.height / 2 - inset) + "\" fill=\"" +
                   (inset == 0 ? "white" : "none") + "\"" + Pen(on) + "/>\n";
        };
        ellipse(0);
        if (graph.nodes[i].id == "halt")
            ellipse(4);
        svg += Lines(shape.label, on) + "</g>\n";
    }
    return svg + "</svg>\n";
}

} // namespace corvendel::diagrams
