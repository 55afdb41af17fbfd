#include "tools/Options.h"

#include <charconv>
#include <string_view>

namespace corvendel::tools {

const char* const kUsage =
    "Usage: corvendel-run [options] MACHINE.tm\n"
    "Loads a machine with its three band files, runs it to its end and prints the result.\n"
    "\n"
    "Options:\n"
    "  --band1 TEXT    write TEXT into Track 1 from column 0 on before the run\n"
    "  --band2 TEXT    write TEXT into Track 2 from column 0 on before the run\n"
    "  --data TEXT     write TEXT into the Data track from column 0 on before the run\n"
    "  --max-steps N   end the run after N steps\n"
    "  --max-history-mb N\n"
    "                  let the History hold at most N MB (default: half of the\n"
    "                  memory free at start); the run ends with outcome memory\n"
    "  --back N        afterwards step back up to N times\n"
    "  --reset         afterwards reset the machine\n"
    "  --save OUT.tm   finally save the machine with its band files as OUT.tm\n"
    "  --quiet         no progress line\n"
    "  --help          print this text and exit\n"
    "\n"
    "Exit status: 0 halted, 1 step limit reached, 2 usage or file error,\n"
    "3 no rule matched, 4 a step failed, 5 the History ran out of memory\n"
    "(outcome memory; the machine is kept as the run left it, so --back,\n"
    "--reset and --save still work).\n";

namespace {

std::uint64_t Count(std::string_view option, std::string_view text)
{
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || last != end)
        throw UsageError(std::string(option) + " needs a whole number of 0 or more, not '" + std::string(text) + "'");
    return value;
}

// A Track's text: a Band file holds one cell a line, so a cell can hold no
// line break.
std::string TrackText(std::string_view option, std::string text)
{
    if (text.find_first_of("\r\n") != std::string::npos)
        throw UsageError(std::string(option) + " TEXT may not hold a line break");
    return text;
}

} // namespace

RunOptions ParseOptions(int argc, const char* const argv[])
{
    RunOptions options;
    bool haveMachine = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // The value of an option that takes one.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw UsageError(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--help") {
            options.help = true;
            return options;
        }
        if (arg == "--band1")
            options.band1 = TrackText(arg, value());
        else if (arg == "--band2")
            options.band2 = TrackText(arg, value());
        else if (arg == "--data")
            options.data = TrackText(arg, value());
        else if (arg == "--max-steps")
            options.maxSteps = Count(arg, value());
        else if (arg == "--max-history-mb") {
            options.maxHistoryMb = Count(arg, value());
            if (*options.maxHistoryMb == 0 || *options.maxHistoryMb > (std::uint64_t{1} << 40))
                throw UsageError("--max-history-mb needs a whole number from 1 to 1099511627776");
        } else if (arg == "--back")
            options.back = Count(arg, value());
        else if (arg == "--reset")
            options.reset = true;
        else if (arg == "--save")
            options.savePath = value();
        else if (arg == "--quiet")
            options.quiet = true;
        else if (arg.size() > 1 && arg[0] == '-')
            throw UsageError("unknown option '" + std::string(arg) + "'");
        else if (haveMachine)
            throw UsageError("more than one machine file given");
        else {
            options.machinePath = arg;
            haveMachine = true;
        }
    }
    if (!haveMachine)
        throw UsageError("no machine file given");
    return options;
}

} // namespace corvendel::tools
