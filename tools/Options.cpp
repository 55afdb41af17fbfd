/*
 * Turns the arguments of corvendel-run into a RunOptions, or throws a UsageError whose text can be
 * shown to the user. ParseOptions walks the arguments once and stores what each asks for, with the
 * small helpers above it checking one value at a time. Which options go together is judged only
 * after the walk, because options and machine files may come in any order. Two modes come out of
 * it: a single machine to run, left in machinePath, or a cases file with a list of machines, left
 * in casesPath and machinePaths.
 */
#include "tools/Options.h"

#include "core/Error.h"
#include "tools/Arguments.h"

#include <string_view>
#include <tuple>
#include <utility>

namespace corvendel::tools {

// The declaration in Options.h gives this constant external linkage; a const at namespace scope
// would otherwise be private to its file. The defaults and meanings told here are plain text, so a
// change to RunOptions or to the parsing has to be repeated here by hand, for example the
// 1000x1000 of the diagram.
const char* const kUsage =
    "Usage: corvendel-run [options] MACHINE.tm\n"
    "       corvendel-run --cases FILE [--jobs N] [--format text|tsv|json] MACHINE.tm...\n"
    "Loads a machine with its three band files, runs it to its end and prints the result.\n"
    "With --cases, runs every test case of FILE on each machine and prints a verdict per case.\n"
    "\n"
    "Options:\n"
    "  --band1 TEXT    write TEXT into Track 1 from column 0 (or N of --at) on before the run\n"
    "  --band2 TEXT    write TEXT into Track 2 from column 0 (or N of --at) on before the run\n"
    "  --data TEXT     write TEXT into the Data track from column 0 (or N of --at) on before the run\n"
    "  --at N          start the head on column N, where --band1, --band2 and --data write\n"
    "                  (an imported machine starts on column 50 unless told otherwise)\n"
    "  --max-steps N   end the run after N steps\n"
    "  --loops         watch the run for a loop, and end it when one is proven:\n"
    "                  outcome loop, with the lines 'loop: FIRST PERIOD' (the step\n"
    "                  from which PERIOD steps repeat for ever) and, for a loop\n"
    "                  that moves right over blank band, 'shift: D' (its columns\n"
    "                  per period)\n"
    "  --max-history-mb N\n"
    "                  let the History and the band hold at most N MB (default:\n"
    "                  half of the memory free at start); the run ends with\n"
    "                  outcome memory\n"
    "  --back N        afterwards step back up to N times\n"
    "  --reset         afterwards reset the machine\n"
    "  --save OUT.tm   finally save the machine with its band files as OUT.tm\n"
    "  --diagram OUT.png\n"
    "                  draw the space-time diagram of the whole run on Track 1\n"
    "                  into OUT.png, as the run left the machine (before --back\n"
    "                  and --reset); a picture that cannot be written gives\n"
    "                  status 2 after the result\n"
    "  --diagram-size WxH\n"
    "                  the diagram's size in pixels (default 1000x1000)\n"
    "  --quiet         no progress line\n"
    "  --cases FILE    run the test cases of FILE (a .tm.cases file) on every machine given\n"
    "  --jobs N        with --cases: run N cases at a time (default: one per core)\n"
    "  --format F      with --cases: print text (a table, the default), tsv or json (one object a line)\n"
    "  --coverage      with --cases: print, per machine, the Rules that no case fired\n"
    "                  (in json one more object a machine: {\"machine\": ..., \"rules\": N,\n"
    "                  \"never-fired\": [...]})\n"
    "  --help          print this text and exit\n"
    "\n"
    "After a halt the report names the State of the halting Rule: 'halted-in: STATE'.\n"
    "With --cases loops are always watched for: a case that loops ends with outcome\n"
    "loop at once, which also passes a case that expects limit.\n"
    "\n"
    "Exit status: 0 halted, 1 step limit reached, 2 usage or file error,\n"
    "3 no rule matched, 4 a step failed, 6 the History ran out of memory\n"
    "(outcome memory; the machine is kept as the run left it, so --back,\n"
    "--reset and --save still work), 7 a loop was proven (with --loops).\n"
    "With --cases: 0 every case passed, 5 a case failed, 2 usage or file error.\n";

namespace {

// Reads the number of an option that accepts every value a 64-bit unsigned integer can hold, 0
// included. Callers with a narrower range, such as --at and --jobs, test the result themselves and
// give their own message.
std::uint64_t Count(std::string_view option, std::string_view text)
{
    if (const std::optional<std::uint64_t> value = WholeNumber<std::uint64_t>(text))
        return *value;
    throw UsageError(std::string(option) + " needs a whole number of 0 or more, not '" + QuotedText(text) + "'");
}

// A Track's text: a Band file holds one cell a line, so a cell can hold no
// line break.
std::string TrackText(std::string_view option, std::string text)
{
    // Either character alone is enough to refuse the text, so a lone carriage return is caught as
    // well as a line feed. An empty text passes.
    if (text.find_first_of("\r\n") != std::string::npos)
        throw UsageError(std::string(option) + " TEXT may not hold a line break");
    return text;
}

// The names are matched exactly, so "JSON" is refused where "json" is taken.
CasesFormat Format(std::string_view text)
{
    if (text == "text")
        return CasesFormat::Text;
    if (text == "tsv")
        return CasesFormat::Tsv;
    if (text == "json")
        return CasesFormat::Json;
    throw UsageError("--format needs text, tsv or json, not '" + std::string(text) + "'");
}

// The limit also keeps a job count far inside the range of unsigned, to which ParseOptions narrows
// it.
constexpr std::uint64_t kMaxJobs = 1024;

// The band an --at may reach: as wide as an import may make it.
constexpr std::uint64_t kMaxColumn = 10'000'000;

// A picture size "WxH", each from 1 to 16384 pixels.
std::pair<int, int> PictureSize(std::string_view option, std::string_view text)
{
    // Builds the error without throwing it, so that both checks below share one text and the throw
    // stays visible where it happens.
    const auto fail = [&] {
        return UsageError(std::string(option) + " needs a size WxH of 1 to 16384 pixels each, not '" +
                          std::string(text) + "'");
    };
    // Only the first small x separates the parts: "800x600" gives "800" and "600", while
    // "800x600x2" leaves "600x2" as the second part for WholeNumber to judge. A capital X does not
    // separate.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        throw fail();
    int size[2] = {0, 0};
    const std::string_view parts[2] = {text.substr(0, x), text.substr(x + 1)};
    for (int i = 0; i < 2; ++i) {
        const std::optional<int> value = WholeNumber<int>(parts[i]);
        // The empty optional is tested first, since the two comparisons read the value. A missing
        // side, as in "800x", leaves an empty part that has to get through the same test.
        if (!value || *value < 1 || *value > 16384)
            throw fail();
        size[i] = *value;
    }
    return {size[0], size[1]};
}

} // namespace

// Expects argv without the program name, as the walk starts at index 0. When an option is repeated
// the later value replaces the earlier one, but machine files add up. Errors are thrown at the
// first argument that fails, so a bad value is reported before any wrong combination of options.
RunOptions ParseOptions(int argc, const char* const argv[])
{
    RunOptions options;
    bool haveMachine = false;
    // The format and the diagram size have defaults, so their fields cannot tell "--format text"
    // or "--diagram-size 1000x1000" from an option left out. These flags remember that the option
    // was written, which the checks after the loop need.
    bool formatGiven = false;
    bool diagramSizeGiven = false;
    for (int i = 0; i < argc; ++i) {
        // A view of its own, not argv[i] read again: it goes on naming the option for the error
        // texts even when fetching the value moves i.
        const std::string_view arg = argv[i];
        // The value of an option that takes one.
        auto value = [&] { return OptionValue(argc, argv, i); };
        if (arg == "--help") {
            // Returning here skips the checks after the loop, so --help works without a machine
            // file. An argument before it that is wrong has already thrown.
            options.help = true;
            return options;
        }
        // One chain of exact matches: an option is handled by a single branch, and a branch that
        // needs a value calls value() exactly once, since a second call would ask for another
        // value.
        if (arg == "--band1")
            options.band1 = TrackText(arg, value());
        else if (arg == "--band2")
            options.band2 = TrackText(arg, value());
        else if (arg == "--data")
            options.data = TrackText(arg, value());
        else if (arg == "--at") {
            const std::uint64_t column = Count(arg, value());
            // The limit itself is refused: 9999999 is the last column taken and 10000000 is not.
            // Checking before the cast below matters, because a 64-bit number could lose its upper
            // bits in the 32-bit field.
            if (column >= kMaxColumn)
                throw UsageError("--at needs a column from 0 to " + std::to_string(kMaxColumn - 1));
            options.at = static_cast<std::int32_t>(column);
        } else if (arg == "--max-steps")
            options.maxSteps = Count(arg, value());
        else if (arg == "--max-history-mb") {
            // Every value outside the range, a negative one too, gets the range.
            options.maxHistoryMb = WholeNumber<std::uint64_t>(value());
            // An unreadable number gives an empty optional and is tested first. The upper end is
            // 2^40 MiB, which is 2^60 bytes, so the budget still fits 64 bits when turned into
            // bytes. The message quotes argv[i] and so counts on i standing on the value after
            // value() has run.
            if (!options.maxHistoryMb || *options.maxHistoryMb == 0 || *options.maxHistoryMb > (std::uint64_t{1} << 40))
                throw UsageError("--max-history-mb needs a whole number from 1 to 1099511627776, not '"
                                 + QuotedText(argv[i]) + "'");
        } else if (arg == "--back")
            options.back = Count(arg, value());
        else if (arg == "--reset")
            options.reset = true;
        else if (arg == "--save")
            options.savePath = value();
        else if (arg == "--diagram")
            options.diagramPath = value();
        else if (arg == "--diagram-size") {
            std::tie(options.diagramWidth, options.diagramHeight) = PictureSize(arg, value());
            diagramSizeGiven = true;
        } else if (arg == "--quiet")
            options.quiet = true;
        else if (arg == "--loops")
            options.loops = true;
        else if (arg == "--coverage")
            options.coverage = true;
        else if (arg == "--cases")
            options.casesPath = value();
        else if (arg == "--jobs") {
            const std::uint64_t jobs = Count(arg, value());
            // Zero is refused rather than taken as "choose for me"; leaving the option out keeps
            // jobs empty, which stands for the default.
            if (jobs == 0 || jobs > kMaxJobs)
                throw UsageError("--jobs needs a whole number from 1 to " + std::to_string(kMaxJobs));
            options.jobs = static_cast<unsigned>(jobs);
        } else if (arg == "--format") {
            options.format = Format(value());
            formatGiven = true;
        }
        else if (arg.size() > 1 && arg[0] == '-')
            throw UsageError("unknown option '" + QuotedText(arg) + "'");
        else {
            // Reached by arguments that do not begin with a dash, and also by a lone "-" and an
            // empty argument, since the branch above wants more than one character.
            options.machinePaths.emplace_back(arg);
            haveMachine = true;
        }
    }
    // From here on machinePaths holds at least one entry, which front() below depends on.
    if (!haveMachine)
        throw UsageError("no machine file given");
    if (options.casesPath) {
        // The optional fields count as given whatever they hold, so "--at 0" or an empty --band1
        // text is refused here too. A new option that only suits a single run has to be added to
        // this condition.
        if (options.band1 || options.band2 || options.data || options.at || options.maxSteps || options.back
            || options.reset || options.savePath || options.diagramPath || diagramSizeGiven)
            throw UsageError("--cases takes only --jobs, --format, --coverage, --loops and --quiet besides the machine files");
        // machinePath stays empty in this mode; the machines are to be taken from machinePaths.
        return options;
    }
    // The reverse check for a single run. --loops and --quiet are absent because both modes accept
    // them.
    if (options.jobs || formatGiven || options.coverage)
        throw UsageError("--jobs, --format and --coverage go with --cases");
    // Only a run with --cases takes several machines, so this test has to come after that mode has
    // returned.
    if (options.machinePaths.size() > 1)
        throw UsageError("more than one machine file given");
    options.machinePath = options.machinePaths.front();
    return options;
}

} // namespace corvendel::tools
