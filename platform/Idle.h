#pragma once

#include <functional>

class QObject;

namespace corvendel::platform {

// Calls handler each time the application's event loop has handled what was
// queued and is about to wait for more, for as long as context lives. Loops
// that only process pending events or wait between two steps (the run loop)
// cause no idle pass.
void OnIdle(QObject* context, std::function<void()> handler);

} // namespace corvendel::platform
