#pragma once

#include <QGraphicsView>

// A view of a diagram's scene that zooms with the wheel and with Ctrl+plus
// and Ctrl+minus, pans by dragging, and fits the whole diagram on request.
class StateDiagramView : public QGraphicsView {
    Q_OBJECT
public:
    explicit StateDiagramView(QWidget* parent = nullptr);

    void ZoomIn();
    void ZoomOut();
    void Fit();
    double Zoom() const { return transform().m11(); }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ZoomBy(double factor);
};
