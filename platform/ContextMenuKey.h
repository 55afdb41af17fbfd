#pragma once

class QObject;

namespace corvendel::platform {

// From now on, for as long as owner lives, Shift+F10 opens the context menu
// of the focused control as the Menu key does.
void OpenContextMenuOnShiftF10(QObject& owner);

} // namespace corvendel::platform
