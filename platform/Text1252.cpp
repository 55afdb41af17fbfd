/*
 * Converts between single bytes and UTF-16 characters: bytes 0x80 to 0x9F go through a table, the
 * others equal their code point. Decoding takes any byte, while encoding can fail.
 */
#include "platform/Text1252.h"

#include "core/CodePage1252.h"

#include <array>

namespace corvendel::platform {

namespace {
constexpr const auto& kHighControls = corvendel::kCodePage1252High;
} // namespace

QChar CharOf(char byte)
{
    // Where char is signed, 0xE9 is negative and would widen to 0xFFE9 without this cast.
    const auto b = static_cast<unsigned char>(byte);
    if (b >= 0x80 && b <= 0x9F)
        return QChar(kHighControls[b - 0x80]);
    return QChar(static_cast<char16_t>(b));
}

QString FromBytes(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char b : bytes)
        text.append(CharOf(b));
    return text;
}

std::optional<char> ByteOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    // A match at index 5 gives byte 0x85.
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == u)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

std::optional<std::string> ToBytes(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        const std::optional<char> b = ByteOf(c);
        // One character without a byte fails the whole text; nothing is dropped or replaced.
        if (!b)
            return std::nullopt;
        bytes += *b;
    }
    return bytes;
}

} // namespace corvendel::platform
