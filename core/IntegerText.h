#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvendel {

// The text-to-integer conversion used for States and New States: leading
// spaces, an optional sign, then decimal digits within the 32-bit range, or
// "$", "x" or "0x" (x in either case) with one to eight hexadecimal digits.
// Anything else is no number.
std::optional<std::int32_t> TextToInteger(std::string_view text);

// The same conversion; no number raises "'%s' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

// A count of steps as the user types it: decimal digits, blanks around them
// allowed. Anything else, a sign and a count beyond 64 bits among them,
// raises "'%s' is not a valid integer value".
std::uint64_t StepCountOf(std::string_view text);

} // namespace corvendel
