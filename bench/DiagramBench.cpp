// Draws the space-time diagram of the mirrored 5-state champion's whole run
// (47,176,870 steps) at 1000 x 1000, beside a bare replay loop that steps the
// same History back over a byte copy of Track 1 and does nothing else. Both
// run on the calling thread; rounds alternate so that both see the same
// machine load. Prints the best and the median of each, their ratio, and
// the most memory the drawing held beyond the machine, and what the window's
// copy of the run for its worker thread costs.
#include "bench/BusyBeaver.h"
#include "core/RunSnapshot.h"
#include "diagrams/SpaceTime.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <vector>

using namespace corvendel;
using Clock = std::chrono::steady_clock;

// The replaced operators below pair malloc with free themselves; the
// compiler's check cannot see that through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Every allocation of the process counted, to find the drawing's peak.
std::atomic<std::size_t> heldBytes{0};
std::atomic<std::size_t> peakBytes{0};
} // namespace

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    const std::size_t now = heldBytes += malloc_usable_size(p);
    std::size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void operator delete(void* p) noexcept
{
    if (p) {
        heldBytes -= malloc_usable_size(p);
        std::free(p);
    }
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// The least work that shows the whole run: the head and Track 1 stepped
// back through every entry.
std::int64_t BareReplay(const Machine& m)
{
    std::vector<char> cells(static_cast<std::size_t>(m.Width()));
    for (std::int32_t c = 0; c < m.Width(); ++c)
        cells[static_cast<std::size_t>(c)] = m.ReadCell(Track1, c)[0];
    std::int64_t head = m.HeadPos;
    m.History.ForEachNewestFirst([&](const auto& entry) {
        head -= entry.Move;
        cells[static_cast<std::size_t>(head)] = entry.Symbols[0];
    });
    return head + std::count(cells.begin(), cells.end(), '1');
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    Machine m;
    bench::AddChampionRules(m);
    m.HeadPos = bench::kChampionStart;
    while (m.State != kHalted)
        m.StepMany(1 << 16);
    std::printf("run:     %zu steps, band %d columns\n", m.History.Size(), m.Width());

    constexpr int kRounds = 5;
    std::vector<double> bare, draw;
    std::size_t drawPeak = 0;
    diagrams::SpaceTimeRequest request; // 1000 x 1000, Track 1, the whole run
    std::int64_t check = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = Clock::now();
        check += BareReplay(m);
        auto t1 = Clock::now();
        bare.push_back(Seconds(t0, t1));

        const std::size_t before = heldBytes.load();
        peakBytes = before;
        t0 = Clock::now();
        {
            diagrams::SpaceTimePicture picture;
            diagrams::DrawSpaceTime(m.History, m.GetBand(), m.HeadPos, m.State, request, picture);
            check += picture.band[picture.band.size() / 2] & 0xff;
            t1 = Clock::now();
        }
        draw.push_back(Seconds(t0, t1));
        drawPeak = std::max(drawPeak, peakBytes.load() - before);
    }
    // What the window does on the user-interface thread before its worker
    // draws: a snapshot of the run, beside the copy of two bytes a step it
    // took before snapshots shared the History's blocks.
    const std::size_t beforeCopy = heldBytes.load();
    peakBytes = beforeCopy;
    const auto c0 = Clock::now();
    std::size_t copyBytes = 0;
    {
        std::vector<std::uint16_t> copy;
        copy.reserve(m.History.Size());
        m.History.ForEachNewestFirst([&](const auto& entry) {
            copy.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(entry.Symbols[0])
                                                      | (entry.Move + 1) << 9 | entry.StateBefore << 11));
        });
        copyBytes = peakBytes.load() - beforeCopy;
        check += copy.back();
    }
    const auto c1 = Clock::now();
    std::vector<double> snapshotTimes;
    std::size_t snapshotBytes = 0;
    std::shared_ptr<const RunSnapshot> snapshot;
    for (int round = 0; round < kRounds; ++round) {
        snapshot.reset();
        const std::size_t before = heldBytes.load();
        peakBytes = before;
        const auto s0 = Clock::now();
        snapshot = RunSnapshot::Of(m);
        snapshotTimes.push_back(Seconds(s0, Clock::now()));
        snapshotBytes = std::max(snapshotBytes, peakBytes.load() - before);
    }

    // And the worker's drawing from the snapshot.
    const auto d0 = Clock::now();
    auto d1 = d0;
    auto r1 = d0;
    {
        diagrams::SpaceTimePicture picture;
        diagrams::DrawSpaceTime(snapshot->History, snapshot->Cells, snapshot->HeadPos, snapshot->State, request,
                                picture);
        check += picture.band[0] & 0xff;
        d1 = Clock::now();
        // The layers put together into the pixels the window shows.
        check += diagrams::ToRgb(picture)[0];
        r1 = Clock::now();
    }

    std::printf("bare replay: best %.3f s, median %.3f s\n", *std::min_element(bare.begin(), bare.end()),
                Median(bare));
    std::printf("draw 1000x1000: best %.3f s, median %.3f s (%.2fx the bare replay)\n",
                *std::min_element(draw.begin(), draw.end()), Median(draw), Median(draw) / Median(bare));
    std::printf("draw memory: %.2f MB at most beyond the machine (History %.1f MB)\n",
                static_cast<double>(drawPeak) / 1e6, static_cast<double>(m.History.BytesHeld()) / 1e6);
    std::printf("the picture's layers into RGB: %.3f s\n", Seconds(d1, r1));
    std::printf("window's copy of the run, as before: %.3f s, %.1f MB\n", Seconds(c0, c1),
                static_cast<double>(copyBytes) / 1e6);
    std::printf("window's snapshot of the run: best %.6f s, median %.6f s, %.2f MB; drawn from it: %.3f s\n",
                *std::min_element(snapshotTimes.begin(), snapshotTimes.end()), Median(snapshotTimes),
                static_cast<double>(snapshotBytes) / 1e6, Seconds(d0, d1));
    return check == 0 ? 1 : 0;
}
