#include "platform/PartialScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace corvendel::platform {

PartialScrollBar::PartialScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

QRect PartialScrollBar::SliderRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Styles draw the slider's outline up to a pixel beyond its rectangle.
    constexpr int kOutline = 2;
    return style()
        ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this)
        .adjusted(-kOutline, -kOutline, kOutline, kOutline);
}

int PartialScrollBar::Ends() const
{
    return (value() == minimum() ? 1 : 0) | (value() == maximum() ? 2 : 0);
}

void PartialScrollBar::sliderChange(SliderChange change)
{
    const bool moved = change == SliderValueChange || change == SliderRangeChange;
    if (moved && paintedEnds_ >= 0 && !isSliderDown() && Ends() == 0 && paintedEnds_ == 0) {
        // Repeated moves before a paint add up; each covers the slider as
        // painted and where it is now.
        update(paintedSlider_.united(SliderRect()));
        return;
    }
    QScrollBar::sliderChange(change);
}

void PartialScrollBar::paintEvent(QPaintEvent* event)
{
    paintedSlider_ = SliderRect();
    paintedEnds_ = Ends();
    QScrollBar::paintEvent(event);
}

} // namespace corvendel::platform
