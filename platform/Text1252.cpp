#include "platform/Text1252.h"

#include "core/CodePage.h"

namespace corvendel::platform {

QChar CharOf(char byte)
{
    return QChar(static_cast<char16_t>(corvendel::CodePointOf(byte)));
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
    return corvendel::ByteOf(c.unicode());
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
