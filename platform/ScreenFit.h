#pragma once

class QSize;
class QWidget;

namespace corvendel::platform {

// Gives the window of its own the size wanted, or less where the screen's
// free area is smaller, frame included.
void ResizeToScreen(QWidget& window, const QSize& wanted);

} // namespace corvendel::platform
