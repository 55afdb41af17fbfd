/*
 * Reads the converter's command line into a ConvertOptions and holds its usage text.
 * ParseConvertOptions walks the arguments once, telling options from the two file names, and
 * raises UsageError at the first thing it cannot accept. Format names are only stored here; the
 * caller resolves them and checks how the options fit together.
 */
#include "tools/ConvertOptions.h"

#include "tools/Arguments.h"

#include <string_view>

namespace corvendel::tools {

// A const pointer at namespace scope would be local to this file; the extern declaration in the
// included header makes it visible to others.
const char* const kConvertUsage =
    "Usage: corvendel-convert [--from F] [--to F] [--start N] [--start-state NAME] [--mirror] IN OUT\n"
    "Converts a machine between Corvendel's Machine files and the formats other tools share machines in.\n"
    "\n"
    "Formats (F), else chosen by the file's extension:\n"
    "  tm      a Corvendel Machine file with its three band files (.tm)\n"
    "  bb      the busy beaver standard text, e.g. 1RB1LC_1RC1RB_1RD0LE_1LA1LD_1RZ0LA (.bb)\n"
    "  lines   the five-field line format: state symbol new-symbol direction new-state (.lines, .txt)\n"
    "  yaml    the YAML table format: input, blank, start state, table (.yaml, .yml)\n"
    "\n"
    "Options:\n"
    "  --from F    the format of IN\n"
    "  --to F      the format of OUT\n"
    "  --start N   on import, write the input from column N and start the head there\n"
    "              (default 50, plus the input's length when mirrored)\n"
    "  --start-state NAME\n"
    "              on import, start the machine in the state NAME (default: the file's start\n"
    "              state; for the line format 0, or the file's first state when it has no 0)\n"
    "  --mirror    swap left and right: on import when IN is of another format, else on export\n"
    "  --help      print this text and exit\n"
    "\n"
    "The import report (state numbers, halting states and their marks on the Data track,\n"
    "Rules added) and what an export leaves out go to standard error.\n"
    "IN and OUT must be two files; OUT's extension, where it has one of the above, must fit --to.\n"
    "Exit status: 0 converted, 2 usage error, or input that cannot be read or converted.\n";

namespace {

std::int32_t Column(std::string_view text)
{
    // No value means the text is not a whole number that fits 32 bits. Column 0 is accepted.
    const std::optional<std::int32_t> value = WholeNumber<std::int32_t>(text);
    if (!value || *value < 0)
        throw UsageError("--start needs a column of 0 or more, not '" + std::string(text) + "'");
    return *value;
}

} // namespace

ConvertOptions ParseConvertOptions(int argc, const char* const argv[])
{
    ConvertOptions options;
    // Counts the file names taken: the first is IN, the second OUT, and options may stand between
    // them. A lone "-" counts as a file name, while a longer word starting with "-" must be a
    // known option.
    int files = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Called only in the branches of options that take a value, so --mirror and --help never
        // ask for one.
        auto value = [&] { return OptionValue(argc, argv, i); };
        if (arg == "--help") {
            options.help = true;
            // Returns before the check for two files, so --help works alone. An error in an
            // argument before it is still raised, as the reading goes from left to right.
            return options;
        }
        // An option given twice keeps its last value.
        if (arg == "--from")
            options.from = value();
        else if (arg == "--to")
            options.to = value();
        else if (arg == "--start")
            options.start = Column(value());
        else if (arg == "--start-state") {
            options.startState = value();
            if (options.startState->empty())
                throw UsageError("--start-state needs the name of a state");
        } else if (arg == "--mirror")
            options.mirror = true;
        else if (arg.size() > 1 && arg[0] == '-')
            throw UsageError("unknown option '" + std::string(arg) + "'");
        else if (files == 0)
            options.in = arg, ++files;
        else if (files == 1)
            options.out = arg, ++files;
        else
            throw UsageError("more than two files given");
    }
    // The count is tested and not the strings, so an empty argument still takes its place as a
    // file.
    if (files < 2)
        throw UsageError("IN and OUT are both needed");
    return options;
}

} // namespace corvendel::tools
