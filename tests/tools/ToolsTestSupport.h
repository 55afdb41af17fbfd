#pragma once

#include "tests/tools/ProgramRun.h"

#include <string>
#include <vector>

namespace corvendel::test {

inline std::string Example(const std::string& name)
{
    return std::string(CORVENDEL_EXAMPLES) + "/" + name + ".tm";
}

// Runs corvendel-run with the arguments, its output caught in the folder.
inline ProgramResult RunTool(const std::vector<std::string>& args, const TempDir& scratch)
{
    return RunProgram(CORVENDEL_RUN, args, scratch.Path());
}

// The report as corvendel-run prints it, one item a line.
inline std::string Report(const std::string& outcome, long long steps, int state, int head, int width,
                          long long history, const std::string& track1, const std::string& track2,
                          const std::string& data, const std::string& message = {})
{
    std::string r = "outcome: " + outcome + "\nsteps: " + std::to_string(steps) + "\nstate: " + std::to_string(state)
        + "\nhead: " + std::to_string(head) + "\nwidth: " + std::to_string(width)
        + "\nhistory: " + std::to_string(history) + "\n";
    if (!message.empty())
        r += "message: " + message + "\n";
    return r + "track1: " + track1 + "\ntrack2: " + track2 + "\ndata: " + data + "\n";
}

// The report with the line that names the State of the halting Rule.
inline std::string HaltedIn(const std::string& report, const std::string& state)
{
    const std::size_t at = report.find('\n', report.find("history: ")) + 1;
    return report.substr(0, at) + "halted-in: " + state + "\n" + report.substr(at);
}

} // namespace corvendel::test
