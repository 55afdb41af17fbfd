#pragma once

// What the command-line tools read their arguments with.

#include "tools/Options.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace corvendel::tools {

// The argument after the option at i, with i moved onto it; raises
// UsageError when the option is the last argument.
inline std::string OptionValue(int argc, const char* const argv[], int& i)
{
    if (i + 1 >= argc)
        throw UsageError(std::string(argv[i]) + " needs a value");
    return argv[++i];
}

// The whole text as a number of type T: none when the text is empty, holds
// anything but the number, or the number does not fit in T.
template <typename T>
std::optional<T> WholeNumber(std::string_view text)
{
    T value{};
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || last != end)
        return std::nullopt;
    return value;
}

} // namespace corvendel::tools
