#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

// The start-up picture: borderless, above other windows, centred on the
// screen, 520 x 317. It releases itself at the first tick of its timer,
// 3000 ms after its creation.
class TSplash : public QWidget {
    Q_OBJECT
public:
    explicit TSplash(QWidget* parent = nullptr);

    QLabel* Image;
    QTimer* Timer;

    void FormCreate();
    void TimerTimer();
};

// The splash while it exists.
extern QPointer<TSplash> Splash;
