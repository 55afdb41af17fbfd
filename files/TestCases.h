#pragma once

#include "core/Band.h"
#include "core/Outcome.h"
#include "files/OutputBuffer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvendel::files {

inline constexpr std::uint64_t kDefaultMaxSteps = 1'000'000;

// One test of a machine: the input written on a fresh band from the column
// Head on, the head there, and what the run must end with. Cells are bytes,
// one a character.
struct TestCase {
    std::string Name;
    std::array<std::string, kTrackCount> Input;
    Outcome Expected = Outcome::Halted;
    // What each Track must read after the run, as Track::Joined gives it;
    // nothing checks nothing, and an empty text asks for a blank Track.
    std::array<std::optional<std::string>, kTrackCount> Expect;
    std::uint64_t MaxSteps = kDefaultMaxSteps;
    // The State, as written, of the Rule whose step must halt the machine;
    // nothing checks nothing.
    std::optional<std::string> HaltedIn;
    std::int32_t Head = 0;

    bool operator==(const TestCase&) const = default;
};
using TestCases = std::vector<TestCase>;

// The cases file of a Machine file: its path with ".cases" appended.
inline std::string CasesPathOf(const std::string& machinePath)
{
    return machinePath + ".cases";
}

// The columns of a cases file, in the order the writer puts them. The
// writer leaves out the last two (kNewerColumns) when no case uses them, so
// that a program that knows only the others still reads the file.
inline constexpr std::array<const char*, 11> kCaseColumns = {
    "name", "track1", "track2", "data", "outcome", "expect1", "expect2", "expect-data", "max-steps", "halted-in",
    "head"};
inline constexpr std::size_t kNewerColumns = 2;
// The largest column a case's head may start on.
inline constexpr std::int32_t kMaxCaseHead = 1'000'000;

// Reads the text of a cases file: a header line naming the columns, then one
// case a line, cells split at tabs, lines ending in LF or CR LF; blank lines
// are skipped. Raises Error("line N: ...") at the first line that cannot be
// read.
TestCases ParseTestCases(std::string_view text);
// Reads the rows of a table without a header, their cells in the columns
// of kCaseColumns from the first on: what a spreadsheet's copied rows are.
TestCases ParseTestCaseRows(std::string_view text);
// Reads pasted text: as a cases file when its first line names any column
// (a header with an unknown column is refused as the file's would be),
// otherwise as rows without a header.
TestCases ParsePastedTestCases(std::string_view text);

// Writes the header and the cases, every column (halted-in and head only
// when a case uses them), CR LF after each line.
// Raises Error when a cell holds a byte a cell of this file cannot hold.
void WriteTestCases(OutputBuffer& out, const TestCases& cases);

// The cases file at path. Raises "Cannot open file <path>" or "Cannot read
// file <path>", or "<path>, line N: ..." for content that cannot be read.
TestCases ReadTestCasesFile(const std::string& path);
// Writes the cases file in full beside path and then puts it in place.
void SaveTestCasesFile(const std::string& path, const TestCases& cases);

// A text that can stand in a cell: no tab, CR, LF or NUL.
bool IsCellText(std::string_view text);

// The text of the case's cell in a column, given by its place in
// kCaseColumns, as the writer puts it down.
std::string CaseCellText(const TestCase& testCase, std::size_t column);
// Puts the text of a cell into the case as the reader takes it. Returns why
// the cell cannot take it, changing nothing, or an empty text when it was
// taken.
std::string SetCaseCell(TestCase& testCase, std::size_t column, std::string_view text);

} // namespace corvendel::files
