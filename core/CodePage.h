#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvendel {

// The program's text is single-byte, in the Windows-1252 code page: cells,
// Rules and files are bytes. The five bytes the code page leaves undefined
// stand for the control characters of the same code, as Windows shows them.
namespace codepage {
// The characters of the bytes 0x80 to 0x9F; the rest of the code page is
// Latin-1, byte and character alike.
inline constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};
} // namespace codepage

// The character of a byte.
constexpr char32_t CodePointOf(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    if (b >= 0x80 && b <= 0x9F)
        return codepage::kHighControls[b - 0x80];
    return b;
}

// The byte of a character, none when the code page lacks it.
constexpr std::optional<char> ByteOf(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < codepage::kHighControls.size(); ++i)
        if (codepage::kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

// Appends the UTF-8 form of a character of the code page (all lie below
// U+10000), for what other programs read: JSON, SVG, other tools' files.
inline void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Bytes of the program's text as UTF-8.
inline std::string Utf8Of(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes)
        AppendUtf8(out, CodePointOf(byte));
    return out;
}

} // namespace corvendel
