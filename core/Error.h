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

    // A message that quotes a file's path: `before`, the path, `after`. The
    // path's bytes are the file system's name of the file, not text of the
    // program's single-byte code page, so views show that part as a file
    // name.
    static Error WithPath(std::string_view before, std::string_view path, std::string_view after = {});

    // The error's message with `before` and `after` around it, its path (if
    // it quotes one) keeping its place.
    static Error Around(std::string_view before, const Error& error, std::string_view after = {});

    // Where the path stands in the message: its first byte and its length;
    // a length of 0 when the message quotes none.
    std::size_t PathStart() const { return pathStart_; }
    std::size_t PathLength() const { return pathLength_; }

private:
    std::size_t pathStart_ = 0;
    std::size_t pathLength_ = 0;
};

// Messages shared by the machine, the files and the views.
inline constexpr const char* kGridIndexOutOfRange = "Grid index out of range";

// "List index out of bounds (%d)"
std::string ListIndexOutOfBounds(int index);
// "'%s' is not a valid integer value", the text cut as QuotedText cuts it.
std::string NotAValidInteger(std::string_view text);

// A text as a message quotes it: at most 255 bytes, a longer one cut to 252
// and followed by "..." to show the cut.
std::string QuotedText(std::string_view text);

// A text of a file as a message quotes it: each byte that is no character
// to show (a control byte, DEL, or one of the code page's five undefined
// bytes) as \xNN, the result cut as QuotedText cuts it, never inside an
// \xNN.
std::string ShownText(std::string_view text);

// The text of the general error box: the message with a full stop appended
// when it is not empty and its last byte sorts after '.'.
std::string ErrorBoxText(std::string_view message);

// printf-style formatting into a text cut at 255 bytes, the form in which
// warnings reach the user.
std::string FormatWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace corvendel
