#pragma once

#include "files/MachineFiles.h"
#include "files/Progress.h"

#include <cstdio>
#include <cstring>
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
    // Each byte read from now on counts one unit of `count`.
    void CountInto(std::unique_ptr<ProgressCount> count) { count_ = std::move(count); }

    // The next line without its line end, valid until the next call; false
    // at the end of the text. Raises Error when the file cannot be read.
    bool NextLine(std::string_view& line) { return TakeLine(0, line) || NextLineAfterFill(line); }

private:
    // The line up to the first LF among the unread bytes, of which the
    // first `searched` are known to hold none; false when there is no LF.
    bool TakeLine(std::size_t searched, std::string_view& line)
    {
        const char* const unread = buffer_.get() + begin_;
        // The LF kept behind the bytes read ends this loop.
        const char* lf = unread + searched;
        while (*lf != '\n')
            ++lf;
        if (lf == buffer_.get() + end_)
            return false;
        const auto length = static_cast<std::size_t>(lf - unread);
        line = std::string_view(unread, length);
        begin_ += length + 1;
        return true;
    }
    // NextLine when the unread bytes hold no LF.
    bool NextLineAfterFill(std::string_view& line);
    // Reads more bytes behind the unread ones; false when none came.
    bool Fill();

    std::FILE* file_;
    std::string name_;
    std::unique_ptr<char[]> buffer_; // capacity_ bytes and an LF behind the bytes read
    std::size_t capacity_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    std::unique_ptr<ProgressCount> count_;
};

} // namespace corvendel::files
