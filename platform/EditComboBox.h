#pragma once

#include <QChar>
#include <QComboBox>

#include <functional>

namespace corvendel::platform {

// An editable drop-down box. Its list is unsorted and only the program adds
// to it. Change reports every change the user makes to the text (typing,
// deleting, pasting, a choice from the list); texts set by the program are
// not reported. A text with a character that has no single-byte form is
// refused with the beep. Enter and Esc, while the list is closed, are left
// to the window. The wheel chooses from the list only while the box has the
// focus.
class EditComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit EditComboBox(QWidget* parent = nullptr);

    QString Text() const { return currentText(); }
    void SetText(const QString& text);
    // Appends to the list; the text stays as it is.
    void AddItem(const QString& text);
    // Characters the box never takes, typed or pasted: they are left out and
    // the rest of the text is kept.
    void SetDropped(const QString& characters);

    // Sees every typed character before the box does; setting it to null
    // discards the character.
    std::function<void(QChar& key)> KeyPress;

signals:
    void Change();
    // The focus went to another control of the window.
    void Exit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Only a box that has the focus takes the wheel.
    void wheelEvent(QWheelEvent* event) override;

private:
    void TextChanged(const QString& text);

    QString last_;
    QString dropped_;
    bool programmatic_ = false;
};

} // namespace corvendel::platform
