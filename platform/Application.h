#pragma once

#include <QApplication>
#include <QString>

#include <chrono>
#include <exception>
#include <utility>

namespace corvendel::platform {

// The application object: the QApplication the program runs on, with the
// title, the message processing and the general error box. The static
// members work under any QApplication, so tests may use their own.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    static QString Title();
    static void SetTitle(const QString& title);
    // Handles every pending event, then returns.
    static void ProcessMessages();
    // Handles events as they come for at most this long: returns once some
    // were handled or the time is up. Less than a millisecond is slept after
    // handling what is pending. Like ProcessMessages, it causes no idle pass.
    static void WaitForEvents(std::chrono::nanoseconds most);
    // True while WaitForEvents waits, also in a loop nested inside it.
    static bool Waiting();
    // The general error box: caption the title, error icon, OK, the message
    // as corvendel::ErrorBoxText gives it.
    static void HandleException(const std::exception& error);
    // That box's text, a file's path in it shown as the file system names it.
    static QString ErrorText(const std::exception& error);
    // The error's message as it is, its path shown as in ErrorText.
    static QString MessageText(const std::exception& error);

    // The last guard: an error that escapes an event handler goes to the
    // general error box instead of through Qt's event dispatch.
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs an event handler's work; an error escaping from it is shown in the
// general error box and the handler ends there.
template <class Work>
void Guard(Work&& work)
{
    try {
        std::forward<Work>(work)();
    } catch (const std::exception& error) {
        Application::HandleException(error);
    }
}

} // namespace corvendel::platform
