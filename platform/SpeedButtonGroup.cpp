/*
 * Keeps checkable buttons exclusive by hand: Qt toggles the clicked button first, then the group
 * corrects the states and reports the click.
 */
#include "platform/SpeedButtonGroup.h"

#include <QAbstractButton>

namespace corvendel::platform {

SpeedButtonGroup::SpeedButtonGroup(bool allowAllUp, QObject* parent) : QObject(parent), allowAllUp_(allowAllUp)
{
}

void SpeedButtonGroup::Add(QAbstractButton* button)
{
    button->setCheckable(true);
    buttons_.push_back(button);
    connect(button, &QAbstractButton::clicked, this, [this, button] { Clicked(button); });
}

void SpeedButtonGroup::SetDown(QAbstractButton* button)
{
    // setChecked does not emit clicked, so this cannot re-enter Clicked.
    for (QAbstractButton* b : buttons_)
        b->setChecked(b == button);
}

QAbstractButton* SpeedButtonGroup::Down() const
{
    for (QAbstractButton* b : buttons_)
        if (b->isChecked())
            return b;
    return nullptr;
}

void SpeedButtonGroup::Clicked(QAbstractButton* button)
{
    // Unchecked here means the button was down before the click, so it goes back down unless all
    // may be up.
    if (button->isChecked())
        SetDown(button);
    else if (!allowAllUp_)
        button->setChecked(true);
    emit Click(button);
}

} // namespace corvendel::platform
