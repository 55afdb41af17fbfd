#pragma once

#include <QPalette>

class QMenuBar;
class QPainter;
class QRect;

namespace corvendel::platform {

// The dotted frame that marks the control with the focus, inside the
// rectangle, in the colour of the role: drawn whenever the control has the
// focus, since the style's own shows only after keyboard navigation, or not
// at all.
void DrawFocusFrame(QPainter& painter, const QRect& rect, const QPalette& palette,
                    QPalette::ColorRole role = QPalette::Text);

// While the menu bar has the keyboard focus (after Alt, or after Esc has
// closed a menu opened from it), its current title is drawn highlighted as
// when its menu is open, so that the focus can be seen.
void ShowMenuBarFocus(QMenuBar& bar);

} // namespace corvendel::platform
