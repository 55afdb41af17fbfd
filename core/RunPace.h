#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvendel {

// The States at which a run stops: a set, looked up once per step.
class StopStates {
public:
    StopStates() = default;
    explicit StopStates(std::vector<std::int32_t> states);

    bool Empty() const { return list_.empty(); }
    // Ascending, each State once.
    const std::vector<std::int32_t>& List() const { return list_; }
    bool Contains(std::int32_t state) const
    {
        if (state >= 0 && state < kDense)
            return !dense_.empty() && (dense_[static_cast<std::size_t>(state) >> 6] >> (state & 63) & 1) != 0;
        return ContainsSparse(state);
    }

private:
    // States below this are kept as bits as well, for the common small numbers.
    static constexpr std::int32_t kDense = 4096;
    bool ContainsSparse(std::int32_t state) const;

    std::vector<std::int32_t> list_;
    std::vector<std::uint64_t> dense_;
};

// Reads stop states as the user types them, "3, 7": numbers in the form of
// a State, separated by commas or blanks. The first piece that is no number
// raises "'%s' is not a valid integer value".
StopStates ParseStopStates(std::string_view text);
// The States as ParseStopStates reads them: "3, 7".
std::string StopStatesText(const StopStates& states);

// How a run takes its steps: as fast as it can, or at a number of steps per
// second with a pause between two steps; and the States at which it stops.
// It belongs to one document and is not saved with it.
struct RunPace {
    // 0 is full speed.
    std::int32_t StepsPerSecond = 0;
    StopStates Stops;

    bool Paced() const { return StepsPerSecond > 0; }
    // The time from one step to the next of a paced run.
    std::chrono::nanoseconds Interval() const
    {
        return std::chrono::nanoseconds(std::chrono::seconds(1)) / StepsPerSecond;
    }
};

} // namespace corvendel
