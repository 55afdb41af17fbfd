/*
 * Tells keys that command from keys that type. An event filter on the whole application swallows
 * Alt combinations that would otherwise insert a character, and IsCommandKey lets a control ask
 * the same question about Alt and about its window's shortcuts.
 */
#include "platform/Keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace corvendel::platform {

namespace {

class SystemKeyFilter final : public QObject {
public:
    explicit SystemKeyFilter(QObject& owner) : QObject(&owner) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Menus take their letters with Alt held: they are no typing.
        if (event->type() != QEvent::KeyPress || qobject_cast<QMenu*>(watched) || qobject_cast<QMenuBar*>(watched))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // A key without text, such as Alt+Left, types nothing and goes on to its control.
        if (key->text().isEmpty() || !IsSystemKey(*key))
            return false;
        // Accepted as well as filtered, so that the key counts as handled.
        key->accept();
        return true;
    }
};

} // namespace

bool IsSystemKey(const QKeyEvent& event)
{
    return event.modifiers() & Qt::AltModifier;
}

void RefuseSystemKeyTyping(QObject& owner)
{
    // The owner, as parent, deletes the filter.
    new SystemKeyFilter(owner);
}

bool IsCommandKey(const QWidget& control, const QKeyEvent& event)
{
    if (IsSystemKey(event))
        return true;
    // Shortcuts are compared without the keypad flag, so Ctrl+5 on the keypad matches Ctrl+5.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == 0 || event.key() == Qt::Key_unknown)
        return false;
    const QKeySequence key(QKeyCombination(modifiers, Qt::Key(event.key())));
    // Every action of the window, the menus' items and the document windows'
    // own commands included.
    for (const QAction* action : control.window()->findChildren<QAction*>())
        if (action->shortcuts().contains(key))
            return true;
    return false;
}

} // namespace corvendel::platform
