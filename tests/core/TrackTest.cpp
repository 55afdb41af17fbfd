#include "core/Track.h"
#include "tests/core/AddressSpace.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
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

TEST(Track, LongCellsWrittenOverAndCopiedFromEachOtherKeepTheirTexts)
{
    Track t(4);
    t.SetCell(0, "first");
    t.SetCell(1, std::string(300, 'm')); // a length of two bytes
    // Written over many times: the texts left behind are given back, and
    // every cell keeps its own.
    for (int i = 0; i < 50'000; ++i)
        t.SetCell(2, "round " + std::to_string(i) + std::string(100, '.'));
    EXPECT_EQ(t.Cell(0), "first");
    EXPECT_EQ(t.Cell(1), std::string(300, 'm'));
    EXPECT_EQ(t.Cell(2), "round 49999" + std::string(100, '.'));
    // A cell's own text, handed back to the Track.
    t.SetCell(3, t.Cell(1));
    t.SetCell(1, t.Cell(1).substr(1));
    EXPECT_EQ(t.Cell(3), std::string(300, 'm'));
    EXPECT_EQ(t.Cell(1), std::string(299, 'm'));
    t.SetCell(1, "x");
    t.SetCell(2, "");
    t.SetCell(3, " ");
    EXPECT_EQ(Cells(t), (std::vector<std::string>{"first", "x", "", " "}));
    EXPECT_EQ(t.Joined(), "firstx");
    t.SetCell(0, "f");
    EXPECT_FALSE(t.AllSingleBytes()); // the empty cell
    t.SetCell(2, "e");
    EXPECT_TRUE(t.AllSingleBytes());
}

using test::kAddressSpaceLimit;
using test::VmSize;

// Under a limit of 160 MB more address space than the process has now,
// of which the memory budget of the runs takes half: 4,000,000 cells of
// "ab", 8 bytes a cell with the Track's growth by doubling; a hash map of
// strings took 72.
bool TwoByteCellsFitInTheBudget()
{
    const std::size_t size = VmSize();
    const rlimit space{size + (std::size_t{160} << 20), RLIM_INFINITY};
    if (size == 0 || ::setrlimit(RLIMIT_AS, &space) != 0)
        return false;
    Track t;
    constexpr std::int32_t kCells = 4'000'000;
    for (std::int32_t c = 0; c < kCells; ++c)
        t.Append("ab");
    return t.Cell(kCells - 1) == "ab" && t.Cell(12345) == "ab";
}

TEST(Track, ACellOfTwoBytesCostsAFewBytesBeyondItsText)
{
    if (!kAddressSpaceLimit)
        GTEST_SKIP() << "no address-space limit under the sanitizer";
    EXPECT_EXIT(std::_Exit(TwoByteCellsFitInTheBudget() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace corvendel
