#include "ui/child/HandGlyphs.h"

#include <QPainter>
#include <QPainterPath>

QPixmap HandGlyph(bool pointsRight, bool greyed)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn pointing right; mirrored for left.
    if (!pointsRight) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    const QColor skin = greyed ? QColor(192, 192, 192) : QColor(255, 220, 0);
    const QColor outline = greyed ? QColor(128, 128, 128) : QColor(128, 96, 0);
    p.setPen(QPen(outline, 1));
    p.setBrush(skin);
    // The cuff.
    p.drawRect(QRectF(0.5, 5.5, 3, 7));
    // The fist with the curled fingers.
    QPainterPath fist;
    fist.addRoundedRect(QRectF(3.5, 5.5, 7, 8), 2, 2);
    p.drawPath(fist);
    // The pointing finger.
    QPainterPath finger;
    finger.addRoundedRect(QRectF(8.5, 5.5, 7, 2.8), 1.4, 1.4);
    p.drawPath(finger);
    // The thumb over the fist and the lines between the curled fingers.
    p.drawLine(QPointF(5, 8.5), QPointF(9, 8.5));
    p.drawLine(QPointF(6, 10.8), QPointF(10, 10.8));
    return pixmap;
}
