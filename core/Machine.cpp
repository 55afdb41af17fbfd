#include "core/Machine.h"

#include "core/Error.h"
#include "core/IntegerText.h"
#include "core/MachineStatus.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <type_traits>

namespace corvendel {

namespace {

// The host of a machine that nobody shows: every request is a no-op.
class NoHost final : public MachineHost {
public:
    void ShowHead(std::int32_t) override {}
    void ShowWarning(const std::string&) override {}
};
NoHost noHost;

// Wildcard substitution of an Input: each "#" among the first three
// characters takes the triple's character at that place, when it has one.
std::string Substituted(const std::string& text, const std::string& triple)
{
    std::string copy = text;
    for (std::size_t k = 0; k < 3 && k < copy.size(); ++k)
        if (copy[k] == '#' && k < triple.size())
            copy[k] = triple[k];
    return copy;
}

} // namespace

Machine::Machine() : host_(&noHost) {}

void Machine::Widen(std::int32_t n)
{
    band_.Widen(n);
    host_->BandWidened();
}

void Machine::ShowHead(std::int32_t column)
{
    if (column < 0 || column >= Width())
        throw Error(kGridIndexOutOfRange);
    host_->ShowHead(column);
}

RuleIndex& Machine::Index()
{
    if (!index_.Built() || index_.Version() != rules_.Version())
        index_.Rebuild(rules_);
    return index_;
}

void Machine::Step()
{
    StepMany(1);
}

inline __attribute__((always_inline)) void Machine::Registers::Load(Band& band, std::int32_t column)
{
    // Only the columns that memory is held for are handed to the fast
    // steps: a step past them finds more first.
    width = band.Width();
    for (int k = 0; k < kTrackCount; ++k) {
        cells[k] = band[k].SingleBytes(column + 1);
        width = std::min(width, band[k].Materialized());
    }
}

// The common step, over one-byte cells and a Rule that applies without
// error, on head and state kept in locals: byte stores into the Band then
// cannot force them back to memory. False when the step needs the full scan.
template <bool KeepMove>
inline __attribute__((always_inline)) bool Machine::FastStep(Registers& r, RuleIndex& index)
{
    const std::int32_t head = r.head;
    const char symbols[3] = {r.cells[Track1][head], r.cells[Track2][head], r.cells[DataTrack][head]};
    const std::uint32_t packed = std::uint32_t{static_cast<unsigned char>(symbols[0])}
        | std::uint32_t{static_cast<unsigned char>(symbols[1])} << 8
        | std::uint32_t{static_cast<unsigned char>(symbols[2])} << 16;
    const RuleIndex::Action& a = index.Match(r.state, packed);
    if ((a.flags & RuleIndex::kFullScan) || (a.move < 0 && head == 0))
        return false;
    r.symbols = packed;
    // The History and the Band grow before anything is written, so that a
    // step that runs out of memory changes nothing.
    History.PushPacked(r.state, symbols, a.move);
    if (head + a.move >= r.width) [[unlikely]] {
        GrowForStep(head + a.move);
        r.Load(band_, MaterializedTo(head + a.move));
    }
    for (int k = 0; k < kTrackCount; ++k)
        if (a.writes & (1u << k))
            r.cells[k][head] = a.outChar[k];
    r.state = (a.flags & RuleIndex::kHalts) ? kHalted : a.newState;
    r.head = head + a.move;
    if constexpr (KeepMove) {
        r.move = a.move;
        r.after = (packed & RuleIndex::kKeptBytes[a.writes]) | a.outPacked;
    }
    return true;
}

namespace {

// Fast steps one after the other while each is of the common kind: a state
// below the side stack's, a Rule the index settles, a head that stays off
// the first and the last of the columns held, room for the History's word.
// Every value the steps touch is a local or behind a pointer that nothing
// else reaches, so the byte stores into the tracks force nothing back to
// memory. Returns the steps taken.
// With Watching, each step is shown to the loop watch's hot values too, and
// a step that needs the watch's Look ends the burst with `look` set.
template <bool Watching, class StopAfter>
__attribute__((noinline)) std::size_t BurstSteps(char* __restrict t1, char* __restrict t2, char* __restrict t3, std::uint32_t* __restrict words,
                       std::size_t count, RuleIndex& index, std::int32_t& headOut, std::int32_t& stateOut,
                       std::int32_t width, std::uint32_t& symbolsOut, std::int32_t& moveOut, StopAfter& stopAfter,
                       bool& stopped, LoopWatch::Hot* hotOut, const std::uint8_t* looks, bool& look)
{
    std::int32_t head = headOut;
    std::int32_t state = stateOut;
    // The head's neighbours on both sides are read at every step: a head
    // at either end of the columns held takes the one-step way.
    if (head < 1 || head + 1 >= width)
        return 0;
    // From here on 1 <= head <= width - 2, and so width - 2 >= 1.
    const auto inner = static_cast<std::uint32_t>(width - 2);
    LoopWatch::Hot hot{};
    if constexpr (Watching)
        hot = *hotOut;
    const auto triple = [=](std::int32_t column) __attribute__((always_inline)) {
        return std::uint32_t{static_cast<unsigned char>(t1[column])}
            | std::uint32_t{static_cast<unsigned char>(t2[column])} << 8
            | std::uint32_t{static_cast<unsigned char>(t3[column])} << 16;
    };
    // The words go from `words` to `end`: one register fewer than a count.
    std::uint32_t* word = words;
    std::uint32_t* const end = words + count;
    std::uint32_t read = triple(head);
    // A halted machine's state, -1, is no state below the side stack's either.
    while (word != end && static_cast<std::uint32_t>(state) < HistoryStack::kStateAside) {
        // The triples left and right of the head are read before the Rule
        // is known, so that the next step's triple does not wait for a load
        // once the move is.
        std::uint32_t left = triple(head - 1);
        std::uint32_t right = triple(head + 1);
        // Kept whole in registers: left to itself the compiler keeps their
        // six bytes on the stack and puts one triple together after the move.
        asm("" : "+r"(left), "+r"(right));
        const RuleIndex::Action& a = index.Match(state, read);
        // A step to either end of the columns held goes the one-step way,
        // which grows the Band, or finds the column left of 0 out of range.
        if ((a.flags & RuleIndex::kFullScan) || static_cast<std::uint32_t>(head + a.move - 1) >= inner)
            break;
        *word++ = HistoryStack::WordOf(state, read, a.move);
        t1[head] = a.outChar[0];
        t2[head] = a.outChar[1];
        t3[head] = a.outChar[2];
        const std::uint32_t written = a.outPacked;
        state = (a.flags & RuleIndex::kHalts) ? kHalted : a.newState;
        const std::uint32_t before = read;
        head += a.move;
        read = a.move < 0 ? left : a.move > 0 ? right : written;
        if constexpr (Watching) {
            LoopWatch::Moved(hot, a.move, before, written);
            if (looks[head]) [[unlikely]] {
                look = true;
                break;
            }
        }
        if (stopAfter(state)) {
            stopped = true;
            break;
        }
    }
    headOut = head;
    stateOut = state;
    if constexpr (Watching)
        *hotOut = hot;
    // The last step's triple and move stand in its word.
    const auto n = static_cast<std::size_t>(word - words);
    if (n > 0) {
        symbolsOut = HistoryStack::SymbolsOf(word[-1]);
        moveOut = HistoryStack::MoveOf(word[-1]);
    }
    return n;
}

} // namespace

template <bool Watching, class StopAfter>
std::int64_t Machine::Burst(Registers& r, RuleIndex& index, std::int64_t most, StopAfter& stopAfter, bool& stopped,
                            LoopWatch::Hot* hot, bool& look)
{
    std::size_t room = 0;
    std::uint32_t* words = History.WordRoom(room);
    const std::size_t n = BurstSteps<Watching>(r.cells[Track1], r.cells[Track2], r.cells[DataTrack], words,
                                               std::min(room, static_cast<std::size_t>(most)), index, r.head, r.state,
                                               r.width, r.symbols, r.move, stopAfter, stopped, hot,
                                               Watching ? loops_->Looks(r.width) : nullptr, look);
    History.WroteWords(n);
    return static_cast<std::int64_t>(n);
}

void Machine::WidenForStep()
{
    try {
        Widen(kGrowth);
    } catch (...) {
        History.Pop();
        throw;
    }
}

void Machine::GrowForStep(std::int32_t column)
{
    const bool widen = column >= Width();
    try {
        band_.Reserve(MaterializedTo(widen ? Width() + kGrowth - 1 : column) + 1);
    } catch (...) {
        History.Pop();
        throw;
    }
    if (widen)
        WidenForStep();
}

std::int64_t Machine::StepMany(std::int64_t limit)
{
    bool stopped = false;
    return Stepping(limit, [](std::int32_t) { return false; }, stopped);
}

// The watch of a machine that watches no loops: its stepping is the plain
// loop, at no cost.
struct Machine::NoSteps {
    static constexpr bool kWatching = false;
    LoopWatch::Hot* Hot() { return nullptr; }
    void Resume(const Registers&, std::int64_t) {}
    std::int64_t Until(std::int64_t, std::int64_t limit) const { return limit; }
    bool Stepped(const Registers&, std::int64_t) { return false; }
    bool AtMark(const Registers&, std::int64_t) { return false; }
    bool Look(const Registers&, std::int64_t) { return false; }
    void Paused(const Registers&, std::int64_t) {}
    void Interrupted() {}
};

// Shows the fast steps to the machine's LoopWatch, starting it afresh when
// something other than its steps changed the machine. What each step
// changes stays in `hot`, a local of the run; the steps are numbered from
// `base`, the number of the configuration before the stretch's first step.
struct Machine::LoopSteps {
    static constexpr bool kWatching = true;
    Machine& m;
    LoopWatch::Hot hot{};
    std::uint64_t base = 0;
    LoopWatch::Hot* Hot() { return &hot; }

    inline __attribute__((always_inline)) void Resume(const Registers& r, std::int64_t taken)
    {
        if (m.loopFresh_ || m.loopRules_ != m.rules_.Version() || m.loopHead_ != r.head || m.loopState_ != r.state) {
            m.loopHot_ = m.loops_->Start(m.band_, r.head, r.state, m.History.Size());
            m.loop_.reset();
            m.loopRules_ = m.rules_.Version();
            m.loopFresh_ = false;
        }
        hot = m.loopHot_;
        base = hot.step - static_cast<std::uint64_t>(taken);
    }
    // The stretch of fast steps ends at the step of the next mark.
    inline __attribute__((always_inline)) std::int64_t Until(std::int64_t taken, std::int64_t limit) const
    {
        const std::uint64_t toMark = hot.nextMark - (base + static_cast<std::uint64_t>(taken));
        return toMark < static_cast<std::uint64_t>(limit - taken) ? taken + static_cast<std::int64_t>(toMark) : limit;
    }
    // True when the step needs a Look.
    inline __attribute__((always_inline)) bool Stepped(const Registers& r, std::int64_t)
    {
        return LoopWatch::Stepped(hot, r.move, r.symbols, r.after, r.head);
    }
    // The step that ended a stretch at the next mark.
    bool AtMark(const Registers& r, std::int64_t taken) { return Look(r, taken); }
    bool Look(const Registers& r, std::int64_t taken)
    {
        hot.step = base + static_cast<std::uint64_t>(taken);
        bool proven = false;
        hot = m.loops_->Look(hot, r.head, r.state, proven);
        if (!proven)
            return false;
        Loop loop = m.loops_->Proven();
        loop.First = m.loops_->FirstOf(m.History, hot.step);
        m.loop_ = loop;
        ++m.loopProofs_;
        return true;
    }
    inline __attribute__((always_inline)) void Paused(const Registers& r, std::int64_t taken)
    {
        hot.step = base + static_cast<std::uint64_t>(taken);
        m.loopHot_ = hot;
        m.loopHead_ = r.head;
        m.loopState_ = r.state;
    }
    void Interrupted() { m.loopFresh_ = true; }
};

template <class StopAfter>
std::int64_t Machine::Stepping(std::int64_t limit, StopAfter stopAfter, bool& stopped)
{
    if (loops_ && !FoundLoop())
        return Stepping(limit, stopAfter, stopped, LoopSteps{*this});
    return Stepping(limit, stopAfter, stopped, NoSteps{});
}

// Each kind of watch gets a function of its own: together in one, the
// watched loop would cost the plain one its registers.
template <class StopAfter, class Watch>
__attribute__((noinline)) std::int64_t Machine::Stepping(std::int64_t limit, StopAfter stopAfter, bool& stopped,
                                                         Watch watch)
{
    if (limit <= 0 || State == kHalted)
        return 0;
    host_->Changing();
    Registers r{HeadPos, State};
    bool fastSteps = false;
    // Puts the locals back into the document fields and shows the head of
    // the last fast step: before the full scan, and at the end.
    const auto settle = [&]() __attribute__((always_inline)) {
        HeadPos = r.head;
        State = r.state;
        if (!fastSteps)
            return;
        fastSteps = false;
        if (CurrentInput.size() != 3)
            CurrentInput.resize(3);
        for (std::size_t k = 0; k < 3; ++k)
            CurrentInput[k] = static_cast<char>(r.symbols >> (8 * k));
        host_->ShowHead(HeadPos);
    };

    std::int64_t taken = 0;
    bool proven = false;
    while (taken < limit && r.state != kHalted) {
        // Fast steps neither change the Rules nor put a cell of another
        // length into the Band, so both are looked at once per stretch.
        RuleIndex& index = Index();
        if (band_.AllSingleBytes()) {
            r.Load(band_, MaterializedTo(r.head));
            try {
                watch.Resume(r, taken);
                // Stretches that end at the watch's marks (a watch of
                // nothing has none), each in bursts; a step at a burst's
                // edge, and a single Step, go the one-step way, which costs
                // no call.
                for (;;) {
                    const std::int64_t until = watch.Until(taken, limit);
                    while (taken < until) {
                        bool look = false;
                        const std::int64_t burst = until - taken > 1
                            ? Burst<Watch::kWatching>(r, index, until - taken, stopAfter, stopped, watch.Hot(), look)
                            : 0;
                        taken += burst;
                        fastSteps = fastSteps || burst > 0;
                        if (!look) {
                            if (stopped || taken == until || r.state == kHalted
                                || !FastStep<Watch::kWatching>(r, index))
                                break;
                            ++taken;
                            fastSteps = true;
                            look = watch.Stepped(r, taken);
                        }
                        if (look && watch.Look(r, taken)) {
                            proven = true;
                            break;
                        }
                        if (stopAfter(r.state)) {
                            stopped = true;
                            break;
                        }
                        if (r.state == kHalted)
                            break;
                    }
                    if (proven || stopped || taken != until || until == limit || r.state == kHalted)
                        break;
                    if (watch.AtMark(r, taken)) {
                        proven = true;
                        break;
                    }
                }
                watch.Paused(r, taken);
            } catch (...) {
                // A step that ran out of memory: the steps before it stand,
                // and it read its triple, as a failing step does.
                watch.Interrupted();
                fastSteps = true;
                settle();
                throw;
            }
            if (proven || stopped || taken == limit || r.state == kHalted)
                break;
        }
        ++taken;
        settle();
        watch.Interrupted();
        if (!StepGeneral()) {
            if (taken > 1)
                host_->StateChanged();
            return taken;
        }
        r.head = HeadPos;
        r.state = State;
        if (stopAfter(r.state)) {
            stopped = true;
            break;
        }
    }
    settle();
    host_->StateChanged();
    return taken;
}

void Machine::WatchLoops(bool on)
{
    if (on == WatchingLoops())
        return;
    loops_ = on ? std::make_unique<LoopWatch>() : nullptr;
    loop_.reset();
    loopFresh_ = true;
}

std::optional<Loop> Machine::FoundLoop() const
{
    if (!loop_ || loopRules_ != rules_.Version())
        return std::nullopt;
    return loop_;
}

RuleId Machine::FiredRule() const
{
    if (History.Empty())
        return kNoRule;
    const HistoryEntry top = History.Top();
    return RuleFor(top.StateBefore, top.Symbols);
}

RuleId Machine::RuleFor(std::int32_t state, std::string_view symbols) const
{
    const std::string triple(symbols);
    for (std::size_t i = 0; i < rules_.Count(); ++i) {
        const Rule& rule = rules_.At(i);
        // A step's scan fails at a Rule without fields or with a State that
        // is no number: no Rule after it can have applied.
        const auto ruleState = rule.Fields.empty() ? std::nullopt : TextToInteger(rule.State);
        if (!ruleState)
            return kNoRule;
        if (*ruleState == state && Substituted(rule.Fields[InputField], triple) == triple)
            return rule.Id;
    }
    return kNoRule;
}

// The full step: the Rule texts scanned in table order, over cells of any
// length. It decides every case the fast step leaves: no Rule, an error.
bool Machine::StepGeneral()
{
    CurrentInput = band_.Triple(HeadPos);
    for (std::size_t i = 0; i < rules_.Count(); ++i) {
        const Rule& rule = rules_.At(i);
        const std::string input = Substituted(rule.Field(InputField), CurrentInput);
        if (StrToInt(rule.State) != State || input != CurrentInput)
            continue;
        CheckApplicable(rule); // returns when the Rule can be applied
        const std::int32_t move = MoveOf(rule.Fields[MovementField]);
        const std::int32_t newState = *TextToInteger(rule.Fields[NewStateField]);
        const std::string& output = rule.Fields[OutputField];
        History.Push(State, CurrentInput, move);
        // Memory for the cell written and the column moved to.
        GrowForStep(std::max(HeadPos, HeadPos + move));
        for (std::size_t k = 0; k < kTrackCount && k < output.size(); ++k) {
            char c = output[k];
            if (c == '#') {
                // A "#" with no symbol read at its place leaves the cell alone.
                if (k >= CurrentInput.size())
                    continue;
                c = CurrentInput[k];
            }
            band_[static_cast<int>(k)].SetCell(HeadPos, std::string_view(&c, 1));
        }
        State = Halts(rule.Fields[MovementField]) ? kHalted : newState;
        HeadPos += move;
        host_->ShowHead(HeadPos);
        return true;
    }
    NoMatch();
    return false;
}

// Checks, in the order in which a step reads them, everything that can make
// applying the Rule fail, and raises the first failure. Nothing has been
// written yet when it raises.
void Machine::CheckApplicable(const Rule& rule) const
{
    rule.Field(OutputField);
    StrToInt(rule.Field(NewStateField));
    const std::int32_t move = MoveOf(rule.Field(MovementField));
    if (HeadPos + move < 0)
        throw Error(kGridIndexOutOfRange);
}

void Machine::NoMatch()
{
    host_->ShowWarning(FormatWarning(kNoMatchFormat, State, CurrentInput.c_str(), HeadPos));
    RunFlag = 0;
}

void Machine::StepForward()
{
    if (State == kHalted) {
        host_->Beep();
        return;
    }
    Step();
}

void Machine::StepBack()
{
    if (History.Empty()) {
        host_->Beep();
        return;
    }
    host_->Changing();
    const HistoryEntry entry = History.Top();
    // Only a Move that a file brought in can lead outside the Band.
    const std::int64_t column = std::int64_t{HeadPos} - entry.Move;
    if (column < 0 || column >= Width())
        throw Error(kGridIndexOutOfRange);
    HeadPos = static_cast<std::int32_t>(column);
    for (std::size_t k = 0; k < kTrackCount && k < entry.Symbols.size(); ++k)
        band_[static_cast<int>(k)].SetCell(HeadPos, std::string_view(&entry.Symbols[k], 1));
    host_->ShowHead(HeadPos);
    State = entry.StateBefore;
    History.Pop();
    // The configuration is the one before that step: a loop that began
    // before it still stands.
    loopFresh_ = true;
    if (loop_ && History.Size() < loop_->First)
        loop_.reset();
    host_->StateChanged();
}

void Machine::Reset()
{
    host_->Changing();
    State = 0;
    HeadPos = 0;
    host_->ShowHead(0);
    History.Clear();
    BandEdited();
    // The next run gets the memory back: the blank columns past the
    // written ones and the History's blocks go to the system.
    band_.GiveBackBlanks();
    historymemory::ReturnFreed();
    host_->StateChanged();
}

void Machine::AdaptStretch(std::uint32_t& steps, Clock::duration sinceRead)
{
    if (sinceRead < std::chrono::microseconds(100) && steps < (1u << 20))
        steps *= 2;
    else if (sinceRead > std::chrono::microseconds(500) && steps > 1)
        steps /= 2;
}

void Machine::Run()
{
    constexpr auto kSlice = std::chrono::milliseconds(2);

    std::optional<std::int32_t> stoppedAt;
    std::optional<Loop> loopAt;
    std::uint64_t steps = 0;
    std::optional<MemoryStop> outOfMemory;
    {
        RunScope scope(*this);
        RunFlag = 1;
        // The clock is read every `interval` steps; the interval adapts so
        // that a read falls every few hundred microseconds whatever a step
        // costs.
        std::uint32_t interval = 16;
        auto sliceStart = Clock::now();
        auto lastRead = sliceStart;
        Clock::time_point stepAt{};
        while (State != kHalted && RunFlag == 1) {
            // A History that has used its memory ends the run as Stop would;
            // the warning follows once the idle look is back.
            const std::size_t before = History.Size();
            const std::uint64_t proofs = loopProofs_;
            try {
                if (Pace.Paced())
                    PacedStep(stepAt, stoppedAt);
                else
                    RunStretch(interval, stoppedAt);
            } catch (const std::bad_alloc& e) {
                outOfMemory = MemoryStopOf(e);
            }
            steps += History.Size() - before;
            if (outOfMemory)
                break;
            if (StopOnLoops && loopProofs_ != proofs && FoundLoop()) {
                RequestStop();
                loopAt = FoundLoop();
            }
            if (Pace.Paced()) {
                sliceStart = lastRead = Clock::now();
                continue;
            }
            const auto now = Clock::now();
            AdaptStretch(interval, now - lastRead);
            lastRead = now;
            if (now - sliceStart >= kSlice) {
                host_->ProcessMessages();
                sliceStart = lastRead = Clock::now();
            }
        }
        // As after every step: an event that came during the last step, a
        // Stop click say, is still handled while the running look is on.
        host_->ProcessMessages();
    }
    if (outOfMemory)
        WarnOutOfMemory(*outOfMemory, steps);
    else if (stoppedAt)
        host_->StopStateReached(*stoppedAt);
    else if (loopAt)
        host_->LoopStopped(*loopAt);
}

void Machine::RunStretch(std::int64_t limit, std::optional<std::int32_t>& stoppedAt)
{
    if (Pace.Stops.Empty()) {
        StepMany(limit);
        return;
    }
    // A halt ends a run in its own way, whatever the stop states.
    const StopStates& stops = Pace.Stops;
    bool stopped = false;
    Stepping(limit, [&stops](std::int32_t state) { return state != kHalted && stops.Contains(state); }, stopped);
    if (stopped) {
        RequestStop();
        stoppedAt = State;
    }
}

void Machine::PacedStep(Clock::time_point& stepAt, std::optional<std::int32_t>& stoppedAt)
{
    // A step a little late (a repaint took its time) is made up by a
    // shorter pause after it, so the pace holds on average; the first step
    // of a paced stretch, or one held up for longer (a nested run, a modal
    // box), is due now, and the steps missed are not made up.
    constexpr auto kMakeUp = std::chrono::milliseconds(50);
    const auto now = host_->Now();
    if (stepAt == Clock::time_point{} || now - stepAt > std::max<Clock::duration>(Pace.Interval(), kMakeUp))
        stepAt = now;
    RunStretch(1, stoppedAt);
    // The view shows this step before the pause.
    host_->ProcessMessages();
    // Events are handled as they come while the pause lasts; a stop, a halt
    // or a change of speed ends it early.
    while (RunFlag == 1 && State != kHalted && Pace.Paced()) {
        const auto left = stepAt + Pace.Interval() - host_->Now();
        if (left <= Clock::duration::zero())
            break;
        host_->Wait(left);
    }
    if (Pace.Paced())
        stepAt += Pace.Interval();
}

void Machine::WarnOutOfMemory(MemoryStop why, std::uint64_t steps)
{
    // The reserve that the budget keeps is there for this box; should even
    // that fail, the beep says the run has stopped.
    try {
        host_->ShowWarning(MemoryStopText(host_->DocumentName(), why, steps, MemoryHeld()));
    } catch (const std::bad_alloc&) {
        host_->Beep();
    }
}

MemoryStop MemoryStopOf(const std::bad_alloc& error)
{
    return dynamic_cast<const HistoryTooLong*>(&error) ? MemoryStop::Entries : MemoryStop::Budget;
}

std::string MemoryStopSentence(std::string_view document, MemoryStop why, std::uint64_t steps, std::size_t bytes)
{
    std::string text = "The run ";
    if (!document.empty())
        text += "of \"" + std::string(document) + "\" ";
    text += "stopped after " + GroupedDigits(static_cast<std::int64_t>(steps)) + (steps == 1 ? " step: " : " steps: ");
    if (why == MemoryStop::Entries)
        return text + "the History holds " + GroupedDigits(static_cast<std::int64_t>(kMaxHistoryEntries))
            + " entries, the most a Machine file can hold";
    return text + "the History and the band hold " + ByteSize(bytes) + ", the most memory this run may use";
}

std::string MemoryStopText(std::string_view document, MemoryStop why, std::uint64_t steps, std::size_t bytes)
{
    return MemoryStopSentence(document, why, steps, bytes) + ".\nSave, step back or Reset to go on.";
}

} // namespace corvendel
