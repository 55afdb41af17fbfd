// The whole-process cost of running a machine file in the program's window
// against corvendel-run on the same file. Each round starts two fresh
// processes: this program as the window driver (the frame, opened through
// File > Open, run by a click on Run, ended once the run is over) and the
// runner. Their processor time, minor page faults and peak memory come from
// the kernel's accounting of each child. The window watches every run for
// loops, which the runner does only with --loops, so the runner is measured
// both ways: plain, and with the same watch as the window's. Other pairs of
// binaries, built from other revisions, can be measured in the same rounds
// (--also).
//
//   window_process_bench FILE [--rounds N] [--also LABEL DRIVER RUNNER]...
//   window_process_bench --drive FILE      (the window driver, offscreen)
#include "bench/FrameDriver.h"

#include "platform/BitBtn.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Opens the file in a fresh frame, runs it to its end, and exits 0 when
// the run halted.
int Drive(int argc, char** argv, const char* path)
{
    return corvendel::bench::DriveOpened(argc, argv, path, [](TChild& child, corvendel::platform::Responder& responder) {
        if (child.Machine().Rules().Count() == 0)
            return 1;
        child.RunButton->click();
        return child.Machine().State == corvendel::kHalted && responder.Boxes.empty() ? 0 : 1;
    });
}

struct Cost {
    double cpu = 0;     // user and system seconds
    long minorFaults = 0;
    long peakKb = 0;
    bool ok = false;
};

Cost Measure(const std::vector<std::string>& command)
{
    std::vector<char*> args;
    for (const std::string& a : command)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(127);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Cost c;
    c.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    c.minorFaults = usage.ru_minflt;
    c.peakKb = usage.ru_maxrss;
    c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return c;
}

struct Subject {
    std::string label;
    std::string driver;
    std::string runner;
    std::vector<Cost> window, runner_, watching;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--drive") == 0)
        return Drive(argc, argv, argv[2]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [--rounds N] [--also LABEL DRIVER RUNNER]...\n", argv[0]);
        return 2;
    }
    // The runs work on a copy of the machine's four files.
    char folder[] = "/tmp/corvendel-window-process-XXXXXX";
    if (!mkdtemp(folder))
        return 2;
    const std::string file = std::string(folder) + "/machine.tm";
    for (const char* suffix : {"", ".1", ".2", ".data"})
        std::filesystem::copy_file(std::string(argv[1]) + suffix, file + suffix);
    int rounds = 5;
    std::vector<Subject> subjects{{"this build", "/proc/self/exe", CORVENDEL_RUN_PATH, {}, {}, {}}};
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--also") == 0 && i + 3 < argc) {
            subjects.push_back({argv[i + 1], argv[i + 2], argv[i + 3], {}, {}, {}});
            i += 3;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 2;
    self[n] = '\0';
    for (Subject& s : subjects)
        if (s.driver == "/proc/self/exe")
            s.driver = self;

    // The subjects take turns within each round, so that a change of load
    // on the shared machine falls on all of them alike.
    bool ok = true;
    for (int r = 0; r < rounds; ++r)
        for (Subject& s : subjects) {
            s.window.push_back(Measure({s.driver, "--drive", file}));
            s.runner_.push_back(Measure({s.runner, "--quiet", file}));
            s.watching.push_back(Measure({s.runner, "--quiet", "--loops", file}));
            ok = ok && s.window.back().ok && s.runner_.back().ok && s.watching.back().ok;
        }

    std::filesystem::remove_all(folder);
    std::printf("%s, %d rounds, median (min) of each\n", argv[1], rounds);
    for (const Subject& s : subjects) {
        const auto column = [](const std::vector<Cost>& costs, auto field) {
            std::vector<double> v;
            for (const Cost& c : costs)
                v.push_back(field(c));
            return std::pair{Median(v), *std::min_element(v.begin(), v.end())};
        };
        const auto cpu = [](const Cost& c) { return c.cpu; };
        const auto faults = [](const Cost& c) { return static_cast<double>(c.minorFaults); };
        const auto peak = [](const Cost& c) { return static_cast<double>(c.peakKb) / 1024; };
        const auto [wc, wcMin] = column(s.window, cpu);
        const auto [rc, rcMin] = column(s.runner_, cpu);
        const auto [lc, lcMin] = column(s.watching, cpu);
        std::printf("%-12s window %.3f s (%.3f), %.0f faults, %.0f MB | runner %.3f s (%.3f), %.0f faults, %.0f MB"
                    " | window/runner %.2fx (%.2fx) (target 1.25x)\n",
                    s.label.c_str(), wc, wcMin, column(s.window, faults).first, column(s.window, peak).first, rc,
                    rcMin, column(s.runner_, faults).first, column(s.runner_, peak).first, wc / rc, wcMin / rcMin);
        std::printf("%-12s runner --loops %.3f s (%.3f) | window/(runner --loops) %.2fx (%.2fx)"
                    " | the loop watch: runner --loops/runner %.2fx\n",
                    "", lc, lcMin, wc / lc, wcMin / lcMin, lc / rc);
    }
    return ok ? 0 : 1;
}
