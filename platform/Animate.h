#pragma once

#include <QTimer>
#include <QWidget>

namespace corvendel::platform {

// A small looping clip of eight painted frames: a magnifying glass circling
// over a computer. Shows its first frame while not playing.
class Animate : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrames = 8;

    explicit Animate(QWidget* parent = nullptr);

    void SetActive(bool active);
    bool Active() const { return timer_.isActive(); }
    int Frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    int frame_ = 0;
};

} // namespace corvendel::platform
