#pragma once

#include <QString>

class QLabel;

namespace corvendel::platform {

// Sets the label's text. While `steady` holds, the label keeps its size as
// long as the text fits in it: a text that changes every frame (the counts
// of a run) then repaints the label alone instead of laying out its window
// again each time. A text that needs more room, and every text once
// `steady` is off, gives the label back to its layout, which sizes it to
// the text as usual.
void SetSteadyText(QLabel& label, const QString& text, bool steady);

} // namespace corvendel::platform
