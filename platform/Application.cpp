#include "platform/Application.h"

#include "core/Error.h"
#include "platform/MessageBox.h"
#include "platform/Text1252.h"

namespace corvendel::platform {

namespace {
QString title = QStringLiteral("Corvendel");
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
