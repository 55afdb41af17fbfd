#pragma once

#include <QKeySequence>

#include <utility>
#include <vector>

class QAbstractButton;
class QWidget;

namespace corvendel::platform {

// Keys that click buttons which take no focus: while one of the controls
// has the focus, each key clicks its button (as a mouse click would, so a
// disabled button stays unclicked) and goes no further.
using ButtonKey = std::pair<QKeySequence, QAbstractButton*>;
void ClickOnKeys(const std::vector<QWidget*>& controls, const std::vector<ButtonKey>& keys);

} // namespace corvendel::platform
