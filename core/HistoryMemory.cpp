#include "HistoryMemory.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#ifdef __linux__
#include <sys/resource.h>
#endif

namespace corvendel::historymemory {

namespace {

constexpr std::size_t kUnknown = std::numeric_limits<std::size_t>::max();

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> limit{0}; // 0 until worked out or set

// The number after `key` in a "key: value kB" file such as /proc/meminfo,
// in bytes; kUnknown when there is none.
std::size_t KibibytesOf(const char* file, const std::string& key)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0)
            continue;
        std::istringstream value(line.substr(key.size()));
        std::size_t kib = 0;
        return value >> kib ? kib * 1024 : kUnknown;
    }
    return kUnknown;
}

// What the control group's memory limit leaves free, or kUnknown.
std::size_t CgroupFree()
{
    std::ifstream self("/proc/self/cgroup");
    std::string line;
    while (std::getline(self, line)) {
        if (line.rfind("0::", 0) != 0)
            continue;
        const std::string dir = "/sys/fs/cgroup" + line.substr(3);
        std::ifstream maxFile(dir + "/memory.max");
        std::ifstream currentFile(dir + "/memory.current");
        std::size_t max = 0, current = 0;
        if (!(maxFile >> max) || !(currentFile >> current)) // "max" reads as no number: no limit
            return kUnknown;
        return max > current ? max - current : 0;
    }
    return kUnknown;
}

std::size_t WorkedOut()
{
    std::size_t free = KibibytesOf("/proc/meminfo", "MemAvailable:");
    free = std::min(free, CgroupFree());
#ifdef __linux__
    rlimit as{};
    if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY) {
        const std::size_t used = KibibytesOf("/proc/self/status", "VmSize:");
        const std::size_t cap = static_cast<std::size_t>(as.rlim_cur);
        free = std::min(free, used == kUnknown || used >= cap ? 0 : cap - used);
    }
#endif
    // The rest of the program, and every other program, needs room too.
    return free == kUnknown ? kUnknown : free / 2;
}

} // namespace

std::size_t Limit()
{
    std::size_t bytes = limit.load(std::memory_order_relaxed);
    if (bytes == 0) {
        std::size_t expected = 0;
        bytes = std::max<std::size_t>(WorkedOut(), 1);
        if (!limit.compare_exchange_strong(expected, bytes))
            bytes = expected;
    }
    return bytes;
}

void SetLimit(std::size_t bytes)
{
    limit.store(std::max<std::size_t>(bytes, 1));
}

std::size_t Held()
{
    return held.load(std::memory_order_relaxed);
}

void Take(std::size_t bytes)
{
    const std::size_t cap = Limit();
    std::size_t now = held.load(std::memory_order_relaxed);
    do {
        if (bytes > cap || now > cap - bytes)
            throw HistoryFull();
    } while (!held.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
}

void Give(std::size_t bytes) noexcept
{
    held.fetch_sub(bytes, std::memory_order_relaxed);
}

} // namespace corvendel::historymemory
