// The program's entry: the application object, the splash, the main frame
// with its first document, and the message loop.

#include "platform/Application.h"
#include "ui/AppIcon.h"
#include "ui/child/TChild.h"
#include "ui/main/TMain.h"
#include "ui/splash/TSplash.h"

#include <exception>

namespace {
// The document the program starts with.
TChild* Child = nullptr;
} // namespace

int main(int argc, char** argv)
{
    using corvendel::platform::Application;
    // The error box of the guard below needs the application object, so it
    // comes first. The program reads no arguments of its own; Qt takes its
    // own options (-platform, -display) from them.
    Application application(argc, argv);
    try {
        Application::SetTitle(QStringLiteral("Corvendel"));
        QApplication::setWindowIcon(ApplicationIcon());
        Splash = new TSplash;
        Splash->show();
        Main = new TMain;
        Child = Main->CreateChild();
        Main->show();
        // The window manager keeps the splash above by its hint; without one,
        // the frame shown after it would cover it.
        Splash->raise();
        application.exec();
    } catch (const std::exception& error) {
        Application::HandleException(error);
    }
    delete Splash;
    delete Main;
    return 0;
}
