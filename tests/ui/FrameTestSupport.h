#pragma once

#include "platform/Action.h"
#include "platform/MdiWindows.h"
#include "ui/child/TChild.h"
#include "ui/main/TMain.h"

#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

// Lets the event loop empty its queue once and wait, which is when the
// frame's idle pass runs.
inline void IdlePass()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

// The frame's document windows that are still open, in creation order.
inline QList<TChild*> OpenDocuments(const TMain& frame)
{
    QList<TChild*> documents;
    for (QMdiSubWindow* window : corvendel::platform::OpenWindows(*frame.MdiArea))
        if (auto* child = qobject_cast<TChild*>(window))
            documents.append(child);
    return documents;
}

inline QStringList Captions(const QList<TChild*>& documents)
{
    QStringList captions;
    for (const TChild* child : documents)
        captions.append(child->windowTitle());
    return captions;
}
