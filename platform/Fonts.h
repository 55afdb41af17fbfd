#pragma once

#include <QFont>

namespace corvendel::platform {

// The form font, "MS Sans Serif" 8 pt, and the fixed font "Fixedsys" of the
// band rows and the symbol boxes; each falls back to the nearest font the
// system has.
QFont FormFont();
QFont FixedFont();

} // namespace corvendel::platform
