/*
 * Closes a window through an event filter on the window itself, which the window owns, so the
 * reference the filter holds stays valid.
 */
#include "platform/EscapeCloses.h"

#include <QKeyEvent>
#include <QWidget>

namespace corvendel::platform {

namespace {

class EscapeFilter final : public QObject {
public:
    explicit EscapeFilter(QWidget& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Esc with a modifier such as Shift passes on unhandled.
        if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The window's closeEvent may still refuse this.
        window_.close();
        return true;
    }

private:
    QWidget& window_;
};

} // namespace

void CloseOnEscape(QWidget& window)
{
    window.installEventFilter(new EscapeFilter(window));
}

} // namespace corvendel::platform
