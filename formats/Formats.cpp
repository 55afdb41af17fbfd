/*
 * Ties each Format to its name and file extensions through one table, and passes reading and
 * writing on to the reader or writer of the chosen text format. An import loads the whole file,
 * parses it into a Program and has ImportProgram fill the machine from that. An export goes the
 * other way, from ExportProgram through WriteProgram to a file that is replaced at the end. Errors
 * from parsing and importing are rethrown with the path in front.
 */
#include "formats/Formats.h"

#include "core/CodePage.h"
#include "core/Error.h"
#include "files/RegularFile.h"
#include "files/ReplacingFile.h"
#include "formats/BusyBeaverText.h"
#include "formats/Export.h"
#include "formats/LineFormat.h"
#include "formats/Utf8Text.h"
#include "formats/YamlTable.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace corvendel::formats {

namespace {

// How often a Progress hears of an import: every megabyte.
constexpr std::uint64_t kBytesPerProgress = std::uint64_t{1} << 20;

struct Known {
    Format format;
    const char* name;
    // Lower case and with the dot, since FormatOfPath compares them with a lowered extension.
    std::vector<const char*> extensions;
};

const std::vector<Known>& KnownFormats()
{
    static const std::vector<Known> known{
        {Format::Machine, "tm", {".tm"}},
        {Format::BusyBeaver, "bb", {".bb"}},
        {Format::Lines, "lines", {".lines", ".txt"}},
        {Format::Yaml, "yaml", {".yaml", ".yml"}},
    };
    return known;
}

// The file's bytes, read whole after its size is looked at; each byte read
// counts one unit of `count`.
std::string ReadTextFile(const std::string& path, const files::Progress& progress)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(files::OpenForReading(path), &std::fclose);
    struct stat status {};
    const auto tooLarge = [&] {
        return Error::WithPath("", path, " is larger than " + std::to_string(kMaxImportBytes >> 20) +
                                             " MB, the most an import reads");
    };
    // If fstat fails, the size stays 0 from the initialisation and the limit is left to the loop
    // below.
    if (::fstat(::fileno(file.get()), &status) == 0 && static_cast<std::uint64_t>(status.st_size) > kMaxImportBytes)
        throw tooLarge();
    // Reading, then parsing, each byte once.
    files::ProgressCount count(progress, 2 * static_cast<std::uint64_t>(status.st_size), kBytesPerProgress);
    std::string text;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        // Checked before appending, so the text never grows past the limit.
        if (text.size() + n > kMaxImportBytes)
            throw tooLarge(); // grown since it was looked at
        text.append(buffer, n);
        count.Add(n);
    }
    // fread returns 0 at the end of the file and on an error alike; without this check a text cut
    // short would be parsed as if whole.
    if (std::ferror(file.get()) != 0)
        throw Error::WithPath("", path, ": cannot be read");
    return text;
}

} // namespace

std::optional<Format> FormatNamed(std::string_view name)
{
    for (const Known& k : KnownFormats())
        if (name == k.name)
            return k.format;
    return std::nullopt;
}

std::optional<Format> FormatOfPath(std::string_view path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "runs.bb/table" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::nullopt;
    std::string extension(path.substr(dot));
    // The cast keeps bytes above 127 from reaching tolower as negative values, which it does not
    // accept.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Known& k : KnownFormats())
        for (const char* e : k.extensions)
            if (extension == e)
                return k.format;
    return std::nullopt;
}

const char* NameOf(Format format)
{
    for (const Known& k : KnownFormats())
        if (k.format == format)
            return k.name;
    return "";
}

Program ReadProgram(Format format, std::string_view text, const files::Progress& progress)
{
    switch (format) {
    case Format::BusyBeaver:
        // Takes no progress, so for this format a caller hears of the reading only.
        return ReadBusyBeaverText(FromUtf8(text));
    case Format::Lines:
        return ReadLineFormat(FromUtf8(text), progress);
    case Format::Yaml:
        return ReadYamlTable(text, progress);
    case Format::Machine:
        break;
    }
    throw Error("a Machine file is opened, not imported");
}

std::string WriteProgram(Format format, const Program& program, std::vector<std::string>& notes)
{
    switch (format) {
    case Format::BusyBeaver:
        return Utf8Of(WriteBusyBeaverText(program, notes));
    case Format::Lines:
        return Utf8Of(WriteLineFormat(program, notes));
    case Format::Yaml:
        return Utf8Of(WriteYamlTable(program, notes));
    case Format::Machine:
        break;
    }
    throw Error("a Machine file is saved, not exported");
}

Program ReadProgramFile(const std::string& path, Format format, const files::Progress& progress)
{
    const std::string text = ReadTextFile(path, progress);
    // The parse tells how far it has come in the text, after the reading.
    const files::Progress parsed = [&](std::uint64_t done, std::uint64_t) {
        // For a file of 1000 bytes, 300 bytes parsed are told as 1300 of 2000; the parser's own
        // total is ignored.
        if (progress)
            progress(text.size() + done, 2 * text.size());
    };
    // The reading stays outside the try because its errors already carry the path and would
    // otherwise show it twice.
    try {
        // The wrapper is always callable, so a missing progress is passed on as an empty one.
        return ReadProgram(format, text, progress ? parsed : files::Progress{});
    } catch (const Error& e) {
        throw Error::WithPath("", path, ": " + std::string(e.what()));
    }
}

ImportReport ImportFile(const std::string& path, Format format, const ImportOptions& options, Machine& machine)
{
    const Program program = ReadProgramFile(path, format);
    try {
        return ImportProgram(program, options, machine);
    } catch (const Error& e) {
        throw Error::WithPath("", path, ": " + std::string(e.what()));
    }
}

std::vector<std::string> ExportFile(const Machine& machine, Format format, bool mirror, const std::string& path)
{
    std::vector<std::string> notes;
    // The text is complete before the file is opened for replacing, so a machine that cannot be
    // exported leaves the path untouched.
    const std::string text = WriteProgram(format, ExportProgram(machine, mirror, notes), notes);
    files::ReplacingFile file(path);
    file.Out().Write(text);
    file.Commit();
    return notes;
}

} // namespace corvendel::formats
