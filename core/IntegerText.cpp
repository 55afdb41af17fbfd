/*
 * Turns text into numbers with hand-written scans that check the range digit by digit, so no value
 * overflows on the way. TextToInteger does the 32-bit work and answers nothing for bad text;
 * StrToInt raises an error in that case. StepCountOf has an unsigned 64-bit scan of its own and
 * shares only the error.
 */
#include "core/IntegerText.h"

#include "core/Error.h"

namespace corvendel {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::int32_t> TextToInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    bool hex = false;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }

    const std::size_t first = i;
    if (first == text.size())
        return std::nullopt;

    if (hex) {
        // Leading zeros count among the eight digits: $000000001 is refused although its value is
        // 1.
        if (text.size() - first > 8)
            return std::nullopt;
        std::uint32_t value = 0;
        for (; i < text.size(); ++i) {
            const int digit = HexDigit(text[i]);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        // Eight hex digits cover the whole 32-bit pattern; the sign negates it.
        if (negative)
            value = 0u - value;
        // Patterns from 80000000 up come out negative: $FFFFFFFF gives -1, and so does -$1.
        return static_cast<std::int32_t>(value);
    }

    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Checked at every digit, which keeps the 64-bit value far from overflow however long the
        // text. The bound lets the digits of -2147483648 through; without the minus, the check
        // after the loop refuses them.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t StrToInt(std::string_view text)
{
    if (auto value = TextToInteger(text))
        return *value;
    throw Error(NotAValidInteger(text));
}

std::uint64_t StepCountOf(std::string_view text)
{
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ')
        digits.remove_suffix(1);
    std::uint64_t value = 0;
    bool valid = !digits.empty();
    for (const char c : digits) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // The room is tested before multiplying: after 1844674407370955161 a last digit 5 still
        // fits, a 6 does not.
        if (c < '0' || c > '9' || value > (UINT64_MAX - digit) / 10) {
            valid = false;
            break;
        }
        value = value * 10 + digit;
    }
    if (!valid)
        throw Error(NotAValidInteger(text));
    return value;
}

} // namespace corvendel
