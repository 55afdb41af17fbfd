/*
 * Adds keyboard and window handling to an MDI area through signal connections and a one-time
 * layout pass. The connections use the area as their context, so they end with it and the
 * references they capture stay valid.
 */
#include "platform/DocumentWindowKeys.h"

#include "platform/Application.h"
#include "platform/MdiWindows.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace corvendel::platform {

namespace {
constexpr const char* kMinimiseWatchedProperty = "corvendelMinimiseWatched";
} // namespace

void AddSystemMenuKey(QWidget& frame, QMdiArea& area)
{
    auto* action = new QAction(&frame);
    action->setObjectName(QStringLiteral("SystemMenuKey"));
    action->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Minus));
    action->setShortcutContext(Qt::WindowShortcut);
    frame.addAction(action);
    QObject::connect(action, &QAction::triggered, &area, [&area] {
        Guard([&area] {
            // The area may have no active window, or a hidden one: the key then does nothing.
            if (QMdiSubWindow* window = area.activeSubWindow(); window && window->isVisible())
                window->showSystemMenu();
        });
    });
}

void ActivateNextOnMinimise(QMdiArea& area)
{
    QObject::connect(&area, &QMdiArea::subWindowActivated, &area, [&area](QMdiSubWindow* window) {
        // The signal comes with null when no window is active. It also comes at every activation,
        // so the property marks a window already connected and keeps its handler from being added
        // twice.
        if (!window || window->property(kMinimiseWatchedProperty).toBool())
            return;
        window->setProperty(kMinimiseWatchedProperty, true);
        QObject::connect(window, &QMdiSubWindow::windowStateChanged, &area,
                         [&area, window](Qt::WindowStates before, Qt::WindowStates now) {
                             // Only the step into the minimised state counts, and only for the
                             // window that is still active.
                             if (!(now & Qt::WindowMinimized) || (before & Qt::WindowMinimized)
                                 || area.activeSubWindow() != window)
                                 return;
                             const QList<QMdiSubWindow*> recent =
                                 OpenWindows(area, QMdiArea::ActivationHistoryOrder);
                             // The history ends with the latest window, so it is walked from the
                             // back: with A, B, C activated in that order, minimising C activates
                             // B, or A if B is minimised.
                             for (auto it = recent.rbegin(); it != recent.rend(); ++it)
                                 if (*it != window && !(*it)->isMinimized()) {
                                     area.setActiveSubWindow(*it);
                                     return;
                                 }
                         });
    });
}

void CascadeWithin(QMdiArea& area)
{
    area.cascadeSubWindows();
    const QSize room = area.viewport()->size();
    for (QMdiSubWindow* window : OpenWindows(area)) {
        if (window->isMinimized())
            continue;
        const QPoint at = window->pos();
        const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
        // In a room 800 wide, a window at 60 and 780 wide shrinks to 740. If its least width is
        // 760, it gets 760.
        const QSize fit(std::max(least.width(), std::min(window->width(), room.width() - at.x())),
                        std::max(least.height(), std::min(window->height(), room.height() - at.y())));
        if (fit != window->size())
            window->resize(fit);
    }
}

} // namespace corvendel::platform
