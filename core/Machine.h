#pragma once

#include "core/Band.h"
#include "core/History.h"
#include "core/LoopWatch.h"
#include "core/MachineHost.h"
#include "core/RuleIndex.h"
#include "core/RuleTable.h"
#include "core/RunPace.h"

#include <chrono>
#include <new>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace corvendel {

inline constexpr std::int32_t kHalted = -1;

// The no-match warning, filled with State, CurrentInput and HeadPos.
inline constexpr const char* kNoMatchFormat =
    "Failed to find matching state for state=[%d], input=[%s], grid_pos=[%d]!\n"
    "Check the states list or edit the band contents before continuing";

// Why a run ended for want of memory: the memory budget of the runs was
// spent, or the History holds the most entries a Machine file can hold.
enum class MemoryStop { Budget, Entries };

// The first sentence of that warning, without its full stop: "The run of
// "adder.tm" stopped after 1,234 steps: the History and the band hold
// 1.2 GB, the most memory this run may use". `document` may be empty;
// `bytes` is the machine's MemoryHeld.
std::string MemoryStopSentence(std::string_view document, MemoryStop why, std::uint64_t steps, std::size_t bytes);
// The window's warning: that sentence and what the user can do next.
std::string MemoryStopText(std::string_view document, MemoryStop why, std::uint64_t steps, std::size_t bytes);
// Which stop an exception of a step that ran out of memory means.
MemoryStop MemoryStopOf(const std::bad_alloc& error);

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

    // The memory the machine's run holds, as the memory budget counts it:
    // the History and the Band's cells.
    std::size_t MemoryHeld() const { return History.BytesHeld() + band_.BytesHeld(); }

    // Loop watching, off at first: while it is on, the steps over one-byte
    // cells are watched for a proof that the machine never halts
    // (LoopWatch.h). A stretch of steps ends after the step that proves a
    // loop, and nothing is watched while the loop found stands.
    void WatchLoops(bool on);
    bool WatchingLoops() const { return loops_ != nullptr; }
    // The loop proven, while the machine is still in it: nothing once the
    // Band or the Rules changed, the machine was Reset, or a step back went
    // before its First step. Steps are numbered as the History counts them.
    std::optional<Loop> FoundLoop() const;
    // Read between two steps: a run ends at the step that proves a loop,
    // and the host hears of it after the idle look is back.
    bool StopOnLoops = false;

    // Access operations. Changing the Band through GetBand() counts as an
    // edit of the Band, as WriteCell does.
    Band& GetBand()
    {
        BandEdited();
        return band_;
    }
    const Band& GetBand() const { return band_; }
    RuleTable& Rules() { return rules_; }
    const RuleTable& Rules() const { return rules_; }
    std::string_view ReadCell(int track, std::int32_t column) const { return band_[track].Cell(column); }
    void WriteCell(int track, std::int32_t column, std::string_view text)
    {
        BandEdited();
        band_[track].SetCell(column, text);
    }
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
    // The Rule that a step in that State on those symbols applies, found as
    // a step finds its Rule; kNoRule when none applies or the scan fails.
    RuleId RuleFor(std::int32_t state, std::string_view symbols) const;

    // The run controls.
    void StepForward();
    void StepBack();
    void Reset();
    // Steps while the machine is not halted and the run flag is 1, letting
    // the host handle its events between steps, at the speed of Pace and
    // stopping after a step into one of its stop states. A step's error ends
    // the run and is raised after the idle look is back. A step that finds
    // no memory (std::bad_alloc anywhere in it, the budget's HistoryFull
    // and HistoryTooLong among them) ends it as Stop would, and the host
    // then warns with MemoryStopText.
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
        // For a loop watch: the last step's move and the triple it left.
        std::int32_t move = 0;
        std::uint32_t after = 0;
        // The Tracks' bytes and the columns they hold, at least up to
        // `column`; again after the Band grew.
        void Load(Band& band, std::int32_t column);
    };
    using Clock = std::chrono::steady_clock;
    // The steps of a stretch between two reads of the clock, adapted to
    // what a step costs so that a read falls every few hundred
    // microseconds: doubled after a quick stretch, halved after a slow one.
    static void AdaptStretch(std::uint32_t& steps, Clock::duration sinceRead);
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

    // With KeepMove, the step's move and what it left are kept for a loop watch.
    template <bool KeepMove> bool FastStep(Registers& r, RuleIndex& index);
    // Fast steps in a burst, up to `most`: they end before the first step
    // that needs more than the common case; FastStep takes that one.
    // With Watching, the steps are shown to a loop watch's hot values, and a
    // step that needs its Look ends the burst, `look` set.
    template <bool Watching, class StopAfter>
    std::int64_t Burst(Registers& r, RuleIndex& index, std::int64_t most, StopAfter& stopAfter, bool& stopped,
                       LoopWatch::Hot* hot, bool& look);
    // StepMany, ending early after a step for whose new State stopAfter is
    // true; `stopped` tells that it did.
    template <class StopAfter> std::int64_t Stepping(std::int64_t limit, StopAfter stopAfter, bool& stopped);
    // The same, with every fast step shown to a watch (one that watches
    // nothing, or LoopSteps).
    template <class StopAfter, class Watch>
    std::int64_t Stepping(std::int64_t limit, StopAfter stopAfter, bool& stopped, Watch watch);
    struct NoSteps;
    struct LoopSteps;
    // The loop watch forgets what it saw: an edit of the Band or a Reset
    // also ends the loop found.
    void BandEdited()
    {
        loop_.reset();
        loopFresh_ = true;
    }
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
    // Memory for the Band's cells up to `column`, widening the Band when
    // the column lies past it, for a fast step whose entry was just pushed.
    __attribute__((noinline)) void GrowForStep(std::int32_t column);
    // The last column the fast steps need the Tracks' bytes of, when they
    // need `column`: all of them while loops are watched, since the watch
    // reads the whole Band.
    std::int32_t MaterializedTo(std::int32_t column) const { return loops_ ? Width() - 1 : column; }
    void CheckApplicable(const Rule& rule) const;
    // The warning after a run that `steps` steps took and memory ended.
    void WarnOutOfMemory(MemoryStop why, std::uint64_t steps);
    void NoMatch();
    RuleIndex& Index();

    Band band_;
    RuleTable rules_;
    RuleIndex index_;
    MachineHost* host_ = nullptr;
    int runDepth_ = 0;
    // Loop watching: the watch, the loop it proved with the Rules' version
    // then, the proofs so far, and whether the watch must start again at the
    // next step because something other than its steps changed the machine
    // (a general step, a step back, an edit); a State or HeadPos set from
    // outside shows as one that its last step did not leave.
    std::unique_ptr<LoopWatch> loops_;
    LoopWatch::Hot loopHot_;
    std::optional<Loop> loop_;
    std::uint64_t loopRules_ = 0;
    std::uint64_t loopProofs_ = 0;
    bool loopFresh_ = true;
    std::int32_t loopHead_ = 0;
    std::int32_t loopState_ = 0;
};

} // namespace corvendel
