#pragma once

#include <QRect>
#include <QScrollBar>

namespace corvendel::platform {

// A scroll bar that, when only its value or range moves, repaints where its
// slider was and where it is now rather than the whole bar. A row that
// follows a running head moves its slider at the screen's rate; repainting
// the whole groove each time costs the style's long lines in every frame.
// At either end of the range the whole bar repaints, as the arrows' look
// may change there.
class PartialScrollBar : public QScrollBar {
public:
    explicit PartialScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect SliderRect() const;
    // Where the value stands against the ends of the range: 0 inside,
    // otherwise which end(s) it touches.
    int Ends() const;

    // The slider as last painted, and the ends it touched then.
    QRect paintedSlider_;
    int paintedEnds_ = -1;
};

} // namespace corvendel::platform
