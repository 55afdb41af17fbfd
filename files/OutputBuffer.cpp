/*
 * Passes buffered bytes on to the stream when the next ones do not fit, and at the end through
 * Flush.
 */
#include "files/OutputBuffer.h"

#include "core/Error.h"


namespace corvendel::files {

OutputBuffer::OutputBuffer(std::FILE* file) : file_(file), buffer_(std::make_unique_for_overwrite<char[]>(kSize)) {}

void OutputBuffer::Drain()
{
    if (used_ != 0 && std::fwrite(buffer_.get(), 1, used_, file_) != used_)
        throw Error(kStreamWriteError);
    used_ = 0;
}

void OutputBuffer::WriteAfterDrain(std::string_view bytes)
{
    Drain();
    // A piece larger than the whole buffer bypasses it; the drain before it keeps the bytes in
    // order.
    if (bytes.size() > kSize) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
            throw Error(kStreamWriteError);
        return;
    }
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    used_ = bytes.size();
}

void OutputBuffer::Flush()
{
    Drain();
    if (std::fflush(file_) != 0)
        throw Error(kStreamWriteError);
}

} // namespace corvendel::files
