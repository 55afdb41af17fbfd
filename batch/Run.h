#pragma once

#include "batch/HeadlessHost.h"
#include "core/Machine.h"
#include "core/Outcome.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace corvendel::batch {

struct RunResult {
    Outcome outcome = Outcome::Halted;
    // Steps that found a Rule and were carried out.
    std::uint64_t steps = 0;
    // For NoMatch, Error and Memory: the text as its box shows it.
    std::string message;
    // The watch ended the run before its end; the outcome is then Limit.
    bool stopped = false;
    // For Loop: the loop, its First step counted from the run's start.
    Loop loop;
    // For Halted: the State, as written, of the Rule whose step halted the
    // machine; nothing when the Rules no longer tell.
    std::optional<std::string> haltedIn;
};

// Whether a run keeps its steps in the History. A run whose History nobody
// reads (a test case) drops it after every stretch of steps, so that its
// memory is the Band's whatever its length, and its verdict does not depend
// on what other runs hold at the same time.
enum class HistoryUse { Keep, Drop };

// Looks at a run between its stretches of steps, with the steps so far;
// false ends the run there.
using RunWatch = std::function<bool(std::uint64_t steps)>;

// Runs the machine as the Run button does, without events between the
// steps: while it is not halted, Step, in batches as the window's run does.
// The run ends on a halt, on a step that finds no Rule, on a step's error,
// on a step that finds the History out of memory (its budget spent, or an
// allocation failed), after maxSteps steps, or when the watch says so; and,
// with the machine watching loops, at the step that proves a loop. host
// is the machine's host, which holds the warning of a step that found no
// Rule. With `fired`, the Rules that the run's steps applied are added to
// it (before a dropped History goes).
// The State, as written, of the Rule that the newest step applied (the one
// that halted a halted machine); nothing when no Rule matches that step.
std::optional<std::string> HaltingState(const Machine& machine);

RunResult RunMachine(Machine& machine, const HeadlessHost& host, std::optional<std::uint64_t> maxSteps,
                     const RunWatch& watch = {}, HistoryUse history = HistoryUse::Keep,
                     std::set<RuleId>* fired = nullptr);

} // namespace corvendel::batch
