/*
 * Configures an icon-only tool button whose icon size follows its normal picture.
 */
#include "platform/SpeedButton.h"

namespace corvendel::platform {

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent)
{
    // A click leaves the keyboard focus with the widget that had it.
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void SpeedButton::SetGlyph(const QPixmap& normal, const QPixmap& greyed)
{
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(greyed, QIcon::Disabled);
    setIcon(icon);
    setIconSize(normal.size());
}

} // namespace corvendel::platform
