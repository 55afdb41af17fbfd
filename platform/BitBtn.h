#pragma once

#include <QPushButton>

namespace corvendel::platform {

// A push button with a standard kind: its glyph and its role in its form.
// Of kind Yes it is the form's default button (Enter clicks it when the
// focused control leaves Enter alone), of kind No its cancel button (Esc).
// A focused BitBtn takes Enter for itself.
class BitBtn : public QPushButton {
    Q_OBJECT
public:
    enum class Kind { Custom, Yes, No, Retry };

    explicit BitBtn(QWidget* parent = nullptr);

    Kind GetKind() const { return kind_; }
    void SetKind(Kind kind);
    bool IsDefault() const { return kind_ == Kind::Yes; }
    bool IsCancel() const { return kind_ == Kind::No; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A focused button shows a dotted frame inside its face, which tells it
    // from the default button's look.
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_ = Kind::Custom;
};

// The form of a widget: its top-level window or its MDI child window.
QWidget* FormOf(QWidget* widget);
// True when the widget's form has an enabled cancel button.
bool FormHasCancelButton(QWidget* widget);
// Enter clicks the form's enabled default button, Esc its enabled cancel
// button. True when a button was clicked.
bool ClickDialogButton(QWidget* form, int key);

} // namespace corvendel::platform
