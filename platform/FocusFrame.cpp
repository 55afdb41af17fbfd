/*
 * Makes keyboard focus visible in two ways: a dotted frame painted around a control, and a style
 * put on a menu bar that draws its selected title pressed. The style only alters the option handed
 * on for that one case; everything else goes to the base style unchanged.
 */
#include "platform/FocusFrame.h"

#include <QMenuBar>
#include <QPainter>
#include <QPen>
#include <QProxyStyle>
#include <QStyleOption>

namespace corvendel::platform {

namespace {

// The application's style, with the menu bar's current title drawn pressed
// while the bar has the keyboard focus.
class MenuBarFocusStyle final : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuBarItem && widget && widget->hasFocus() && (option->state & State_Selected)) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                // The option arrives const, so the sunken flag is set on a copy.
                QStyleOptionMenuItem shown(*item);
                shown.state |= State_Sunken;
                QProxyStyle::drawControl(element, &shown, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

void DrawFocusFrame(QPainter& painter, const QRect& rect, const QPalette& palette, QPalette::ColorRole role)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.color(role), 1, Qt::DotLine));
    // A one-pixel pen draws on the right and bottom edges too: for a width of 10 the frame covers
    // columns 0 to 9 only after this subtraction.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void ShowMenuBarFocus(QMenuBar& bar)
{
    auto* style = new MenuBarFocusStyle;
    // setStyle takes no ownership; as the bar's child the style is deleted with it.
    style->setParent(&bar);
    bar.setStyle(style);
}

} // namespace corvendel::platform
