#pragma once

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QWidget;
class SpaceTimeWindow;
class StateDiagramWindow;
class DocumentWatch;
class TChild;

// The two diagram windows of the frame and their View menu items. Each
// item shows its window, or hides it when it is shown; its check mark tells
// which. The windows follow the active document through one watch, which
// looks only while a window is shown.
class DiagramWindows : public QObject {
    Q_OBJECT
public:
    // frame: the windows' parent; active: the frame's active document.
    DiagramWindows(QWidget& frame, QMenu& viewMenu, std::function<TChild*()> active);

    QAction* ViewStateDiagram;
    QAction* ViewSpaceTimeDiagram;

    // Created when first shown.
    StateDiagramWindow* StateDiagram() const { return stateDiagram_; }
    SpaceTimeWindow* SpaceTime() const { return spaceTime_; }
    DocumentWatch& Watch() const { return *watch_; }

    void ViewStateDiagramClick();
    void ViewSpaceTimeDiagramClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Check marks and the watch after a window was shown or hidden.
    void Update();

    QWidget& frame_;
    DocumentWatch* watch_;
    StateDiagramWindow* stateDiagram_ = nullptr;
    SpaceTimeWindow* spaceTime_ = nullptr;
};
