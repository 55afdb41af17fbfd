// Runs the mirrored 5-state champion in a real document window, from a click
// on Run to its halt, beside the core's headless run of the same machine in
// this process. While the window runs, a second thread posts a timestamped
// event every half millisecond, the way input arrives from outside; the
// longest wait of one until it is handled is printed. Last, a Stop posted
// during a run: the time until the run has ended. And paced runs at 1000 and
// 100 steps per second, stopped after a second: the pace they kept, and how
// soon the Stop ended them.
// Run under QT_QPA_PLATFORM=offscreen, or under xvfb-run.
#include "bench/BusyBeaver.h"

#include "platform/Application.h"
#include "platform/BitBtn.h"
#include "ui/child/TChild.h"

#include <QMdiArea>
#include <QMouseEvent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace corvendel;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// An event that knows when it was posted.
class StampedEvent : public QEvent {
public:
    static const QEvent::Type kType;
    explicit StampedEvent(bool stop) : QEvent(kType), posted(Clock::now()), stop(stop) {}
    Clock::time_point posted;
    bool stop;
};
const QEvent::Type StampedEvent::kType = static_cast<QEvent::Type>(QEvent::registerEventType());

// Receives the stamped events on the user-interface thread.
class Receiver : public QObject {
public:
    explicit Receiver(TChild& child) : child_(child) {}
    std::vector<double> waits;
    Clock::time_point stopPosted;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != StampedEvent::kType)
            return QObject::event(e);
        auto* stamped = static_cast<StampedEvent*>(e);
        waits.push_back(Ms(Clock::now() - stamped->posted));
        if (stamped->stop) {
            stopPosted = stamped->posted;
            Click(*child_.RunButton);
        }
        return true;
    }

private:
    TChild& child_;

public:
    // A left click as the window system delivers it.
    static void Click(QWidget& button)
    {
        const QPointF at(button.width() / 2.0, button.height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&button, &press);
        QApplication::sendEvent(&button, &release);
    }
};

// Posts a stamped event every half millisecond until told to stop; the
// event after `stopAfter` asks for a Stop.
class Poster {
public:
    Poster(Receiver& receiver, std::chrono::milliseconds stopAfter)
        : thread_([this, &receiver, stopAfter] {
              const auto start = Clock::now();
              bool stopSent = stopAfter.count() == 0;
              while (!done_) {
                  const bool stop = !stopSent && Clock::now() - start >= stopAfter;
                  stopSent = stopSent || stop;
                  QCoreApplication::postEvent(&receiver, new StampedEvent(stop));
                  std::this_thread::sleep_for(std::chrono::microseconds(500));
              }
          })
    {
    }
    ~Poster()
    {
        done_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

void ResetChampion(Machine& m)
{
    m.History.Clear();
    for (int t = 0; t < kTrackCount; ++t)
        m.GetBand()[t].Fill(" ");
    m.State = 0;
    m.HeadPos = bench::kChampionStart;
}

std::int64_t Ones(const Machine& m)
{
    std::int64_t ones = 0;
    for (std::int32_t c = 0; c < m.Width(); ++c)
        ones += m.ReadCell(Track1, c) == "1";
    return ones;
}

} // namespace

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    constexpr int kRepeats = 3;

    double headless = 1e9;
    double headlessRun = 1e9; // Machine::Run with no window: the same loop, batched steps
    {
        Machine m;
        bench::AddChampionRules(m);
        for (int i = 0; i < kRepeats; ++i) {
            ResetChampion(m);
            const auto t0 = Clock::now();
            while (m.State != kHalted)
                m.Step();
            headless = std::min(headless, Ms(Clock::now() - t0));
            const bool stepped = static_cast<std::int64_t>(m.History.Size()) == bench::kChampionSteps;
            ResetChampion(m);
            const auto t1 = Clock::now();
            m.Run();
            headlessRun = std::min(headlessRun, Ms(Clock::now() - t1));
            if (!stepped || static_cast<std::int64_t>(m.History.Size()) != bench::kChampionSteps
                || Ones(m) != bench::kChampionOnes) {
                std::printf("headless run went wrong\n");
                return 1;
            }
        }
    }

    QMdiArea area;
    area.resize(800, 600);
    auto* child = new TChild(nullptr);
    area.addSubWindow(child);
    child->show();
    area.show();
    Machine& m = child->Machine();
    bench::AddChampionRules(m);
    child->UpdateRunControls();
    Receiver receiver(*child);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    double window = 1e9;
    double longestWait = 0;
    std::size_t events = 0;
    for (int i = 0; i < kRepeats; ++i) {
        ResetChampion(m);
        child->Document().Changed(corvendel::Change::Replaced);
        receiver.waits.clear();
        QCoreApplication::processEvents();
        Clock::duration run;
        {
            Poster poster(receiver, std::chrono::milliseconds(0));
            const auto t0 = Clock::now();
            Receiver::Click(*child->RunButton);
            run = Clock::now() - t0;
        }
        QCoreApplication::processEvents();
        window = std::min(window, Ms(run));
        for (double w : receiver.waits)
            longestWait = std::max(longestWait, w);
        events += receiver.waits.size();
        if (static_cast<std::int64_t>(m.History.Size()) != bench::kChampionSteps || Ones(m) != bench::kChampionOnes
            || child->Running()) {
            std::printf("window run went wrong\n");
            return 1;
        }
    }

    // A Stop posted 50 ms into a run.
    double stopLatency = 0;
    for (int i = 0; i < kRepeats; ++i) {
        ResetChampion(m);
        child->Document().Changed(corvendel::Change::Replaced);
        Clock::time_point ended;
        {
            Poster poster(receiver, std::chrono::milliseconds(50));
            Receiver::Click(*child->RunButton);
            ended = Clock::now();
        }
        QCoreApplication::processEvents();
        if (m.State == kHalted) {
            std::printf("the run halted before the Stop came\n");
            return 1;
        }
        stopLatency = std::max(stopLatency, Ms(ended - receiver.stopPosted));
    }

    // Paced runs, with the input events coming as before, stopped after 1 s.
    struct Paced {
        std::int32_t speed;
        double rate;
        double stop;
    };
    std::vector<Paced> paced;
    for (const std::int32_t speed : {1000, 100}) {
        ResetChampion(m);
        child->Document().Changed(corvendel::Change::Replaced);
        m.Pace.StepsPerSecond = speed;
        Clock::time_point started, ended;
        {
            Poster poster(receiver, std::chrono::milliseconds(1000));
            started = Clock::now();
            Receiver::Click(*child->RunButton);
            ended = Clock::now();
        }
        QCoreApplication::processEvents();
        m.Pace.StepsPerSecond = 0;
        const double seconds = Ms(receiver.stopPosted - started) / 1000;
        paced.push_back({speed, static_cast<double>(m.History.Size()) / seconds, Ms(ended - receiver.stopPosted)});
    }

    const char* platformName = qPrintable(QGuiApplication::platformName());
    std::printf("platform %s, %u hardware threads, best of %d\n", platformName, std::thread::hardware_concurrency(),
                kRepeats);
    std::printf("headless Step loop: %.1f ms (%lld steps)\n", headless, static_cast<long long>(bench::kChampionSteps));
    std::printf("headless Run:       %.1f ms (no window)\n", headlessRun);
    std::printf("window run:         %.1f ms, %.3fx the Step loop (target 1.25x), %.3fx the headless Run\n", window,
                window / headless, window / headlessRun);
    std::printf("input events:       %zu posted during the runs, longest wait %.2f ms (target 10 ms)\n", events,
                longestWait);
    std::printf("stop:               a posted Stop ended the run within %.2f ms (target 10 ms)\n", stopLatency);
    bool pacesKept = true;
    for (const Paced& p : paced) {
        std::printf("paced %4d/s:       %.1f steps per second (target within 2%%), Stop within %.2f ms (target 10 ms)\n",
                    p.speed, p.rate, p.stop);
        pacesKept = pacesKept && std::abs(p.rate - p.speed) <= 0.02 * p.speed && p.stop <= 10;
    }
    const bool met = window <= 1.25 * headless && longestWait <= 10 && stopLatency <= 10 && pacesKept;
    return met ? 0 : 2;
}
