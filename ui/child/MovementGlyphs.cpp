/*
 * Paints the movement buttons' pictures: MovementGlyph chooses the colour and prepares a painter
 * on a transparent pixmap, on which a helper draws the arrow or the barred circle.
 */
#include "ui/child/MovementGlyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSize = 16;

void Arrow(QPainter& painter, const QColor& colour, bool pointsLeft)
{
    // Drawn pointing right; mirrored for the left arrow.
    QPainterPath path;
    path.moveTo(2, 6);
    path.lineTo(8, 6);
    path.lineTo(8, 2);
    path.lineTo(14, 8);
    path.lineTo(8, 14);
    path.lineTo(8, 10);
    path.lineTo(2, 10);
    path.closeSubpath();
    // The two calls map x to 16 - x, so the tip at x = 14 lands on x = 2. The painter stays
    // mirrored afterwards.
    if (pointsLeft) {
        painter.translate(kSize, 0);
        painter.scale(-1, 1);
    }
    // The outline is derived from the fill, its brightness divided by 1.4, so it suits the greyed
    // arrow too.
    painter.setPen(QPen(colour.darker(140), 1));
    painter.setBrush(colour);
    painter.drawPath(path);
}

void NoEntry(QPainter& painter, const QColor& colour)
{
    painter.setPen(QPen(colour, 2.2));
    painter.setBrush(Qt::NoBrush);
    // Half the pen's width, 1.1, lies outside the ellipse: the ring reaches from 1.4 to 14.6 and
    // stays within the 16 pixels.
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    painter.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 4.5));
}

} // namespace

QPixmap MovementGlyph(MovementPicture picture, bool greyed)
{
    const QColor colour = greyed ? QColor(0x80, 0x80, 0x80) : QColor(0xD0, 0x00, 0x00);
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case MovementPicture::LeftArrow:
        Arrow(painter, colour, true);
        break;
    case MovementPicture::RightArrow:
        Arrow(painter, colour, false);
        break;
    case MovementPicture::Stop:
        NoEntry(painter, colour);
        break;
    }
    return pixmap;
}
