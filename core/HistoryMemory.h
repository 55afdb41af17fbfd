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
// blocks through Take and give them back through Give. The budget is worked
// out once, at first use: half of the memory the system (and the memory
// limit of the process's control group) had available. Under an
// address-space limit the Histories may, besides, take no more than half of
// what the limit leaves free, looked at again as they grow.
namespace historymemory {

// The budget in bytes; SetLimit replaces the one worked out (an
// address-space limit still applies).
std::size_t Limit();
void SetLimit(std::size_t bytes);
// Bytes held now by all Histories.
std::size_t Held();
// Counts `bytes` more as held, or raises HistoryFull and counts nothing.
void Take(std::size_t bytes);
void Give(std::size_t bytes) noexcept;

} // namespace historymemory
} // namespace corvendel
