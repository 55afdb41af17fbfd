#pragma once

#include <QLineEdit>

namespace corvendel::platform {

// A line edit under an input mask of the given positions (Qt's mask
// characters, e.g. "xxx"). Text() is the box's text with every empty
// position as a space, so it always has the mask's length. Change reports
// every change of Text(), by the user or by the program. Esc, after the user
// typed since the box got the focus from another control, puts back the text
// it had then; otherwise Esc and Enter are left to the window.
// An empty position shows as a double low line, a glyph no text can hold, so
// every other character, "_" included, shows as itself. The mask refuses
// control characters, so the box shows each of them under a stand-in glyph
// of its own (a control picture, a geometric shape) and reads it back as the
// character it stands for: a text set by the program comes back exactly, up
// to the mask's length. Typed or pasted, a character without a single-byte
// form is refused with the beep, and so is a stand-in glyph.
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(const QString& positions, QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);

signals:
    void Change();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QChar Shown(QChar c) const;
    QChar Held(QChar shown) const;
    // Shows the text; a change it makes is the program's.
    void Show(const QString& text);
    bool IsStandIn(QChar shown) const;
    // A stand-in glyph where the program's last text had none.
    bool HasNewStandIn() const;
    void TextChanged();

    QString text_;
    // What the box showed after the program last set its text.
    QString set_;
    bool showing_ = false;
    QString atFocus_;
    bool typed_ = false;
};

} // namespace corvendel::platform
