/*
 * Manages the document windows of an MDI area: arranging them, their keys, keeping them maximised
 * and listing them in a menu. OpenWindows is the common base, since closed windows may stay in the
 * area hidden and must not count. The binding functions are called to connect handlers that then
 * work through signals, and these handlers hold references to the area. State that must last
 * between signals lives in dynamic properties on windows and menu items, or in a shared flag.
 */
#include "platform/MdiWindows.h"

#include "platform/Action.h"
#include "platform/DocumentWindowKeys.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace corvendel::platform {

namespace {
// Marks the items that the window list added, to drop them on the next
// opening.
constexpr const char* kWindowListProperty = "windowListItem";
// Marks a document window whose state changes are followed.
constexpr const char* kStateWatchedProperty = "stateWatched";

void CarryOut(QMdiArea& area, WindowCommand command)
{
    switch (command) {
    case WindowCommand::Cascade:
        CascadeWithin(area);
        break;
    case WindowCommand::TileHorizontal:
        TileHorizontal(area);
        break;
    case WindowCommand::ArrangeIcons:
        ArrangeIcons(area);
        break;
    }
}
} // namespace

QList<QMdiSubWindow*> OpenWindows(const QMdiArea& area, QMdiArea::WindowOrder order)
{
    QList<QMdiSubWindow*> windows = area.subWindowList(order);
    windows.removeIf([](const QMdiSubWindow* w) { return w->isHidden(); });
    return windows;
}

QMdiSubWindow* ActiveOpenWindow(QMdiArea& area)
{
    const QList<QMdiSubWindow*> recent = OpenWindows(area, QMdiArea::ActivationHistoryOrder);
    if (recent.isEmpty())
        return nullptr;
    QMdiSubWindow* current = area.currentSubWindow();
    if (!recent.contains(current)) {
        // The history runs from the oldest activation to the newest, so the last entry is the open
        // window used most recently. It steps in when the current window is hidden or there is
        // none.
        current = recent.last();
        area.setActiveSubWindow(current);
    }
    return current;
}

void BindWindowAction(Action& action, WindowCommand command, QMdiArea& area)
{
    // This handler keeps a reference to the area and is not tied to its life, so the area must
    // outlive the action's updates. The connection below ends with the area.
    action.SetUpdate([&area](Action& a) { a.setEnabled(!OpenWindows(area).isEmpty()); });
    QObject::connect(&action, &QAction::triggered, &area, [&area, command] { CarryOut(area, command); });
}

void TileHorizontal(QMdiArea& area)
{
    QList<QMdiSubWindow*> windows = OpenWindows(area);
    windows.removeIf([](const QMdiSubWindow* w) { return w->isMinimized(); });
    if (windows.isEmpty())
        return;
    const QRect space = area.viewport()->rect();
    const int count = static_cast<int>(windows.size());
    // At least one pixel each, even with more windows than rows of pixels. For a height of 100 and
    // three windows this is 33: they cover rows 0 to 32, 33 to 65 and 66 to 99.
    const int height = std::max(1, space.height() / count);
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[i];
        // A maximised window has to return to its normal state before it is given a tile's
        // geometry.
        window->showNormal();
        // The last window takes what the division left over.
        const int bottom = i == count - 1 ? space.bottom() : space.top() + (i + 1) * height - 1;
        window->setGeometry(QRect(QPoint(space.left(), space.top() + i * height), QPoint(space.right(), bottom)));
    }
}

// Lays the minimised windows out in rows from the bottom left corner, each new row above the one
// before. Here y is the lowest pixel row of the current line of icons.
void ArrangeIcons(QMdiArea& area)
{
    const QRect space = area.viewport()->rect();
    int x = space.left();
    int y = space.bottom();
    for (QMdiSubWindow* window : OpenWindows(area)) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        // In an area 400 wide, icons of 150 go to 0 and 150; the third would end at 450 and wraps.
        // The first test keeps an icon wider than the area from leaving an empty row.
        if (x > space.left() && x + size.width() > space.right() + 1) {
            x = space.left();
            y -= size.height();
        }
        // y is inclusive, hence the 1: with y at 299 and a height of 30 the top is 270.
        window->move(x, y - size.height() + 1);
        x += size.width();
    }
}

void UseDocumentWindowKeys(QMdiSubWindow& window)
{
    const QKeySequence close(Qt::CTRL | Qt::Key_F4);
    const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
    // The platform's Close item may carry Ctrl+F4, Ctrl+W, both or (in a
    // style that gives it no keys) neither: it is found by either key, or
    // else by its caption. No item keeps Ctrl+W.
    QAction* closeItem = nullptr;
    if (QMenu* menu = window.systemMenu())
        for (QAction* item : menu->actions()) {
            QList<QKeySequence> keys = item->shortcuts();
            const bool closes = keys.contains(close) || keys.contains(ctrlW)
                || (keys.isEmpty() && item->text().remove(QLatin1Char('&')) == QLatin1String("Close"));
            if (closes && !closeItem)
                closeItem = item;
            // Both keys are taken off every item, not just the one found, because Qt triggers
            // neither of two actions that share a shortcut in the same context.
            keys.removeAll(ctrlW);
            keys.removeAll(close);
            item->setShortcuts(keys);
        }
    if (closeItem) {
        closeItem->setShortcut(close);
        return;
    }
    // Without a usable item, an action of the window itself closes it. Its context limits the key
    // to the document that holds the focus, so several documents can each have one.
    auto* command = new QAction(&window);
    command->setShortcut(close);
    command->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    window.addAction(command);
    QObject::connect(command, &QAction::triggered, &window, &QWidget::close);
}

void AddDocumentSwitchKeys(QWidget& frame, QMdiArea& area)
{
    // The actions belong to the frame and keep the default window context, so the keys work
    // wherever the focus is inside the frame.
    const auto add = [&frame](const QKeySequence& key, auto step) {
        auto* command = new QAction(&frame);
        command->setShortcut(key);
        frame.addAction(command);
        QObject::connect(command, &QAction::triggered, &frame, step);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_F6), [&area] { area.activateNextSubWindow(); });
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), [&area] { area.activatePreviousSubWindow(); });
}

void KeepDocumentsMaximised(QMdiArea& area)
{
    // Whether the active document is maximised, kept while none is active
    // (the active one was closed and the next is not yet activated).
    auto maximised = std::make_shared<bool>(false);
    QObject::connect(&area, &QMdiArea::subWindowActivated, &area, [&area, maximised](QMdiSubWindow* window) {
        if (!window)
            return;
        // A window is activated many times; the property ensures that its state signal is
        // connected just once.
        if (!window->property(kStateWatchedProperty).toBool()) {
            window->setProperty(kStateWatchedProperty, true);
            QObject::connect(window, &QMdiSubWindow::windowStateChanged, &area, [&area, window, maximised] {
                // Only the active window sets the flag. A state change of another one, such as
                // being restored when it loses its place, must not clear it.
                if (area.activeSubWindow() == window)
                    *maximised = window->isMaximized();
            });
        }
        // Carries the maximised state over to the window just activated; a minimised one is left
        // as it is.
        if (*maximised && !window->isMaximized() && !window->isMinimized())
            window->showMaximized();
        *maximised = window->isMaximized();
    });
}

// Rebuilds the list at each opening, so titles, order and the check mark are current. Items from
// the last opening go first, before the empty check, so none remains when no window is open.
void AttachWindowList(QMenu& menu, QMdiArea& area)
{
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu, &area] {
        // actions() returns a list of its own, so removing items does not disturb the loop.
        for (QAction* item : menu.actions())
            if (item->property(kWindowListProperty).toBool()) {
                menu.removeAction(item);
                item->deleteLater();
            }
        const QList<QMdiSubWindow*> windows = OpenWindows(area);
        if (windows.isEmpty())
            return;
        QAction* separator = menu.addSeparator();
        separator->setProperty(kWindowListProperty, true);
        // The current window, unlike the active one, is still known while the application's window
        // is not active.
        QMdiSubWindow* active = area.currentSubWindow();
        int number = 1;
        for (QMdiSubWindow* window : windows) {
            // Ampersands in the title are doubled so that only the number is a mnemonic: "R&D"
            // becomes "&1 R&&D". The title is inserted last, so a "%1" in it stays as text.
            QAction* item = menu.addAction(QStringLiteral("&%1 %2").arg(number++).arg(window->windowTitle().replace(QLatin1Char('&'), QStringLiteral("&&"))));
            item->setProperty(kWindowListProperty, true);
            item->setCheckable(true);
            item->setChecked(window == active);
            // The guarded pointer turns null if the window is deleted while its item still exists.
            QObject::connect(item, &QAction::triggered, &area, [&area, target = QPointer<QMdiSubWindow>(window)] {
                if (!target)
                    return;
                if (target->isMinimized())
                    target->showNormal();
                area.setActiveSubWindow(target);
            });
        }
    });
}

} // namespace corvendel::platform
