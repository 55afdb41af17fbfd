#pragma once

#include "diagrams/GraphLayout.h"
#include "diagrams/StateGraph.h"
#include "platform/Worker.h"

#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

class DocumentFollower;
class QAbstractGraphicsShapeItem;
class QGraphicsItem;
class QGraphicsPathItem;
class QGraphicsPolygonItem;
class QGraphicsScene;
class QGraphicsSimpleTextItem;
class QLabel;
class QToolButton;
class StateDiagramView;

// The state diagram of the document the follower follows: its Rule table as a
// graph laid out by Graphviz, drawn in a view that zooms and pans. The
// current state and the edge of the last step are highlighted as the
// machine steps; the layout is made again only when the Rule table changes.
class StateDiagramWindow : public QWidget {
    Q_OBJECT
public:
    StateDiagramWindow(DocumentFollower& shown, QWidget* parent);

    QToolButton* ZoomInButton;
    QToolButton* ZoomOutButton;
    QToolButton* FitButton;
    QToolButton* ExportButton;
    StateDiagramView* View;
    QLabel* Caption; // which document, or why nothing shows

    // Graphviz takes minutes over a graph much larger than this: beyond it
    // the window says so instead of laying the graph out.
    static constexpr std::size_t kMostStatesLaidOut = 300;

    const corvendel::diagrams::StateGraph& Graph() const { return graph_; }
    // A layout is under way; the picture shown is the one before.
    bool LayingOut() const { return layingOut_; }
    const corvendel::diagrams::StateHighlight& Highlight() const { return highlight_; }

    // Lays the graph out again from the followed document's Rules, in the
    // worker; a new view starts unzoomed, or fitted when the diagram is
    // larger.
    void Rebuild(bool newView = true);
    // Highlights the current state and the last step's edge.
    void UpdateHighlight();
    // Writes the diagram to the file: SVG drawn by Graphviz for a name
    // ending in ".svg", else a PNG of the view's drawing.
    void ExportTo(const QString& path);
    void ExportButtonClick();

signals:
    // A layout has been shown, or the sentence that stands for it.
    void LaidOut();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct EdgeItems {
        QGraphicsPathItem* path;
        QGraphicsPolygonItem* arrow;
        std::vector<QGraphicsSimpleTextItem*> label; // one item a line
    };
    struct NodeItems {
        std::vector<QAbstractGraphicsShapeItem*> outlines;
        std::vector<QGraphicsSimpleTextItem*> label;
    };
    // The lines of a label, each where the layout put it.
    std::vector<QGraphicsSimpleTextItem*> AddLabel(const corvendel::diagrams::LabelShape& label);
    // Which document is shown, or why nothing is.
    void ShowCaption();
    // The layout of the job with that number, or a note why there is none.
    void Show(std::uint64_t number, corvendel::diagrams::StateGraph graph,
              std::optional<corvendel::diagrams::GraphLayout> layout, QString note, bool newView);
    void Paint(std::size_t node, bool on);
    void PaintEdge(std::size_t edge, bool on);

    DocumentFollower& shown_;
    QGraphicsScene* scene_;
    corvendel::diagrams::StateGraph graph_;
    corvendel::diagrams::StateHighlight highlight_;
    std::vector<NodeItems> nodes_;
    std::vector<EdgeItems> edges_;
    bool layingOut_ = false;
    QString note_; // why no layout shows, when none does
    // Last: its thread ends before anything it lays out for goes.
    corvendel::platform::Worker worker_;
};
