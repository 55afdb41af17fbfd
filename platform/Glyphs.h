#pragma once

#include <QIcon>

namespace corvendel::platform {

// The standard glyphs of the button kinds, drawn at 18 x 18 pixels.
QIcon TickGlyph();    // Yes: a green check mark
QIcon NoEntryGlyph(); // No: a red circle with a white bar
QIcon RetryGlyph();   // Retry: two green curved arrows

} // namespace corvendel::platform
