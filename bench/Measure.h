#pragma once

// What the file benchmarks measure with: wall-clock time, the peak resident
// memory, and a fresh process of the benchmark itself, whose memory starts
// from nothing that an earlier step left behind.

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace corvendel::bench {

using Clock = std::chrono::steady_clock;

// The seconds the work takes.
template <class Work> double Timed(Work work)
{
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The highest resident memory of this process so far, in kB; -1 where the
// system does not tell.
inline long PeakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Runs this program again, named `program`, with the arguments, and waits
// for it; true when it exits with 0.
inline bool RunAgain(const char* program, std::initializer_list<const char*> arguments)
{
    std::vector<char*> line{const_cast<char*>(program)};
    for (const char* argument : arguments)
        line.push_back(const_cast<char*>(argument));
    line.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execv("/proc/self/exe", line.data());
        _exit(127);
    }
    int status = 1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace corvendel::bench
