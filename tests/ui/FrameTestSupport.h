#pragma once

#include "platform/Action.h"
#include "platform/MdiWindows.h"
#include "platform/MessageBox.h"
#include "ui/child/TChild.h"
#include "ui/main/TMain.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

// Lets the event loop empty its queue once and wait, which is when the
// frame's idle pass runs.
inline void IdlePass()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

// The path as the file layer takes it.
inline std::string Bytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The file's bytes; none if it cannot be read.
inline QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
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

// A key as the keyboard delivers it to the focused control: the frame's
// shortcuts get their chance first, then the control gets the key.
inline void KeyToFocused(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::sendKeyEvent(QTest::Click, target, key, text, modifiers);
}

// A frame of the given size without documents, shown and active, with the
// responder answering its dialogs and boxes.
struct ActiveFrame {
    std::unique_ptr<corvendel::platform::Responder> responder;
    std::unique_ptr<TMain> frame;

    void StartFrame(QSize size)
    {
        responder = std::make_unique<corvendel::platform::Responder>();
        frame = std::make_unique<TMain>();
        frame->resize(size);
        frame->show();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    }
    void StopFrame()
    {
        frame.reset();
        responder.reset();
    }
    // File > New, then the idle pass: the new document, active.
    TChild* NewDocument()
    {
        frame->NewAction->trigger();
        TChild* child = frame->ActiveChild;
        IdlePass();
        return child;
    }
    // The frame active again: the offscreen platform leaves a closed menu
    // the active window.
    void BackToFrame()
    {
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    }
};
