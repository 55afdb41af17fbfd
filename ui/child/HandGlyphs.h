#pragma once

#include <QPixmap>

// The pictures of the step buttons: a yellow hand pointing left (step back)
// or right (step forward), 16 x 16, and its greyed twin for the disabled
// state.
QPixmap HandGlyph(bool pointsRight, bool greyed);
