#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace corvendel {

// The one error type of the program. Its message is the exact text the user
// reads in the general error box (see ErrorBoxText).
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// Messages shared by the machine, the files and the views.
inline constexpr const char* kGridIndexOutOfRange = "Grid index out of range";

// "List index out of bounds (%d)"
std::string ListIndexOutOfBounds(int index);
// "'%s' is not a valid integer value"
std::string NotAValidInteger(std::string_view text);

// The text of the general error box: the message with a full stop appended
// when it is not empty and its last byte sorts after '.'.
std::string ErrorBoxText(std::string_view message);

// printf-style formatting into a text cut at 255 bytes, the form in which
// warnings reach the user.
std::string FormatWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace corvendel
