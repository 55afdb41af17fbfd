/*
 * Draws a document's Rules as a graph in a Qt scene and keeps the drawing in step with the
 * machine. Rebuild hands a copy of the Rules to the worker, which builds the graph and lays it
 * out; the result is queued back to Show, which drops it when outdated and otherwise refills the
 * scene. Nodes and edges have the same indexes in the graph, the layout and the lists of scene
 * items, so UpdateHighlight can recolour single items without a new layout. Export uses the stored
 * graph for SVG and the scene for PNG.
 */
#include "ui/diagrams/StateDiagramWindow.h"

#include "core/Error.h"
#include "diagrams/GraphLayout.h"
#include "platform/Application.h"
#include "platform/ElidedLabel.h"
#include "platform/EscapeCloses.h"
#include "platform/FileDialogs.h"
#include "platform/Text1252.h"
#include "ui/child/TChild.h"
#include "ui/child/DocumentFollower.h"
#include "ui/diagrams/HintedControls.h"
#include "ui/diagrams/StateDiagramView.h"

#include <QFile>
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <new>

using corvendel::platform::Guard;
namespace diagrams = corvendel::diagrams;

namespace {

const QColor kInk(Qt::black);

// The states of a graph: its nodes but the halt.
std::size_t StatesOf(const diagrams::StateGraph& graph)
{
    return static_cast<std::size_t>(std::count_if(graph.nodes.begin(), graph.nodes.end(),
                                                  [](const diagrams::StateNode& node) { return node.id != "halt"; }));
}
const QColor kHighlight(0xd6, 0x27, 0x28);
constexpr double kPen = 1.2;
constexpr double kHighlightPen = 2.5;

QFont DiagramFont()
{
    // Graphviz measured the labels in points; the scene's unit is one point.
    QFont font(QString::fromLatin1(diagrams::kDiagramFont));
    // Set in pixels, because Qt would scale a point size by the screen's resolution and the text
    // would no longer match the scene's unit.
    font.setPixelSize(static_cast<int>(diagrams::kDiagramFontSize));
    return font;
}

QPointF At(diagrams::Point p)
{
    return {p.x, p.y};
}

// The arrowhead from the curve's end to its tip.
QPolygonF Arrowhead(QPointF end, QPointF tip)
{
    // The base is two thirds as wide as the head is long: from end (0,0) to tip (9,0), across is
    // (0,3) and the corners are (9,0), (0,3) and (0,-3).
    const QPointF along = tip - end;
    const QPointF across(-along.y() / 3, along.x() / 3);
    return QPolygonF({tip, end + across, end - across});
}

} // namespace

// The follower is kept by reference and has to outlive the window's use of it. The scene is owned
// by the window, since a view does not take ownership of the scene it is given.
StateDiagramWindow::StateDiagramWindow(DocumentFollower& shown, QWidget* parent)
    : QWidget(parent, Qt::Window), shown_(shown), scene_(new QGraphicsScene(this))
{
    setObjectName(QStringLiteral("StateDiagramWindow"));
    setWindowTitle(QStringLiteral("State diagram"));
    resize(520, 480);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    ZoomInButton = HintedButton(this, "ZoomInButton", QStringLiteral("Zoom &in"),
                          QStringLiteral("Zoom in | Enlarge the diagram (Ctrl++ or the wheel)"));
    ZoomOutButton = HintedButton(this, "ZoomOutButton", QStringLiteral("Zoom &out"),
                           QStringLiteral("Zoom out | Shrink the diagram (Ctrl+- or the wheel)"));
    FitButton = HintedButton(this, "FitButton", QStringLiteral("&Fit"),
                       QStringLiteral("Fit | Show the whole diagram in the window"));
    ExportButton = HintedButton(this, "ExportButton", QStringLiteral("&Export..."),
                          QStringLiteral("Export | Save the diagram as an SVG or PNG picture"));
    // A long file name is cut: the window keeps its width.
    Caption = new corvendel::platform::ElidedLabel(this);
    Caption->setObjectName(QStringLiteral("Caption"));
    for (QWidget* w : {static_cast<QWidget*>(ZoomInButton), static_cast<QWidget*>(ZoomOutButton),
                       static_cast<QWidget*>(FitButton), static_cast<QWidget*>(ExportButton)})
        bar->addWidget(w);
    bar->addSpacing(8);
    bar->addWidget(Caption, 1);
    layout->addLayout(bar);
    View = new StateDiagramView(this);
    View->setObjectName(QStringLiteral("View"));
    View->setScene(scene_);
    layout->addWidget(View, 1);

    corvendel::platform::CloseOnEscape(*this);
    // Exceptions must not travel through Qt's signal delivery, so the work of a slot runs inside
    // Guard.
    connect(ZoomInButton, &QToolButton::clicked, this, [this] { Guard([this] { View->ZoomIn(); }); });
    connect(ZoomOutButton, &QToolButton::clicked, this, [this] { Guard([this] { View->ZoomOut(); }); });
    connect(FitButton, &QToolButton::clicked, this, [this] { Guard([this] { View->Fit(); }); });
    connect(ExportButton, &QToolButton::clicked, this, [this] { Guard([this] { ExportButtonClick(); }); });
    // Hidden, the window follows nothing: it lays the graph out when shown.
    connect(&shown_, &DocumentFollower::Switched, this, [this] {
        if (isVisible())
            Guard([this] { Rebuild(); });
    });
    connect(&shown_, &DocumentFollower::Renamed, this, [this] { Guard([this] { ShowCaption(); }); });
    connect(&shown_, &DocumentFollower::Changed, this, [this](corvendel::Changes changes) {
        using corvendel::Change;
        if (!isVisible())
            return;
        // An edit of the Rules keeps the zoom and the scroll position.
        if (changes.Has(Change::Rules | Change::Replaced))
            Guard([this] { Rebuild(false); });
        else if (changes.Has(Change::Place))
            Guard([this] { UpdateHighlight(); });
    });
}

// Changes are ignored while the window is hidden, so showing it starts again from the document's
// present Rules.
void StateDiagramWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Guard([this] { Rebuild(); });
}

void StateDiagramWindow::Rebuild(bool newView)
{
    TChild* document = shown_.Followed();
    // Without a document no job is started. Show is called directly with the worker's current
    // number, which passes its check, and the empty layout clears the scene.
    if (!document) {
        worker_.Cancel();
        Show(worker_.Current(), {}, std::nullopt, QString(), newView);
        return;
    }
    // Graphviz lays the graph out in the worker, on a copy of the Rules; the
    // picture shown stays until the new one is ready. Export, which asks
    // Graphviz too, waits for it.
    auto rules = std::make_shared<const corvendel::RuleTable>(document->Machine().Rules());
    // Both settings last until a Show with the current number resets them, so a result dropped as
    // outdated leaves them as they are.
    layingOut_ = true;
    ExportButton->setEnabled(false);
    // The job works on its own copy of the Rules, so the machine may go on stepping meanwhile. It
    // must not touch widgets or the window's changing members; the window serves just as the
    // target of the queued call.
    worker_.Start([this, rules, newView](std::stop_token stop, std::uint64_t number) {
        diagrams::StateGraph graph;
        std::optional<diagrams::GraphLayout> layout;
        QString note;
        try {
            graph = diagrams::BuildStateGraph(*rules);
            // The halt node is not counted: 300 states are still laid out, 301 give the note.
            if (StatesOf(graph) > kMostStatesLaidOut)
                note = QStringLiteral("%1 states: the diagram is laid out for %2 states at the most")
                           .arg(StatesOf(graph))
                           .arg(kMostStatesLaidOut);
            else
                layout = diagrams::LayOut(graph);
        } catch (const std::bad_alloc&) {
            // LayOut can run out of memory after the graph was built, so the graph is released
            // here. The layout stays empty, which makes Show display the note.
            graph = {};
            note = QStringLiteral("not enough memory to lay the diagram out");
        } catch (const std::exception& e) {
            graph = {};
            note = corvendel::platform::FromBytes(e.what());
        }
        // This spares a stopped job the hand-over. A job can still be overtaken between this test
        // and the queued call, which is why Show compares the numbers again.
        if (stop.stop_requested())
            return;
        // The scene and the widgets may only be used on the window's thread. With the window as
        // context, Qt discards the queued call if the window is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, number, graph = std::move(graph), layout = std::move(layout), note, newView]() mutable {
                Guard([&] { Show(number, std::move(graph), std::move(layout), note, newView); });
            },
            Qt::QueuedConnection);
    });
}

void StateDiagramWindow::Show(std::uint64_t number, diagrams::StateGraph graph,
                              std::optional<diagrams::GraphLayout> laidOut, QString note, bool newView)
{
    if (number != worker_.Current())
        return;
    layingOut_ = false;
    // clear() deletes the items, so the pointers in nodes_ and edges_ must go before anything
    // paints through them. The highlight is reset too, as its indexes belong to the old graph.
    scene_->clear();
    nodes_.clear();
    edges_.clear();
    highlight_ = {};
    // Without a layout the graph is kept empty, so that graph_ matches the empty item lists and
    // export stays disabled.
    graph_ = laidOut ? std::move(graph) : diagrams::StateGraph{};
    note_ = note;
    ExportButton->setEnabled(!graph_.nodes.empty());
    ShowCaption();
    emit LaidOut();
    if (!laidOut)
        return;
    const diagrams::GraphLayout& layout = *laidOut;
    const QPen pen(kInk, kPen);

    // The layout must hold one shape per node and per edge, in the graph's order, as they are
    // matched by index alone.
    for (std::size_t i = 0; i < graph_.nodes.size(); ++i) {
        const diagrams::NodeShape& shape = layout.nodes[i];
        NodeItems items;
        QRectF box(0, 0, shape.width, shape.height);
        box.moveCenter(At(shape.centre));
        items.outlines.push_back(scene_->addEllipse(box, pen, Qt::white));
        // The halt gets a second ring 4 units inside the first. Both are stored as outlines, so
        // Paint recolours them together.
        if (graph_.nodes[i].id == "halt")
            items.outlines.push_back(scene_->addEllipse(box.adjusted(4, 4, -4, -4), pen));
        items.label = AddLabel(shape.label);
        nodes_.push_back(items);
    }
    for (std::size_t i = 0; i < graph_.edges.size(); ++i) {
        const diagrams::EdgeShape& shape = layout.edges[i];
        QPainterPath path;
        if (!shape.curve.empty()) {
            path.moveTo(At(shape.curve[0]));
            // The curve is a start point followed by groups of two control points and an end
            // point: with 7 points, k is 1 and then 4. Testing k + 2 against the size leaves out
            // an incomplete group and avoids an unsigned subtraction that would wrap on a short
            // curve.
            for (std::size_t k = 1; k + 2 < shape.curve.size(); k += 3)
                path.cubicTo(At(shape.curve[k]), At(shape.curve[k + 1]), At(shape.curve[k + 2]));
        }
        EdgeItems items{};
        items.path = scene_->addPath(path, pen);
        // Below the nodes, which stay at the default 0, so that their white fill covers any part
        // of a curve that runs under them.
        items.path->setZValue(-1);
        // An edge without an arrow or a curve still gets an item, with an empty polygon, so
        // PaintEdge needs no null test.
        items.arrow = scene_->addPolygon(
            shape.arrow && !shape.curve.empty() ? Arrowhead(At(shape.curve.back()), At(shape.tip)) : QPolygonF(), pen,
            kInk);
        items.label = AddLabel(shape.label);
        // All the Rules, also those the label leaves out.
        QStringList lines;
        for (const std::string& line : graph_.edges[i].lines)
            lines << QString::fromUtf8(line);
        const QString tip = lines.join(QLatin1Char('\n'));
        items.path->setToolTip(tip);
        for (QGraphicsSimpleTextItem* line : items.label)
            line->setToolTip(tip);
        edges_.push_back(items);
    }
    // Set by hand because the rectangle Qt keeps by itself grows but does not shrink, and would
    // stay too large after a bigger diagram. ExportTo uses it as the area of the picture.
    scene_->setSceneRect(scene_->itemsBoundingRect().adjusted(-8, -8, 8, 8));
    if (newView) {
        // The old zoom is removed first, so the sizes are compared at scale 1. In a viewport of
        // 500 by 400, a layout of 600 by 200 is fitted, while one of 200 by 100 stays at its own
        // size.
        View->resetTransform();
        if (layout.width > View->viewport()->width() || layout.height > View->viewport()->height())
            View->Fit();
    }
    // The new items have plain colours, and the machine may have stepped during the layout, so the
    // highlight is worked out afresh.
    UpdateHighlight();
}

void StateDiagramWindow::ShowCaption()
{
    // The order of the cases matters: the document is tested before its title is used, and the
    // note before the empty graph, because a failed layout leaves the graph empty as well.
    const TChild* document = shown_.Followed();
    Caption->setText(!document              ? QStringLiteral("No document")
                     : !note_.isEmpty()     ? QStringLiteral("%1: %2").arg(document->windowTitle(), note_)
                     : graph_.nodes.empty() ? QStringLiteral("%1: no Rules").arg(document->windowTitle())
                                            : document->windowTitle());
}

std::vector<QGraphicsSimpleTextItem*> StateDiagramWindow::AddLabel(const diagrams::LabelShape& label)
{
    std::vector<QGraphicsSimpleTextItem*> items;
    const QFont font = DiagramFont();
    for (const diagrams::LabelShape::Line& line : label.lines) {
        auto* item = scene_->addSimpleText(QString::fromUtf8(line.text), font);
        QRectF text = item->boundingRect();
        // Graphviz measured the line in the same font; should Qt's width
        // come out wider, the line is narrowed to its room.
        if (text.width() > label.width && label.width > 0)
            item->setTransform(QTransform::fromScale(label.width / text.width(), 1));
        text = item->mapRectToParent(text);
        text.moveCenter(At(line.centre));
        item->setPos(text.topLeft());
        items.push_back(item);
    }
    return items;
}

// The index must be valid; UpdateHighlight checks it. The thicker pen adds 0.65 on each side of an
// outline, which the scene's margin of 8 absorbs.
void StateDiagramWindow::Paint(std::size_t node, bool on)
{
    const QPen pen(on ? kHighlight : kInk, on ? kHighlightPen : kPen);
    for (QAbstractGraphicsShapeItem* outline : nodes_[node].outlines)
        outline->setPen(pen);
    for (QGraphicsSimpleTextItem* line : nodes_[node].label)
        line->setBrush(on ? kHighlight : kInk);
}

void StateDiagramWindow::PaintEdge(std::size_t edge, bool on)
{
    const QColor colour = on ? kHighlight : kInk;
    const QPen pen(colour, on ? kHighlightPen : kPen);
    edges_[edge].path->setPen(pen);
    edges_[edge].arrow->setPen(pen);
    // The arrowhead is filled and needs the brush as well. The path gets a pen alone, since a
    // brush would fill the area its curve encloses.
    edges_[edge].arrow->setBrush(colour);
    for (QGraphicsSimpleTextItem* line : edges_[edge].label)
        line->setBrush(colour);
}

void StateDiagramWindow::UpdateHighlight()
{
    TChild* document = shown_.Followed();
    const diagrams::StateHighlight next =
        document ? diagrams::HighlightOf(graph_, document->Machine()) : diagrams::StateHighlight{};
    // The old items are reset before the new ones are painted, so a node or edge that stays
    // current ends up highlighted. Without a document the next highlight is empty and the old one
    // is just removed.
    if (highlight_.node && *highlight_.node < nodes_.size())
        Paint(*highlight_.node, false);
    if (highlight_.edge && *highlight_.edge < edges_.size())
        PaintEdge(*highlight_.edge, false);
    highlight_ = next;
    if (highlight_.node && *highlight_.node < nodes_.size())
        Paint(*highlight_.node, true);
    if (highlight_.edge && *highlight_.edge < edges_.size())
        PaintEdge(*highlight_.edge, true);
}

// Cancelling the dialog writes nothing. An error thrown by ExportTo passes through here to the
// Guard around the button's slot.
void StateDiagramWindow::ExportButtonClick()
{
    corvendel::platform::FileDialog dialog(corvendel::platform::FileDialog::Kind::Save);
    dialog.Title = QStringLiteral("Export State Diagram");
    dialog.Filter = QStringLiteral("SVG image|*.svg|PNG image|*.png");
    dialog.DefaultExt = QStringLiteral("svg");
    dialog.OverwritePrompt = true;
    if (dialog.Execute(this))
        ExportTo(dialog.FileName);
}

void StateDiagramWindow::ExportTo(const QString& path)
{
    const std::string cannotCreate = "Cannot create file " + QFile::encodeName(path).toStdString();
    // The name alone decides the format: "a.SVG" becomes SVG, and a name such as "a.txt" gets PNG
    // data.
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        // The text is made before the file is opened, because opening for writing empties an
        // existing file.
        const std::string svg = diagrams::SvgText(graph_, highlight_);
        QFile file(path);
        // QFile buffers what it writes, so a full disk may show up only in flush(); without that
        // test the failure would go unreported.
        if (!file.open(QIODevice::WriteOnly) || file.write(svg.data(), static_cast<qint64>(svg.size())) !=
                                                     static_cast<qint64>(svg.size()) ||
            !file.flush())
            throw corvendel::Error(cannotCreate);
        return;
    }
    // Twice the scene's size, so that the picture stays sharp when enlarged.
    const QRectF area = scene_->sceneRect();
    // A scene of 300 by 200 gives an image of 600 by 400. Its pixels start uninitialised, hence
    // the fill.
    QImage image((area.size() * 2).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    scene_->render(&painter, QRectF(image.rect()), area);
    painter.end();
    if (!image.save(path, "PNG"))
        throw corvendel::Error(cannotCreate);
}
