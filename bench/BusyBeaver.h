#pragma once

#include "core/Machine.h"

#include <cstdint>

namespace corvendel::bench {

// The 5-state busy beaver champion, mirrored so that it runs to the right:
// from a blank band it halts after 47,176,870 steps with 4,098 cells "1".
inline constexpr std::int64_t kChampionSteps = 47176870;
inline constexpr std::int64_t kChampionOnes = 4098;
inline constexpr std::int32_t kChampionStart = 50;

void AddChampionRules(Machine& m);

// The same machine as a bare table-driven loop on a byte tape: the reference
// a step of the real engine is measured against. Returns the number of steps;
// ones receives the count of 1s left on the tape.
std::int64_t RunBareChampion(std::int64_t& ones);

} // namespace corvendel::bench
