// Runs 1,000 test cases of the binary adder of examples/ on one thread and on
// every core, and for reference one thread making a new machine for each case
// (what each thread's reused machine saves), all taking turns in the same
// run, and prints the median time of each, the cases per second and the
// speed-up. Each case adds two
// random numbers and checks the sum on the Data track: 48-bit numbers (about
// 120 steps a case, where starting the threads weighs), then 1,000-bit ones
// (about 2,000 steps a case).
//
//   case_run_bench [CASES_FILE]    also writes the 48-bit cases there, for
//                                  timing corvendel-run --cases on the same work
#include "batch/CaseRun.h"
#include "core/Machine.h"
#include "files/MachineFiles.h"
#include "files/TestCases.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace corvendel;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCases = 1000;
constexpr int kRounds = 7;

// Two random numbers of `bits` digits, most significant first, and their sum
// as the adder writes it: as many digits, one more for a carry out of the top.
struct Sum {
    std::string a, b, sum;
};
Sum RandomSum(std::mt19937_64& random, int bits)
{
    Sum s;
    for (int i = 0; i < bits; ++i) {
        s.a += static_cast<char>('0' + (random() & 1));
        s.b += static_cast<char>('0' + (random() & 1));
    }
    int carry = 0;
    for (int i = bits - 1; i >= 0; --i) {
        const auto k = static_cast<std::size_t>(i);
        const int digit = (s.a[k] - '0') + (s.b[k] - '0') + carry;
        s.sum.insert(s.sum.begin(), static_cast<char>('0' + digit % 2));
        carry = digit / 2;
    }
    if (carry)
        s.sum.insert(s.sum.begin(), '1');
    return s;
}

files::TestCases AdderCases(int bits)
{
    std::mt19937_64 random(16);
    files::TestCases cases;
    for (int i = 0; i < kCases; ++i) {
        const Sum s = RandomSum(random, bits);
        files::TestCase c;
        c.Name = std::to_string(i + 1);
        c.Input[Track1] = s.a;
        c.Input[Track2] = s.b;
        c.Expect[DataTrack] = s.sum;
        cases.push_back(std::move(c));
    }
    return cases;
}

// Seconds for one run of every case over `jobs` threads; false in `allPassed`
// when a case failed.
double TimedRun(const RuleTable& rules, const files::TestCases& cases, unsigned jobs, bool& allPassed,
                std::uint64_t& steps)
{
    const RuleTable* machines[] = {&rules};
    steps = 0;
    const auto t0 = Clock::now();
    batch::RunCases(machines, cases, jobs, [&](std::size_t, std::size_t, const batch::CaseResult& r) {
        allPassed = allPassed && r.Pass;
        steps += r.Steps;
    });
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds for every case run on a machine made afresh for it, one thread.
double TimedFresh(const RuleTable& rules, const files::TestCases& cases, bool& allPassed)
{
    const auto t0 = Clock::now();
    for (const files::TestCase& c : cases)
        allPassed = allPassed && batch::RunCase(rules, c)->Pass;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Both thread counts on the cases, and a new machine for each case, taking
// turns; false when a case failed.
bool Compare(const RuleTable& rules, const files::TestCases& cases, int bits)
{
    const unsigned cores = batch::DefaultJobs();
    std::vector<double> fresh, one, all;
    bool allPassed = true;
    std::uint64_t steps = 0;
    for (int round = 0; round < kRounds; ++round) {
        fresh.push_back(TimedFresh(rules, cases, allPassed));
        one.push_back(TimedRun(rules, cases, 1, allPassed, steps));
        all.push_back(TimedRun(rules, cases, cores, allPassed, steps));
    }
    if (!allPassed) {
        std::fputs("case_run_bench: a case of the adder failed\n", stderr);
        return false;
    }
    const double t1 = Median(one);
    const double tn = Median(all);
    std::printf("%d cases of the binary adder on %d-bit numbers, %llu steps in all, median of %d rounds\n", kCases,
                bits, static_cast<unsigned long long>(steps), kRounds);
    const double tf = Median(fresh);
    std::printf("  new machine a case, 1 thread: %9.2f ms  %9.0f cases/s\n", tf * 1e3, kCases / tf);
    std::printf("  1 thread:   %9.2f ms  %9.0f cases/s\n", t1 * 1e3, kCases / t1);
    std::printf("  %u threads: %9.2f ms  %9.0f cases/s\n", cores, tn * 1e3, kCases / tn);
    std::printf("  speed-up:   %.2fx on %u cores\n", t1 / tn, cores);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    Machine adder;
    files::ReadMachineFile(files::OpenMachineFiles(CORVENDEL_EXAMPLES "/binary-adder.tm", adder), adder);
    const files::TestCases small = AdderCases(48);
    if (argc > 1)
        files::SaveTestCasesFile(argv[1], small);
    return Compare(adder.Rules(), small, 48) && Compare(adder.Rules(), AdderCases(1000), 1000) ? 0 : 1;
}
