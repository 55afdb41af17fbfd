#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace corvendel {

struct Loop;

// What a machine asks of the program that shows it. The document window
// implements it; a headless host leaves most of it empty.
class MachineHost {
public:
    virtual ~MachineHost() = default;

    // The cursors of the three band rows go to the column, Track 1 first.
    virtual void ShowHead(std::int32_t column) = 0;
    // State, HeadPos, the History or the Band are about to change by a step,
    // a step back or a Reset: comes before the change, also when a step
    // then fails.
    virtual void Changing() {}
    // The Band grew by some columns at its right end.
    virtual void BandWidened() {}
    // State, HeadPos or the History changed: after a step or a stretch of a
    // run's steps, a step back, a Reset, once the fields hold their new values.
    virtual void StateChanged() {}
    // The document's name as its warnings call it ("adder.tm"); empty
    // where no name tells documents apart.
    virtual std::string DocumentName() const { return {}; }
    // A modal warning; the text is already formatted and cut.
    virtual void ShowWarning(const std::string& text) = 0;
    // The system's default beep for a refused command.
    virtual void Beep() {}
    // Lets every pending event of the application be handled.
    virtual void ProcessMessages() {}
    // The run controls take their running look, and back.
    virtual void EnterRunningLook() {}
    virtual void LeaveRunningLook() {}
    // Lets events be handled for at most this long: returns once some were
    // handled or the time is up. A run at a set speed pauses here between
    // two steps; with nothing to handle, the time just passes.
    virtual void Wait(std::chrono::nanoseconds most) { std::this_thread::sleep_for(most); }
    // The clock a run at a set speed keeps its pace by.
    virtual std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }
    // A run ended because a step made State one of the stop states; comes
    // after the run controls are back in their idle look.
    virtual void StopStateReached(std::int32_t /*state*/) {}
    // A run with StopOnLoops ended at the step that proved the loop; comes
    // after the run controls are back in their idle look.
    virtual void LoopStopped(const Loop& /*loop*/) {}
};

} // namespace corvendel
