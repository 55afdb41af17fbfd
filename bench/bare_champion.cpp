// The 5-state champion as a bare table loop, a whole process: the reference
// corvendel-run on examples/busy-beaver-5.tm is timed against.
#include "bench/BusyBeaver.h"

#include <cstdio>

int main()
{
    std::int64_t ones = 0;
    const std::int64_t steps = corvendel::bench::RunBareChampion(ones);
    std::printf("steps: %lld\nones: %lld\n", static_cast<long long>(steps), static_cast<long long>(ones));
    return steps == corvendel::bench::kChampionSteps && ones == corvendel::bench::kChampionOnes ? 0 : 1;
}
