// Going to a step on the 5-state champion, against the plain ways there:
// from the end of its run to step 1,000 against stepping back all the way,
// and from step 1,000 to its end against the plain run from step 0. Each
// pair is timed in rounds, one after the other, and the medians compared.
#include "bench/BusyBeaver.h"
#include "bench/Measure.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace corvendel;

namespace {

// A window that shows nothing and handles no events.
class QuietHost : public MachineHost {
public:
    void ShowHead(std::int32_t) override {}
    void ShowWarning(const std::string& text) override { std::fprintf(stderr, "warning: %s\n", text.c_str()); }
};

void Champion(Machine& m, QuietHost& host)
{
    m.SetHost(&host);
    bench::AddChampionRules(m);
    m.HeadPos = bench::kChampionStart;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    constexpr int kRounds = 3;
    constexpr std::uint64_t kTo = 1000;
    const auto end = static_cast<std::uint64_t>(bench::kChampionSteps);
    std::vector<double> run, back, goBack, goForward;
    bool ok = true;
    for (int round = 0; round < kRounds; ++round) {
        QuietHost host;
        Machine plain;
        Champion(plain, host);
        run.push_back(bench::Timed([&] { plain.Run(); }));
        back.push_back(bench::Timed([&] {
            while (!plain.History.Empty())
                plain.StepBack();
        }));
        Machine going;
        Champion(going, host);
        going.Run();
        goBack.push_back(bench::Timed([&] { going.GoToStep(kTo); }));
        ok = ok && going.History.Size() == kTo;
        goForward.push_back(bench::Timed([&] { going.GoToStep(end); }));
        ok = ok && going.History.Size() == end && going.State == kHalted;
    }
    const double r = Median(run), b = Median(back), gb = Median(goBack), gf = Median(goForward);
    std::printf("plain run, 0 to %llu:          %.3f s\n", static_cast<unsigned long long>(end), r);
    std::printf("go to step, 1000 to the end:   %.3f s  (%.2fx the plain run)\n", gf, gf / r);
    std::printf("plain step back all the way:   %.3f s\n", b);
    std::printf("go to step, the end to 1000:   %.3f s  (%.2fx the plain step back)\n", gb, gb / b);
    std::printf("medians of %d rounds; the machines stood where they should: %s\n", kRounds, ok ? "yes" : "no");
    return ok ? 0 : 1;
}
