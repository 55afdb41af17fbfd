#pragma once

#include "core/Machine.h"
#include "files/Progress.h"
#include "formats/Import.h"
#include "formats/Program.h"

#include <cstdint>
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

// The largest file an import reads: 64 MiB. Larger ones are refused
// before they are read.
inline constexpr std::uint64_t kMaxImportBytes = std::uint64_t{64} << 20;

// Reads a text of another format. `progress` hears now and then how far
// the parse has come (bytes of the text); an error it raises abandons the
// reading.
Program ReadProgram(Format format, std::string_view text, const files::Progress& progress = {});
std::string WriteProgram(Format format, const Program& program, std::vector<std::string>& notes);

// Reads a file of another format, of at most kMaxImportBytes. Errors carry
// the path (as Error::WithPath places it) before the line and the reason:
// "in.yaml: line 3: ...". `progress` hears of the bytes read, then parsed,
// of twice the file's size.
Program ReadProgramFile(const std::string& path, Format format, const files::Progress& progress = {});

// Reads a file of another format into a fresh machine. Errors carry the
// path before the line and the reason: "in.yaml: line 3: ...".
ImportReport ImportFile(const std::string& path, Format format, const ImportOptions& options, Machine& machine);

// Writes the machine to a file of another format, the file replaced only
// once it is complete. Returns what was left out or written approximately.
std::vector<std::string> ExportFile(const Machine& machine, Format format, bool mirror, const std::string& path);

} // namespace corvendel::formats
