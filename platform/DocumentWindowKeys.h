#pragma once

class QMdiArea;
class QWidget;

namespace corvendel::platform {

// Alt+minus opens the system menu of the area's active document window
// (Restore, Minimise, Maximise, Close ...), as a command of the frame.
void AddSystemMenuKey(QWidget& frame, QMdiArea& area);

// Minimising the active document window activates the most recently active
// open one that is not minimised, which gets its focus back.
void ActivateNextOnMinimise(QMdiArea& area);

// Cascades the open windows that are not minimised, then makes each one
// that would reach beyond the area smaller, down to its least size, so
// that no window of the cascade is larger than the area.
void CascadeWithin(QMdiArea& area);

} // namespace corvendel::platform
