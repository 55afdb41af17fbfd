#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace corvendel::platform {

// The pause between two batches: about the screen's rate.
inline constexpr int kFrameMilliseconds = 16;

// Hands items that worker threads make to the thread of a window in
// batches, at most one batch a frame: a flood of small results then costs
// the window one update a frame instead of one queued call and one update
// per result. Post may be called from any thread; the rest runs on the
// window's thread, which must outlive every Post.
template <class T> class FrameBatch {
public:
    using Deliver = std::function<void(std::vector<T>& items)>;

    // `deliver` receives the items in the order they were posted, on the
    // thread of `context`.
    FrameBatch(QObject* context, Deliver deliver) : context_(context), deliver_(std::move(deliver))
    {
        timer_.setSingleShot(true);
        timer_.setInterval(kFrameMilliseconds);
        QObject::connect(&timer_, &QTimer::timeout, context, [this] { Flush(); });
    }
    FrameBatch(const FrameBatch&) = delete;
    FrameBatch& operator=(const FrameBatch&) = delete;

    void Post(T item)
    {
        const std::lock_guard hold(lock_);
        items_.push_back(std::move(item));
        if (wakePosted_)
            return;
        // The first item since the last batch starts the frame's pause; the
        // timer belongs to the window's thread, so it starts there.
        wakePosted_ = true;
        QMetaObject::invokeMethod(
            context_, [this] {
                if (!timer_.isActive())
                    timer_.start();
            },
            Qt::QueuedConnection);
    }

    // Delivers what is waiting now, at once (at the end of the work, say).
    void Flush()
    {
        std::vector<T> items;
        {
            const std::lock_guard hold(lock_);
            items.swap(items_);
            wakePosted_ = false;
        }
        timer_.stop();
        if (!items.empty())
            deliver_(items);
    }

private:
    QObject* context_;
    Deliver deliver_;
    QTimer timer_;
    std::mutex lock_;
    std::vector<T> items_;
    // A call to start the timer is on its way or the timer runs.
    bool wakePosted_ = false;
};

} // namespace corvendel::platform
