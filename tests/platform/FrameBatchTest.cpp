// Items posted from worker threads reach the window's thread in order, in
// one batch for everything posted before the window's thread looks, and the
// window's thread gets one queued call per batch, not one per item.
#include "platform/FrameBatch.h"

#include <QTest>

#include <thread>

using corvendel::platform::FrameBatch;

class FrameBatchTest : public QObject {
    Q_OBJECT

private slots:
    void everythingPostedBeforeTheLookArrivesAsOneBatchInOrder()
    {
        QObject window;
        std::vector<std::vector<int>> batches;
        FrameBatch<int> batch(&window, [&](std::vector<int>& items) { batches.push_back(items); });
        // Two workers, one after the other, while this thread handles no event.
        for (const int base : {0, 1000}) {
            std::thread worker([&] {
                for (int i = 0; i < 1000; ++i)
                    batch.Post(base + i);
            });
            worker.join();
        }
        QVERIFY(batches.empty());
        QTRY_COMPARE(batches.size(), std::size_t{1});
        QCOMPARE(batches[0].size(), std::size_t{2000});
        for (int i = 0; i < 2000; ++i)
            QCOMPARE(batches[0][static_cast<std::size_t>(i)], i);

        // The next item starts the next batch.
        std::thread([&] { batch.Post(7); }).join();
        QTRY_COMPARE(batches.size(), std::size_t{2});
        QCOMPARE(batches[1], std::vector<int>{7});
        // Nothing more comes without a post.
        QCoreApplication::processEvents();
        QTest::qWait(3 * corvendel::platform::kFrameMilliseconds);
        QCOMPARE(batches.size(), std::size_t{2});
    }

    void aThousandPostsQueueOneCall()
    {
        QObject window;
        int delivered = 0;
        FrameBatch<int> batch(&window, [&](std::vector<int>& items) { delivered += static_cast<int>(items.size()); });
        std::thread([&] {
            for (int i = 0; i < 1000; ++i)
                batch.Post(i);
        }).join();
        // One posted event wakes the window's thread, however many items wait.
        int calls = 0;
        struct Counter : QObject {
            int& calls;
            explicit Counter(int& c) : calls(c) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::MetaCall)
                    ++calls;
                return false;
            }
        } counter(calls);
        window.installEventFilter(&counter);
        QCoreApplication::sendPostedEvents(&window);
        QCOMPARE(calls, 1);
        QCOMPARE(delivered, 0);
        QTRY_COMPARE(delivered, 1000);
    }

    void flushDeliversAtOnce()
    {
        QObject window;
        std::vector<int> got;
        FrameBatch<int> batch(&window,
                              [&](std::vector<int>& items) { got.insert(got.end(), items.begin(), items.end()); });
        batch.Post(1);
        batch.Post(2);
        batch.Flush();
        QCOMPARE(got, (std::vector<int>{1, 2}));
        batch.Flush();
        QCOMPARE(got.size(), std::size_t{2});
    }
};

QTEST_MAIN(FrameBatchTest)
#include "FrameBatchTest.moc"
