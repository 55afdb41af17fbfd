#pragma once

#include <cstdint>
#include <exception>
#include <functional>

namespace corvendel::files {

// Told now and then how far a long read or write of the machine files has
// come: `done` of `total` (bytes read for Open, lines written for Save). It
// may raise to abandon the work; Cancelled is the error for a user's Cancel.
using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "Cancelled"; }
};

// Counts the work done and tells a Progress at every step of some units.
class ProgressCount {
public:
    ProgressCount(Progress progress, std::uint64_t total, std::uint64_t step)
        : progress_(std::move(progress)), total_(total), step_(step)
    {
    }
    void Add(std::uint64_t n)
    {
        done_ += n;
        if (done_ >= next_)
            Tell();
    }

    // The work is done: tells the total.
    void Finish()
    {
        done_ = total_;
        Tell();
    }

private:
    void Tell()
    {
        next_ = done_ + step_;
        if (progress_)
            progress_(done_, total_);
    }

    Progress progress_;
    std::uint64_t total_;
    std::uint64_t step_;
    std::uint64_t done_ = 0;
    std::uint64_t next_ = 0;
};

} // namespace corvendel::files
