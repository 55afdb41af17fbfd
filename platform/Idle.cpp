/*
 * Runs a handler, through Guard, whenever the calling thread's event dispatcher is about to block;
 * that dispatcher must already exist, so the application object comes first.
 */
#include "platform/Idle.h"

#include "platform/Application.h"

#include <QAbstractEventDispatcher>

namespace corvendel::platform {

void OnIdle(QObject* context, std::function<void()> handler)
{
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, context,
                     [handler = std::move(handler)] {
                         if (!Application::Waiting())
                             Guard(handler);
                     });
}

} // namespace corvendel::platform
