#pragma once

#include <QImage>
#include <QWidget>

// Shows a space-time picture pixel for pixel. Pointing at it reports the
// row and column under the mouse; dragging over rows selects a range of
// them, double-clicking names a row, and the wheel asks to zoom in or out
// around a row.
class SpaceTimeView : public QWidget {
    Q_OBJECT
public:
    explicit SpaceTimeView(QWidget* parent = nullptr);

    void SetImage(QImage image);
    const QImage& Image() const { return image_; }

signals:
    void Pointed(int x, int y); // -1, -1 when the mouse left the picture
    void RowsSelected(int fromRow, int toRow);
    void RowDoubleClicked(int row);
    void WheelZoom(int row, bool in);
    void Resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage image_;
    int dragFrom_ = -1;
    int dragTo_ = -1;
};
