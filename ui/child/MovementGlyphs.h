#pragma once

#include <QPixmap>

// The pictures of the rule editor's movement buttons, 16 x 16: a red arrow
// pointing left or right, a red circle with a diagonal bar; each with a
// greyed twin for the disabled state.
enum class MovementPicture { LeftArrow, Stop, RightArrow };

QPixmap MovementGlyph(MovementPicture picture, bool greyed);
