// Opens a machine whose three Band files hold 15 MiB each of two-byte cells
// ("ab" lines, 45 MiB in all), beside a bare reading of the same files into
// a hash map of strings per Track, the way such cells were kept before they
// had an arena. Each open runs in a fresh child process, which reports the
// time and its peak resident memory.
//   band_cells_bench [folder for the files, default a new one under /tmp]
#include "bench/Measure.h"

#include "core/Machine.h"
#include "files/MachineFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>

using namespace corvendel;
namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kLines = (15 << 20) / 4; // "ab" CR LF
constexpr int kRounds = 3;

int Open(const std::string& path)
{
    Machine m;
    const double seconds = bench::Timed([&] { files::ReadMachineFile(files::OpenMachineFiles(path, m), m); });
    const bool ok = m.Width() == kLines && m.ReadCell(Track1, 0) == "ab" && m.ReadCell(DataTrack, kLines - 1) == "ab";
    std::printf("open:      %.3f s, peak RSS %7.1f MB, %d columns %s\n", seconds, bench::PeakResidentKb() / 1024.0,
                m.Width(), ok ? "as saved" : "DIFFERENT");
    return ok ? 0 : 1;
}

// The cells as a hash map from column to string per Track, read line by line.
int HashMap(const std::string& path)
{
    std::unordered_map<std::int32_t, std::string> tracks[3];
    const double seconds = bench::Timed([&] {
        int k = 0;
        for (const char* suffix : {".1", ".2", ".data"}) {
            std::ifstream in(path + suffix, std::ios::binary);
            std::string line;
            for (std::int32_t c = 0; std::getline(in, line); ++c) {
                line.pop_back(); // the CR
                tracks[k].emplace(c, line);
            }
            ++k;
        }
    });
    const bool ok = tracks[0].size() == static_cast<std::size_t>(kLines) && tracks[2].at(kLines - 1) == "ab";
    std::printf("hash map:  %.3f s, peak RSS %7.1f MB (bare reading)\n", seconds, bench::PeakResidentKb() / 1024.0);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0)
        return Open(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--hash-map") == 0)
        return HashMap(argv[2]);

    std::string folder;
    bool own = false;
    if (argc == 2) {
        folder = argv[1];
    } else {
        char name[] = "/tmp/corvendel-cells-bench-XXXXXX";
        if (!mkdtemp(name))
            return 1;
        folder = name;
        own = true;
    }
    const std::string path = folder + "/cells.tm";
    {
        std::string band;
        band.reserve(static_cast<std::size_t>(kLines) * 4);
        for (std::int32_t c = 0; c < kLines; ++c)
            band += "ab\r\n";
        for (const char* suffix : {".1", ".2", ".data"})
            std::ofstream(path + suffix, std::ios::binary) << band;
        std::ofstream(path, std::ios::binary) << "0\r\n0 0\r\n0\r\n";
    }
    std::printf("three Band files of %d two-byte cells, %.1f MB in all\n", kLines,
                3 * fs::file_size(path + ".1") / 1e6);
    std::fflush(stdout);
    int failures = 0;
    for (int round = 0; round < kRounds; ++round) {
        failures += !bench::RunAgain(argv[0], {"--open", path.c_str()});
        failures += !bench::RunAgain(argv[0], {"--hash-map", path.c_str()});
    }
    if (own)
        fs::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
