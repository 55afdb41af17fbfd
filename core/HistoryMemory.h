#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace corvendel {

// Raised when a History or a Band would grow past the memory that the runs
// of this process may hold together. It is a kind of bad_alloc, so a real
// allocation failure and the budget's refusal take the same road.
class HistoryFull : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "The run has used all the memory it may use"; }
};

// The memory budget of every History and every Band in the process: they
// take their memory through Take and give it back through Give. The budget
// is worked out once, at first use: half of the memory the system (and the
// memory limit of the process's control group) had available. Under an
// address-space limit they may, besides, take no more than the limit leaves
// once the rest of the process and a reserve for it are counted, looked at
// again as they grow: the reserve keeps room for the boxes, the painting
// and a save's buffers after a run has stopped.
namespace historymemory {

// The budget in bytes; SetLimit replaces the one worked out (an
// address-space limit still applies).
std::size_t Limit();
void SetLimit(std::size_t bytes);
// Bytes held now by all Histories.
std::size_t Held();
// Counts `bytes` more as held, or raises HistoryFull and counts nothing.
void Take(std::size_t bytes);
// Counts `bytes` as no longer held; once much has been given back since
// the last time, the freed pages are returned to the system.
void Give(std::size_t bytes) noexcept;
// Returns to the system whatever the freed memory left in the heap, when
// at least `bytes` were given back since it last did: after a Reset, a
// Close, a step back across a block.
inline constexpr std::size_t kReturnSmall = std::size_t{1} << 20;
void ReturnFreed(std::size_t bytes = kReturnSmall) noexcept;
// The part of an address-space limit kept back for the rest of the program:
// a tenth of it, at least 64 MiB, but never more than half of what the
// limit leaves free.
std::size_t AddressSpaceReserve(std::size_t limit);

// An allocator that counts what it hands out against the budget: a
// failing allocation raises HistoryFull or bad_alloc and counts nothing.
template <class T> struct CountedAllocator {
    using value_type = T;
    CountedAllocator() = default;
    template <class U> CountedAllocator(const CountedAllocator<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        Take(n * sizeof(T));
        try {
            return std::allocator<T>().allocate(n);
        } catch (...) {
            Give(n * sizeof(T));
            throw;
        }
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        std::allocator<T>().deallocate(p, n);
        Give(n * sizeof(T));
    }
    template <class U> bool operator==(const CountedAllocator<U>&) const noexcept { return true; }
};

} // namespace historymemory
} // namespace corvendel
