#pragma once

#include "Band.h"
#include "History.h"
#include "MachineHost.h"
#include "RuleIndex.h"
#include "RuleTable.h"
#include "RunPace.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace corvendel {

inline constexpr std::int32_t kHalted = -1;

// The no-match warning, filled with State, CurrentInput and HeadPos.
inline constexpr const char* kNoMatchFormat =
    "Failed to find matching state for state=[%d], input=[%s], grid_pos=[%d]!\n"
    "Check the states list or edit the band contents before continuing";

// The warning after a run that the History's memory budget ended: the
// steps that run took and the memory the History holds.
std::string MemoryStopText(std::uint64_t steps, std::size_t historyBytes);

// One document's machine: the Band, the Rule table, the History and the
// document fields, with the step engine and the execution controls. It knows
// nothing of windows: it reaches its view through a MachineHost.
class Machine {
public:
    Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Document fields, with their initial values.
    RuleId CurrentRule = kNoRule;
    std::string CurrentInput;
    std::int32_t HeadPos = 0;
    std::int32_t State = 0;
    HistoryStack History;
    // 1 while a run is to go on, 0 once a stop has been asked.
    int RunFlag = 0;
    // How the next steps of a run are taken; read between two steps, so a
    // change during a run takes effect at the next step.
    RunPace Pace;

    void SetHost(MachineHost* host) { host_ = host; }

    // Access operations.
    Band& GetBand() { return band_; }
    const Band& GetBand() const { return band_; }
    RuleTable& Rules() { return rules_; }
    const RuleTable& Rules() const { return rules_; }
    std::string_view ReadCell(int track, std::int32_t column) const { return band_[track].Cell(column); }
    void WriteCell(int track, std::int32_t column, std::string_view text) { band_[track].SetCell(column, text); }
    std::int32_t Width() const { return band_.Width(); }
    void Widen(std::int32_t n);
    // Puts the view's cursors on the column; outside the Band it raises
    // "Grid index out of range" and nothing moves.
    void ShowHead(std::int32_t column);

    // One step of the machine; a halted machine takes none (its callers
    // beep or stop first). Raises an Error, changing nothing but
    // CurrentInput, when the step cannot be carried out; the same holds
    // for std::bad_alloc when memory runs out.
    void Step();
    // Steps up to `limit` times while the machine is not halted, stopping
    // after a step that found no Rule. Returns the steps attempted. Errors
    // are raised as Step raises them.
    std::int64_t StepMany(std::int64_t limit);

    // The Rule that the step on top of the History applied, found again as
    // a step finds its Rule: the first in table order whose State and Input
    // match the State and symbols that step read. kNoRule for an empty
    // History, or when the Rules were changed so that none matches.
    RuleId FiredRule() const;

    // The run controls.
    void StepForward();
    void StepBack();
    void Reset();
    // Steps while the machine is not halted and the run flag is 1, letting
    // the host handle its events between steps, at the speed of Pace and
    // stopping after a step into one of its stop states. A step's error ends
    // the run and is raised after the idle look is back. A step that finds
    // the History out of memory (std::bad_alloc, HistoryFull among them)
    // ends it as Stop would, and the host then warns with MemoryStopText.
    void Run();
    void RequestStop() { RunFlag = 0; }
    // Steps back along the History, or forward, until it holds `target`
    // steps. It counts as a run: the running look is on, Running() is true
    // and RequestStop ends it. Forward steps end early as a run's do: at a
    // halt, after a step that found no Rule, at a stop state, on an error
    // (raised), when the History is out of memory (the warning follows).
    // `progress` is told every few milliseconds how many of the steps are
    // done; it returns false to give up where the machine stands.
    using StepProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;
    void GoToStep(std::uint64_t target, const StepProgress& progress = {});
    bool Running() const { return runDepth_ > 0; }

private:
    struct Registers {
        std::int32_t head;
        std::int32_t state;
        std::uint32_t symbols = 0; // the triple read last, packed
        std::int32_t width = 0;
        char* cells[kTrackCount] = {};
        // The Tracks' bytes and width, again after the Band grew.
        void Load(Band& band);
    };
    using Clock = std::chrono::steady_clock;
    // While it lives the machine runs: the run depth and the running look.
    struct RunScope {
        Machine& m;
        explicit RunScope(Machine& machine) : m(machine)
        {
            ++m.runDepth_;
            m.host_->EnterRunningLook();
        }
        ~RunScope()
        {
            --m.runDepth_;
            m.host_->LeaveRunningLook();
        }
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;
    };

    bool FastStep(Registers& r, RuleIndex& index);
    // StepMany, ending early after a step for whose new State stopAfter is
    // true; `stopped` tells that it did.
    template <class StopAfter> std::int64_t Stepping(std::int64_t limit, StopAfter stopAfter, bool& stopped);
    // Up to `limit` steps of a run, ending early at a stop state: then the
    // run is asked to stop and `stoppedAt` names the State.
    void RunStretch(std::int64_t limit, std::optional<std::int32_t>& stoppedAt);
    // One step of a paced run and the pause after it. `stepAt` is when the
    // step was due; the pause lasts until the next one is.
    void PacedStep(Clock::time_point& stepAt, std::optional<std::int32_t>& stoppedAt);
    bool StepGeneral();
    // The Band's growth for a step whose entry was just pushed; on failure
    // the entry goes again.
    void WidenForStep();
    void CheckApplicable(const Rule& rule) const;
    void NoMatch();
    RuleIndex& Index();

    Band band_;
    RuleTable rules_;
    RuleIndex index_;
    MachineHost* host_ = nullptr;
    int runDepth_ = 0;
};

} // namespace corvendel
