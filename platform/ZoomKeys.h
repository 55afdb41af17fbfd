#pragma once

#include <functional>

class QWidget;

namespace corvendel::platform {

// Ctrl+plus (or Ctrl+=, the same key unshifted) and Ctrl+minus call zoom
// with true and false, inside the guard, wherever the focus is in the
// widget's window.
void AddZoomKeys(QWidget& widget, std::function<void(bool in)> zoom);

} // namespace corvendel::platform
