#include "platform/Application.h"

#include "core/Error.h"
#include "platform/MessageBox.h"
#include "platform/Text1252.h"

#include <QTimer>

namespace corvendel::platform {

namespace {
QString title = QStringLiteral("Corvendel");
int waiting = 0;
} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

QString Application::Title()
{
    return title;
}

void Application::SetTitle(const QString& text)
{
    title = text;
    QCoreApplication::setApplicationName(text);
}

void Application::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Application::WaitForEvents(std::chrono::nanoseconds most)
{
    // The timer wakes the wait when no event comes before it.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(std::chrono::ceil<std::chrono::milliseconds>(most));
    ++waiting;
    struct Done {
        ~Done() { --waiting; }
    } done;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool Application::Waiting()
{
    return waiting > 0;
}

void Application::HandleException(const std::exception& error)
{
    MessageBox(title, FromBytes(ErrorBoxText(error.what())), QMessageBox::Critical, QMessageBox::Ok,
               QMessageBox::Ok);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        HandleException(error);
    }
    return true;
}

} // namespace corvendel::platform
