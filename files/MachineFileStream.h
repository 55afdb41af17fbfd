#pragma once

#include "files/MachineFiles.h"
#include "files/Progress.h"

#include <cstdio>
#include <memory>
#include <string>

namespace corvendel::files {

// The Machine file open for reading, handed out through a buffer of fixed
// size: the reader takes bytes from it one token at a time, so no line of
// the file is ever held whole unless the reader keeps its text. A byte 0x1A
// ends the text.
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

    // The unread bytes of the buffer run from `next` to `end`; an LF byte
    // stands behind them, so a search for a line end needs no bound.
    const char* next;
    const char* end;

    // Reads more of the file once every byte of the buffer has been taken
    // (next == end); false at the end of the text. Raises Error when the
    // file cannot be read.
    bool Refill();
    // Whether any byte has been taken, and the last one taken.
    bool AnyTaken() const { return next != buffer_.get() || lastOfEarlier_ >= 0; }
    char LastTaken() const { return next != buffer_.get() ? next[-1] : static_cast<char>(lastOfEarlier_); }

private:
    std::FILE* file_;
    std::string name_;
    std::unique_ptr<char[]> buffer_;
    int lastOfEarlier_ = -1; // the last byte of the buffers read before this one
    bool ended_ = false;
    std::unique_ptr<ProgressCount> count_;
};

} // namespace corvendel::files
