// The History's memory per entry on long runs of machines whose entries
// take few or many distinct values: the mirrored 5-state champion, the
// binary adder of examples/ on two 4,000,000-digit numbers, and a machine
// that walks right over a Band of random symbols (216 and 64,000 distinct
// triples), and a machine of a hundred states. Prints bytes per entry for
// each and the time of the run.
#include "bench/BusyBeaver.h"

#include "files/MachineFiles.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

using namespace corvendel;
using Clock = std::chrono::steady_clock;

namespace {

void Report(const char* name, Machine& m, double seconds)
{
    const std::size_t n = m.History.Size();
    std::printf("%-40s %11zu entries, %8.1f MB, %5.2f bytes per entry, %6.2f ns per step\n", name, n,
                static_cast<double>(m.History.BytesHeld()) / (1 << 20),
                static_cast<double>(m.History.BytesHeld()) / static_cast<double>(n), seconds * 1e9 / static_cast<double>(n));
}

double RunToHalt(Machine& m)
{
    const auto t0 = Clock::now();
    while (m.State != kHalted && m.StepMany(1 << 16) > 0) {
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A Band of `columns` columns whose cells hold random letters of an
// alphabet of `letters`, one Rule walking right over it without writing.
void RandomWalk(Machine& m, std::int32_t columns, int letters)
{
    m.Widen(columns - m.Width());
    std::mt19937 random(7);
    for (int t = 0; t < kTrackCount; ++t) {
        char* cells = m.GetBand()[t].SingleBytes();
        for (std::int32_t c = 0; c + 1 < columns; ++c)
            cells[c] = static_cast<char>('!' + random() % static_cast<unsigned>(letters));
    }
    // The first Rule that applies wins: the blank last column halts.
    AddRuleTexts(m.Rules(), {{"0", "   ", "   ", "S", "0"}, {"0", "###", "###", "R", "0"}});
}

} // namespace

int main()
{
    {
        Machine m;
        bench::AddChampionRules(m);
        m.HeadPos = bench::kChampionStart;
        const double s = RunToHalt(m);
        Report("busy-beaver-5 (champion)", m, s);
    }
    {
        Machine m;
        files::ReadMachineFile(files::OpenMachineFiles(CORVENDEL_EXAMPLES "/binary-adder.tm", m), m);
        constexpr std::int32_t kDigits = 4000000;
        m.Widen(kDigits + 100 - m.Width());
        std::mt19937 random(11);
        for (std::int32_t c = 0; c < kDigits; ++c) {
            m.GetBand()[Track1].SingleBytes()[c] = static_cast<char>('0' + random() % 2);
            m.GetBand()[Track2].SingleBytes()[c] = static_cast<char>('0' + random() % 2);
        }
        const double s = RunToHalt(m);
        Report("binary-adder, 4,000,000 digits", m, s);
    }
    for (const int letters : {6, 40}) {
        Machine m;
        RandomWalk(m, 10000000, letters);
        const double s = RunToHalt(m);
        const std::string name = "random walk, " + std::to_string(letters * letters * letters) + " distinct triples";
        Report(name.c_str(), m, s);
    }
    {
        // A hundred states in a ring, each at a column of its own: the head
        // sweeps 50 columns right and back, writing 0 and 1. States from 63
        // on have their own stack beside the words, packed as they are.
        Machine m;
        for (int state = 0; state < 100; ++state)
            m.Rules().Add(std::to_string(state), {"###", state % 2 ? "1##" : "0##", state < 50 ? "R" : "L",
                                                  std::to_string((state + 1) % 100)});
        const auto t0 = Clock::now();
        while (m.History.Size() < 50'000'000)
            m.StepMany(1 << 16);
        Report("a hundred states, 50,000,000 steps", m, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return 0;
}
