#pragma once

#include <cstdint>

namespace corvendel {

// What an announcement of a document says changed. One announcement may
// carry several; an observer looks only at those it shows.
enum class Change : std::uint32_t {
    None = 0,
    Cells = 1u << 0,    // cells of the Band: typed, written back, cleared, a case's input
    Width = 1u << 1,    // the Band grew
    Rules = 1u << 2,    // the Rule table
    Place = 1u << 3,    // State, HeadPos or the History: a step or a stretch of steps, step back, Reset
    Cases = 1u << 4,    // the test cases
    Path = 1u << 5,     // the file path, and with it HasFileName
    Modified = 1u << 6, // the Modified flag
    Running = 1u << 7,  // a run began or ended
    Replaced = 1u << 8, // the machine was read anew (Open, Import): anything may differ
    Closed = 1u << 9,   // the document goes; it is the last announcement
};

// A set of changes.
class Changes {
public:
    constexpr Changes() = default;
    constexpr Changes(Change change) : bits_(static_cast<std::uint32_t>(change)) {}

    constexpr bool Has(Changes any) const { return (bits_ & any.bits_) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr Changes& operator|=(Changes other)
    {
        bits_ |= other.bits_;
        return *this;
    }
    constexpr friend Changes operator|(Changes a, Changes b) { return a |= b; }
    constexpr bool operator==(const Changes&) const = default;

private:
    std::uint32_t bits_ = 0;
};

constexpr Changes operator|(Change a, Change b)
{
    return Changes(a) | Changes(b);
}

} // namespace corvendel
