/*
 * Joins the look of a button to the part it plays when Enter or Esc is pressed. SetKind stores the
 * kind, and ButtonOfRole later finds a form's button by that stored kind. ClickDialogButton and
 * FormHasCancelButton both go through that search, so they agree on which buttons count.
 */
#include "platform/BitBtn.h"

#include "platform/FocusFrame.h"
#include "platform/Glyphs.h"

#include <QKeyEvent>
#include <QPainter>

namespace corvendel::platform {

namespace {

// The form's enabled BitBtn of the role, not one of a form inside it.
BitBtn* ButtonOfRole(QWidget* form, bool cancel)
{
    if (!form)
        return nullptr;
    for (BitBtn* button : form->findChildren<BitBtn*>()) {
        const bool role = cancel ? button->IsCancel() : button->IsDefault();
        // isVisibleTo asks whether the button would show once the form does, so the search also
        // works on a form that is still hidden.
        if (role && button->isEnabled() && button->isVisibleTo(form) && FormOf(button) == form)
            return button;
    }
    return nullptr;
}

} // namespace

BitBtn::BitBtn(QWidget* parent) : QPushButton(parent)
{
    setIconSize(QSize(18, 18));
}

void BitBtn::SetKind(Kind kind)
{
    kind_ = kind;
    // Drawn with the default button's frame; the form gives it the role.
    setDefault(kind == Kind::Yes);
    switch (kind) {
    case Kind::Yes:
        setIcon(TickGlyph());
        break;
    case Kind::No:
        setIcon(NoEntryGlyph());
        break;
    case Kind::Retry:
        setIcon(RetryGlyph());
        break;
    case Kind::Custom:
        setIcon(QIcon());
        break;
    }
}

void BitBtn::keyPressEvent(QKeyEvent* event)
{
    // Accepting the press ends it here, so it does not travel on to the parent widgets.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void BitBtn::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        DrawFocusFrame(painter, rect().adjusted(4, 4, -4, -4), palette(), QPalette::ButtonText);
    }
}

QWidget* FormOf(QWidget* widget)
{
    // An MDI child is no window in Qt's sense, so its SubWindow type has to stop the climb too.
    // Null gives null.
    while (widget && !widget->isWindow() && widget->windowType() != Qt::SubWindow)
        widget = widget->parentWidget();
    return widget;
}

bool FormHasCancelButton(QWidget* widget)
{
    return ButtonOfRole(FormOf(widget), true) != nullptr;
}

bool ClickDialogButton(QWidget* form, int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && key != Qt::Key_Escape)
        return false;
    BitBtn* button = ButtonOfRole(form, !enter);
    if (!button)
        return false;
    button->click();
    return true;
}

} // namespace corvendel::platform
