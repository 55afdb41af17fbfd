#pragma once

#include <QLineEdit>

namespace corvendel::platform {

// A line edit under an input mask (Qt's mask syntax, e.g. "xxx;_"). Text()
// is the shown text with every empty position as a space, so it always has
// the mask's length. Change reports every change of Text(), by the user or by
// the program. Esc, after the user typed since the box got the focus from
// another control, puts back the text it had then; otherwise Esc and Enter
// are left to the window.
// A character without a single-byte form is refused with the beep.
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskEdit(const QString& mask, QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text) { setText(text); }

signals:
    void Change();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void TextChanged();

    QChar blank_;
    QString shown_;
    QString atFocus_;
    bool typed_ = false;
};

} // namespace corvendel::platform
