#include "core/Error.h"
#include "core/RuleTable.h"
#include "core/StateOrder.h"

#include <gtest/gtest.h>

namespace corvendel {
namespace {

std::vector<std::string> Order(const RuleTable& t)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < t.Count(); ++i)
        out.push_back(t.At(i).State + ":" + (t.At(i).Fields.empty() ? "" : t.At(i).Fields[0]));
    return out;
}

TEST(RuleTable, SettingAStateInsertsAfterEqualStates)
{
    RuleTable t;
    t.Add("1", {"a"});
    t.Add("0", {"b"});
    t.Add("10", {"c"});
    t.Add("1", {"d"});
    const RuleId e = t.Add("2", {"e"});
    EXPECT_EQ(Order(t), (std::vector<std::string>{"0:b", "1:a", "1:d", "10:c", "2:e"}));

    // Setting the same State again moves the Rule behind its equals.
    const RuleId a = t.At(1).Id;
    EXPECT_EQ(t.SetState(a, "1"), 2u);
    EXPECT_EQ(Order(t), (std::vector<std::string>{"0:b", "1:d", "1:a", "10:c", "2:e"}));

    // Ids follow their Rules through a re-sort.
    t.SetState(e, "");
    EXPECT_EQ(t.IndexOf(e), 0u);
    EXPECT_EQ(t.At(0).Fields[0], "e");
}

TEST(RuleTable, AppendedRuleStaysAtTheEndUntilItsStateIsSet)
{
    RuleTable t;
    t.Add("5", {});
    const RuleId r = t.Append({"x"});
    EXPECT_EQ(t.IndexOf(r), 1u);
    EXPECT_EQ(t.At(1).State, "");
    t.SetState(r, "");
    EXPECT_EQ(t.IndexOf(r), 0u);
}

TEST(RuleTable, FieldEditsDoNotSortAndMissingFieldsRaise)
{
    RuleTable t;
    const RuleId r = t.Add("3", {"###", "###", "N"});
    const auto before = t.Version();
    t.SetField(r, OutputField, "1##");
    EXPECT_GT(t.Version(), before);
    EXPECT_EQ(t.At(0).Fields[1], "1##");
    try {
        t.SetField(r, NewStateField, "0");
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (3)");
    }
    EXPECT_THROW(t.At(0).Field(3), Error);
    t.Remove(r);
    EXPECT_TRUE(t.Empty());
}

TEST(RuleTable, ManyRulesStaySortedAndStable)
{
    // A file may bring in many Rules; each is placed by bisection while no
    // appended Rule waits for its State, by a scan while one does.
    RuleTable t;
    unsigned seed = 7;
    const RuleId pending = t.Append({"late"});
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1103515245u + 12345u;
        t.Add(std::to_string(seed % 300), {std::to_string(i)});
        if (i == 500)
            t.SetState(pending, "150");
    }
    // Adding all at once gives the same table.
    RuleTable all;
    const RuleId pendingAll = all.Append({"late"});
    std::vector<Rule> first, second;
    seed = 7;
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1103515245u + 12345u;
        (i <= 500 ? first : second).push_back(Rule{kNoRule, std::to_string(seed % 300), {std::to_string(i)}});
    }
    all.AddAll(std::move(first)); // one by one while a Rule waits for its State
    all.SetState(pendingAll, "150");
    all.AddAll(std::move(second));
    ASSERT_EQ(all.Count(), t.Count());
    for (std::size_t i = 0; i < t.Count(); ++i)
        ASSERT_EQ(all.At(i).State + "/" + all.At(i).Fields[0], t.At(i).State + "/" + t.At(i).Fields[0]) << i;

    for (std::size_t i = 1; i < t.Count(); ++i) {
        const int order = CompareStateTexts(t.At(i - 1).State, t.At(i).State);
        ASSERT_LE(order, 0) << i;
        if (order == 0) { // equal States keep the order in which they were set
            ASSERT_TRUE(t.At(i - 1).Id == pending || t.At(i).Id == pending
                        || std::stoi(t.At(i - 1).Fields[0]) < std::stoi(t.At(i).Fields[0]))
                << i;
        }
    }
}

} // namespace
} // namespace corvendel
