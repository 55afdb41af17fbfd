#include "platform/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace corvendel::platform {

namespace {
// Room left for the title bar and the border the window system adds.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;
} // namespace

void ResizeToScreen(QWidget& window, const QSize& wanted)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window.resize(wanted);
        return;
    }
    const QRect free = screen->availableGeometry();
    window.resize(wanted.boundedTo(free.size() - QSize(kFrameWidth, kFrameHeight)));
}

} // namespace corvendel::platform
