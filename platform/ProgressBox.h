#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <memory>

class QProgressDialog;
class QWidget;

namespace corvendel::platform {

// The progress of long work done on the user-interface thread: once the
// work has lasted half a second, a modal box with a bar and Cancel shows,
// and each Update lets pending events be handled, so the windows keep
// painting while the rest of the program waits for the work.
class ProgressBox {
public:
    ProgressBox(QWidget* parent, QString text);
    ~ProgressBox();
    ProgressBox(const ProgressBox&) = delete;
    ProgressBox& operator=(const ProgressBox&) = delete;

    // Tells how far the work has come; false once Cancel has been pressed.
    bool Update(std::uint64_t done, std::uint64_t total);
    // The last part of the work, which cannot be cancelled: the box, once
    // it shows, says `text` and offers no Cancel.
    void FinalPart(const QString& text);

    static constexpr int kQuietMilliseconds = 500;
    // How long the work goes on before the box shows, kQuietMilliseconds
    // unless a test that needs the box whatever its machine's speed says 0.
    static void SetQuietMilliseconds(int milliseconds);

private:
    QWidget* parent_;
    QString text_;
    QElapsedTimer clock_;
    bool cancellable_ = true;
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace corvendel::platform
