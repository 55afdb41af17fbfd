/*
 * Paints a looping clip with QPainter, driven by a timer. Each tick advances the frame and asks
 * for a repaint, and painting works out the glass's place from the frame number.
 */
#include "platform/Animate.h"

#include <QPainter>

#include <cmath>

namespace corvendel::platform {

Animate::Animate(QWidget* parent) : QWidget(parent)
{
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % kFrames;
        update();
    });
}

void Animate::SetActive(bool active)
{
    // A repeated call with the same state must not send a running clip back to its first frame.
    if (active == Active())
        return;
    frame_ = 0;
    if (active)
        timer_.start();
    else
        timer_.stop();
    update();
}

void Animate::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The clip is 32 x 32, centred.
    p.translate((width() - 32) / 2.0, (height() - 32) / 2.0);
    // The computer: a monitor on a stand.
    p.setPen(QColor(64, 64, 64));
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(QRectF(6.5, 6.5, 20, 15));
    p.setBrush(QColor(0, 0, 128));
    p.drawRect(QRectF(8.5, 8.5, 16, 11));
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(QRectF(12.5, 22.5, 8, 2));
    p.drawRect(QRectF(8.5, 24.5, 16, 3));
    // The glass, one eighth of a circle further each frame.
    const double angle = frame_ * 2 * 3.14159265 / kFrames;
    // The path is an ellipse reaching 8 sideways and 6 up and down from (16, 15). Frame 2 of 8 is
    // a quarter turn and gives (16, 21), below the middle since y grows downwards.
    const QPointF centre(16 + 8 * std::cos(angle), 15 + 6 * std::sin(angle));
    p.setPen(QPen(QColor(120, 72, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(3.5, 3.5), centre + QPointF(8, 8));
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(200, 230, 255, 170));
    p.drawEllipse(centre, 4.5, 4.5);
}

} // namespace corvendel::platform
