/*
 * Start, Cancel and Stop leave their requests in fields under the mutex, and Loop, on the worker's
 * own thread, picks them up. It lets the mutex go while a job runs, so that a new request can
 * reach the running job's stop token.
 */
#include "platform/Worker.h"

namespace corvendel::platform {

Worker::Worker() : thread_([this](std::stop_token quit) { Loop(quit); }) {}

Worker::~Worker()
{
    Stop();
}

std::uint64_t Worker::Start(Job job)
{
    std::lock_guard lock(mutex_);
    running_.request_stop();
    next_ = std::move(job);
    wake_.notify_one();
    return ++started_;
}

void Worker::Cancel()
{
    std::lock_guard lock(mutex_);
    running_.request_stop();
    next_.reset();
    // The number moves on though no job starts, so a cancelled job's results no longer match
    // Current.
    ++started_;
}

void Worker::Stop()
{
    Cancel();
    thread_.request_stop();
    if (thread_.joinable())
        thread_.join();
}

std::uint64_t Worker::Current() const
{
    std::lock_guard lock(mutex_);
    return started_;
}

bool Worker::Busy() const
{
    std::lock_guard lock(mutex_);
    return busy_ || next_.has_value();
}

void Worker::Loop(std::stop_token quit)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, quit, [this] { return next_.has_value(); });
        if (quit.stop_requested())
            return;
        Job job = std::move(*next_);
        next_.reset();
        const std::uint64_t number = started_;
        // A stop source once stopped stays stopped, so each job needs a new one.
        running_ = std::stop_source();
        const std::stop_token stop = running_.get_token();
        busy_ = true;
        lock.unlock();
        job(stop, number);
        lock.lock();
        busy_ = false;
    }
}

} // namespace corvendel::platform
