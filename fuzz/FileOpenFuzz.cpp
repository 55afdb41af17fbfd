// Fuzz target over Open as the program runs it: the four files on disk,
// each a regular file, a FIFO or a link to /dev/zero, read by the two
// reading stages. An input is
//   byte 0       the kind of each file, two bits each (Machine file in the
//                low bits, then ".1", ".2", ".data"): 0 or 1 regular,
//                2 a FIFO, 3 a link to /dev/zero;
//   byte 1       n: the last file's bytes are written 2^(n mod 16) times
//                over, so that short inputs make files of many megabytes;
//   the rest     the four files' bytes, parted by the byte 0xFF.
// Beyond not crashing, Open must end (a FIFO must not block it), refuse
// what is no regular file, and leave a head inside the Band.
#include "core/Error.h"
#include "core/Machine.h"
#include "files/MachineFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace corvendel;

namespace {

constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
const char* const kSuffixes[] = {"", ".1", ".2", ".data"};

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

const std::string& Folder()
{
    static const std::string folder = [] {
        char name[] = "/tmp/corvendel-open-fuzz-XXXXXX";
        Check(mkdtemp(name) != nullptr, "temporary folder");
        return std::string(name);
    }();
    static const bool removedAtExit = [] {
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return true;
    }();
    (void)removedAtExit;
    return folder;
}

void Make(const std::string& path, int kind, std::string_view bytes, unsigned repeat)
{
    ::unlink(path.c_str());
    if (kind == 2) {
        Check(::mkfifo(path.c_str(), 0600) == 0, "mkfifo");
        return;
    }
    if (kind == 3) {
        Check(::symlink("/dev/zero", path.c_str()) == 0, "symlink");
        return;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    Check(f != nullptr, "create");
    std::size_t written = 0;
    for (unsigned i = 0; i < repeat && written + bytes.size() <= kMaxFileBytes; ++i) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        written += bytes.size();
        if (bytes.empty())
            break;
    }
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const unsigned kinds = data[0];
    const unsigned repeat = 1u << (data[1] % 16);
    std::vector<std::string_view> parts;
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    for (int i = 0; i < 3; ++i) {
        const std::size_t cut = rest.find('\xff');
        parts.push_back(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    parts.push_back(rest);

    const std::string path = Folder() + "/m.tm";
    bool allRegular = true;
    for (int i = 0; i < 4; ++i) {
        const int kind = static_cast<int>((kinds >> (2 * i)) & 3u);
        allRegular = allRegular && kind < 2;
        Make(path + kSuffixes[i], kind, parts[static_cast<std::size_t>(i)], i == 3 ? repeat : 1);
    }

    Machine m;
    try {
        files::ReadMachineFile(files::OpenMachineFiles(path, m), m);
    } catch (const Error&) {
        return 0;
    }
    Check(allRegular, "a file that is no regular file was read");
    Check(m.HeadPos >= 0 && m.HeadPos < m.Width(), "HeadPos outside the Band");
    for (int t = 0; t < kTrackCount; ++t)
        Check(m.GetBand()[t].Width() == m.Width(), "Tracks of different widths");
    return 0;
}
