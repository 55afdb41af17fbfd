#include "platform/EditComboBox.h"

#include "platform/MessageBox.h"
#include "platform/Text1252.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QWheelEvent>

namespace corvendel::platform {

namespace {

// Keys that edit the text rather than type a character. Delete counts
// among them although X11 delivers it with the text "\x7f".
bool IsEditingKey(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete)
        return true;
    for (auto key : {QKeySequence::Paste, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Undo,
                     QKeySequence::Redo, QKeySequence::SelectAll})
        if (event->matches(key))
            return true;
    return false;
}

} // namespace

EditComboBox::EditComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setDuplicatesEnabled(true);
    // A wheel turned over the box on the way elsewhere neither focuses it
    // nor changes its text.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QComboBox::editTextChanged, this, &EditComboBox::TextChanged);
}

void EditComboBox::SetText(const QString& text)
{
    programmatic_ = true;
    setEditText(text);
    programmatic_ = false;
    last_ = currentText();
}

void EditComboBox::AddItem(const QString& text)
{
    const QString shown = currentText();
    programmatic_ = true;
    addItem(text);
    setEditText(shown);
    programmatic_ = false;
}

void EditComboBox::SetDropped(const QString& characters)
{
    dropped_ = characters;
}

void EditComboBox::TextChanged(const QString& changed)
{
    if (programmatic_)
        return;
    QString text = changed;
    if (!dropped_.isEmpty()) {
        QLineEdit* edit = lineEdit();
        int cursor = edit->cursorPosition();
        text.clear();
        for (qsizetype i = 0; i < changed.size(); ++i) {
            if (!dropped_.contains(changed[i]))
                text += changed[i];
            else if (i < cursor)
                --cursor;
        }
        if (text != changed) {
            programmatic_ = true;
            edit->setText(text);
            edit->setCursorPosition(cursor);
            programmatic_ = false;
        }
    }
    if (!ToBytes(text)) {
        Beep();
        SetText(last_);
        return;
    }
    if (text == last_)
        return;
    last_ = text;
    emit Change();
}

void EditComboBox::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    if (KeyPress && !text.isEmpty() && !IsEditingKey(event)) {
        QChar key = text.front();
        KeyPress(key);
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->ignore();
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

void EditComboBox::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void EditComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // A popup, another window and the menu bar take the focus only for a
    // while; the box is left only for another control.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && reason != Qt::MenuBarFocusReason)
        emit Exit();
}

} // namespace corvendel::platform
