#include "ui/splash/SplashPicture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include "ui/Copyright.h"

namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 317;

// A stretch of band: three tracks of cells with the head over one column.
void DrawBand(QPainter& p, QPointF origin)
{
    constexpr int kColumns = 11;
    constexpr int kHead = 5;
    constexpr qreal kCell = 30;
    // Each string needs kColumns characters, blanks included, because the loop below indexes it by
    // column.
    const char* tracks[3] = {"  1011 01  ", "   1101    ", "      #    "};
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(17);
    font.setBold(true);
    p.setFont(font);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const QRectF cell(origin.x() + column * kCell, origin.y() + row * kCell, kCell, kCell);
            // Outline and text both use the pen, so it is switched between them in every cell.
            p.setPen(QPen(QColor(0x9f, 0xb8, 0xd8), 1));
            p.setBrush(column == kHead ? QColor(0xff, 0xe0, 0x8a) : QColor(0xf4, 0xf7, 0xfb));
            p.drawRect(cell);
            p.setPen(QColor(0x1d, 0x2f, 0x4f));
            p.drawText(cell, Qt::AlignCenter, QString(QLatin1Char(tracks[row][column])));
        }
    // The head: a marker above its column.
    const qreal x = origin.x() + kHead * kCell + kCell / 2;
    QPolygonF head;
    head << QPointF(x - 9, origin.y() - 16) << QPointF(x + 9, origin.y() - 16) << QPointF(x, origin.y() - 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0x5d, 0x2a));
    p.drawPolygon(head);
}

} // namespace

QPixmap DrawSplashPicture()
{
    QPixmap picture(kWidth, kHeight);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    // A new pixmap starts with undefined contents; this fill covers every pixel.
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor(0x14, 0x2a, 0x52));
    sky.setColorAt(1, QColor(0x2d, 0x5f, 0x9e));
    p.fillRect(picture.rect(), sky);

    QFont title(QStringLiteral("DejaVu Serif"));
    title.setPixelSize(52);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0xff, 0xff, 0xff));
    p.drawText(QRect(0, 22, kWidth, 70), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Corvendel"));

    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(16);
    p.setFont(subtitle);
    p.setPen(QColor(0xcf, 0xdc, 0xef));
    p.drawText(QRect(0, 90, kWidth, 24), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("A workbench for Turing machines"));

    // 11 * 30 repeats kColumns * kCell from DrawBand and must change with them: (520 - 330) / 2 =
    // 95, which puts the head's tip at 95 + 150 + 15 = 260, the middle of the picture.
    DrawBand(p, QPointF((kWidth - 11 * 30) / 2.0, 150));

    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(QColor(0xcf, 0xdc, 0xef));
    p.drawText(QRect(16, kHeight - 30, kWidth - 32, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromLatin1(kCopyrightNotice));
    p.drawText(QRect(16, kHeight - 30, kWidth - 32, 20), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Version %1").arg(QLatin1String(kProgramVersion)));
    // Ends painting before the pixmap is handed out, while the painter is still in scope.
    p.end();
    return picture;
}
