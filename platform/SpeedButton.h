#pragma once

#include <QToolButton>

namespace corvendel::platform {

// A flat-faced button that takes no focus, with a two-image glyph: the
// normal picture and a greyed one shown while the button is disabled.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget* parent = nullptr);

    void SetGlyph(const QPixmap& normal, const QPixmap& greyed);
};

} // namespace corvendel::platform
