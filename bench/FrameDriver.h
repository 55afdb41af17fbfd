#pragma once

// The window side of the whole-process benchmarks: the program's frame,
// offscreen, opening a machine file as a user would.
#include "platform/Action.h"
#include "platform/Application.h"
#include "platform/MdiWindows.h"
#include "platform/MessageBox.h"
#include "ui/child/TChild.h"
#include "ui/main/TMain.h"

#include <QTimer>

#include <functional>

namespace corvendel::bench {

// Opens the file through File > Open in a fresh frame and hands the opened
// document to `work`, whose answer is the exit status (1 when nothing
// opened). The document is then taken as saved, so that no prompt stops the
// way out.
inline int DriveOpened(int argc, char** argv, const char* path,
                       const std::function<int(TChild& child, platform::Responder& responder)>& work)
{
    platform::Application app(argc, argv);
    platform::Application::SetTitle(QStringLiteral("Corvendel"));
    platform::Responder responder;
    responder.FileAnswers.push_back(QString::fromLocal8Bit(path));
    Main = new TMain;
    Main->CreateChild();
    Main->show();
    int status = 1;
    QTimer::singleShot(0, [&] {
        Main->OpenAction->trigger();
        if (auto* child = qobject_cast<TChild*>(platform::ActiveOpenWindow(*Main->MdiArea))) {
            status = work(*child, responder);
            child->Document().Saved();
        }
        QCoreApplication::quit();
    });
    app.exec();
    delete Main;
    return status;
}

} // namespace corvendel::bench
