#include "core/History.h"

#include <gtest/gtest.h>

namespace corvendel {
namespace {

TEST(History, KeepsOrderAndExactValuesOfOddEntries)
{
    HistoryStack h;
    h.Push(0, "abc", 1);
    h.Push(1, "", 0);       // a triple of empty cells
    h.Push(2000, "a b", -1); // a state too large for the entry's own field
    h.Push(-3, "abcdef", 7); // only a file can bring these in
    h.Push(-1, "x y", 0);
    ASSERT_EQ(h.Size(), 5u);

    std::vector<std::string> seen;
    h.ForEachNewestFirst([&](const HistoryEntryView& e) {
        seen.push_back(std::to_string(e.StateBefore) + "/" + std::to_string(e.Move) + "/" + std::string(e.Symbols));
    });
    const std::vector<std::string> newestFirst = {"-1/0/x y", "-3/7/abcdef", "2000/-1/a b", "1/0/", "0/1/abc"};
    EXPECT_EQ(seen, newestFirst);

    h.Reverse();
    seen.clear();
    h.ForEachNewestFirst([&](const HistoryEntryView& e) {
        seen.push_back(std::to_string(e.StateBefore) + "/" + std::to_string(e.Move) + "/" + std::string(e.Symbols));
    });
    EXPECT_EQ(seen, std::vector<std::string>(newestFirst.rbegin(), newestFirst.rend()));
    EXPECT_EQ(h.Top().Symbols, "abc");
    h.Pop();
    EXPECT_EQ(h.Top().Symbols, "");
    h.Pop();
    EXPECT_EQ(h.Top().StateBefore, 2000);
    EXPECT_EQ(h.Top().Symbols, "a b");
    EXPECT_EQ(h.Top().Move, -1);
    h.Pop();
    EXPECT_EQ(h.Top().StateBefore, -3);
    EXPECT_EQ(h.Top().Symbols, "abcdef");
    EXPECT_EQ(h.Top().Move, 7);
}

TEST(History, GrowsAndShrinksAcrossBlocks)
{
    HistoryStack h;
    constexpr int n = 1200000; // several blocks; states beyond the word's own field too
    for (int i = 0; i < n; ++i) {
        const char s[3] = {char('a' + i % 26), ' ', char('0' + i % 10)};
        h.PushPacked(i, s, i % 3 - 1);
    }
    for (int i = n - 1; i >= 0; --i) {
        const HistoryEntry e = h.Top();
        ASSERT_EQ(e.StateBefore, i);
        ASSERT_EQ(e.Move, i % 3 - 1);
        ASSERT_EQ(e.Symbols, std::string({char('a' + i % 26), ' ', char('0' + i % 10)}));
        h.Pop();
    }
    EXPECT_TRUE(h.Empty());
    h.Pop(); // popping an empty History does nothing
    EXPECT_TRUE(h.Empty());
}

} // namespace
} // namespace corvendel
