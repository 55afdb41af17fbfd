#pragma once

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QWidget;
class SpaceTimeWindow;
class StateDiagramWindow;
class DocumentFollower;
class TChild;

// The two diagram windows of the frame and their View menu items. Each
// item shows its window, or hides it when it is shown; its check mark tells
// which. The windows show the document the frame's follower follows.
class DiagramWindows : public QObject {
    Q_OBJECT
public:
    // frame: the windows' parent; shown: the document they show; active:
    // the frame's active document, which the items need to be enabled.
    DiagramWindows(QWidget& frame, QMenu& viewMenu, DocumentFollower& shown, std::function<TChild*()> active);

    QAction* ViewStateDiagram;
    QAction* ViewSpaceTimeDiagram;

    // Created when first shown.
    StateDiagramWindow* StateDiagram() const { return stateDiagram_; }
    SpaceTimeWindow* SpaceTime() const { return spaceTime_; }

    void ViewStateDiagramClick();
    void ViewSpaceTimeDiagramClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Check marks after a window was shown or hidden.
    void Update();

    QWidget& frame_;
    DocumentFollower& shown_;
    StateDiagramWindow* stateDiagram_ = nullptr;
    SpaceTimeWindow* spaceTime_ = nullptr;
};
