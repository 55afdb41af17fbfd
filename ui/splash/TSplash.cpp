/*
 * Shows the start-up picture in a frameless window for one timer interval. The constructor places
 * the picture and connects the timer before FormCreate starts it; the tick then schedules deletion
 * of the widget held in the global Splash, which the constructor does not set itself.
 */
#include "ui/splash/TSplash.h"

#include "platform/Application.h"
#include "platform/Fonts.h"
#include "ui/splash/SplashPicture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

QPointer<TSplash> Splash;

namespace {
constexpr int kClientWidth = 520;
constexpr int kClientHeight = 317;
constexpr int kInterval = 3000;
} // namespace

TSplash::TSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::WindowStaysOnTopHint), Image(new QLabel(this)), Timer(new QTimer(this))
{
    setObjectName(QStringLiteral("Splash"));
    setFont(corvendel::platform::FormFont());
    // The splash never keeps the application running by itself.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(kClientWidth, kClientHeight);

    Image->setObjectName(QStringLiteral("Image"));
    Image->setPixmap(DrawSplashPicture());
    Image->setGeometry(0, 0, kClientWidth, kClientHeight);

    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(kInterval);
    connect(Timer, &QTimer::timeout, this, [this] { corvendel::platform::Guard([this] { TimerTimer(); }); });

    // On a 1920 x 1080 screen at the origin, the centre (959, 539) less (260, 158) gives (699,
    // 381).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    FormCreate();
}

void TSplash::FormCreate()
{
    // No caption, border or any other decoration: the window is its client
    // area.
    setWindowFlag(Qt::FramelessWindowHint, true);
    setFixedSize(kClientWidth, kClientHeight);
    update();
    Timer->start();
}

void TSplash::TimerTimer()
{
    // Stopping first prevents another tick; deleteLater waits for the event loop, as this call
    // runs inside a signal of the child timer.
    Timer->stop();
    if (Splash)
        Splash->deleteLater();
}
