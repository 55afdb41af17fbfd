/*
 * Turns Shift+F10 into a context menu event of the keyboard kind, by a filter on the whole
 * application that swallows the key press in exchange.
 */
#include "platform/ContextMenuKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>
#include <QWindow>

namespace corvendel::platform {

namespace {

class ShiftF10Filter final : public QObject {
public:
    // As a child of owner the filter is deleted with it, which also ends the filtering.
    explicit ShiftF10Filter(QObject& owner) : QObject(&owner) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An open menu keeps the key for itself.
        if (event->type() != QEvent::KeyPress || qobject_cast<QMenu*>(watched))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be Shift alone: Ctrl+Shift+F10 passes through.
        if (key->key() != Qt::Key_F10 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
            return false;
        // A key press reaches the QWindow before any widget, so the widget branch below serves
        // presses sent straight to a control.
        if (auto* window = qobject_cast<QWindow*>(watched)) {
            // The window hands a keyboard context menu event to its focused
            // control, as it does for the Menu key.
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos(), Qt::NoModifier);
            QApplication::sendEvent(window, &menu);
            return true;
        }
        auto* control = qobject_cast<QWidget*>(watched);
        if (!control || !control->isEnabled())
            return false;
        // The menu opens at the text cursor, mapped to the screen.
        const QPoint at = control->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, control->mapToGlobal(at), Qt::NoModifier);
        QApplication::sendEvent(control, &menu);
        return true;
    }
};

} // namespace

void OpenContextMenuOnShiftF10(QObject& owner)
{
    new ShiftF10Filter(owner);
}

} // namespace corvendel::platform
