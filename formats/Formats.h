#pragma once

#include "core/Machine.h"
#include "formats/Import.h"
#include "formats/Program.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvendel::formats {

// The formats a machine converts between: our own Machine file and the
// three that machines are shared in.
enum class Format { Machine, BusyBeaver, Lines, Yaml };

// By the names the converter takes: "tm", "bb", "lines", "yaml".
std::optional<Format> FormatNamed(std::string_view name);
// By a file's extension: .tm; .bb; .lines or .txt; .yaml or .yml.
std::optional<Format> FormatOfPath(std::string_view path);
const char* NameOf(Format format);

Program ReadProgram(Format format, std::string_view text);
std::string WriteProgram(Format format, const Program& program, std::vector<std::string>& notes);

// Reads a file of another format. Errors carry the path before the line
// and the reason: "in.yaml: line 3: ...".
Program ReadProgramFile(const std::string& path, Format format);

// Reads a file of another format into a fresh machine. Errors carry the
// path before the line and the reason: "in.yaml: line 3: ...".
ImportReport ImportFile(const std::string& path, Format format, const ImportOptions& options, Machine& machine);

// Writes the machine to a file of another format, the file replaced only
// once it is complete. Returns what was left out or written approximately.
std::vector<std::string> ExportFile(const Machine& machine, Format format, bool mirror, const std::string& path);

} // namespace corvendel::formats
