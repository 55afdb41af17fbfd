/*
 * Gives each control its own event filter, which compares a key event with a list of sequences and
 * clicks the button paired with the first match.
 */
#include "platform/ButtonKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace corvendel::platform {

namespace {

class ButtonKeyFilter final : public QObject {
public:
    ButtonKeyFilter(QObject* parent, const std::vector<ButtonKey>& keys) : QObject(parent)
    {
        for (const auto& [key, button] : keys)
            keys_.emplace_back(key, button);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is removed, so a plus from the keypad equals a sequence of plain plus.
        // Other modifiers must match exactly.
        const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        for (const auto& [sequence, button] : keys_) {
            // The QPointer turns null when its button is destroyed, and the key then passes on.
            if (sequence != pressed || !button)
                continue;
            // Taking the override keeps the key from any shortcut; the press
            // itself then clicks.
            key->accept();
            if (event->type() == QEvent::KeyPress)
                button->click();
            return true;
        }
        return false;
    }

private:
    std::vector<std::pair<QKeySequence, QPointer<QAbstractButton>>> keys_;
};

} // namespace

void ClickOnKeys(const std::vector<QWidget*>& controls, const std::vector<ButtonKey>& keys)
{
    // The control owns its filter, which is deleted with it.
    for (QWidget* control : controls)
        control->installEventFilter(new ButtonKeyFilter(control, keys));
}

} // namespace corvendel::platform
