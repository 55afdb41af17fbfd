/*
 * Gives the widget one action for each zoom direction; the widget owns both, and they end with it.
 */
#include "platform/ZoomKeys.h"

#include "platform/Application.h"

#include <QAction>
#include <QWidget>

namespace corvendel::platform {

void AddZoomKeys(QWidget& widget, std::function<void(bool in)> zoom)
{
    const auto add = [&widget, zoom](const QList<QKeySequence>& keys, bool in) {
        auto* action = new QAction(&widget);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // The slot keeps its own copy of zoom, since it runs long after AddZoomKeys and its
        // parameter are gone.
        QObject::connect(action, &QAction::triggered, &widget, [zoom, in] { Guard([&] { zoom(in); }); });
        widget.addAction(action);
    };
    add({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, true);
    add({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, false);
}

} // namespace corvendel::platform
