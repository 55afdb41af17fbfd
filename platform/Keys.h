#pragma once

class QKeyEvent;
class QWidget;

namespace corvendel::platform {

// True for a key that commands rather than types: an Alt combination (a
// system key), or a shortcut of an action of the control's window, whether
// that action is enabled at the moment or not. A control that stores the
// characters it is given types none of these.
bool IsCommandKey(const QWidget& control, const QKeyEvent& event);

} // namespace corvendel::platform
