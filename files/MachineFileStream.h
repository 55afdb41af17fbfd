#pragma once

#include "files/MachineFiles.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace corvendel::files {

// The Machine file open for reading, handed out line by line through a
// buffer of bounded size: LF ends a line, a byte 0x1A ends the text, and a
// last line without a line end still counts. CR bytes are left in the
// lines; the reader drops them. The buffer grows only to hold a line longer
// than it.
class MachineFileStream {
public:
    // Takes over the open stream and closes it at the end.
    MachineFileStream(std::FILE* file, std::string name);
    ~MachineFileStream();
    MachineFileStream(const MachineFileStream&) = delete;
    MachineFileStream& operator=(const MachineFileStream&) = delete;

    const std::string& Name() const { return name_; }

    // The next line without its line end, valid until the next call; false
    // at the end of the text. Raises Error when the file cannot be read.
    bool NextLine(std::string_view& line);

private:
    // Reads more bytes behind the unread ones; false when none came.
    bool Fill();

    std::FILE* file_;
    std::string name_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
};

} // namespace corvendel::files
