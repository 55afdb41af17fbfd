#pragma once

#include "core/Machine.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace corvendel::test {

// Records what a machine asks of its view.
class RecordingHost : public MachineHost {
public:
    std::vector<std::int32_t> heads;
    std::vector<std::string> warnings;
    std::vector<std::string> events; // "enter", "leave", "beep", "widen", "stopped at N"
    int processed = 0;
    // How often the machine said it was about to change (a step tried, a
    // step back, a Reset): what makes a document modified.
    int changing = 0;
    // Runs inside ProcessMessages, as a handler between two steps would.
    std::function<void()> onProcess;
    // The pauses of a paced run: how many heads had been shown at each.
    std::vector<std::size_t> waits;
    // Runs inside Wait, as a handler during the pause would.
    std::function<void()> onWait;
    // When set, the clock of paced runs: it stands still but for what Wait
    // (after onWait) and the test move it by, so pauses are counted, not
    // slept.
    std::optional<std::chrono::steady_clock::time_point> clock;

    void ShowHead(std::int32_t column) override { heads.push_back(column); }
    void Changing() override { ++changing; }
    void BandWidened() override { events.push_back("widen"); }
    void ShowWarning(const std::string& text) override { warnings.push_back(text); }
    void Beep() override { events.push_back("beep"); }
    void ProcessMessages() override
    {
        ++processed;
        if (onProcess)
            onProcess();
    }
    void EnterRunningLook() override { events.push_back("enter"); }
    void LeaveRunningLook() override { events.push_back("leave"); }
    void Wait(std::chrono::nanoseconds most) override
    {
        waits.push_back(heads.size());
        if (onWait)
            onWait();
        if (clock)
            *clock += most;
        else if (!onWait)
            std::this_thread::sleep_for(most);
    }
    std::chrono::steady_clock::time_point Now() override { return clock ? *clock : MachineHost::Now(); }
    void StopStateReached(std::int32_t state) override { events.push_back("stopped at " + std::to_string(state)); }
};

// Adds a Rule of four fields as the editor makes them.
inline RuleId AddRule(Machine& m, const std::string& state, const std::string& input, const std::string& output,
                      const std::string& movement, const std::string& newState)
{
    return m.Rules().Add(state, {input, output, movement, newState});
}

// Writes a text into a Track from column 0 on, one byte a cell.
inline void Put(Machine& m, int track, const std::string& text, std::int32_t from = 0)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        m.WriteCell(track, from + static_cast<std::int32_t>(i), std::string(1, text[i]));
}

inline std::string Row(const Machine& m, int track) { return m.GetBand()[track].Joined(); }

// The History as "StateBefore/Move/Symbols", newest first.
inline std::vector<std::string> HistoryLines(const Machine& m)
{
    std::vector<std::string> lines;
    m.History.ForEachNewestFirst([&](const HistoryEntryView& e) {
        lines.push_back(std::to_string(e.StateBefore) + "/" + std::to_string(e.Move) + "/" + std::string(e.Symbols));
    });
    return lines;
}

} // namespace corvendel::test
