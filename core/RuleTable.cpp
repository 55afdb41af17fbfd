/*
 * Holds Rules in State order under Ids that outlive their positions, and takes a new version
 * number at each change. A Rule enters at the end to wait for its State, or goes straight to its
 * place. Single placements run through Place, which trusts unsorted_ to tell whether the rest of
 * the table is in order, so an Id has to stay listed there while its Rule waits.
 */
#include "core/RuleTable.h"

#include "core/Error.h"
#include "core/StateOrder.h"

#include <algorithm>
#include <atomic>
#include <functional>

namespace corvendel {

std::uint64_t TableVersion::Next()
{
    // Relaxed order is enough, since only distinct numbers matter and fetch_add gives those across
    // threads. The first number is 1, so the 0 a RuleIndex starts with matches no table.
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

const std::string& Rule::Field(int position) const
{
    if (position < 0 || static_cast<std::size_t>(position) >= Fields.size())
        throw Error(ListIndexOutOfBounds(position));
    return Fields[static_cast<std::size_t>(position)];
}

std::size_t RuleTable::IndexOf(RuleId id) const
{
    for (std::size_t i = 0; i < rules_.size(); ++i)
        if (rules_[i].Id == id)
            return i;
    return rules_.size();
}

Rule& RuleTable::Find(RuleId id)
{
    const std::size_t i = IndexOf(id);
    // An unknown Id is reported with the table's size as the index.
    if (i == rules_.size())
        throw Error(ListIndexOutOfBounds(static_cast<int>(i)));
    return rules_[i];
}

RuleId RuleTable::Append(std::vector<std::string> fields)
{
    Rule rule;
    rule.Id = nextId_++;
    rule.Fields = std::move(fields);
    rules_.push_back(std::move(rule));
    unsorted_.push_back(rules_.back().Id);
    version_.Bump();
    return rules_.back().Id;
}

std::size_t RuleTable::SetState(RuleId id, std::string state)
{
    const std::size_t from = IndexOf(id);
    if (from == rules_.size())
        throw Error(ListIndexOutOfBounds(static_cast<int>(from)));
    rules_[from].State = std::move(state);
    // Has to precede Place: once the last waiting Id is gone, the other Rules are in order and
    // bisection holds.
    std::erase(unsorted_, id);
    return Place(from);
}

std::size_t RuleTable::Place(std::size_t from)
{
    Rule rule = std::move(rules_[from]);
    rules_.erase(rules_.begin() + static_cast<std::ptrdiff_t>(from));
    // Before the first Rule whose State sorts after it. While Rules appended
    // but not yet sorted stand in the table, a linear scan finds that place;
    // otherwise the table is sorted and bisection finds the same one.
    const auto after = [&](const Rule& other) { return CompareStateTexts(other.State, rule.State) > 0; };
    std::size_t to = 0;
    if (unsorted_.empty())
        to = static_cast<std::size_t>(std::partition_point(rules_.begin(), rules_.end(), std::not_fn(after)) - rules_.begin());
    else
        while (to < rules_.size() && !after(rules_[to]))
            ++to;
    // Equal States do not sort after the Rule, so it lands behind them: among "1", "2", "2", "3" a
    // "2" goes to position 3.
    rules_.insert(rules_.begin() + static_cast<std::ptrdiff_t>(to), std::move(rule));
    version_.Bump();
    return to;
}

RuleId RuleTable::Add(std::string state, std::vector<std::string> fields)
{
    Rule rule;
    rule.Id = nextId_++;
    rule.State = std::move(state);
    rule.Fields = std::move(fields);
    rules_.push_back(std::move(rule));
    const RuleId id = rules_.back().Id;
    // The Rule is not listed in unsorted_, because Place takes it out before searching the others.
    Place(rules_.size() - 1);
    return id;
}

void RuleTable::AddAll(std::vector<Rule> rules)
{
    // One sort would carry the waiting Rules to the front, as their empty States sort first.
    if (!unsorted_.empty()) {
        for (Rule& rule : rules)
            Add(std::move(rule.State), std::move(rule.Fields));
        return;
    }
    // Inserting each after its equals, one by one, is a stable sort of the
    // sorted table followed by the new Rules.
    for (Rule& rule : rules) {
        rule.Id = nextId_++;
        rules_.push_back(std::move(rule));
    }
    std::stable_sort(rules_.begin(), rules_.end(),
                     [](const Rule& a, const Rule& b) { return CompareStateTexts(a.State, b.State) < 0; });
    version_.Bump();
}

void RuleTable::SetField(RuleId id, int position, std::string text)
{
    Rule& rule = Find(id);
    if (position < 0 || static_cast<std::size_t>(position) >= rule.Fields.size())
        throw Error(ListIndexOutOfBounds(position));
    rule.Fields[static_cast<std::size_t>(position)] = std::move(text);
    version_.Bump();
}

void RuleTable::SetFields(RuleId id, std::vector<std::string> fields)
{
    Find(id).Fields = std::move(fields);
    version_.Bump();
}

void RuleTable::Remove(RuleId id)
{
    const std::size_t i = IndexOf(id);
    // Unlike Find, an unknown Id is ignored, and the version stays.
    if (i == rules_.size())
        return;
    rules_.erase(rules_.begin() + static_cast<std::ptrdiff_t>(i));
    std::erase(unsorted_, id);
    version_.Bump();
}

void RuleTable::Clear()
{
    // nextId_ keeps counting, so an Id from before the clearing finds no later Rule.
    rules_.clear();
    unsorted_.clear();
    version_.Bump();
}

void AddRuleTexts(RuleTable& table, std::initializer_list<RuleText> rules)
{
    for (const RuleText& r : rules)
        table.Add(r.State, {r.Input, r.Output, r.Movement, r.NewState});
}

} // namespace corvendel
