/*
 * Pins down how ShownText prepares raw bytes for display: control bytes, DEL and five undefined
 * bytes become \xNN escapes, other bytes such as \xE9 pass unchanged, and the result never exceeds
 * 255 bytes.
 */
#include "core/Error.h"

#include <gtest/gtest.h>

#include <string>

namespace corvendel {
namespace {

TEST(ShownText, JunkBytesAsHexAndLongTextsCut)
{
    const std::string a252(252, 'a');
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    // A longer result keeps at most 252 bytes before "...", with no escape split. 250 letters and
    // two escapes make 258 bytes; the first escape would end at 254, past 252, so only the letters
    // stay.
    const Case cases[] = {
        {"plain", "abc \xE9\x80", "abc \xE9\x80"},
        {"control bytes, DEL and the undefined bytes",
         std::string("a\0b\r\n\t\x1A\x7F\x81\x8D\x8F\x90\x9D", 13),
         "a\\x00b\\x0D\\x0A\\x09\\x1A\\x7F\\x81\\x8D\\x8F\\x90\\x9D"},
        {"255 bytes stay whole", std::string(255, 'a'), std::string(255, 'a')},
        {"256 bytes: 252 and the cut", std::string(256, 'a'), a252 + "..."},
        {"ten megabytes", std::string(10 << 20, 'a'), a252 + "..."},
        {"an escape that ends at 255 stays", std::string(251, 'a') + '\n', std::string(251, 'a') + "\\x0A"},
        {"an escape past 252 is not cut into", std::string(250, 'a') + "\n\n", std::string(250, 'a') + "..."},
        {"a byte after an escape that reaches 255", std::string(251, 'a') + "\nb", std::string(251, 'a') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShownText(c.text), c.shown);
        EXPECT_LE(ShownText(c.text).size(), 255u);
    }
}

} // namespace
} // namespace corvendel
