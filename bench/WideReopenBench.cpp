// Reopens a machine 10,000,100 columns wide, as the program saves it after
// 10,000,000 steps to the right and a Reset: three Band files of one blank
// per line; then the same machine with a 1 written on Track 1 at every
// step, whose Track 1 is all one-byte cells that are no blanks. Each open runs in a fresh child process, which reports the time
// and its peak resident memory before and after reading.
//   wide_reopen_bench [folder for the files, default a new one under /tmp]
#include "bench/Measure.h"

#include "core/Machine.h"
#include "files/MachineFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace corvendel;
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kSteps = 10'000'000;
constexpr int kRounds = 3;

int Reopen(const std::string& path, const char* track1)
{
    const long before = bench::PeakResidentKb();
    Machine m;
    const double seconds = bench::Timed([&] { files::ReadMachineFile(files::OpenMachineFiles(path, m), m); });
    const long after = bench::PeakResidentKb();
    const bool ok = m.Width() == kSteps + 100 && m.HeadPos == 0 && m.State == 0 && m.ReadCell(Track1, 5'000'000) == track1
        && m.ReadCell(Track2, 5'000'000) == " ";
    std::printf("reopen: %.3f s, peak RSS %.1f MB before reading, %.1f MB after (+%.1f MB), %d columns %s\n", seconds,
                before / 1024.0, after / 1024.0, (after - before) / 1024.0, m.Width(), ok ? "as saved" : "DIFFERENT");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--reopen") == 0)
        return Reopen(argv[2], argv[3]);

    std::string folder;
    bool own = false;
    if (argc == 2) {
        folder = argv[1];
    } else {
        char name[] = "/tmp/corvendel-wide-bench-XXXXXX";
        if (!mkdtemp(name))
            return 1;
        folder = name;
        own = true;
    }
    const std::string path = folder + "/wide.tm";
    int failures = 0;
    for (const char* output : {"###", "1##"}) {
        {
            Machine m;
            m.Rules().Add("0", {"###", output, "R", "0"});
            m.StepMany(kSteps);
            m.Reset();
            files::SaveMachineFiles(path, m);
            std::printf("saved: Rule 0 ###,%s,R,0: %d columns, Band file %.1f MB\n", output, m.Width(),
                        fs::file_size(path + ".1") / 1e6);
        }
        std::fflush(stdout);
        const std::string track1(1, output[0] == '#' ? ' ' : output[0]);
        for (int round = 0; round < kRounds; ++round)
            failures += !bench::RunAgain(argv[0], {"--reopen", path.c_str(), track1.c_str()});
    }
    if (own)
        fs::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
