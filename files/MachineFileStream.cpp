/*
 * Hands out a file's text through one reused buffer. The reader moves next up to end and then
 * calls Refill, which overwrites the buffer, so pointers into it do not outlive that call.
 */
#include "files/MachineFileStream.h"

#include "core/Error.h"

#include <cstring>

namespace corvendel::files {

namespace {
constexpr std::size_t kBufferSize = std::size_t{1} << 20;
constexpr char kEndOfText = 0x1A;
} // namespace

void MachineFileStreamDeleter::operator()(MachineFileStream* stream) const
{
    delete stream;
}

OpenedMachineFile AdoptMachineFile(std::FILE* file, std::string name)
{
    if (!file)
        throw Error::WithPath("Cannot open file ", name);
    return OpenedMachineFile(new MachineFileStream(file, std::move(name)));
}

MachineFileStream::MachineFileStream(std::FILE* file, std::string name)
    : file_(file), name_(std::move(name)), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize + 1))
{
    // The LF stands behind zero bytes too, so a search for a line end stops even before the first
    // Refill.
    buffer_[0] = '\n';
    next = end = buffer_.get();
}

MachineFileStream::~MachineFileStream()
{
    std::fclose(file_);
}

bool MachineFileStream::Refill()
{
    if (ended_)
        return false;
    // The read below overwrites this byte, which LastTaken needs while next is at the buffer's
    // start.
    if (end != buffer_.get())
        lastOfEarlier_ = static_cast<unsigned char>(end[-1]);
    char* const start = buffer_.get();
    std::size_t n = std::fread(start, 1, kBufferSize, file_);
    if (n == 0 && std::ferror(file_))
        throw Error::WithPath("Cannot read file ", name_);
    // Cuts the text before the mark; the bytes ahead of it are still handed out, and later calls
    // return false.
    if (const void* stop = std::memchr(start, kEndOfText, n)) {
        n = static_cast<std::size_t>(static_cast<const char*>(stop) - start);
        ended_ = true;
    }
    ended_ = ended_ || n == 0;
    // Fits even after a full read, as the buffer has one byte more than kBufferSize.
    start[n] = '\n';
    next = start;
    end = start + n;
    if (count_)
        count_->Add(n);
    return n > 0;
}

} // namespace corvendel::files
