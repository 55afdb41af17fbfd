#include "platform/MaskEdit.h"

#include "platform/MessageBox.h"
#include "platform/Text1252.h"

#include <QKeyEvent>

#include <array>

namespace corvendel::platform {

namespace {

// The characters the mask refuses, each range shown shifted into a range of
// visible glyphs that have no single-byte form.
struct StandIns {
    char16_t first;
    char16_t last;
    char16_t shift;
};
constexpr std::array<StandIns, 4> kStandIns = {{
    {0x00, 0x1F, 0x2400},        // the control pictures
    {0x7F, 0x7F, 0x2421 - 0x7F}, // the picture of DEL
    {0x80, 0x9F, 0x25A0 - 0x80}, // squares and other shapes
    {0xAD, 0xAD, 0x2010 - 0xAD}, // the soft hyphen as a hyphen
}};

// What an empty position shows: a double low line, which no single-byte
// text holds, so that "_" and every other character can show as itself.
constexpr char16_t kBlank = 0x2017;

} // namespace

MaskEdit::MaskEdit(const QString& positions, QWidget* parent) : QLineEdit(parent)
{
    setInputMask(positions + QLatin1Char(';') + QChar(kBlank));
    text_ = Text();
    connect(this, &QLineEdit::textChanged, this, &MaskEdit::TextChanged);
    connect(this, &QLineEdit::textEdited, this, [this] { typed_ = true; });
}

QChar MaskEdit::Shown(QChar c) const
{
    const char16_t u = c.unicode();
    for (const StandIns& s : kStandIns)
        if (u >= s.first && u <= s.last)
            return QChar(static_cast<char16_t>(u + s.shift));
    return c;
}

QChar MaskEdit::Held(QChar shown) const
{
    const char16_t u = shown.unicode();
    for (const StandIns& s : kStandIns)
        if (u >= s.first + s.shift && u <= s.last + s.shift)
            return QChar(static_cast<char16_t>(u - s.shift));
    if (u == kBlank)
        return QLatin1Char(' ');
    return shown;
}

QString MaskEdit::Text() const
{
    QString text = displayText();
    for (QChar& c : text)
        c = Held(c);
    return text;
}

void MaskEdit::SetText(const QString& text)
{
    Show(text);
    set_ = displayText();
}

void MaskEdit::Show(const QString& text)
{
    QString shown = text;
    for (QChar& c : shown)
        c = Shown(c);
    const bool showing = showing_;
    showing_ = true;
    setText(shown);
    showing_ = showing;
}

bool MaskEdit::IsStandIn(QChar shown) const
{
    return shown != QChar(kBlank) && Held(shown) != shown;
}

bool MaskEdit::HasNewStandIn() const
{
    const QString shown = displayText();
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (IsStandIn(shown[i]) && (i >= set_.size() || set_[i] != shown[i]))
            return true;
    return false;
}

void MaskEdit::TextChanged()
{
    const QString text = Text();
    // The user cannot type or paste a stand-in glyph: it would read back as
    // the character it stands for, a control character no key gives here.
    if (!ToBytes(text) || (!showing_ && HasNewStandIn())) {
        Beep();
        Show(text_);
        return;
    }
    if (text == text_)
        return;
    text_ = text;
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
        SetText(atFocus_);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore();
        return;
    default:
        // Refused before it moves the caret; a paste is checked once made.
        for (QChar c : event->text())
            if (IsStandIn(c)) {
                Beep();
                event->accept();
                return;
            }
        QLineEdit::keyPressEvent(event);
    }
}

} // namespace corvendel::platform
