/*
 * Zooms a graphics view by scaling its transform. The wheel, the zoom keys and both zoom methods
 * end in ZoomBy, which keeps the scale within its limits, while Fit takes the scale from the
 * bounds of the scene's items. Painting adds a focus frame over the scene, and a focus change
 * repaints the viewport so that the frame comes and goes.
 */
#include "ui/diagrams/StateDiagramView.h"

#include "platform/Application.h"
#include "platform/FocusFrame.h"
#include "platform/ZoomKeys.h"

#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 20;
} // namespace

StateDiagramView::StateDiagramView(QWidget* parent) : QGraphicsView(parent)
{
    setDragMode(QGraphicsView::ScrollHandDrag);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setBackgroundBrush(Qt::white);
    // From anywhere in the diagram's window, not only once the view has
    // the focus.
    corvendel::platform::AddZoomKeys(*this, [this](bool in) { in ? ZoomIn() : ZoomOut(); });
}

void StateDiagramView::ZoomBy(double factor)
{
    // The target is clamped first and then applied as a ratio to the present scale: at 18, a step
    // in gives 20, not 22.5, through a factor of about 1.11.
    const double next = std::clamp(Zoom() * factor, kMinZoom, kMaxZoom);
    scale(next / Zoom(), next / Zoom());
}

void StateDiagramView::ZoomIn()
{
    ZoomBy(kZoomStep);
}

void StateDiagramView::ZoomOut()
{
    ZoomBy(1 / kZoomStep);
}

void StateDiagramView::Fit()
{
    if (scene() && !scene()->itemsBoundingRect().isEmpty())
        fitInView(scene()->itemsBoundingRect().adjusted(-8, -8, 8, 8), Qt::KeepAspectRatio);
}

void StateDiagramView::wheelEvent(QWheelEvent* event)
{
    corvendel::platform::Guard([&] {
        const int delta = event->angleDelta().y();
        // A common wheel notch is 120 units: 120 gives a factor of 1.25, -60 about 0.89.
        if (delta != 0)
            ZoomBy(std::pow(kZoomStep, delta / 120.0));
        event->accept();
    });
}

void StateDiagramView::paintEvent(QPaintEvent* event)
{
    QGraphicsView::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(viewport());
        corvendel::platform::DrawFocusFrame(painter, viewport()->rect(), palette());
    }
}

void StateDiagramView::focusInEvent(QFocusEvent* event)
{
    QGraphicsView::focusInEvent(event);
    viewport()->update();
}

void StateDiagramView::focusOutEvent(QFocusEvent* event)
{
    QGraphicsView::focusOutEvent(event);
    viewport()->update();
}
