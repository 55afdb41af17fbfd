// The memory a run gives back: a machine that never ends (its History in
// many small packed blocks) and one that walks right over blank columns
// (its Band three bytes a column) run to a set number of steps, with small
// allocations of the program's own in between; then step
// back across many blocks, Reset, run again and close. Prints the
// mapped address space and the resident memory of the process after each,
// in MB, with the History's size and the Band's width.
#include "core/Machine.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace corvendel;

namespace {

// The process's mapped address space (what an address-space limit counts)
// and its resident memory, in MB.
std::pair<double, double> MappedAndResidentMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    const auto mb = [](long n) { return static_cast<double>(n) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20); };
    return {mb(pages), mb(resident)};
}

void Line(const char* what, const Machine* m)
{
    const auto [mapped, resident] = MappedAndResidentMb();
    std::printf("  %-34s mapped %8.1f MB, resident %8.1f MB", what, mapped, resident);
    if (m)
        std::printf("   History %8.1f MB, width %11d", static_cast<double>(m->History.BytesHeld()) / (1 << 20),
                    m->Width());
    std::printf("\n");
}

// The program's own small allocations between two stretches of a run, as
// the window's event handling makes them; they outlive the run, so the
// heap cannot simply shrink from its top once the History is freed.
std::vector<std::string> others;

void Steps(Machine& m, std::int64_t n)
{
    while (n > 0 && m.State != kHalted) {
        n -= m.StepMany(std::min<std::int64_t>(n, 1 << 16));
        others.emplace_back(100, 'x');
    }
}

void Round(const char* name, std::int64_t steps, void (*rules)(Machine&))
{
    std::printf("%s, %lld steps:\n", name, static_cast<long long>(steps));
    Line("at the start", nullptr);
    auto m = std::make_unique<Machine>();
    rules(*m);
    Steps(*m, steps);
    Line("after the run", m.get());
    for (std::int64_t i = 0; i < steps / 2; ++i)
        m->StepBack();
    Line("after stepping half of it back", m.get());
    m->Reset();
    Line("after Reset", m.get());
    Steps(*m, steps);
    Line("after the same run again", m.get());
    m.reset();
    Line("after Close", nullptr);
}

} // namespace

int main()
{
    Round("endless (two states, the head in place)", 400'000'000, [](Machine& m) {
        m.Rules().Add("0", {"###", "###", "N", "1"});
        m.Rules().Add("1", {"###", "###", "N", "0"});
    });
    Round("walking right over blank columns", 60'000'000,
          [](Machine& m) { m.Rules().Add("0", {"###", "###", "R", "0"}); });
    return 0;
}
