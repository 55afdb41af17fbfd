#pragma once

#include <QChar>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace corvendel::platform {

// The program's text is single-byte, in the Windows-1252 code page; Qt's is
// UTF-16. These convert between the two.

// Every byte has a character: the five bytes 1252 leaves undefined show as
// the control characters of the same code, as Windows shows them.
QChar CharOf(char byte);
QString FromBytes(std::string_view bytes);

// The byte of a character, or nothing when it has no single-byte form.
std::optional<char> ByteOf(QChar c);
// The bytes of a text, or nothing when any character has no single-byte form.
std::optional<std::string> ToBytes(const QString& text);

} // namespace corvendel::platform
