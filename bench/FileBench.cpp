// Saves and opens the machine left by the full run of the mirrored champion
// (47,176,870 History lines), each beside a plain copy of the same bytes in
// the same run: the same files read and written with a large buffer. Open
// runs in a fresh child process, which reports its peak resident memory
// before and after reading beside the memory the machine itself holds.
//   file_bench [folder, default /tmp]
#include "bench/BusyBeaver.h"
#include "bench/Measure.h"

#include "files/MachineFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using namespace corvendel;
namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 5;
const char* const kSuffixes[] = {"", ".1", ".2", ".data"};

// The four files at `from` copied to `to` through one 8 MB buffer, each
// synced to the disk after it when `sync`; returns the bytes copied.
std::uint64_t PlainCopy(const std::string& from, const std::string& to, bool sync = false)
{
    constexpr std::size_t kBuffer = std::size_t{8} << 20;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kBuffer);
    std::uint64_t bytes = 0;
    for (const char* suffix : kSuffixes) {
        std::FILE* in = std::fopen((from + suffix).c_str(), "rb");
        std::FILE* out = std::fopen((to + suffix).c_str(), "wb");
        if (!in || !out)
            std::abort();
        std::size_t n;
        while ((n = std::fread(buffer.get(), 1, kBuffer, in)) > 0) {
            if (std::fwrite(buffer.get(), 1, n, out) != n)
                std::abort();
            bytes += n;
        }
        std::fclose(in);
        if (std::fflush(out) != 0 || (sync && fsync(fileno(out)) != 0) || std::fclose(out) != 0)
            std::abort();
    }
    return bytes;
}

std::int64_t Ones(const Machine& m)
{
    std::int64_t ones = 0;
    for (std::int32_t c = 0; c < m.Width(); ++c)
        ones += m.ReadCell(Track1, c) == "1";
    return ones;
}

// The child: opens the files, then copies them, kRounds times each.
int OpenAndCopy(const std::string& path)
{
    double open = 1e9, copy = 1e9;
    bool ok = true;
    for (int round = 0; round < kRounds; ++round) {
        const long before = bench::PeakResidentKb();
        {
            Machine m;
            open = std::min(open, bench::Timed([&] { files::ReadMachineFile(files::OpenMachineFiles(path, m), m); }));
            if (round == 0)
                std::printf("open: peak RSS %.1f MB before reading, %.1f MB after; the History holds %.1f MB\n",
                            before / 1024.0, bench::PeakResidentKb() / 1024.0,
                            static_cast<double>(m.History.BytesHeld()) / (1 << 20));
            ok = ok && m.History.Size() == bench::kChampionSteps && m.State == kHalted
                && Ones(m) == bench::kChampionOnes;
        }
        copy = std::min(copy, bench::Timed([&] { PlainCopy(path, path + ".copy"); }));
    }
    std::printf("open: %.3f s, plain copy %.3f s, ratio %.2f (target 3), machine %s\n", open, copy, open / copy,
                ok ? "as saved" : "DIFFERENT");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0)
        return OpenAndCopy(argv[2]);

    Machine m;
    bench::AddChampionRules(m);
    m.HeadPos = bench::kChampionStart;
    const double run = bench::Timed([&] {
        while (m.State != kHalted)
            m.Step();
    });
    std::printf("run:  %zu steps in %.2f s, Band %d columns\n", m.History.Size(), run, m.Width());

    // The files go under the folder given, /tmp by default.
    const std::string under = argc == 2 ? argv[1] : "/tmp";
    std::string folderName = under + "/corvendel-file-bench-XXXXXX";
    char* folder = folderName.data();
    if (!mkdtemp(folder))
        return 1;
    const std::string path = std::string(folder) + "/champion.tm";

    double save = 1e9, copy = 1e9, syncedCopy = 1e9;
    std::uint64_t bytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        save = std::min(save, bench::Timed([&] { files::SaveMachineFiles(path, m); }));
        copy = std::min(copy, bench::Timed([&] { bytes = PlainCopy(path, path + ".copy"); }));
        syncedCopy = std::min(syncedCopy, bench::Timed([&] { PlainCopy(path, path + ".copy", true); }));
    }
    std::printf("save: %.1f MB in 4 files\n", static_cast<double>(bytes) / 1e6);
    std::printf("save: %.3f s, plain copy %.3f s, ratio %.2f (target 2); copy synced to disk %.3f s, ratio %.2f\n",
                save, copy, save / copy, syncedCopy, save / syncedCopy);
    std::fflush(stdout);

    const bool opened = bench::RunAgain(argv[0], {"--open", path.c_str()});
    fs::remove_all(folder);
    return opened ? 0 : 1;
}
