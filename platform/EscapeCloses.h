#pragma once

class QWidget;

namespace corvendel::platform {

// Esc closes the window, as it closes a dialog: an Esc that no control of
// the window took for itself (an open cell editor, a list that drops down)
// reaches the window and closes it.
void CloseOnEscape(QWidget& window);

} // namespace corvendel::platform
