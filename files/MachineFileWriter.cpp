/*
 * Turns a machine into the text of its file, appended to a buffer that the caller flushes. Both
 * table sizes go through the same range check, once alone so that a save can fail early, and again
 * as they are written. History lines are formatted straight into the buffer's memory.
 */
#include "files/MachineFileWriter.h"

#include "core/Error.h"
#include "files/CommaText.h"

#include <cstring>
#include <limits>

namespace corvendel::files {

namespace {

// A count as the file holds it: a 32-bit number.
std::int32_t Count(std::size_t n)
{
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw Error("Too many entries for a Machine file");
    return static_cast<std::int32_t>(n);
}

} // namespace

void CheckMachineFileCounts(const Machine& machine)
{
    Count(machine.Rules().Count());
    Count(machine.History.Size());
}

void WriteMachineFile(OutputBuffer& out, const Machine& machine, ProgressCount* count)
{
    const RuleTable& rules = machine.Rules();
    out.Number(Count(rules.Count()));
    out.LineEnd();
    for (std::size_t i = 0; i < rules.Count(); ++i) {
        const Rule& rule = rules.At(i);
        out.Write(rule.State);
        out.LineEnd();
        out.Write(EncodeCommaText(rule.Fields));
        out.LineEnd();
    }
    out.Number(machine.HeadPos);
    out.Put(' ');
    out.Number(machine.State);
    out.LineEnd();
    out.Number(Count(machine.History.Size()));
    out.LineEnd();
    constexpr std::uint32_t kLinesPerCount = 4096;
    std::uint32_t lines = 0;
    machine.History.ForEachNewestFirst([&](const HistoryEntryView& e) {
        // Progress is told in batches: 10,000 entries give two of 4096, and the last 1808 wait for
        // the caller's Finish.
        if (++lines == kLinesPerCount) [[unlikely]] {
            lines = 0;
            if (count)
                count->Add(kLinesPerCount);
        }
        // Room for the whole line when the symbols are the usual three bytes.
        constexpr std::size_t kUsual = 3;
        // That is 2 * 11 + 2 + 3 + 2 = 29 bytes, so a usual line needs a single room check.
        char* at = out.Room(2 * OutputBuffer::kMaxDigits + 2 + kUsual + 2);
        at = OutputBuffer::ToDecimal(at, e.StateBefore);
        *at++ = '/';
        at = OutputBuffer::ToDecimal(at, e.Move);
        *at++ = '/';
        if (e.Symbols.size() == kUsual) {
            std::memcpy(at, e.Symbols.data(), kUsual);
            at[kUsual] = '\r';
            at[kUsual + 1] = '\n';
            out.Advance(at + kUsual + 2);
            return;
        }
        // Write appends at the buffer's own position, so the prefix has to be handed over first.
        out.Advance(at);
        out.Write(e.Symbols);
        out.LineEnd();
    });
}

} // namespace corvendel::files
