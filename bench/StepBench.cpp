// Runs the mirrored 5-state champion through the engine with its History,
// beside a bare table loop of the same machine, then steps it all the way
// back. Prints ns per step of both, their ratio, the History's bytes per
// entry and the time of the step backs; then the whole run as Run takes it,
// without stop states and with two that never come, side by side.
#include "bench/BusyBeaver.h"

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace corvendel;
using Clock = std::chrono::steady_clock;

static double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

static double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int main()
{
    // Rounds of the bare loop and the engine one after the other, so that
    // a noisy machine weighs on both alike; the medians are compared.
    constexpr int kRounds = 5;
    std::vector<double> bareRounds, stepRounds;
    std::int64_t bareOnes = 0, bareSteps = 0, steps = 0;
    Machine m;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = Clock::now();
        bareSteps = bench::RunBareChampion(bareOnes);
        auto t1 = Clock::now();
        bareRounds.push_back(Seconds(t0, t1) * 1e9 / static_cast<double>(bareSteps));

        m.Reset();
        m.Rules().Clear();
        bench::AddChampionRules(m);
        m.HeadPos = bench::kChampionStart;
        for (int t = 0; t < kTrackCount; ++t)
            for (std::int32_t c = 0; c < m.Width(); ++c)
                m.WriteCell(t, c, " ");
        t0 = Clock::now();
        // The engine's own loop, as a run takes its steps between two rounds
        // of event handling.
        steps = 0;
        while (m.State != kHalted)
            steps += m.StepMany(1 << 16);
        t1 = Clock::now();
        stepRounds.push_back(Seconds(t0, t1) * 1e9 / static_cast<double>(steps));
    }
    const double bareNs = Median(bareRounds);
    const double stepNs = Median(stepRounds);
    std::int64_t ones = 0;
    for (std::int32_t c = 0; c < m.Width(); ++c)
        ones += m.ReadCell(Track1, c) == "1";

    std::printf("bare loop:        %lld steps, %lld ones, %.2f ns/step\n", static_cast<long long>(bareSteps),
                static_cast<long long>(bareOnes), bareNs);
    std::printf("Step with History: %lld steps, %lld ones, %.2f ns/step\n", static_cast<long long>(steps),
                static_cast<long long>(ones), stepNs);
    std::printf("ratio:            %.2fx the bare loop (medians of %d rounds)\n", stepNs / bareNs, kRounds);
    std::printf("History:          %zu entries, %.2f bytes per entry\n", m.History.Size(),
                static_cast<double>(m.History.BytesHeld()) / static_cast<double>(m.History.Size()));

    auto t0 = Clock::now();
    std::int64_t backs = 0;
    while (!m.History.Empty()) {
        m.StepBack();
        ++backs;
    }
    auto t1 = Clock::now();
    bool blank = true;
    for (int t = 0; t < kTrackCount; ++t)
        for (std::int32_t c = 0; c < m.Width(); ++c)
            blank = blank && m.ReadCell(t, c) == " ";
    std::printf("step backs:       %lld in %.3f s (%.2f ns each); band blank: %s, head %d, state %d\n",
                static_cast<long long>(backs), Seconds(t0, t1), Seconds(t0, t1) * 1e9 / static_cast<double>(backs),
                blank ? "yes" : "no", m.HeadPos, m.State);
    // Run as the window's run takes it (the host handles no events here),
    // to show what looking up stop states after every step costs.
    bool runsOk = true;
    for (const bool stops : {false, true}) {
        Machine run;
        bench::AddChampionRules(run);
        run.HeadPos = bench::kChampionStart;
        if (stops)
            run.Pace.Stops = StopStates({7, 100});
        t0 = Clock::now();
        run.Run();
        t1 = Clock::now();
        const auto taken = static_cast<double>(run.History.Size());
        std::printf("Run, %s: %.2f ns/step\n", stops ? "stop states 7, 100" : "no stop states   ",
                    Seconds(t0, t1) * 1e9 / taken);
        runsOk = runsOk && run.History.Size() == static_cast<std::size_t>(bench::kChampionSteps);
    }

    const bool ok = runsOk && steps == bench::kChampionSteps && ones == bench::kChampionOnes && blank
        && m.HeadPos == bench::kChampionStart && m.State == 0;
    return ok ? 0 : 1;
}
