#pragma once

#include <string_view>

namespace corvendel {

// The order of the Rule table by State text, fixed and independent of any
// locale: letters compare first without regard to case, then a lower-case
// letter before its upper-case twin; other bytes compare by their code; a
// proper prefix comes first. So "" < "0" < "00" < "01" < "1" < "10" < "2".
// Returns a negative number, zero or a positive number.
int CompareStateTexts(std::string_view a, std::string_view b);

} // namespace corvendel
