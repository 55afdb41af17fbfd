#include "core/Track.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvendel {
namespace {

std::vector<std::string> Cells(const Track& t)
{
    std::vector<std::string> cells;
    for (std::int32_t c = 0; c < t.Width(); ++c)
        cells.emplace_back(t.Cell(c));
    return cells;
}

// Every kind of cell, set in an order that splits and joins runs of empty
// cells, against a plain list of texts doing the same.
TEST(Track, CellsOfEveryLengthInAnyOrder)
{
    Track t(12);
    std::vector<std::string> expected(12, " ");
    const auto set = [&](std::int32_t c, const std::string& text) {
        t.SetCell(c, text);
        expected[static_cast<std::size_t>(c)] = text;
        ASSERT_EQ(Cells(t), expected) << "after column " << c << " = '" << text << "'";
    };
    t.Fill("");
    expected.assign(12, "");
    set(5, "x");
    set(0, " ");
    set(11, "long");
    set(5, "");
    set(6, "");
    set(4, "ab");
    set(4, "");
    set(3, "q");
    set(11, "");
    set(10, "z");
    EXPECT_FALSE(t.AllSingleBytes());
    for (std::int32_t c = 0; c < 12; ++c)
        set(c, std::string(1, static_cast<char>('a' + c)));
    EXPECT_TRUE(t.AllSingleBytes());
    EXPECT_EQ(std::string(t.SingleBytes(), 12), "abcdefghijkl");
}

TEST(Track, AppendsAndWidensWithBlanksOrEmptyCells)
{
    Track t;
    for (const char* text : {"a", "", "", " ", "xyz", ""})
        t.Append(text);
    t.Widen(2);
    t.WidenEmpty(2);
    EXPECT_EQ(Cells(t), (std::vector<std::string>{"a", "", "", " ", "xyz", "", " ", " ", "", ""}));
    EXPECT_EQ(t.Joined(), "a xyz  "); // up to the last cell that is no blank: an empty one
    t.Fill("k");
    EXPECT_EQ(Cells(t), std::vector<std::string>(10, "k"));
    EXPECT_TRUE(t.AllSingleBytes());
}

TEST(Track, BytesHandedOutCoverTheWholeWidth)
{
    Track t(3);
    t.Widen(1'000'000);
    char* bytes = t.SingleBytes();
    EXPECT_EQ(bytes[999'999], ' ');
    bytes[1'000'002] = 'e';
    EXPECT_EQ(t.Cell(1'000'002), "e");
    EXPECT_EQ(t.Joined(), std::string(1'000'002, ' ') + "e");
}

} // namespace
} // namespace corvendel
