#include "platform/Keys.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace corvendel::platform {

bool IsCommandKey(const QWidget& control, const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers & Qt::AltModifier)
        return true;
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
