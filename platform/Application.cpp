#include "platform/Application.h"

#include "core/Error.h"
#include "platform/MessageBox.h"
#include "platform/Text1252.h"

#include <QFile>
#include <QTimer>

#include <thread>

namespace corvendel::platform {

namespace {
QString title = QStringLiteral("Corvendel");
int waiting = 0;
} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    PrepareMessageBoxes();
}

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
    ++waiting;
    struct Done {
        ~Done() { --waiting; }
    } done;
    // A timer wakes the wait in whole milliseconds; the rest of one is
    // slept after what is pending has been handled, so that a pace of
    // 1000 steps per second keeps its time.
    const auto whole = std::chrono::floor<std::chrono::milliseconds>(most);
    if (whole.count() == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(most);
        return;
    }
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(whole);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool Application::Waiting()
{
    return waiting > 0;
}

void Application::HandleException(const std::exception& error)
{
    // The text allocates; without memory for it the box says so itself.
    QString text;
    try {
        text = ErrorText(error);
    } catch (const std::bad_alloc&) {
    }
    MessageBox(title, text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
}

QString Application::ErrorText(const std::exception& error)
{
    // The full stop goes after the message, leaving the path's place as it is.
    const bool stop = ErrorBoxText(error.what()).size() > std::string_view(error.what()).size();
    return MessageText(error) + (stop ? QStringLiteral(".") : QString());
}

QString Application::MessageText(const std::exception& error)
{
    const std::string_view text = error.what();
    const auto* ours = dynamic_cast<const Error*>(&error);
    if (!ours || ours->PathLength() == 0)
        return FromBytes(text);
    // A path is the file system's name, in its own encoding; the rest of
    // the message is the program's single-byte text.
    const std::size_t start = ours->PathStart();
    const std::size_t end = start + ours->PathLength();
    return FromBytes(text.substr(0, start))
        + QFile::decodeName(QByteArray(text.data() + start, static_cast<qsizetype>(ours->PathLength())))
        + FromBytes(text.substr(end));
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
