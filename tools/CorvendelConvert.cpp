// corvendel-convert: converts a machine between Corvendel's Machine files
// and the formats other tools share machines in.
#include "core/CodePage.h"
#include "core/Error.h"
#include "core/Machine.h"
#include "files/MachineFiles.h"
#include "formats/Formats.h"
#include "tools/ConvertOptions.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <string>

using namespace corvendel;
using namespace corvendel::formats;
using namespace corvendel::tools;

namespace {

// Shared by usage errors and failed conversions, as the usage text promises.
constexpr int kFailure = 2;

// Whether the two paths name one file: the same text, or the same file on
// the disk by another name (a link, "./x").
bool SameFile(const std::string& a, const std::string& b)
{
    // Comparing the text first also catches equal paths to a file that does not exist, where the
    // disk has nothing to compare.
    if (a == b)
        return true;
    std::error_code error;
    // An OUT that is not there yet sets the error and gives false, which is the right answer, so
    // the error is not looked at.
    return std::filesystem::equivalent(a, b, error);
}

Format Choose(const std::optional<std::string>& named, const std::string& path, const char* which)
{
    // A named format wins over the extension, and an unknown name is an error with no fallback to
    // the extension.
    if (named) {
        if (auto format = FormatNamed(*named))
            return *format;
        throw UsageError("unknown format '" + *named + "'; the formats are tm, bb, lines and yaml");
    }
    if (auto format = FormatOfPath(path))
        return *format;
    // The first letter of which decides the option suggested, so callers must pass "IN" or "OUT".
    throw UsageError(std::string("cannot tell the format of ") + which + " '" + path + "' by its extension; give " +
                     (which[0] == 'I' ? "--from" : "--to"));
}

// Works in two stages: the first checks the command line and answers a mistake with the usage
// text, the second reads and writes the machine and reports errors by message alone.
int Main(int argc, char* argv[])
{
    ConvertOptions options;
    Format from{}, to{};
    try {
        options = ParseConvertOptions(argc - 1, argv + 1);
        if (options.help) {
            std::fputs(kConvertUsage, stdout);
            return 0;
        }
        from = Choose(options.from, options.in, "IN");
        to = Choose(options.to, options.out, "OUT");
        // Needed only with --to, since otherwise the format came from this very extension. --to
        // yaml with x.bb is refused; an extension that stands for no format is accepted.
        if (const auto named = FormatOfPath(options.out); options.to && named && *named != to)
            throw UsageError("OUT '" + options.out + "' has the extension of " + NameOf(*named) + ", not of --to " +
                             NameOf(to));
        // Writing OUT would replace the file being converted.
        if (SameFile(options.in, options.out))
            throw UsageError("IN and OUT name the same file '" + options.out + "'");
        // Both options act on an import only, so they are refused for a Machine file and not
        // silently ignored. With both given, the message names --start.
        if ((options.start || options.startState) && from == Format::Machine)
            throw UsageError(std::string(options.start ? "--start" : "--start-state") +
                             " places the input of an import; IN is a Machine file");
    } catch (const UsageError& e) {
        std::fprintf(stderr, "corvendel-convert: %s\n\n%s", e.what(), kConvertUsage);
        return kFailure;
    }

    Machine machine;
    try {
        if (from == Format::Machine) {
            try {
                files::ReadMachineFile(files::OpenMachineFiles(options.in, machine), machine);
            } catch (const Error&) {
                // Replaces the reader's own reason with the general warning.
                throw Error(files::kOpenWarning);
            }
        } else {
            const ImportReport report =
                ImportFile(options.in, from, ImportOptions{options.start, options.mirror, options.startState}, machine);
            // The report and the notes hold symbols and state names, which
            // are single bytes here and UTF-8 in the other tools' texts.
            std::fputs(Utf8Of(report.Text()).c_str(), stderr);
        }
        if (to == Format::Machine) {
            files::SaveMachineFiles(options.out, machine);
        } else {
            // An import has already swapped the sides, and a second swap on export would undo it:
            // from bb to yaml with --mirror, only the import mirrors.
            const bool mirror = options.mirror && from == Format::Machine;
            // The notes are known once the export has returned. They are printed through "%s", so
            // a percent sign in a symbol is plain text.
            for (const std::string& note : ExportFile(machine, to, mirror, options.out))
                std::fprintf(stderr, "%s\n", Utf8Of(note).c_str());
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "corvendel-convert: %s\n", e.what());
        return kFailure;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Catches what Main's own handlers let through, such as running out of memory, so that it too
    // ends with a message and status 2.
    try {
        return Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "corvendel-convert: %s\n", e.what());
        return kFailure;
    }
}
