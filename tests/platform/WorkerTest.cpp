// The window's background thread: one job at a time, the newest request
// replacing the waiting one, the running one told to stop, and nothing left
// running once the worker goes.

#include "platform/Worker.h"

#include <QTest>

#include <atomic>
#include <future>
#include <memory>
#include <vector>

using corvendel::platform::Worker;

class WorkerTest : public QObject {
    Q_OBJECT

private slots:
    void aJobRunsWithItsNumber()
    {
        Worker worker;
        std::promise<std::uint64_t> ran;
        const std::uint64_t number = worker.Start([&](std::stop_token, std::uint64_t n) { ran.set_value(n); });
        // get() blocks until the job has set the value, so the comparison cannot run ahead of the
        // worker's thread.
        QCOMPARE(ran.get_future().get(), number);
        QCOMPARE(worker.Current(), number);
    }

    void aNewerRequestStopsTheRunningJobAndReplacesTheWaitingOne()
    {
        Worker worker;
        std::promise<void> started;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> firstStopped = false;
        std::vector<int> ran;
        std::mutex ranMutex;
        std::promise<void> lastDone;
        const auto record = [&](int which) {
            std::lock_guard lock(ranMutex);
            ran.push_back(which);
        };
        worker.Start([&](std::stop_token stop, std::uint64_t) {
            record(1);
            started.set_value();
            released.wait();
            // The token is read only after the release, when both later requests have been made,
            // so the stop they cause must already show.
            firstStopped = stop.stop_requested();
        });
        // Job 1 has to be running before the next request. If it were still waiting, job 2 could
        // replace it and the 1 would be missing from the list.
        started.get_future().wait();
        worker.Start([&](std::stop_token, std::uint64_t) { record(2); });
        // Job 1 is still blocked, so job 2 is still waiting and this request takes its place. Job
        // 2 has used up a number all the same, which makes this one 3.
        const std::uint64_t last = worker.Start([&](std::stop_token stop, std::uint64_t n) {
            // A wrong number or a token already stopped is recorded as -1, which fails the
            // comparison of the list at the end.
            record(n == 3 && !stop.stop_requested() ? 3 : -1);
            lastDone.set_value();
        });
        QCOMPARE(last, std::uint64_t{3});
        release.set_value();
        lastDone.get_future().wait();
        // Jobs run one at a time, so job 1 had stored its flag before job 3 could begin.
        QVERIFY(firstStopped);
        std::lock_guard lock(ranMutex);
        QCOMPARE(ran, (std::vector<int>{1, 3}));
    }

    void goingAwayCancelsAndWaitsForTheJob()
    {
        // Both flags stand outside the inner block because they are read after the worker's
        // destructor has run at its closing brace.
        std::atomic<bool> sawStop = false;
        std::atomic<bool> ended = false;
        {
            Worker worker;
            std::promise<void> started;
            worker.Start([&](std::stop_token stop, std::uint64_t) {
                started.set_value();
                // Only a stop request ends this loop, so the job is certain to be busy below, and
                // a destructor that waited without asking for a stop would hang here.
                while (!stop.stop_requested())
                    std::this_thread::yield();
                sawStop = true;
                ended = true;
            });
            started.get_future().wait();
            QVERIFY(worker.Busy());
        }
        QVERIFY(sawStop);
        QVERIFY(ended);
    }

    void cancelDropsTheWaitingJobAndMakesEveryResultStale()
    {
        Worker worker;
        std::promise<void> started;
        std::promise<void> release;
        std::atomic<int> runs = 0;
        const std::uint64_t first = worker.Start([&](std::stop_token, std::uint64_t) {
            ++runs;
            started.set_value();
            // This job takes no notice of its stop token, so it keeps running through Cancel and
            // the second request has to wait behind it.
            release.get_future().wait();
        });
        started.get_future().wait();
        worker.Start([&](std::stop_token, std::uint64_t) { ++runs; });
        worker.Cancel();
        // A result that carries the first job's number no longer matches Current, which is how a
        // late result can be told from a wanted one.
        QVERIFY(worker.Current() != first);
        // The release comes before Stop, because the job ends on nothing else and a Stop that
        // waits for it would not return.
        release.set_value();
        worker.Stop();
        QCOMPARE(runs.load(), 1);
    }
};

QTEST_APPLESS_MAIN(WorkerTest)
#include "WorkerTest.moc"
