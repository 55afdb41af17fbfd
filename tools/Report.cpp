/*
 * Turns the outcome of a run into an exit status and into a report of "label: value" lines.
 * PrintReport takes the figures of the run from the result, and the state, head, history size and
 * Tracks from the machine as it stands at the call.
 */
#include "tools/Report.h"

#include <string>

namespace corvendel::tools {

namespace {

// What the runner's options do after a run that ran out of memory.
constexpr const char* kMemoryOptionsHint = "--back, --reset and --save still act on the machine as the run left it; "
                                           "--max-history-mb sets the memory a run may use.";

// A message on one line: each line break becomes the two characters \n.
std::string OneLine(const std::string& text)
{
    // Only line feeds are replaced; a backslash already in the text is not doubled.
    std::string line;
    for (char c : text) {
        if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    return line;
}

// "label: text", the text written byte for byte.
void PrintItem(std::FILE* out, const char* label, const std::string& text)
{
    std::fprintf(out, "%s: ", label);
    // fwrite goes by the size, so a zero byte in the text does not cut it short as %s would.
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
}

} // namespace

int ExitStatus(Outcome outcome)
{
    // The statuses 2 and 5 are missing because the usage text gives them to usage or file errors
    // and to failed cases.
    switch (outcome) {
    case Outcome::Halted:
        return 0;
    case Outcome::Limit:
        return 1;
    case Outcome::NoMatch:
        return 3;
    case Outcome::Error:
        return 4;
    case Outcome::Memory:
        return 6;
    case Outcome::Loop:
        return 7;
    }
    // Reached only by a value outside the enumerators above.
    return 4;
}

void PrintReport(std::FILE* out, const batch::RunResult& result, const Machine& machine)
{
    std::fprintf(out, "outcome: %s\n", OutcomeName(result.outcome));
    std::fprintf(out, "steps: %llu\n", static_cast<unsigned long long>(result.steps));
    std::fprintf(out, "state: %d\n", machine.State);
    std::fprintf(out, "head: %d\n", machine.HeadPos);
    std::fprintf(out, "width: %d\n", machine.Width());
    std::fprintf(out, "history: %zu\n", machine.History.Size());
    if (result.outcome == Outcome::Loop) {
        std::fprintf(out, "loop: %llu %llu\n", static_cast<unsigned long long>(result.loop.First),
                     static_cast<unsigned long long>(result.loop.Period));
        // A loop that stays in place has shift 0 and gets no shift line.
        if (result.loop.Shift != 0)
            std::fprintf(out, "shift: %d\n", result.loop.Shift);
    }
    if (result.haltedIn)
        PrintItem(out, "halted-in", *result.haltedIn);
    // The hint is joined on before OneLine, so the whole message stays one item.
    if (result.outcome == Outcome::NoMatch || result.outcome == Outcome::Error || result.outcome == Outcome::Memory)
        PrintItem(out, "message",
                  OneLine(result.outcome == Outcome::Memory ? result.message + " " + kMemoryOptionsHint : result.message));
    const Band& band = machine.GetBand();
    PrintItem(out, "track1", band[Track1].Joined());
    PrintItem(out, "track2", band[Track2].Joined());
    PrintItem(out, "data", band[DataTrack].Joined());
}

} // namespace corvendel::tools
