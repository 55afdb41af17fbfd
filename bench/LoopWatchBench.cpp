// The 5-state champion through the engine with its History, with and
// without the loop watch, in alternating rounds; prints the median ns per
// step of each and their ratio. Run it on one core (taskset -c N). With a
// second argument "off" or "on" it runs only that kind, for an instruction
// count under valgrind --tool=callgrind.
#include "bench/BusyBeaver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

using namespace corvendel;
using Clock = std::chrono::steady_clock;

namespace {

// ns per step of one whole run; false in `ok` when it did not halt as it should.
double RunOnce(bool watch, bool& ok)
{
    Machine m;
    bench::AddChampionRules(m);
    m.HeadPos = bench::kChampionStart;
    m.WatchLoops(watch);
    const auto t0 = Clock::now();
    std::int64_t steps = 0;
    while (m.State != kHalted)
        steps += m.StepMany(1 << 16);
    const auto t1 = Clock::now();
    ok = ok && steps == bench::kChampionSteps && !m.FoundLoop();
    return std::chrono::duration<double>(t1 - t0).count() * 1e9 / static_cast<double>(steps);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    bool ok = true;
    if (argc > 2) {
        const double ns = RunOnce(std::string_view(argv[2]) == "on", ok);
        std::printf("loop watch %s: %.2f ns/step\n", argv[2], ns);
        return ok ? 0 : 1;
    }
    std::vector<double> off, on;
    for (int i = 0; i < rounds; ++i) {
        off.push_back(RunOnce(false, ok));
        on.push_back(RunOnce(true, ok));
    }
    const double a = Median(off);
    const double b = Median(on);
    std::printf("champion, %d rounds each, medians:\n", rounds);
    std::printf("  without the loop watch: %.2f ns/step\n", a);
    std::printf("  with the loop watch:    %.2f ns/step\n", b);
    std::printf("  ratio:                  %.3f\n", b / a);
    return ok ? 0 : 1;
}
