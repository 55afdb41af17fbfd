#pragma once

#include "tools/Options.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvendel::tools {

// The usage text of corvendel-convert, printed by --help and after a usage error.
extern const char* const kConvertUsage;

// What the converter's command line asks for; formats by name ("tm", "bb",
// "lines", "yaml"), none meaning "by the file's extension".
struct ConvertOptions {
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::optional<std::int32_t> start;
    std::optional<std::string> startState;
    bool mirror = false;
    std::string in;
    std::string out;
    bool help = false;
};

// Reads the arguments after the program name; raises UsageError. --help
// stops the reading.
ConvertOptions ParseConvertOptions(int argc, const char* const argv[]);

} // namespace corvendel::tools
