#pragma once

class QKeyEvent;
class QObject;
class QWidget;

namespace corvendel::platform {

// An Alt combination: a system key, which never types.
bool IsSystemKey(const QKeyEvent& event);

// From now on, for as long as owner lives, no control of the application
// types the character of a system key that no shortcut took.
void RefuseSystemKeyTyping(QObject& owner);

// True for a key that commands rather than types: an Alt combination (a
// system key), or a shortcut of an action of the control's window, whether
// that action is enabled at the moment or not. A control that stores the
// characters it is given types none of these.
bool IsCommandKey(const QWidget& control, const QKeyEvent& event);

} // namespace corvendel::platform
