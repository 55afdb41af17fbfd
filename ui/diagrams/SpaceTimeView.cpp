/*
 * Paints the picture at the widget's top left corner and turns mouse input into signals that carry
 * picture rows and columns. A drag lives in dragFrom_ and dragTo_: the press sets both, moves
 * shift dragTo_, and the release resets them to -1, which means no drag.
 */
#include "ui/diagrams/SpaceTimeView.h"

#include "platform/Application.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

using corvendel::platform::Guard;

SpaceTimeView::SpaceTimeView(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends moves only while a button is down, and Pointed would not follow a
    // mouse that merely hovers.
    setMouseTracking(true);
    setMinimumSize(60, 60);
    // Qt no longer clears the background, so paintEvent has to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SpaceTimeView::SetImage(QImage image)
{
    image_ = std::move(image);
    update();
}

void SpaceTimeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.drawImage(0, 0, image_);
    if (dragFrom_ >= 0) {
        const int top = std::min(dragFrom_, dragTo_);
        const int bottom = std::max(dragFrom_, dragTo_);
        painter.fillRect(QRect(0, top, width(), bottom - top + 1), QColor(0, 120, 215, 60));
    }
}

void SpaceTimeView::mouseMoveEvent(QMouseEvent* event)
{
    Guard([&] {
        const QPoint at = event->position().toPoint();
        if (dragFrom_ >= 0) {
            // Moves keep coming while the button is held outside the widget; the clamp keeps the
            // end of the drag on a picture row.
            dragTo_ = std::clamp(at.y(), 0, std::max(0, image_.height() - 1));
            update();
        }
        if (image_.rect().contains(at))
            emit Pointed(at.x(), at.y());
        else
            emit Pointed(-1, -1);
    });
}

void SpaceTimeView::mousePressEvent(QMouseEvent* event)
{
    Guard([&] {
        const QPoint at = event->position().toPoint();
        if (event->button() == Qt::LeftButton && image_.rect().contains(at))
            dragFrom_ = dragTo_ = at.y();
    });
}

void SpaceTimeView::mouseReleaseEvent(QMouseEvent* event)
{
    Guard([&] {
        if (event->button() != Qt::LeftButton || dragFrom_ < 0)
            return;
        const int from = std::min(dragFrom_, dragTo_);
        const int to = std::max(dragFrom_, dragTo_);
        // Reset before the signal, so the receiver starts with the drag over.
        dragFrom_ = dragTo_ = -1;
        update();
        // A click is no selection.
        if (to > from)
            emit RowsSelected(from, to);
    });
}

void SpaceTimeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    Guard([&] {
        const QPoint at = event->position().toPoint();
        if (event->button() == Qt::LeftButton && image_.rect().contains(at))
            emit RowDoubleClicked(at.y());
    });
}

void SpaceTimeView::leaveEvent(QEvent*)
{
    Guard([&] { emit Pointed(-1, -1); });
}

void SpaceTimeView::wheelEvent(QWheelEvent* event)
{
    Guard([&] {
        const int row = event->position().toPoint().y();
        const int delta = event->angleDelta().y();
        if (delta != 0 && row >= 0 && row < image_.height())
            emit WheelZoom(row, delta > 0);
        // Accepted even when nothing is emitted, so the wheel does not go on to the parent.
        event->accept();
    });
}

void SpaceTimeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Guard([&] { emit Resized(); });
}
