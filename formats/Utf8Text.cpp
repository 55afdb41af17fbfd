/*
 * Decodes UTF-8 one character at a time and puts the code page's byte in place of each character
 * that has one.
 */
#include "formats/Utf8Text.h"

#include "core/CodePage.h"

#include <optional>

namespace corvendel::formats {

namespace {

// The code point that starts at `at` and its length, none when the bytes
// there are no well-formed UTF-8.
std::optional<std::pair<char32_t, std::size_t>> Decode(std::string_view text, std::size_t at)
{
    const auto b = static_cast<unsigned char>(text[at]);
    std::size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return std::nullopt;
    // The mask keeps the first byte's payload bits: for C3 A9 it leaves 3, and the loop adds 0x29
    // to give 0xE9.
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    // The least value for each length, which refuses overlong forms such as C0 80, along with
    // surrogates and values past 0x10FFFF.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    return std::make_pair(c, length);
}

} // namespace

std::string FromUtf8(std::string_view text)
{
    std::string bytes;
    std::size_t at = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        at = 3;
    while (at < text.size()) {
        const auto decoded = Decode(text, at);
        // One malformed sequence gives back the whole text untouched, a leading byte order mark
        // included, never a half-converted mix.
        if (!decoded)
            return std::string(text);
        const auto [c, length] = *decoded;
        if (const std::optional<char> byte = ByteOf(c))
            bytes += *byte;
        else
            bytes.append(text.substr(at, length));
        at += length;
    }
    return bytes;
}

} // namespace corvendel::formats
