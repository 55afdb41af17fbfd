#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace corvendel {

using RuleId = std::uint64_t;
inline constexpr RuleId kNoRule = 0;

// The fields of a Rule after its State, by position.
enum RuleField : int { InputField = 0, OutputField = 1, MovementField = 2, NewStateField = 3 };

// What a Movement text means, compared as a whole text, case significant:
// "L" one column left, "R" one column right, anything else no move; "S"
// also halts the machine.
inline std::int32_t MoveOf(std::string_view movement)
{
    return movement == "L" ? -1 : movement == "R" ? 1 : 0;
}
inline bool Halts(std::string_view movement) { return movement == "S"; }

// One transition: the State and, normally, the four fields Input, Output,
// Movement and New State, all kept as texts exactly as entered. A Rule read
// from a file may have fewer or more fields.
struct Rule {
    RuleId Id = kNoRule;
    std::string State;
    std::vector<std::string> Fields;

    // The field at a position; a missing one raises "List index out of bounds (%d)".
    const std::string& Field(int position) const;
};

// A number that no two states of any Rule tables share: a table gets a new
// one at every change and at every copy, so a cached form made from one
// table never passes for another's.
class TableVersion {
public:
    TableVersion() : value_(Next()) {}
    TableVersion(const TableVersion&) : value_(Next()) {}
    TableVersion& operator=(const TableVersion&)
    {
        value_ = Next();
        return *this;
    }
    std::uint64_t Value() const { return value_; }
    void Bump() { value_ = Next(); }

private:
    static std::uint64_t Next();
    std::uint64_t value_;
};

// The ordered Rules of a machine. The order is kept by a stable insert by
// State text whenever a State is set; an appended Rule stands at the end until
// then. Every change bumps Version(), so cached forms of the table know when
// to rebuild. Each Rule keeps its Id across re-sorts, so a view can follow it.
class RuleTable {
public:
    std::size_t Count() const { return rules_.size(); }
    bool Empty() const { return rules_.empty(); }
    const Rule& At(std::size_t index) const { return rules_[index]; }
    std::uint64_t Version() const { return version_.Value(); }

    // Position of the Rule with this Id, or Count() when there is none.
    std::size_t IndexOf(RuleId id) const;

    // Appends a Rule with an empty State and the given fields at the end,
    // without sorting; returns its Id.
    RuleId Append(std::vector<std::string> fields = {});
    // Sets the State text of the Rule and moves it to its sorted place, after
    // the Rules whose State equals it. Returns its new position.
    std::size_t SetState(RuleId id, std::string state);
    // Appends a Rule and sets its State.
    RuleId Add(std::string state, std::vector<std::string> fields);
    // Adds Rules in order as Add would one by one, in one sort: what reading
    // a file does.
    void AddAll(std::vector<Rule> rules);

    // Replaces one field; a missing position raises "List index out of bounds (%d)".
    void SetField(RuleId id, int position, std::string text);
    void SetFields(RuleId id, std::vector<std::string> fields);

    void Remove(RuleId id);
    void Clear();

private:
    std::vector<Rule> rules_;
    // Rules appended whose State has not been set yet; while there are none
    // the table is sorted and a State's place is found by bisection.
    std::vector<RuleId> unsorted_;
    RuleId nextId_ = 1;
    TableVersion version_;

    Rule& Find(RuleId id);
    // Moves the Rule at `from` to its sorted place; returns that place.
    std::size_t Place(std::size_t from);
};

// A Rule of four fields written out as its five texts: State, Input,
// Output, Movement, New State.
struct RuleText {
    const char* State;
    const char* Input;
    const char* Output;
    const char* Movement;
    const char* NewState;
};

// Adds the Rules in order, each as RuleTable::Add does.
void AddRuleTexts(RuleTable& table, std::initializer_list<RuleText> rules);

} // namespace corvendel
