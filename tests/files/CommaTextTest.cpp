#include "files/CommaText.h"

#include <gtest/gtest.h>

namespace corvendel::files {
namespace {

using Fields = std::vector<std::string>;

struct Encoded {
    Fields fields;
    std::string line;
};

TEST(CommaText, EncodesAndReadsBack)
{
    const Encoded cases[] = {
        {{"1  ", "x  ", "R", "1"}, R"("1  ","x  ",R,1)"},
        {{"###", "###", "N", "0"}, "###,###,N,0"},
        {{}, ""},
        {{""}, R"("")"},
        // An empty last field is quoted so that it comes back.
        {{"1  ", "1  ", "R", ""}, R"("1  ","1  ",R,"")"},
        {{"", "a"}, ",a"},
        {{"a", "", "b"}, "a,,b"},
        {{"a\"b", "c,d", "\t", "\x01"}, "\"a\"\"b\",\"c,d\",\"\t\",\"\x01\""},
        // Bytes from 0x80 up are written bare.
        {{"\xe9\xfc", "\x7f"}, "\xe9\xfc,\x7f"},
    };
    for (const Encoded& c : cases) {
        EXPECT_EQ(EncodeCommaText(c.fields), c.line);
        EXPECT_EQ(DecodeCommaText(c.line), c.fields) << c.line;
    }
}

struct Decoded {
    std::string line;
    Fields fields;
};

TEST(CommaText, DecodesWhiteSpaceCommasAndQuotes)
{
    const Decoded cases[] = {
        {R"("###", "###", "N", "0")", {"###", "###", "N", "0"}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {"a , b", {"a", "b"}},
        {"a,", {"a"}},
        {"a,,", {"a", ""}},
        {",", {""}},
        {"   ", {}},
        {R"("")", {""}},
        {R"("a""""b")", {"a\"\"b"}},
        {R"("ab"cd,e)", {"ab", "cd", "e"}},
        // Without its closing quote a field loses the line's last byte.
        {R"(x,"abc)", {"x", "ab"}},
        {R"(")", {""}},
        {std::string("a\0b,c", 5), {"a"}},
    };
    for (const Decoded& c : cases) {
        EXPECT_EQ(DecodeCommaText(c.line), c.fields) << c.line;
        // Handed over a byte at a time, as a line longer than the reader's
        // buffer comes, it decodes the same.
        CommaTextDecoder decoder;
        for (char byte : c.line)
            decoder.Feed(std::string_view(&byte, 1));
        EXPECT_EQ(decoder.Finish(), c.fields) << c.line;
    }
}

} // namespace
} // namespace corvendel::files
