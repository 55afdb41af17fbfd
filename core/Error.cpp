/*
 * Builds the texts of errors and warnings, and errors that remember which bytes of their message
 * are a path. The quoting helpers and FormatWarning bound what they return at 255 bytes; no
 * function keeps state between calls.
 */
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

Error Error::Around(std::string_view before, const Error& error, std::string_view after)
{
    std::string message(before);
    message += error.what();
    message += after;
    Error around(message);
    // A path at byte 12, wrapped with a `before` of 7 bytes, starts at 19. Without a path both
    // fields stay 0.
    if (error.pathLength_ > 0) {
        around.pathStart_ = before.size() + error.pathStart_;
        around.pathLength_ = error.pathLength_;
    }
    return around;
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

std::string ShownText(std::string_view text)
{
    constexpr std::size_t kLimit = 255;
    constexpr std::string_view kCut = "...";
    auto junk = [](unsigned char b) {
        return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
    };
    std::string shown;
    std::size_t cutAt = 0; // the longest start of whole bytes that leaves room for "..."
    std::size_t i = 0;
    for (; i < text.size() && shown.size() <= kLimit; ++i) {
        // Noted before each byte is added: at 250 a control byte makes 254, so cutAt stays 250 and
        // a cut text ends with 253 bytes.
        if (shown.size() <= kLimit - kCut.size())
            cutAt = shown.size();
        const auto b = static_cast<unsigned char>(text[i]);
        if (junk(b)) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += kHex[b >> 4];
            shown += kHex[b & 0xF];
        } else {
            shown += static_cast<char>(b);
        }
    }
    // Reaching the end is not enough: 254 plain bytes and a last control byte make 258, which must
    // be cut.
    if (i == text.size() && shown.size() <= kLimit)
        return shown;
    shown.resize(cutAt);
    shown += kCut;
    return shown;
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
    // Compared unsigned, so that a last byte from 0x80 on gets its full stop even where char is
    // signed; ')' gets none.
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
    // vsnprintf returns the length of the uncut text, say 300, though the buffer holds only 255
    // bytes and the closing zero.
    return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), kLimit));
}

} // namespace corvendel
