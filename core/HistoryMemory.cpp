#include "core/HistoryMemory.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>

#ifdef __linux__
#include <sys/resource.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace corvendel::historymemory {

namespace {

constexpr std::size_t kUnknown = std::numeric_limits<std::size_t>::max();

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> limit{0}; // 0 until worked out or set
std::atomic<std::size_t> freed{0}; // given back since the heap was last trimmed
// Given back without a Reset or a Close, by step backs say: the heap is
// trimmed once this much has come together.
constexpr std::size_t kReturnLarge = std::size_t{64} << 20;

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

// The address-space limit, or kUnknown.
std::size_t AddressSpaceLimit()
{
#ifdef __linux__
    rlimit as{};
    if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY)
        return static_cast<std::size_t>(as.rlim_cur);
#endif
    return kUnknown;
}

// The address space that the limit leaves to the runs, or kUnknown: what
// the rest of the process maps (all that is mapped, less the `held` bytes
// of the runs) and the reserve are not theirs.
std::size_t AddressSpaceRoom(std::size_t held)
{
    const std::size_t cap = AddressSpaceLimit();
    if (cap == kUnknown)
        return kUnknown;
    const std::size_t used = KibibytesOf("/proc/self/status", "VmSize:");
    if (used == kUnknown)
        return 0;
    const std::size_t others = used > held ? used - held : 0;
    if (others >= cap)
        return 0;
    // Where the limit leaves little, half of it is kept back.
    const std::size_t free = cap - others;
    return free - std::min(AddressSpaceReserve(cap), free / 2);
}

// Half of the memory free now, by the system's and the control group's
// accounts; the rest of the program, and every other program, needs room
// too.
std::size_t MemoryRoom()
{
    const std::size_t free = std::min(KibibytesOf("/proc/meminfo", "MemAvailable:"), CgroupFree());
    return free == kUnknown ? kUnknown : free / 2;
}

// The address space fills with more than the Histories (thread stacks and
// their heaps, which a toolkit may start at any time), so the limit and what
// the rest of the process maps are looked at again each time the Histories
// have grown by this much.
constexpr std::size_t kRecheckBytes = std::size_t{1} << 20;
std::mutex recheck;
std::atomic<std::size_t> addressCap{kUnknown}; // held bytes the address space allows
std::atomic<std::size_t> nextRecheck{0};

void RecheckAddressSpace(std::size_t now)
{
    const std::lock_guard lock(recheck);
    addressCap.store(AddressSpaceRoom(now));
    nextRecheck.store(now + kRecheckBytes);
}

} // namespace

std::size_t Limit()
{
    std::size_t bytes = limit.load(std::memory_order_relaxed);
    if (bytes == 0) {
        std::size_t expected = 0;
        bytes = std::max<std::size_t>(MemoryRoom(), 1);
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
    if (now + bytes >= nextRecheck.load(std::memory_order_relaxed))
        RecheckAddressSpace(now);
    do {
        const std::size_t most = std::min(cap, addressCap.load(std::memory_order_relaxed));
        if (bytes > most || now > most - bytes)
            throw HistoryFull();
    } while (!held.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
}

void Give(std::size_t bytes) noexcept
{
    held.fetch_sub(bytes, std::memory_order_relaxed);
    if (freed.fetch_add(bytes, std::memory_order_relaxed) + bytes >= kReturnLarge)
        ReturnFreed(kReturnLarge);
}

void ReturnFreed(std::size_t bytes) noexcept
{
    if (freed.load(std::memory_order_relaxed) < bytes)
        return;
    freed.store(0, std::memory_order_relaxed);
#ifdef __GLIBC__
    // Large blocks went back to the system when they were freed; this
    // returns the pages of the small ones left free inside the heap.
    malloc_trim(0);
#endif
}

std::size_t AddressSpaceReserve(std::size_t limit)
{
    constexpr std::size_t kLeast = std::size_t{64} << 20;
    return std::max(limit / 10, kLeast);
}

} // namespace corvendel::historymemory
