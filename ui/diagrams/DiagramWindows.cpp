/*
 * Adds two checkable items to the View menu, each of which shows or hides one diagram window and
 * creates it at the first click. The click handlers change visibility and leave the check marks
 * alone; those are set from the Show and Hide events that the event filter sees, so a window
 * closed by its own means loses its mark too. An idle handler keeps the items enabled or greyed.
 */
#include "ui/diagrams/DiagramWindows.h"

#include "platform/Action.h"
#include "platform/Application.h"
#include "platform/Hints.h"
#include "platform/Idle.h"
#include "ui/diagrams/SpaceTimeWindow.h"
#include "ui/diagrams/StateDiagramWindow.h"

#include <QEvent>
#include <QMenu>

namespace platform = corvendel::platform;

namespace {

QAction* CheckItem(QMenu& menu, const char* name, const QString& caption, const QString& hint)
{
    QAction* item = menu.addAction(caption);
    item->setObjectName(QLatin1String(name));
    platform::SetHint(item, hint);
    item->setCheckable(true);
    return item;
}

// Shows the window above the others, or hides it when it is shown.
void Toggle(QWidget& window)
{
    // Qt counts a covered or minimised window as visible too, so such a window is hidden here, not
    // brought to the front.
    if (window.isVisible()) {
        window.hide();
        return;
    }
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

DiagramWindows::DiagramWindows(QWidget& frame, QMenu& viewMenu, DocumentFollower& shown,
                               std::function<TChild*()> active)
    : QObject(&frame), frame_(frame), shown_(shown)
{
    setObjectName(QStringLiteral("DiagramWindows"));
    QAction* separator = viewMenu.addSeparator();
    separator->setObjectName(QStringLiteral("N6"));
    ViewStateDiagram = CheckItem(viewMenu, "ViewStateDiagram", QStringLiteral("State &diagram"),
                                 QStringLiteral("State diagram | Show the states and Rules of the active machine "
                                                "as a graph"));
    ViewSpaceTimeDiagram =
        CheckItem(viewMenu, "ViewSpaceTimeDiagram", QStringLiteral("S&pace-time diagram"),
                  QStringLiteral("Space-time diagram | Show the run of the active machine, one row per step"));
    platform::OnClick(*ViewStateDiagram, [this] { ViewStateDiagramClick(); });
    platform::OnClick(*ViewSpaceTimeDiagram, [this] { ViewSpaceTimeDiagramClick(); });
    // Enabled while there is a document to show, or a window to hide.
    platform::OnIdle(this, [this, active] {
        // The handler runs long after the constructor has returned, hence active is captured by
        // copy; the window pointers are read anew at each call.
        const bool document = active() != nullptr;
        ViewStateDiagram->setEnabled(document || (stateDiagram_ && stateDiagram_->isVisible()));
        ViewSpaceTimeDiagram->setEnabled(document || (spaceTime_ && spaceTime_->isVisible()));
    });
}

void DiagramWindows::ViewStateDiagramClick()
{
    // The filter has to be in place before Toggle, or the window's first Show event would pass
    // without setting the check mark.
    if (!stateDiagram_) {
        stateDiagram_ = new StateDiagramWindow(shown_, &frame_);
        stateDiagram_->installEventFilter(this);
    }
    Toggle(*stateDiagram_);
}

void DiagramWindows::ViewSpaceTimeDiagramClick()
{
    if (!spaceTime_) {
        spaceTime_ = new SpaceTimeWindow(shown_, &frame_);
        spaceTime_->installEventFilter(this);
    }
    Toggle(*spaceTime_);
}

bool DiagramWindows::eventFilter(QObject* watched, QEvent* event)
{
    // Qt has already changed the visible flag when it sends these events, so Update can read
    // isVisible. The event itself goes on to the window.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        platform::Guard([this] { Update(); });
    return QObject::eventFilter(watched, event);
}

void DiagramWindows::Update()
{
    ViewStateDiagram->setChecked(stateDiagram_ && stateDiagram_->isVisible());
    ViewSpaceTimeDiagram->setChecked(spaceTime_ && spaceTime_->isVisible());
}
