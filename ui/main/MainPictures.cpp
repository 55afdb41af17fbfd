/*
 * Paints the frame's small icons in code. DrawMainPictures passes each paint function to Draw,
 * which gives it a fresh transparent pixmap and a painter of its own, so a pen, brush or
 * antialiasing setting made for one picture cannot reach the next. Sheet and Lines hold the paper
 * and its text for the pictures that share them. Qt needs its application object before a pixmap
 * can be made, so the pictures are drawn on call and not as globals.
 */
#include "ui/main/MainPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

constexpr int kSize = 16;

const QColor kInk(0x20, 0x20, 0x20);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kFolder(0xf2, 0xc2, 0x4b);
const QColor kFolderDark(0xb8, 0x86, 0x1c);
const QColor kBlue(0x2a, 0x5d, 0xb0);
const QColor kSteel(0x90, 0x98, 0xa4);

QIcon Draw(const std::function<void(QPainter&)>& paint)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Whole-number coordinates give sharp pixels without smoothing. Cut, About and Undo turn it on
    // for their curves and slants.
    painter.setRenderHint(QPainter::Antialiasing, false);
    paint(painter);
    // The painter must let go of the pixmap before the icon takes a copy of it.
    painter.end();
    return QIcon(pixmap);
}

// A sheet with its top right corner folded, within the rectangle.
void Sheet(QPainter& p, const QRect& r)
{
    const int fold = 4;
    QPolygon outline;
    // QRect::right() and bottom() are the last pixels inside: for QRect(3, 1, 10, 14) they are 12
    // and 14, so the fold runs from (8, 1) to (12, 5). Sheet leaves its own pen and brush set, so
    // a caller sets its colours again afterwards.
    outline << r.topLeft() << QPoint(r.right() - fold, r.top()) << QPoint(r.right(), r.top() + fold)
            << r.bottomRight() << r.bottomLeft();
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawPolygon(outline);
    p.drawPolyline(QPolygon() << QPoint(r.right() - fold, r.top()) << QPoint(r.right() - fold, r.top() + fold)
                              << QPoint(r.right(), r.top() + fold));
}

void Lines(QPainter& p, const QRect& r)
{
    p.setPen(kSteel);
    // Starts below the fold and stops short of the lower edge. For QRect(1, 1, 8, 10) the bottom
    // is 10, which gives lines at y = 5 and 7, from x = 3 to 6.
    for (int y = r.top() + 4; y < r.bottom() - 1; y += 2)
        p.drawLine(r.left() + 2, y, r.right() - 2, y);
}

void New(QPainter& p)
{
    Sheet(p, QRect(3, 1, 10, 14));
    // A spark: the sheet is new.
    p.setPen(QColor(0xe0, 0xa0, 0x00));
    p.drawLine(12, 9, 12, 15);
    p.drawLine(9, 12, 15, 12);
}

void Open(QPainter& p)
{
    p.setPen(kFolderDark);
    p.setBrush(kFolderDark);
    p.drawRect(1, 4, 12, 10);
    p.drawRect(1, 3, 5, 1);
    QPolygon flap;
    flap << QPoint(3, 7) << QPoint(15, 7) << QPoint(13, 14) << QPoint(1, 14);
    // The flap comes after the back of the folder, since it has to cover the lower part of it.
    p.setPen(kInk);
    p.setBrush(kFolder);
    p.drawPolygon(flap);
    p.setPen(QColor(0x2a, 0x8a, 0x3a));
    p.drawLine(10, 1, 13, 1);
    p.drawLine(13, 1, 13, 4);
    p.drawLine(12, 3, 14, 3);
}

void Save(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kBlue);
    // With a one-pixel pen drawRect reaches one pixel beyond its width and height: 13 from 1 ends
    // at pixel 14. fillRect below has no outline and fills its exact size.
    p.drawRect(1, 1, 13, 13);
    p.setBrush(kPaper);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(kSteel);
    p.drawRect(4, 9, 7, 5);
    p.fillRect(9, 10, 1, 3, kInk);
}

void Cut(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kSteel, 1.5));
    p.drawLine(QPointF(4.5, 1), QPointF(10, 10));
    p.drawLine(QPointF(11.5, 1), QPointF(6, 10));
    p.setPen(QPen(kInk, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
    p.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
}

void Copy(QPainter& p)
{
    const QRect back(1, 1, 8, 10);
    Sheet(p, back);
    Lines(p, back);
    const QRect front(6, 5, 8, 10);
    // Painted second: its paper hides the corner of the back sheet and the lines there.
    Sheet(p, front);
    Lines(p, front);
}

void Paste(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(QColor(0xa8, 0x74, 0x3c));
    p.drawRect(1, 2, 10, 13);
    p.setBrush(kSteel);
    p.drawRect(4, 1, 4, 2);
    const QRect sheet(6, 6, 8, 9);
    Sheet(p, sheet);
    Lines(p, sheet);
}

void Print(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(4, 1, 8, 6);
    p.setBrush(kSteel);
    // The body covers the foot of the sheet going in, and the sheet coming out is then painted
    // over the body, so the order of the three makes the depth.
    p.drawRect(1, 6, 14, 6);
    p.setBrush(kPaper);
    p.drawRect(4, 10, 8, 5);
    p.fillRect(12, 8, 2, 1, QColor(0x30, 0xb0, 0x40));
}

void About(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kBlue.darker(130), 1));
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(6.8, 3, 2.4, 2.4));
    p.drawRect(QRectF(6.9, 6.5, 2.2, 6.5));
}

void Help(QPainter& p)
{
    // An arrow pointer with a question mark: help for what is clicked on.
    QPolygon arrow;
    arrow << QPoint(1, 1) << QPoint(1, 12) << QPoint(4, 9) << QPoint(6, 14) << QPoint(8, 13) << QPoint(6, 8)
          << QPoint(10, 8);
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawPolygon(arrow);
    QFont font;
    // A size in pixels, not points, keeps the question mark within its 7 x 12 box whatever the
    // screen's resolution.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kBlue);
    p.drawText(QRect(9, 0, 7, 12), Qt::AlignCenter, QStringLiteral("?"));
}

void Undo(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath curve;
    curve.moveTo(4, 6);
    curve.cubicTo(9, 2, 16, 6, 12, 13);
    p.setPen(QPen(kBlue, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    QPolygonF head;
    // The head is painted over the start of the curve at (4, 6), so the blunt end of the line does
    // not show.
    head << QPointF(1, 6) << QPointF(7, 2) << QPointF(7, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(head);
}

} // namespace

QList<QIcon> DrawMainPictures()
{
    // The order is the index that TMain::CreateActions and CreateToolBar use: a picture put in the
    // middle would shift those after it.
    return {Draw(New), Draw(Open), Draw(Save), Draw(Cut), Draw(Copy),
            Draw(Paste), Draw(Print), Draw(About), Draw(Help), Draw(Undo)};
}
