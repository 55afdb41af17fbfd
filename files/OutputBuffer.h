#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string_view>

namespace corvendel::files {

inline constexpr const char* kStreamWriteError = "Stream write error";

// Buffered output of a text file's bytes to an open stream, in large
// writes. A write that fails raises Error("Stream write error").
class OutputBuffer {
public:
    explicit OutputBuffer(std::FILE* file);
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void Write(std::string_view bytes)
    {
        if (bytes.size() > kSize - used_) {
            WriteAfterDrain(bytes);
            return;
        }
        std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    void Put(char c)
    {
        if (used_ == kSize)
            Drain();
        buffer_[used_++] = c;
    }
    // A number in decimal: an optional "-", then digits.
    void Number(std::int32_t value)
    {
        char* at = Room(kMaxDigits);
        Advance(ToDecimal(at, value));
    }
    // Room for up to n bytes (n at most a few hundred) at the end of the
    // buffer: write them there, then hand Advance the end of what was written.
    char* Room(std::size_t n)
    {
        if (kSize - used_ < n)
            Drain();
        return buffer_.get() + used_;
    }
    void Advance(char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
    // Writes a number in decimal at `at`, returning the end.
    static char* ToDecimal(char* at, std::int32_t value)
    {
        // From -1 to 9, the moves and the common states: from a table and
        // without a branch on the value.
        if (static_cast<std::uint32_t>(value) + 1u < 11u) {
            static constexpr char kSmall[11][2] = {{'-', '1'}, {'0'}, {'1'}, {'2'}, {'3'}, {'4'},
                                                   {'5'}, {'6'}, {'7'}, {'8'}, {'9'}};
            std::memcpy(at, kSmall[value + 1], 2);
            return at + 1 + (value < 0);
        }
        return std::to_chars(at, at + kMaxDigits, value).ptr;
    }
    static constexpr std::size_t kMaxDigits = 11; // "-2147483648"

    void LineEnd()
    {
        char* at = Room(2);
        at[0] = '\r';
        at[1] = '\n';
        Advance(at + 2);
    }
    // Hands every buffered byte to the stream and flushes the stream.
    void Flush();

private:
    void Drain();
    void WriteAfterDrain(std::string_view bytes);

    std::FILE* file_;
    static constexpr std::size_t kSize = std::size_t{1} << 20;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

} // namespace corvendel::files
