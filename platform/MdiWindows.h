#pragma once

#include <QList>
#include <QMdiArea>

class QMenu;
class QMdiSubWindow;

namespace corvendel::platform {

class Action;

// The area's document windows that are open (closed ones may wait to be
// destroyed), in the order asked.
QList<QMdiSubWindow*> OpenWindows(const QMdiArea& area, QMdiArea::WindowOrder order = QMdiArea::CreationOrder);

// The area's active open window, or null when none is open. When the active
// one has been closed and waits for its destruction, the most recently
// active open window is activated in its place.
QMdiSubWindow* ActiveOpenWindow(QMdiArea& area);

enum class WindowCommand { Cascade, TileHorizontal, ArrangeIcons };

// Makes the action arrange the document windows of the area. It is enabled
// while the area holds at least one open document window.
void BindWindowAction(Action& action, WindowCommand command, QMdiArea& area);

// Tiles the open, not minimised windows one above the other, each the
// area's full width.
void TileHorizontal(QMdiArea& area);
// Lines up the minimised windows from the bottom left of the area.
void ArrangeIcons(QMdiArea& area);

// The document window closes on Ctrl+F4 only, whatever keys the platform
// gave its system menu's Close item: Ctrl+W, which that item takes on some
// platforms, is left to the controls.
void UseDocumentWindowKeys(QMdiSubWindow& window);

// Ctrl+F6 and Ctrl+Shift+F6 activate the next and the previous open
// document window of the area, as commands of the frame.
void AddDocumentSwitchKeys(QWidget& frame, QMdiArea& area);

// Documents stay maximised as they were: a document activated in the place
// of a maximised one that was closed is maximised as well. (Between open
// documents the area passes the maximised state on by itself.)
void KeepDocumentsMaximised(QMdiArea& area);

// Appends to the menu, each time it opens, one item per open document window
// below the menu's own items, the active one checked; choosing an item
// activates its window. Connect this before any other handler of the menu's
// opening.
void AttachWindowList(QMenu& menu, QMdiArea& area);

} // namespace corvendel::platform
