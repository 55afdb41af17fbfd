/*
 * Paints small icons in code instead of loading images. Each public function passes a drawing
 * routine to Drawn, which runs it at once on a transparent, antialiased pixmap and wraps the
 * result in an icon. All coordinates in the routines assume the fixed square of kSize pixels, with
 * its centre at (9, 9).
 */
#include "platform/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>

namespace corvendel::platform {

namespace {

constexpr int kSize = 18;

QIcon Drawn(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // Painting must be finished before the icon takes its copy of the pixmap.
    painter.end();
    return QIcon(pixmap);
}

// A curved arrow along a quarter-and-more of a circle around the centre,
// starting at the angle (degrees, counter-clockwise from 3 o'clock).
void CurvedArrow(QPainter& p, int startAngle)
{
    const QRectF ring(3.5, 3.5, 11, 11);
    p.setPen(QPen(QColor(0, 128, 0), 2.2, Qt::SolidLine, Qt::FlatCap));
    // Qt counts arc angles in sixteenths of a degree, hence the factor 16.
    p.drawArc(ring, startAngle * 16, 130 * 16);
    // The head at the end of the arc, pointing along it.
    const double end = (startAngle + 130) * 3.14159265 / 180.0;
    // The sine is subtracted because y grows downwards. From startAngle 20 the arc ends at 150
    // degrees, so the tip lies near (4.2, 6.3), at the upper left.
    const QPointF tip(9 + 5.5 * std::cos(end), 9 - 5.5 * std::sin(end));
    const QPointF along(-std::sin(end), -std::cos(end)); // direction of travel
    const QPointF across(std::cos(end), -std::sin(end));
    QPainterPath head;
    head.moveTo(tip + along * 3.5);
    head.lineTo(tip + across * 3.2);
    head.lineTo(tip - across * 3.2);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 128, 0));
    p.drawPath(head);
}

} // namespace

QIcon TickGlyph()
{
    return Drawn([](QPainter& p) {
        p.setPen(QPen(QColor(0, 150, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3.5, 9.5), QPointF(7, 13.5), QPointF(14.5, 4)}));
    });
}

QIcon NoEntryGlyph()
{
    return Drawn([](QPainter& p) {
        p.setPen(QPen(QColor(128, 0, 0), 1));
        p.setBrush(QColor(220, 0, 0));
        p.drawEllipse(QRectF(1.5, 1.5, 15, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 7.5, 9, 3));
    });
}

QIcon RetryGlyph()
{
    return Drawn([](QPainter& p) {
        CurvedArrow(p, 20);
        // Half a turn from the first: the arcs span 20 to 150 and 200 to 330 degrees, leaving gaps
        // of 50 for the heads.
        CurvedArrow(p, 200);
    });
}

} // namespace corvendel::platform
