// Run all in the test cases window against corvendel-run --cases on the same
// machine and cases file. The benchmark writes a machine that halts after a
// few steps and a cases file of N cases beside it (default 200,000); each
// round starts the window driver, a fresh process of this program that opens
// the machine through File > Open, opens its cases window, clicks Run all and
// reports the seconds until the run has ended, and then the runner, timed
// from its start to its exit. Other window drivers (built from other
// revisions) take their turn in the same rounds (--also).
//
//   cases_window_bench [--cases N] [--rounds N] [--also LABEL DRIVER]...
//   cases_window_bench --drive FILE      (the window driver, offscreen)
#include "bench/FrameDriver.h"

#include "core/Machine.h"
#include "files/MachineFiles.h"
#include "files/TestCases.h"
#include "ui/cases/CaseTableModel.h"
#include "ui/cases/TCases.h"

#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Opens the file, runs all its cases in the cases window and prints the
// seconds of Run all; exits 0 when every case has its result.
int Drive(int argc, char** argv, const char* path)
{
    return corvendel::bench::DriveOpened(argc, argv, path, [](TChild& child, corvendel::platform::Responder&) {
        if (child.Document().Cases().empty())
            return 1;
        Main->MachineTestCases->trigger();
        auto* window = child.findChild<TCases*>();
        if (!window)
            return 1;
        const auto t0 = Clock::now();
        window->RunAllButton->click();
        while (window->Running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::printf("%.6f\n", Since(t0));
        return window->Model().Run() == static_cast<int>(child.Document().Cases().size()) ? 0 : 1;
    });
}

// Runs the command, its output to `output` (or nowhere); the seconds from
// start to exit, negative when it failed.
double Run(const std::vector<std::string>& command, std::string* output)
{
    std::vector<char*> args;
    for (const std::string& a : command)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    const auto t0 = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        if (!freopen("/dev/null", "w", stderr))
            _exit(127);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        if (output)
            text.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = Since(t0);
    if (output)
        *output = text;
    // The runner exits 5 when a case failed; none does here.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A machine that writes "1" over its input's first cell, moves right and
// halts on the next blank: two or three steps a case.
void WriteMachine(const std::string& path, int cases)
{
    corvendel::Machine m;
    m.Rules().Add("0", {"a##", "1##", "R", "0"});
    m.Rules().Add("0", {" ##", "###", "S", "0"});
    corvendel::files::SaveMachineFiles(path, m);
    corvendel::files::TestCases list(static_cast<std::size_t>(cases));
    for (int i = 0; i < cases; ++i) {
        list[static_cast<std::size_t>(i)].Name = "c" + std::to_string(i);
        list[static_cast<std::size_t>(i)].Input[0] = i % 2 ? "a" : "aa";
        list[static_cast<std::size_t>(i)].Expect[0] = i % 2 ? "1" : "11";
    }
    corvendel::files::SaveTestCasesFile(corvendel::files::CasesPathOf(path), list);
}

struct Subject {
    std::string label;
    std::string driver;
    std::vector<double> seconds;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--drive") == 0)
        return Drive(argc, argv, argv[2]);
    int cases = 200000;
    int rounds = 3;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 2;
    self[n] = '\0';
    std::vector<Subject> subjects{{"this build", self, {}}};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cases") == 0 && i + 1 < argc)
            cases = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--also") == 0 && i + 2 < argc) {
            subjects.push_back({argv[i + 1], argv[i + 2], {}});
            i += 2;
        } else {
            std::fprintf(stderr, "usage: %s [--cases N] [--rounds N] [--also LABEL DRIVER]...\n", argv[0]);
            return 2;
        }
    }
    char folder[] = "/tmp/corvendel-cases-window-XXXXXX";
    if (!mkdtemp(folder))
        return 2;
    const std::string file = std::string(folder) + "/machine.tm";
    WriteMachine(file, cases);

    std::vector<double> runner;
    for (int r = 0; r < rounds; ++r) {
        for (Subject& s : subjects) {
            std::string out;
            if (Run({s.driver, "--drive", file}, &out) < 0) {
                std::fprintf(stderr, "%s: the window's run failed\n", s.label.c_str());
                return 1;
            }
            s.seconds.push_back(std::atof(out.c_str()));
        }
        const double seconds = Run({CORVENDEL_RUN_PATH, "--cases", corvendel::files::CasesPathOf(file), file}, nullptr);
        if (seconds < 0) {
            std::fprintf(stderr, "corvendel-run failed\n");
            return 1;
        }
        runner.push_back(seconds);
    }
    const double runnerMedian = Median(runner);
    std::printf("%d cases, median of %d rounds\n", cases, rounds);
    std::printf("  corvendel-run --cases (whole process)  %8.3f s\n", runnerMedian);
    for (const Subject& s : subjects) {
        const double median = Median(s.seconds);
        std::printf("  Run all, %-28s %8.3f s  %5.2f x the runner\n", s.label.c_str(), median, median / runnerMedian);
    }
    return 0;
}
