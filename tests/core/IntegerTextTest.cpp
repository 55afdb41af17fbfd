/*
 * Pins down how user-typed texts become numbers, how error and warning texts are worded, and how
 * state texts are ordered. The number tests run tables of inputs through the conversions, with an
 * empty optional standing for a refused text. Refusals that throw are caught as Error, so the
 * exact message is checked along with the refusal. The remaining tests compare returned strings
 * and the sign of a comparison, and no test depends on another.
 */
#include "core/Error.h"
#include "core/IntegerText.h"
#include "core/StateOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace corvendel {
namespace {

TEST(IntegerText, ConvertsAsTheStandardConversionDoes)
{
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Leading spaces pass but a trailing one does not. Hex digits fill the 32 bits, so $FFFFFFFF
    // reads as -1, while a ninth digit is refused. The lowest value is written as -2147483647 - 1
    // because 2147483648 does not fit an int before the minus applies.
    const Case cases[] = {
        {"0", 0}, {"12", 12}, {"01", 1}, {"+1", 1}, {" 1", 1}, {"   -7", -7},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"99999999999999999999", std::nullopt},
        {"$1F", 31}, {"x10", 16}, {"X10", 16}, {"0x1f", 31}, {"0XFF", 255}, {"-$10", -16},
        {"$FFFFFFFF", -1}, {"$80000000", -2147483647 - 1}, {"$123456789", std::nullopt},
        {"", std::nullopt}, {" ", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt},
        {"$", std::nullopt}, {"0x", std::nullopt}, {"1 ", std::nullopt}, {"1a", std::nullopt},
        {"\t1", std::nullopt}, {"+-1", std::nullopt}, {"$G", std::nullopt}, {"1.0", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(IntegerText, NoNumberRaisesTheConversionMessage)
{
    try {
        StrToInt("abc");
        // Reached only if nothing was thrown; without it a text wrongly accepted would pass the
        // test.
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
        EXPECT_EQ(ErrorBoxText(e.what()), "'abc' is not a valid integer value.");
    }
}

TEST(IntegerText, StepCountsAreWholeNumbersOfZeroOrMore)
{
    struct Case {
        const char* text;
        std::optional<std::uint64_t> value;
    };
    // Unlike TextToInteger, spaces are allowed on both sides, but signs and the $ prefix are
    // refused. The largest value accepted is 2^64 - 1; one more is refused, not wrapped.
    const Case cases[] = {
        {"0", 0},
        {" 1000 ", 1000},
        {"007", 7},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"1,000", std::nullopt},
        {"1.5", std::nullopt},
        {"$10", std::nullopt},
        {"x", std::nullopt},
    };
    for (const Case& c : cases) {
        try {
            // A mismatch shows either way: a number returned for a refused text fails here, and a
            // throw for a valid one fails in the handler.
            EXPECT_EQ(std::optional<std::uint64_t>(StepCountOf(c.text)), c.value) << '"' << c.text << '"';
        } catch (const Error& e) {
            EXPECT_EQ(c.value, std::nullopt) << '"' << c.text << '"';
            EXPECT_EQ(std::string(e.what()), "'" + std::string(c.text) + "' is not a valid integer value");
        }
    }
}

TEST(IntegerText, ALongTextIsQuotedCutWithTheCutShown)
{
    // 255 bytes are quoted whole; from 256 on, 252 of them and "...".
    const struct {
        std::size_t length;
        std::string quoted;
    } cases[] = {
        {255, std::string(255, 'A')},
        {256, std::string(252, 'A') + "..."},
        {8'000'000, std::string(252, 'A') + "..."},
    };
    for (const auto& c : cases) {
        try {
            StrToInt(std::string(c.length, 'A'));
            FAIL();
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "'" + c.quoted + "' is not a valid integer value") << c.length;
        }
    }
}

TEST(ErrorText, APathIsMarkedInTheMessage)
{
    const Error e = Error::WithPath("Cannot create file ", "/tmp/\xc3\xa9/m.tm", ".1");
    EXPECT_STREQ(e.what(), "Cannot create file /tmp/\xc3\xa9/m.tm.1");
    // Start and length count bytes, not characters: the path begins at 19 and is 12 long, its
    // accented letter taking two.
    EXPECT_EQ(std::string(e.what()).substr(e.PathStart(), e.PathLength()), "/tmp/\xc3\xa9/m.tm");
    EXPECT_EQ(Error("Stream write error").PathLength(), 0u);
}

// The last byte is compared with '.' (0x2E): ')' and '!' lie below it and get no stop, '/' (0x2F)
// does. 0xE9 must count as 233; as a negative char it would get none.
TEST(ErrorText, FullStopOnlyAfterACharacterThatSortsAfterIt)
{
    EXPECT_EQ(ErrorBoxText(""), "");
    EXPECT_EQ(ErrorBoxText("Grid index out of range"), "Grid index out of range.");
    EXPECT_EQ(ErrorBoxText("List index out of bounds (3)"), "List index out of bounds (3)");
    EXPECT_EQ(ErrorBoxText("Done."), "Done.");
    EXPECT_EQ(ErrorBoxText("Stop!"), "Stop!");
    EXPECT_EQ(ErrorBoxText("path/"), "path/.");
    EXPECT_EQ(ErrorBoxText("caf\xE9"), "caf\xE9.");
}

TEST(ErrorText, WarningsAreCutAt255Bytes)
{
    const std::string longText(400, 'a');
    EXPECT_EQ(FormatWarning("%s", longText.c_str()).size(), 255u);
    EXPECT_EQ(FormatWarning("state=[%d], input=[%s]", -1, "a b"), "state=[-1], input=[a b]");
}

TEST(StateOrder, SortsDigitTextsAsTextWithPrefixesFirst)
{
    std::vector<std::string> texts = {"9", "100", "1", "", "01", "2", "10", "00", "0"};
    // Equal texts compare as 0 and so give false, as std::sort requires of its ordering.
    std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        return CompareStateTexts(a, b) < 0;
    });
    EXPECT_EQ(texts, (std::vector<std::string>{"", "0", "00", "01", "1", "10", "100", "2", "9"}));
}

TEST(StateOrder, IgnoresCaseFirstThenPutsLowerCaseFirst)
{
    EXPECT_LT(CompareStateTexts("a", "B"), 0);
    EXPECT_LT(CompareStateTexts("A", "b"), 0);
    EXPECT_LT(CompareStateTexts("a", "A"), 0);
    EXPECT_LT(CompareStateTexts("aB", "Ab"), 0); // first case difference decides
    EXPECT_LT(CompareStateTexts("Ab", "ac"), 0); // letters decide before case
    EXPECT_LT(CompareStateTexts("A", "ab"), 0);  // a proper prefix first
    // '_' (0x5F) lies between 'A' (0x41) and 'a' (0x61), so coming before both means letters are
    // compared by their lower-case codes.
    EXPECT_LT(CompareStateTexts("_", "a"), 0);
    EXPECT_LT(CompareStateTexts("_", "A"), 0);
    EXPECT_LT(CompareStateTexts("z", "\xE9"), 0); // other bytes by code
    EXPECT_EQ(CompareStateTexts("7", "7"), 0);
}

} // namespace
} // namespace corvendel
