#pragma once

#include <cstddef>
#include <new>

namespace corvendel {

// Raised when a History would grow past the memory that the Histories of
// this process may hold together. It is a kind of bad_alloc, so a real
// allocation failure and the budget's refusal take the same road.
class HistoryFull : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "The History has used all the memory it may use"; }
};

// The memory budget of every History in the process. Histories take their
// blocks through Take and give them back through Give; the budget itself is
// worked out once, at first use, from what the process may use: half of the
// memory the system had available, and no more than half of what an
// address-space limit (or a memory limit of the process's control group)
// left free.
namespace historymemory {

// The budget in bytes; SetLimit replaces the one worked out.
std::size_t Limit();
void SetLimit(std::size_t bytes);
// Bytes held now by all Histories.
std::size_t Held();
// Counts `bytes` more as held, or raises HistoryFull and counts nothing.
void Take(std::size_t bytes);
void Give(std::size_t bytes) noexcept;

} // namespace historymemory
} // namespace corvendel
