#pragma once

#include <string>
#include <string_view>

namespace corvendel::formats {

// The other tools write UTF-8; cells and Rules are Windows-1252 bytes.
// Text in UTF-8 as bytes: each character the code page has becomes its
// byte, any other keeps its UTF-8 bytes (and so is no single symbol). Text
// that is no valid UTF-8 is taken as bytes already, unchanged.
std::string FromUtf8(std::string_view text);

} // namespace corvendel::formats
