#pragma once

#include <string>
#include <string_view>

namespace corvendel::diagrams {

// The program's single-byte text (Windows-1252) as UTF-8, for the
// libraries that draw it.
std::string Utf8FromBytes(std::string_view bytes);

} // namespace corvendel::diagrams
