#pragma once

#include <cstdio>
#include <string>

namespace corvendel::files {

// Opens a file for reading, only when it is a regular file: a FIFO would
// wait for a writer, and a device, a socket or a folder is no text that
// ends. Raises "Cannot open file %s" (", which is not a regular file" for
// the others) at once, without waiting.
std::FILE* OpenForReading(const std::string& path);

} // namespace corvendel::files
