#include "platform/Text1252.h"

#include "core/CodePage.h"

namespace corvendel::platform {

QChar CharOf(char byte)
{
    return QChar(CharOfByte(byte));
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
    for (int b = 0x80; b <= 0x9F; ++b)
        if (CharOfByte(static_cast<char>(b)) == u)
            return static_cast<char>(b);
    return std::nullopt;
}

std::optional<std::string> ToBytes(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        const std::optional<char> b = ByteOf(c);
        if (!b)
            return std::nullopt;
        bytes += *b;
    }
    return bytes;
}

} // namespace corvendel::platform
