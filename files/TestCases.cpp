/*
 * Converts between test cases and tab-separated text, in files and in pasted rows. Parsing runs in
 * layers: the text is cut into numbered lines, a line into cells, and each cell goes through
 * SetCaseCell into its case; writing goes the other way through CaseCellText. A column is known
 * everywhere by its index in kCaseColumns, so both directions share one numbering. Failures while
 * parsing are thrown with the line number, and reading from a file puts the path before that.
 */
#include "files/TestCases.h"

#include "core/Error.h"
#include "files/RegularFile.h"
#include "files/ReplacingFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>

namespace corvendel::files {

namespace {

// The order must match kCaseColumns, because indexes into that array are cast to Column and back.
// The three track columns and the three expect columns must also stay next to each other:
// subtracting the first of a group gives the index into Input or Expect, as ExpectDataColumn -
// Expect1Column = 2.
enum Column : int { NameColumn, Track1Column, Track2Column, DataColumn, OutcomeColumn, Expect1Column,
                    Expect2Column, ExpectDataColumn, MaxStepsColumn, HaltedInColumn, HeadColumn };
constexpr int kColumnCount = static_cast<int>(kCaseColumns.size());

// A line of the text with its number, counted from 1.
struct Line {
    std::size_t number;
    // A view into the parsed text, which must outlive the Line and the cells cut from it.
    std::string_view text;
};

// The lines of the text: each ends at LF, a CR before the LF belongs to the
// line end, and a last line without LF counts. Blank lines (empty, or only
// a CR), which spreadsheets write, are left out; the others keep their
// numbers.
std::vector<Line> Lines(std::string_view text)
{
    std::vector<Line> lines;
    for (std::size_t number = 1; !text.empty(); ++number) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A CR at the very end of the text, with no LF after it, stays in the line; if the line
        // holds anything else, ReadRow later refuses the cell with that CR.
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && line != "\r")
            lines.push_back({number, line});
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// Every tab separates two cells, so empty cells are kept: "a", two tabs and "b" give three cells,
// and a tab at the end adds an empty last one.
std::vector<std::string_view> Cells(std::string_view line)
{
    std::vector<std::string_view> cells;
    for (;;) {
        const std::size_t tab = line.find('\t');
        cells.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return cells;
        line.remove_prefix(tab + 1);
    }
}

[[noreturn]] void Fail(std::size_t line, const std::string& what)
{
    throw Error("line " + std::to_string(line) + ": " + what);
}

std::string Quoted(std::string_view text)
{
    return "'" + ShownText(text) + "'";
}

// The column of each cell, from the header line.
std::vector<Column> ReadHeader(const Line& header)
{
    const std::string_view line = header.text;
    std::vector<Column> columns;
    // Unknown names are collected so that one message can list them, while a repeated known column
    // fails at once and is therefore reported first. Ten unknown columns give eight names "and 2
    // more".
    std::vector<std::string_view> unknown;
    for (std::string_view cell : Cells(line)) {
        const auto known = std::find(kCaseColumns.begin(), kCaseColumns.end(), cell);
        if (known == kCaseColumns.end()) {
            unknown.push_back(cell);
            continue;
        }
        const auto column = static_cast<Column>(known - kCaseColumns.begin());
        if (std::find(columns.begin(), columns.end(), column) != columns.end())
            Fail(header.number, "the column " + Quoted(cell) + " appears twice");
        columns.push_back(column);
    }
    if (!unknown.empty()) {
        // The first few are named, the rest counted.
        constexpr std::size_t kNamed = 8;
        std::string names;
        for (std::size_t k = 0; k < std::min(unknown.size(), kNamed); ++k)
            names += (names.empty() ? "" : ", ") + Quoted(unknown[k]);
        if (unknown.size() > kNamed)
            names += " and " + std::to_string(unknown.size() - kNamed) + " more";
        Fail(header.number, (unknown.size() == 1 ? "unknown column " : "unknown columns ") + names);
    }
    return columns;
}

std::string CellCount(std::size_t n)
{
    return std::to_string(n) + (n == 1 ? " cell" : " cells");
}

// Needs at least as many columns as cells, which both callers check first. Columns without a cell
// keep the defaults of TestCase, so a file may leave columns out and a pasted row may be short.
TestCase ReadRow(std::size_t lineNumber, const std::vector<std::string_view>& cells,
                 const std::vector<Column>& columns)
{
    TestCase c;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Split at its tabs, a cell can hold no tab.
        if (!IsCellText(cells[i]))
            Fail(lineNumber, "cell " + std::to_string(i + 1) + " holds a CR or a NUL byte");
        // SetCaseCell returns its refusal as text because it knows no line number; the number is
        // added here.
        if (const std::string refused = SetCaseCell(c, static_cast<std::size_t>(columns[i]), cells[i]);
            !refused.empty())
            Fail(lineNumber, refused);
    }
    return c;
}

} // namespace

bool IsCellText(std::string_view text)
{
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return c == '\t' || c == '\r' || c == '\n' || c == '\0'; });
}

// Gives the text that SetCaseCell reads back. For an expected Track, "*" stands for no check and
// an empty cell for a blank Track, so the two must not be merged. MaxStepsColumn leaves the switch
// for the return at the end.
std::string CaseCellText(const TestCase& c, std::size_t column)
{
    switch (static_cast<Column>(column)) {
    case NameColumn:
        return c.Name;
    case Track1Column:
    case Track2Column:
    case DataColumn:
        return c.Input[column - Track1Column];
    case OutcomeColumn:
        return OutcomeName(c.Expected);
    case Expect1Column:
    case Expect2Column:
    case ExpectDataColumn: {
        const std::optional<std::string>& expect = c.Expect[column - Expect1Column];
        return expect ? *expect : "*";
    }
    case MaxStepsColumn:
        break;
    case HaltedInColumn:
        return c.HaltedIn.value_or("");
    case HeadColumn:
        return std::to_string(c.Head);
    }
    return std::to_string(c.MaxSteps);
}

// Each branch assigns after its checks have passed, which is what leaves the case unchanged on a
// refusal. Empty outcome, max-steps, halted-in and head cells set the default again, even when the
// case held another value.
std::string SetCaseCell(TestCase& c, std::size_t column, std::string_view cell)
{
    if (!IsCellText(cell))
        return "a cell cannot hold a tab, a line break or a NUL byte";
    switch (static_cast<Column>(column)) {
    case NameColumn:
        c.Name = cell;
        break;
    case Track1Column:
    case Track2Column:
    case DataColumn:
        c.Input[column - Track1Column] = cell;
        break;
    case OutcomeColumn:
        if (cell.empty())
            c.Expected = Outcome::Halted;
        else if (const std::optional<Outcome> outcome = OutcomeNamed(cell))
            c.Expected = *outcome;
        else
            return "the outcome " + Quoted(cell) + " is not halted, limit, loop, no-match or error";
        break;
    case Expect1Column:
    case Expect2Column:
    case ExpectDataColumn:
        c.Expect[column - Expect1Column] = cell == "*" ? std::nullopt : std::optional<std::string>(cell);
        break;
    case MaxStepsColumn: {
        if (cell.empty()) {
            c.MaxSteps = kDefaultMaxSteps;
            break;
        }
        std::uint64_t steps = 0;
        const char* end = cell.data() + cell.size();
        // from_chars stops at the first character that is no digit, so last != end catches "12x".
        // A leading space, a sign or a number too large for 64 bits comes back as an error.
        const auto [last, error] = std::from_chars(cell.data(), end, steps);
        if (error != std::errc() || last != end)
            return "max-steps " + Quoted(cell) + " is not a whole number of 0 or more";
        c.MaxSteps = steps;
        break;
    }
    case HaltedInColumn:
        c.HaltedIn = cell.empty() ? std::nullopt : std::optional<std::string>(cell);
        break;
    case HeadColumn: {
        if (cell.empty()) {
            c.Head = 0;
            break;
        }
        std::int32_t head = 0;
        const char* end = cell.data() + cell.size();
        const auto [last, error] = std::from_chars(cell.data(), end, head);
        // A minus sign does parse here, since head is signed, so the range is tested separately:
        // 1000000 is taken, while -1 and 1000001 are refused.
        if (error != std::errc() || last != end || head < 0 || head > kMaxCaseHead)
            return "head " + Quoted(cell) + " is not a column from 0 to " + std::to_string(kMaxCaseHead);
        c.Head = head;
        break;
    }
    }
    return {};
}

TestCases ParseTestCases(std::string_view text)
{
    const std::vector<Line> lines = Lines(text);
    if (lines.empty())
        Fail(1, "the header line naming the columns is missing");
    // Blank lines are already gone, so the header is the first line with content and may stand
    // below empty ones.
    const std::vector<Column> columns = ReadHeader(lines[0]);
    TestCases cases;
    cases.reserve(lines.size() - 1);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> cells = Cells(lines[i].text);
        // With a header the count must match exactly; a short row is refused here, unlike in
        // ParseTestCaseRows.
        if (cells.size() != columns.size())
            Fail(lines[i].number, CellCount(cells.size()) + ", the header has " + std::to_string(columns.size()));
        cases.push_back(ReadRow(lines[i].number, cells, columns));
    }
    return cases;
}

// Without a header the columns are those of kCaseColumns in order, and a row may stop early: the
// cells "t" and "101" set Name and the first Input, and the rest keeps its defaults.
TestCases ParseTestCaseRows(std::string_view text)
{
    std::vector<Column> columns;
    for (int k = 0; k < kColumnCount; ++k)
        columns.push_back(static_cast<Column>(k));
    TestCases cases;
    for (const Line& line : Lines(text)) {
        const std::vector<std::string_view> cells = Cells(line.text);
        if (cells.size() > columns.size())
            Fail(line.number, CellCount(cells.size()) + ", a case has " + std::to_string(columns.size()));
        cases.push_back(ReadRow(line.number, cells, columns));
    }
    return cases;
}

TestCases ParsePastedTestCases(std::string_view text)
{
    const std::vector<Line> lines = Lines(text);
    // A first line naming any column is a header, read (or refused) as the
    // file's header line is.
    if (!lines.empty())
        for (std::string_view cell : Cells(lines[0].text))
            if (std::find(kCaseColumns.begin(), kCaseColumns.end(), cell) != kCaseColumns.end())
                return ParseTestCases(text);
    return ParseTestCaseRows(text);
}

void WriteTestCases(OutputBuffer& out, const TestCases& cases)
{
    std::vector<std::size_t> columns;
    // These are the indexes 0 to 8. Column 0 is therefore first in every line, which the k > 0
    // tests for the tab below rely on.
    for (std::size_t k = 0; k < kCaseColumns.size() - kNewerColumns; ++k)
        columns.push_back(k);
    // Leaving the column out loses nothing, since a case read without it has no HaltedIn; the same
    // holds for a Head of 0.
    if (std::any_of(cases.begin(), cases.end(), [](const TestCase& c) { return c.HaltedIn.has_value(); }))
        columns.push_back(HaltedInColumn);
    if (std::any_of(cases.begin(), cases.end(), [](const TestCase& c) { return c.Head != 0; }))
        columns.push_back(HeadColumn);
    for (std::size_t k : columns) {
        if (k > 0)
            out.Put('\t');
        out.Write(kCaseColumns[k]);
    }
    out.LineEnd();
    for (const TestCase& c : cases) {
        for (std::size_t k : columns) {
            const std::string cell = CaseCellText(c, k);
            // Checked before the cell is written, but the lines before it are already in out, so a
            // caller must not keep the output after an Error.
            if (!IsCellText(cell))
                throw Error("A test case cell may not hold a tab, a line break or a NUL byte");
            if (k > 0)
                out.Put('\t');
            out.Write(cell);
        }
        out.LineEnd();
    }
}

TestCases ReadTestCasesFile(const std::string& path)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenForReading(path), &std::fclose);
    std::string text;
    char chunk[1 << 16];
    // fread returns 0 both at the end of the file and on an error, so ferror has to be asked after
    // the loop to tell a short file from a failed read.
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get()))
        text.append(chunk, n);
    if (std::ferror(file.get()))
        throw Error::WithPath("Cannot read file ", path);
    try {
        return ParseTestCases(text);
    } catch (const Error& e) {
        throw Error::WithPath("", path, ", " + std::string(e.what()));
    }
}

void SaveTestCasesFile(const std::string& path, const TestCases& cases)
{
    ReplacingFile file(path);
    WriteTestCases(file.Out(), cases);
    // Commit comes last: if writing a case throws, it is not reached.
    file.Commit();
}

} // namespace corvendel::files
