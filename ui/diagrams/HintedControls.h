#pragma once

#include "platform/Hints.h"

#include <QString>
#include <QToolButton>

// A control of a diagram window, named and with a hint that shows in the
// frame's status bar, as the frame's own controls have.
template <class Control>
Control* Hinted(Control* control, const char* name, const QString& hint)
{
    control->setObjectName(QLatin1String(name));
    corvendel::platform::SetHint(control, hint);
    return control;
}

inline QToolButton* HintedButton(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    auto* button = Hinted(new QToolButton(parent), name, hint);
    button->setText(caption);
    return button;
}
