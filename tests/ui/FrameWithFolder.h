#pragma once

// Shared by the tests that read and write real files through the frame: a
// shown frame with one document, the responder answering its dialogs and
// boxes, and a temporary folder for the files.

#include "tests/ui/FrameTestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

struct FrameWithFolder {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<corvendel::platform::Responder> responder;
    std::unique_ptr<TMain> frame;
    TChild* initial = nullptr;

    // Shows the frame with its first document, given the caption unless it
    // is empty, and lets the idle pass run.
    void StartFrame(const QString& caption = {})
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        responder = std::make_unique<corvendel::platform::Responder>();
        frame = std::make_unique<TMain>();
        initial = frame->CreateChild();
        if (!caption.isEmpty())
            initial->setWindowTitle(caption);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        IdlePass();
    }
    void StopFrame()
    {
        frame.reset();
        responder.reset();
        dir.reset();
    }

    QString PathOf(const QString& name) const { return dir->filePath(name); }

    // File > Open with the responder choosing the path; the active document after.
    TChild* Open(const QString& path)
    {
        responder->FileAnswers.push_back(path);
        frame->OpenAction->trigger();
        IdlePass();
        return frame->ActiveChild;
    }
};
