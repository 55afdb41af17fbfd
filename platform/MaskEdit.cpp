#include "platform/MaskEdit.h"

#include "platform/MessageBox.h"
#include "platform/Text1252.h"

#include <QKeyEvent>

namespace corvendel::platform {

MaskEdit::MaskEdit(const QString& mask, QWidget* parent) : QLineEdit(parent)
{
    setInputMask(mask);
    const qsizetype semicolon = mask.lastIndexOf(QLatin1Char(';'));
    blank_ = semicolon >= 0 && semicolon + 1 < mask.size() ? mask[semicolon + 1] : QLatin1Char(' ');
    shown_ = Text();
    connect(this, &QLineEdit::textChanged, this, &MaskEdit::TextChanged);
    connect(this, &QLineEdit::textEdited, this, [this] { typed_ = true; });
}

QString MaskEdit::Text() const
{
    QString text = displayText();
    for (QChar& c : text)
        if (c == blank_)
            c = QLatin1Char(' ');
    return text;
}

void MaskEdit::TextChanged()
{
    const QString text = Text();
    if (!ToBytes(text)) {
        Beep();
        setText(shown_);
        return;
    }
    if (text == shown_)
        return;
    shown_ = text;
    emit Change();
}

void MaskEdit::focusInEvent(QFocusEvent* event)
{
    // Back from a popup, another window or the menu bar, the box goes on
    // with the text it had when it came from another control.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && reason != Qt::MenuBarFocusReason) {
        atFocus_ = Text();
        typed_ = false;
    }
    QLineEdit::focusInEvent(event);
}

void MaskEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!typed_) {
            event->ignore();
            return;
        }
        typed_ = false;
        setText(atFocus_);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

} // namespace corvendel::platform
