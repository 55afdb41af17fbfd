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

namespace corvendel::formats {

namespace {

struct Known {
    Format format;
    const char* name;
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

std::string ReadTextFile(const std::string& path)
{
    std::FILE* file = files::OpenForReading(path);
    std::string text;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        throw Error(path + ": cannot be read");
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
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::nullopt;
    std::string extension(path.substr(dot));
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

Program ReadProgram(Format format, std::string_view text)
{
    switch (format) {
    case Format::BusyBeaver:
        return ReadBusyBeaverText(FromUtf8(text));
    case Format::Lines:
        return ReadLineFormat(FromUtf8(text));
    case Format::Yaml:
        return ReadYamlTable(text);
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

Program ReadProgramFile(const std::string& path, Format format)
{
    const std::string text = ReadTextFile(path);
    try {
        return ReadProgram(format, text);
    } catch (const Error& e) {
        throw Error(path + ": " + e.what());
    }
}

ImportReport ImportFile(const std::string& path, Format format, const ImportOptions& options, Machine& machine)
{
    const Program program = ReadProgramFile(path, format);
    try {
        return ImportProgram(program, options, machine);
    } catch (const Error& e) {
        throw Error(path + ": " + e.what());
    }
}

std::vector<std::string> ExportFile(const Machine& machine, Format format, bool mirror, const std::string& path)
{
    std::vector<std::string> notes;
    const std::string text = WriteProgram(format, ExportProgram(machine, mirror, notes), notes);
    files::ReplacingFile file(path);
    file.Out().Write(text);
    file.Commit();
    return notes;
}

} // namespace corvendel::formats
