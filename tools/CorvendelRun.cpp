// corvendel-run: loads a machine with its band files, runs it without a
// window and prints the outcome and the machine as the run left it; or runs
// a file of test cases on many machines.
#include "batch/HeadlessHost.h"
#include "batch/Run.h"
#include "batch/TrackText.h"
#include "core/Error.h"
#include "core/HistoryMemory.h"
#include "core/Machine.h"
#include "diagrams/SpaceTimePng.h"
#include "files/MachineFiles.h"
#include "tools/CasesCommand.h"
#include "tools/Options.h"
#include "tools/Progress.h"
#include "tools/Report.h"

#include <cstdio>
#include <optional>
#include <string>
#include <unistd.h>

using namespace corvendel;
using namespace corvendel::batch;
using namespace corvendel::tools;

namespace {

constexpr int kUsageOrFileError = 2;

int Main(int argc, char* argv[])
{
    RunOptions options;
    try {
        options = ParseOptions(argc - 1, argv + 1);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "corvendel-run: %s\n\n%s", e.what(), kUsage);
        return kUsageOrFileError;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.casesPath)
        return RunCasesCommand(options);

    if (options.maxHistoryMb)
        historymemory::SetLimit(static_cast<std::size_t>(*options.maxHistoryMb) << 20);
    Machine machine;
    HeadlessHost host;
    machine.SetHost(&host);
    try {
        files::ReadMachineFile(files::OpenMachineFiles(options.machinePath, machine), machine);
    } catch (const Error& e) {
        // The window's warning, then why the reader refused the files.
        std::fprintf(stderr, "%s\n%s\n", files::kOpenWarning, e.what());
        return kUsageOrFileError;
    }
    const std::int32_t at = options.at.value_or(0);
    if (options.band1)
        WriteTrackText(machine, Track1, *options.band1, at);
    if (options.band2)
        WriteTrackText(machine, Track2, *options.band2, at);
    if (options.data)
        WriteTrackText(machine, DataTrack, *options.data, at);
    if (options.at) {
        while (machine.Width() <= at)
            machine.Widen(kGrowth);
        machine.HeadPos = at;
    }

    machine.WatchLoops(options.loops);
    RunResult result;
    {
        ProgressLine progress(stderr, !options.quiet && isatty(STDERR_FILENO));
        result = RunMachine(machine, host, options.maxSteps, [&progress](std::uint64_t steps) {
            progress.Update(steps);
            return true;
        });
    }

    // The picture shows the whole run, so it is drawn before --back and
    // --reset undo any of it; a failure is told after the run's result.
    std::optional<std::string> diagramError;
    if (options.diagramPath) {
        try {
            diagrams::WriteSpaceTimePng(*options.diagramPath, machine, options.diagramWidth, options.diagramHeight);
        } catch (const Error& e) {
            diagramError = e.what();
        }
    }

    try {
        // Only a History that a file brought in can make a step back fail.
        for (std::uint64_t i = 0; i < options.back && !machine.History.Empty(); ++i)
            machine.StepBack();
        if (options.reset)
            machine.Reset();
        if (options.savePath) {
            ProgressLine progress(stderr, !options.quiet && isatty(STDERR_FILENO));
            files::SaveMachineFiles(*options.savePath, machine,
                                    [&progress](std::uint64_t done, std::uint64_t total) {
                                        progress.UpdateSave(done, total);
                                    });
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return kUsageOrFileError;
    }

    PrintReport(stdout, result, machine);
    if (std::fflush(stdout) != 0) {
        std::perror("corvendel-run: standard output");
        return kUsageOrFileError;
    }
    if (diagramError) {
        std::fprintf(stderr, "%s\n", diagramError->c_str());
        return kUsageOrFileError;
    }
    return ExitStatus(result.outcome);
}

} // namespace

int main(int argc, char* argv[])
{
    // What the program's own errors do not cover, running out of memory on
    // a huge History say, is still reported and not a crash.
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvendel-run: %s\n", e.what());
        return kUsageOrFileError;
    }
}
