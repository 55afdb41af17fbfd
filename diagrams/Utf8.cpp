/*
 * Converts text byte by byte, looking up only 0x80 to 0x9F in a table, since the other bytes equal
 * their code points.
 */
#include "diagrams/Utf8.h"

#include "core/CodePage1252.h"

#include <cstdint>

namespace corvendel::diagrams {


std::string Utf8FromBytes(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        // A plain char may be negative, which would spoil the comparisons and the index.
        const auto b = static_cast<unsigned char>(byte);
        const std::uint32_t cp = b >= 0x80 && b < 0xA0 ? kCodePage1252High[b - 0x80] : b;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            // Byte 0xE9 becomes 0xC3 0xA9: the top bits, then the low six.
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

} // namespace corvendel::diagrams
