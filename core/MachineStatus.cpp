/*
 * Turns a machine's figures into short display text. MachineStatusLine joins the state, head,
 * history length and memory, and adds the loop only when FoundLoop returns one. Head and step
 * counts share GroupedDigits with LoopText; no call changes the machine.
 */
#include "core/MachineStatus.h"

#include "core/Machine.h"

#include <cstdio>

namespace corvendel {

std::string GroupedDigits(std::int64_t n)
{
    // Negating as unsigned also works for the lowest int64 value, whose positive counterpart does
    // not fit the signed type.
    const auto magnitude = static_cast<std::uint64_t>(n);
    const std::string digits = std::to_string(n < 0 ? 0 - magnitude : magnitude);
    std::string text = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when a multiple of three digits is left: 1234 gets one at i = 1.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

std::string LoopText(const Loop& loop)
{
    return "Loops from step " + GroupedDigits(static_cast<std::int64_t>(loop.First)) + " (period "
        + GroupedDigits(static_cast<std::int64_t>(loop.Period)) + ")";
}

std::string ByteSize(std::size_t bytes)
{
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
    double size = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // 1023.96 KB would read "1024.0 KB": such a size goes to the next unit.
    while (size >= 1023.95 && unit + 1 < std::size(kUnits)) {
        // The loop stops at the last unit, so larger sizes stay in TB.
        size /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", size, kUnits[unit]);
    return text;
}

std::string MachineStatusLine(const Machine& m)
{
    const std::string state = m.State == kHalted ? "Halted" : "State " + std::to_string(m.State);
    std::string line = state + "   Head " + GroupedDigits(m.HeadPos) + "   Steps "
        + GroupedDigits(static_cast<std::int64_t>(m.History.Size())) + "   Memory " + ByteSize(m.MemoryHeld());
    if (const std::optional<Loop> loop = m.FoundLoop())
        line += "   " + LoopText(*loop);
    return line;
}

} // namespace corvendel
