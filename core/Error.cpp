#include "core/Error.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>

namespace corvendel {

std::string ListIndexOutOfBounds(int index)
{
    return "List index out of bounds (" + std::to_string(index) + ")";
}

Error Error::WithPath(std::string_view before, std::string_view path, std::string_view after)
{
    std::string message(before);
    message += path;
    message += after;
    Error error(message);
    error.pathStart_ = before.size();
    error.pathLength_ = path.size();
    return error;
}

std::string QuotedText(std::string_view text)
{
    constexpr std::size_t kLimit = 255;
    constexpr std::string_view kCut = "...";
    if (text.size() <= kLimit)
        return std::string(text);
    std::string cut(text.substr(0, kLimit - kCut.size()));
    cut += kCut;
    return cut;
}

std::string NotAValidInteger(std::string_view text)
{
    std::string message = "'";
    message += QuotedText(text);
    message += "' is not a valid integer value";
    return message;
}

std::string ErrorBoxText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

std::string FormatWarning(const char* format, ...)
{
    constexpr std::size_t kLimit = 255;
    char buffer[kLimit + 1];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0)
        return {};
    return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), kLimit));
}

} // namespace corvendel
