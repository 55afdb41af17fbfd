#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace corvendel::tools {

// The progress line of a long run or save on a terminal: steps so far and
// steps per second, or the share of the lines saved, redrawn in place and
// cleared at the end. It shows only when enabled and once the work has
// lasted a second.
class ProgressLine {
public:
    ProgressLine(std::FILE* out, bool enabled);
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Called now and then during the run; reads the clock.
    void Update(std::uint64_t steps);
    // The same during a save: `done` of `total` lines written.
    void UpdateSave(std::uint64_t done, std::uint64_t total);
    // Removes the line if it was drawn.
    void Clear();

private:
    using Clock = std::chrono::steady_clock;
    // True when the line is to be drawn now.
    bool Due();
    void Draw(const char* text);

    std::FILE* out_;
    bool enabled_;
    bool drawn_ = false;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
};

} // namespace corvendel::tools
