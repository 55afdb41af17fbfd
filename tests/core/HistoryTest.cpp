#include "core/History.h"
#include "core/HistoryMemory.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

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

// The entries of a History (or of a snapshot of it), newest first.
template <class H> std::vector<std::string> Lines(const H& history)
{
    std::vector<std::string> lines;
    history.ForEachNewestFirst([&](const HistoryEntryView& e) {
        lines.push_back(std::to_string(e.StateBefore) + "/" + std::to_string(e.Move) + "/" + std::string(e.Symbols));
    });
    return lines;
}

TEST(History, ASnapshotSharesThePackedBlocksAndKeepsItsEntriesWhateverTheHistoryDoes)
{
    HistoryStack h;
    constexpr std::size_t n = 10 * HistoryStack::kBlockEntries + 123;
    for (std::size_t i = 0; i < n; ++i) {
        const char s[3] = {char('a' + i % 3), ' ', char('0' + i % 2)};
        h.PushPacked(static_cast<std::int32_t>(i % 70), s, static_cast<std::int32_t>(i % 3) - 1);
    }
    h.Push(-3, "abcdef", 7); // an entry only a file brings in
    const std::vector<std::string> before = Lines(h);

    const std::size_t heldBefore = historymemory::Held();
    const HistoryStack snapshot = h.Share();
    EXPECT_EQ(snapshot.Size(), h.Size());
    EXPECT_EQ(Lines(snapshot), before);
    // It holds the newest words of its own, nothing of the packed blocks:
    // its memory does not grow with the run.
    EXPECT_LT(historymemory::Held() - heldBefore, 2 * (2 * HistoryStack::kBlockEntries * sizeof(std::uint32_t)) + 4096);

    // Steps back into the packed blocks, new steps, a Reset: the snapshot
    // still shows the History as it was.
    for (std::size_t i = 0; i < 3 * HistoryStack::kBlockEntries; ++i)
        h.Pop();
    const char x[3] = {'x', 'y', 'z'};
    for (int i = 0; i < 1000; ++i)
        h.PushPacked(1, x, 0);
    EXPECT_EQ(Lines(snapshot), before);
    h.Clear();
    EXPECT_EQ(Lines(snapshot), before);
    EXPECT_EQ(HistoryStack().Share().Size(), 0u);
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

// The i-th entry of a run whose entries take `distinct` values in `states`
// states (past 64 of them, from -1 on), states beyond the word's own field
// and odd entries mixed in when asked.
HistoryEntry Entry(std::size_t i, std::size_t distinct, bool unusual, int states = 40)
{
    const std::size_t v = (i * 7919 + i / 3) % distinct;
    const std::int32_t state = static_cast<std::int32_t>(v % static_cast<std::size_t>(states)) - (states > 64 ? 1 : 0);
    HistoryEntry e{state, {char('a' + v % 26), char(v / 26 % 256), ' '}, static_cast<std::int32_t>(v % 3) - 1};
    if (unusual && i % 1000 == 17)
        e.StateBefore = 5000 + static_cast<std::int32_t>(i);
    if (unusual && i % 1500 == 3) {
        e.Symbols = "long symbols " + std::to_string(i);
        e.Move = 2;
    }
    return e;
}

std::string Text(const HistoryEntry& e)
{
    return std::to_string(e.StateBefore) + "/" + std::to_string(e.Move) + "/" + e.Symbols;
}
std::string Text(const HistoryEntryView& e)
{
    return std::to_string(e.StateBefore) + "/" + std::to_string(e.Move) + "/" + std::string(e.Symbols);
}

void PushEntry(HistoryStack& h, const HistoryEntry& e)
{
    if (e.Symbols.size() == 3 && e.Move >= -1 && e.Move <= 1)
        h.PushPacked(e.StateBefore, e.Symbols.data(), e.Move);
    else
        h.Push(e.StateBefore, e.Symbols, e.Move);
}

std::vector<std::string> NewestFirst(const HistoryStack& h)
{
    std::vector<std::string> lines;
    h.ForEachNewestFirst([&](const HistoryEntryView& e) { lines.push_back(Text(e)); });
    return lines;
}

struct PackingCase {
    const char* name;
    std::size_t entries;
    std::size_t distinct;
    bool unusual;
    double maxBytesPerEntry; // once many blocks are packed
    int states = 40;
};

class HistoryPacking : public ::testing::TestWithParam<PackingCase> {};

// Every way to read the stack back gives the entries pushed, in order, after
// blocks were packed: visits both ways, Top and Pop, Reverse, and steps to
// and fro across block boundaries.
TEST_P(HistoryPacking, GivesBackEveryEntryExactly)
{
    const PackingCase& c = GetParam();
    HistoryStack h;
    std::vector<std::string> pushed;
    std::size_t halfwayBytes = 0;
    for (std::size_t i = 0; i < c.entries; ++i) {
        if (i == c.entries / 2)
            halfwayBytes = h.BytesHeld();
        const HistoryEntry e = Entry(i, c.distinct, c.unusual, c.states);
        PushEntry(h, e);
        pushed.push_back(Text(e));
    }
    ASSERT_EQ(h.Size(), c.entries);
    // The memory that the second half of the run added, per entry.
    if (c.entries >= 20 * HistoryStack::kBlockEntries) {
        const double perEntry = static_cast<double>(h.BytesHeld() - halfwayBytes)
            / static_cast<double>(c.entries - c.entries / 2);
        EXPECT_LE(perEntry, c.maxBytesPerEntry);
    }

    const std::vector<std::string> newestFirst(pushed.rbegin(), pushed.rend());
    EXPECT_EQ(NewestFirst(h), newestFirst);
    std::vector<std::string> oldestFirst;
    h.ForEachOldestFirst([&](const HistoryEntryView& e) { oldestFirst.push_back(Text(e)); });
    EXPECT_EQ(oldestFirst, pushed);

    // To and fro: pop a block and a half, push it back, pop again.
    const std::size_t back = std::min(c.entries, HistoryStack::kBlockEntries * 3 / 2);
    for (std::size_t k = 0; k < back; ++k) {
        ASSERT_EQ(Text(h.Top()), pushed[c.entries - 1 - k]);
        h.Pop();
    }
    for (std::size_t k = back; k-- > 0;)
        PushEntry(h, Entry(c.entries - 1 - k, c.distinct, c.unusual, c.states));
    EXPECT_EQ(NewestFirst(h), newestFirst);

    h.Reverse();
    EXPECT_EQ(NewestFirst(h), pushed);
    h.Reverse();
    for (std::size_t k = 0; k < c.entries; ++k) {
        ASSERT_EQ(Text(h.Top()), pushed[c.entries - 1 - k]) << k;
        h.Pop();
    }
    EXPECT_TRUE(h.Empty());
    EXPECT_EQ(h.Size(), 0u);
}

constexpr std::size_t kBlock = HistoryStack::kBlockEntries;
INSTANTIATE_TEST_SUITE_P(Runs, HistoryPacking,
                         ::testing::Values(PackingCase{"one_entry", 1, 1, false, 0},
                                           PackingCase{"just_under_a_block", kBlock - 1, 5, false, 0},
                                           PackingCase{"two_blocks_and_one", 2 * kBlock + 1, 10, false, 0},
                                           PackingCase{"same_entry_throughout", 25 * kBlock, 1, false, 0.55},
                                           PackingCase{"sixteen_values", 25 * kBlock + 7, 16, false, 0.55},
                                           // Either side of each dictionary's size: 4-bit codes
                                           // take 16 words, 8-bit ones 256, and one more is too many.
                                           PackingCase{"seventeen_values", 25 * kBlock + 5, 17, false, 1.1},
                                           PackingCase{"two_hundred_fifty_six_values", 25 * kBlock + 1, 256, false, 1.2},
                                           PackingCase{"two_hundred_fifty_seven_values", 21 * kBlock + 9, 257, false, 4.3},
                                           PackingCase{"two_hundred_values", 25 * kBlock + 3, 200, false, 1.1},
                                           PackingCase{"thousands_of_values", 21 * kBlock, 5000, false, 4.1},
                                           // States from -1 to 98: those from 63 on are packed as well.
                                           PackingCase{"a_hundred_states", 25 * kBlock + 5, 200, false, 1.6, 100},
                                           PackingCase{"unusual_entries_mixed_in", 21 * kBlock + 11, 12, true, 1.5}),
                         [](const ::testing::TestParamInfo<PackingCase>& info) {
                             return std::string(info.param.name);
                         });

// The budget of all Histories, set small for the test and restored after.
class HistoryBudget : public ::testing::Test {
protected:
    void SetUp() override { saved_ = historymemory::Limit(); }
    void TearDown() override { historymemory::SetLimit(saved_); }

private:
    std::size_t saved_ = 0;
};

// A push past the budget raises HistoryFull and leaves the History exactly
// as it was, whichever allocation it needed; freeing memory lets it go on.
TEST_F(HistoryBudget, PushPastTheBudgetChangesNothing)
{
    struct Case {
        const char* name;
        std::size_t budget;
        std::function<void(HistoryStack&, std::size_t)> push;
    };
    const std::vector<Case> cases = {
        {"plain", 512 << 10, [](HistoryStack& h, std::size_t i) { PushEntry(h, Entry(i, 10, false)); }},
        {"large state", 3 << 20, [](HistoryStack& h, std::size_t i) { h.PushPacked(100000 + int(i), "abc", 1); }},
        {"odd symbols", 3 << 20,
         [](HistoryStack& h, std::size_t i) { h.Push(-7, "a symbol text longer than fifteen " + std::to_string(i), 0); }},
    };
    for (const auto& [name, budget, push] : cases) {
        SCOPED_TRACE(name);
        const std::size_t before = historymemory::Held();
        HistoryStack h;
        historymemory::SetLimit(before + budget);
        std::size_t pushed = 0;
        try {
            for (;; ++pushed)
                push(h, pushed);
        } catch (const HistoryFull&) {
        }
        ASSERT_GT(pushed, 1000u);
        EXPECT_EQ(h.Size(), pushed);
        EXPECT_LE(historymemory::Held(), historymemory::Limit());
        const std::vector<std::string> kept = NewestFirst(h);
        EXPECT_THROW(push(h, pushed), HistoryFull);
        EXPECT_EQ(NewestFirst(h), kept);
        // Stepping back frees room again only as blocks go; Clear frees all.
        h.Clear();
        EXPECT_EQ(historymemory::Held(), before);
        push(h, 0);
        EXPECT_EQ(h.Size(), 1u);
    }
}

TEST_F(HistoryBudget, MovedHistoriesCountTheirMemoryOnce)
{
    const std::size_t before = historymemory::Held();
    {
        HistoryStack a;
        for (std::size_t i = 0; i < 3 * kBlock; ++i)
            PushEntry(a, Entry(i, 300, true));
        const std::size_t held = historymemory::Held();
        EXPECT_GT(held, before);
        HistoryStack b(std::move(a));
        HistoryStack c;
        c = std::move(b);
        EXPECT_EQ(historymemory::Held(), held);
        EXPECT_EQ(c.Size(), 3 * kBlock);
        EXPECT_TRUE(a.Empty());
        PushEntry(a, Entry(0, 1, false)); // a moved-from History is an empty one
        EXPECT_EQ(a.Size(), 1u);
    }
    EXPECT_EQ(historymemory::Held(), before);
}

} // namespace
} // namespace corvendel
