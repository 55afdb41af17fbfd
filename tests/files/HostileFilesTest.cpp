// Files that an attacker or an unlucky user might hand to Open. Each case
// opens in a child process under limits on address space and processor
// time, so a reader that buffers a whole file or never ends fails the case
// instead of the machine running the tests.
#include "tests/files/FilesTestSupport.h"

#include "core/Error.h"
#include "tests/core/AddressSpace.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace corvendel::files::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = std::size_t{1} << 20;

using corvendel::test::kAddressSpaceLimit;
using corvendel::test::VmSize;

// A file of n bytes of one kind: NUL bytes cost no disk (a file with a
// hole), others are written in large pieces.
void Repeated(const std::string& path, char byte, std::size_t n, const std::string& before = "",
              const std::string& after = "")
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << before;
    if (byte == '\0') {
        out.close();
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(before.size() + n)), 0);
        if (!after.empty())
            std::ofstream(path, std::ios::binary | std::ios::app) << after;
        return;
    }
    const std::string piece(kMiB, byte);
    for (std::size_t left = n; left > 0;) {
        const std::size_t k = std::min(left, piece.size());
        out.write(piece.data(), static_cast<std::streamsize>(k));
        left -= k;
    }
    out << after;
}

void Socket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd); // the socket file stays
}

struct HostileCase {
    const char* what;
    // Makes the damage in a saved machine's files at `path`.
    std::function<void(const std::string& path)> damage;
    // Empty when Open must refuse the files; otherwise checks the machine.
    std::function<bool(const Machine&)> opened;
    std::size_t memoryBudget = 256 * kMiB;
};

bool OpensWith(const std::string& path, const HostileCase& c)
{
    Machine m;
    try {
        ReadMachineFile(OpenMachineFiles(path, m), m);
    } catch (const Error&) {
        return !c.opened;
    }
    return c.opened && c.opened(m);
}

// In the child: opens under the limits and exits with 0 when the outcome
// is the expected one.
[[noreturn]] void OpenLimited(const std::string& path, const HostileCase& c)
{
    const rlimit cpu{20, 20};
    bool limited = ::setrlimit(RLIMIT_CPU, &cpu) == 0;
    if (kAddressSpaceLimit) {
        const rlimit space{VmSize() + c.memoryBudget, RLIM_INFINITY};
        limited = limited && ::setrlimit(RLIMIT_AS, &space) == 0;
    }
    // A reader blocked on a FIFO uses no processor time.
    ::alarm(60);
    std::_Exit(limited && OpensWith(path, c) ? 0 : 1);
}

TEST(HostileFiles, OpenEndsWithinBoundedMemoryAndTime)
{
    const std::string kEmptyMachine = "0\r\n0 0\r\n0\r\n";
    const HostileCase cases[] = {
        {"Machine file a FIFO", [](const std::string& p) { fs::remove(p); ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, {}},
        {"Band file a FIFO", [](const std::string& p) { fs::remove(p + ".2"); ASSERT_EQ(::mkfifo((p + ".2").c_str(), 0600), 0); }, {}},
        {"Band file a folder", [](const std::string& p) { fs::remove(p + ".data"); fs::create_directory(p + ".data"); }, {}},
        {"Machine file a folder", [](const std::string& p) { fs::remove(p); fs::create_directory(p); }, {}},
        {"Band file a socket", [](const std::string& p) { fs::remove(p + ".1"); Socket(p + ".1"); }, {}},
        {"Machine file a link to /dev/zero", [](const std::string& p) { fs::remove(p); fs::create_symlink("/dev/zero", p); }, {}},
        {"Band file a link to /dev/zero", [](const std::string& p) { fs::remove(p + ".1"); fs::create_symlink("/dev/zero", p + ".1"); }, {}},
        {"Band file a link to /dev/null", [](const std::string& p) { fs::remove(p + ".2"); fs::create_symlink("/dev/null", p + ".2"); }, {}},
        {"Machine file of 1 GiB of NUL bytes", [](const std::string& p) { Repeated(p, '\0', 1024 * kMiB); }, {}},
        // Lines whose bytes are not kept are not held either.
        {"Machine file with a line of 64 MiB of spaces before the count",
         [&](const std::string& p) { Repeated(p, ' ', 64 * kMiB, "", kEmptyMachine); },
         [](const Machine& m) { return m.Rules().Count() == 0 && m.HeadPos == 0; }, 16 * kMiB},
        {"HeadPos of 64 MiB of leading zeros",
         [](const std::string& p) { Repeated(p, '0', 64 * kMiB, "0\r\n", "7 0\r\n0\r\n"); },
         [](const Machine& m) { return m.HeadPos == 7; }, 16 * kMiB},
        {"Field line of 64 MiB of spaces around two fields",
         [](const std::string& p) { Repeated(p, ' ', 64 * kMiB, "1\r\n0\r\na,", "b\r\n0 0\r\n0\r\n"); },
         [](const Machine& m) { return m.Rules().Count() == 1 && m.Rules().At(0).Fields == std::vector<std::string>{"a", "b"}; },
         16 * kMiB},
        {"64 MiB of CR bytes inside the Rule count",
         [](const std::string& p) { Repeated(p, '\r', 64 * kMiB, "1", "0\r\n0 0\r\n0\r\n"); },
         {}, 16 * kMiB}, // 10 Rules announced, none there
        {"History symbols of 64 MiB without a line end",
         [](const std::string& p) { Repeated(p, 'a', 64 * kMiB, "0\r\n0 0\r\n1\r\n0/1/"); },
         [](const Machine& m) { return m.History.Size() == 1; }, 512 * kMiB},
        {"Band file of 30 MiB of CR bytes",
         [](const std::string& p) { Repeated(p + ".1", '\r', 30 * kMiB); },
         [](const Machine& m) {
             return m.Width() == 30 * 1024 * 1024 && m.ReadCell(Track1, 12345678) == " "
                 && m.ReadCell(Track2, 29999999) == "";
         }},
        {"Band file of 1 GiB of NUL bytes",
         [](const std::string& p) { Repeated(p + ".data", '\0', 1024 * kMiB, "1\n"); },
         [](const Machine& m) { return m.Width() == 100 && m.ReadCell(DataTrack, 0) == "1" && m.ReadCell(DataTrack, 1) == ""; }},
        {"Band file of one line of 64 MiB",
         [](const std::string& p) { Repeated(p + ".2", 'x', 64 * kMiB); },
         [](const Machine& m) { return m.ReadCell(Track2, 0).size() == 64 * kMiB && m.ReadCell(Track2, 1) == ""; },
         512 * kMiB},
    };
    TempDir dir;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "m.tm";
        for (const char* suffix : {"", ".1", ".2", ".data"})
            fs::remove_all(path + suffix);
        Machine plain;
        SaveMachineFiles(path, plain);
        c.damage(path);
        if (::testing::Test::HasFatalFailure())
            return;
        EXPECT_EXIT(OpenLimited(path, c), ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
} // namespace corvendel::files::test
