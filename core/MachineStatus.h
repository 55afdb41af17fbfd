#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvendel {

class Machine;
struct Loop;

// The machine's state in one line, as the status bar shows it:
// "State 3   Head 12   Steps 1,234   Memory 140.0 KB", with "Halted" in
// place of the State after a halt, and the loop found while it stands
// (LoopText) at the end. Steps counts the History's entries; Memory is
// what the History and the Band hold, the figure of the memory warning.
std::string MachineStatusLine(const Machine& machine);

// "Loops from step 1,230 (period 4)".
std::string LoopText(const Loop& loop);

// A count with its thousands grouped: "1,234,567".
std::string GroupedDigits(std::int64_t n);
// A size in bytes as "512 B", "4.8 KB", "12.0 MB", "1.5 GB" (1 KB = 1024 bytes).
std::string ByteSize(std::size_t bytes);

} // namespace corvendel
