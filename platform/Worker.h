#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace corvendel::platform {

// The one background thread of a window: it lives as long as the window
// and runs one job at a time. Start asks the job under way to stop and
// queues the new one, which replaces any still waiting, so that only the
// newest request is worked on. A job sees its stop token and hands its
// results back to the window by a queued call; it names its number, and the
// window takes only the results of the job started last (Current). Stop, and
// the destructor, cancel every job and join the thread: declared as the
// window's last member, it ends before anything a job may read goes.
class Worker {
public:
    using Job = std::function<void(std::stop_token stop, std::uint64_t number)>;

    Worker();
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Queues the job and returns its number.
    std::uint64_t Start(Job job);
    // Asks the job under way to stop and drops the one waiting.
    void Cancel();
    // Cancels and ends the thread; the worker takes no jobs after.
    void Stop();
    // The number of the job started last: results of any other are stale.
    std::uint64_t Current() const;
    // A job is waiting or under way.
    bool Busy() const;

private:
    void Loop(std::stop_token quit);

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<Job> next_;
    std::stop_source running_;
    std::uint64_t started_ = 0;
    bool busy_ = false;
    std::jthread thread_;
};

} // namespace corvendel::platform
