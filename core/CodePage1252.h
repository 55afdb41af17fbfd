#pragma once

#include <optional>

namespace corvendel {

// The Windows-1252 code page that cells, Rules and files are written in.
// The character of a byte.
char32_t CodePointOf(char byte);
// The byte of a character, none when the code page lacks it.
std::optional<char> ByteOf(char32_t c);

} // namespace corvendel
