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
        throw Error("Cannot open file " + name);
    return OpenedMachineFile(new MachineFileStream(file, std::move(name)));
}

MachineFileStream::MachineFileStream(std::FILE* file, std::string name)
    : file_(file), name_(std::move(name)), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize + 1)),
      capacity_(kBufferSize)
{
    buffer_[end_] = '\n';
}

MachineFileStream::~MachineFileStream()
{
    std::fclose(file_);
}

bool MachineFileStream::NextLineAfterFill(std::string_view& line)
{
    std::size_t searched = end_ - begin_; // unread bytes known to hold no LF
    for (;;) {
        const std::size_t before = end_ - begin_;
        if (!Fill()) {
            if (before == 0)
                return false;
            line = std::string_view(buffer_.get() + begin_, before);
            begin_ = end_;
            return true;
        }
        if (TakeLine(searched, line))
            return true;
        searched = end_ - begin_;
    }
}

bool MachineFileStream::Fill()
{
    if (ended_)
        return false;
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == capacity_) {
        // A line longer than the buffer.
        auto larger = std::make_unique_for_overwrite<char[]>(2 * capacity_ + 1);
        std::memcpy(larger.get(), buffer_.get(), end_);
        buffer_ = std::move(larger);
        capacity_ *= 2;
    }
    buffer_[end_] = '\n';
    char* const fresh = buffer_.get() + end_;
    std::size_t n = std::fread(fresh, 1, capacity_ - end_, file_);
    if (n == 0) {
        if (std::ferror(file_))
            throw Error("Cannot read file " + name_);
        ended_ = true;
        return false;
    }
    if (const void* stop = std::memchr(fresh, kEndOfText, n)) {
        n = static_cast<std::size_t>(static_cast<const char*>(stop) - fresh);
        ended_ = true;
    }
    end_ += n;
    buffer_[end_] = '\n';
    if (count_)
        count_->Add(n);
    return n > 0 || !ended_;
}

} // namespace corvendel::files
