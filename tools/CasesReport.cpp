/*
 * Turns the result rows of a case run, and the Rules that no case fired, into aligned text, tsv or
 * one JSON object a line. The two public printers choose by format; the helpers build lines that
 * Put writes. Names, tracks and messages pass through Escaped for text and tsv, so that no cell
 * can break its line, while JSON strings are built from code points by AppendJson. No state is
 * kept between calls, but the rows of one machine must stand together for the text totals to come
 * out one line a machine.
 */
#include "tools/CasesReport.h"

#include "batch/Coverage.h"
#include "core/CodePage.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace corvendel::tools {

namespace {

// A cell on one line, for the text table and tsv: the line breaks, the tab
// and every other control byte written as visible escapes.
std::string Escaped(const std::string& text)
{
    std::string line;
    for (char c : text) {
        switch (c) {
        // The backslash is doubled so that the escapes stay unambiguous: a tab prints as \t, a
        // backslash followed by a t as \\t.
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            // Where char is signed, the byte 0xE9 is negative and would pass for a control byte
            // without the cast. The byte 0x1B becomes \x1b.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                line += escape;
            } else
                line += c;
        }
    }
    return line;
}

// The character c as a JSON string holds it.
void AppendJson(std::string& s, char32_t c)
{
    if (c == '"' || c == '\\') {
        s += '\\';
        s += static_cast<char>(c);
    } else if (c == '\n')
        s += "\\n";
    else if (c == '\t')
        s += "\\t";
    else if (c == '\r')
        s += "\\r";
    else if (c < 0x20 || c == 0x7F) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
        s += escape;
    } else
        AppendUtf8(s, c);
}

// A JSON string of the bytes, each read as its Windows-1252 character.
std::string Json(const std::string& bytes)
{
    std::string s = "\"";
    for (char byte : bytes)
        AppendJson(s, CodePointOf(byte));
    return s + "\"";
}

// The length of the UTF-8 sequence that starts with the byte, or 0 when no
// sequence starts with it.
std::size_t SequenceLength(unsigned char lead)
{
    // Bytes 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms,
    // and from 0xF5 on the value would lie past U+10FFFF: all of these give 0.
    return lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                             : lead >= 0xF0 && lead < 0xF5                     ? 4
                                                                               : 0;
}

// The code points of UTF-8 bytes (a file system's path); a byte that starts
// no valid sequence stands for U+FFFD.
std::u32string Utf8CodePoints(const std::string& bytes)
{
    std::u32string points;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = SequenceLength(lead);
        // Keeps the payload bits of the lead byte. For C3 A9 that is 3, and the loop then makes 3
        // << 6 | 0x29 = 0xE9. For a length of 0 the value is meaningless and is dropped below.
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t k = 1; k < length; ++k) {
            // Past the end of the bytes a 0 stands in, which is no continuation byte, so a
            // sequence cut short at the end fails the same test as a broken one.
            const auto next = i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0;
            if ((next & 0xC0) != 0x80) {
                // A length of 0 marks the whole sequence as invalid for the check after the loop.
                length = 0;
                break;
            }
            c = c << 6 | (next & 0x3F);
        }
        // Overlong forms, surrogates and what lies past U+10FFFF are no
        // characters either.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by length, so the test for 0 comes first. E0 80 AF has length 3 and
        // gives 0x2F, below 0x800, so it is refused as overlong.
        if (length == 0 || c < least[length] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) {
            points += U'\uFFFD';
            // Steps over one byte only, so that a good character after a broken sequence is not
            // lost: E2 82 41 gives U+FFFD twice and then A.
            ++i;
            continue;
        }
        points += c;
        i += length;
    }
    return points;
}

// A JSON string of a path, whose bytes are UTF-8.
std::string JsonPath(const std::string& path)
{
    std::string s = "\"";
    for (char32_t c : Utf8CodePoints(path))
        AppendJson(s, c);
    return s + "\"";
}

// The characters a cell of the text table takes on a terminal: the paths
// are UTF-8, the other cells one byte a character.
std::size_t Characters(const std::string& text, bool utf8)
{
    // A path holding one é is two bytes but one character; padding by bytes would shift the
    // columns after it.
    return utf8 ? Utf8CodePoints(text).size() : text.size();
}

void Put(std::FILE* out, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), out);
}

// The text table's message of the row: its tracks cut to a sensible length.
std::string TextMessage(const CaseRow& row)
{
    // Without the source case the message cannot be worded anew, so the stored one is used, as it
    // is for passed and unreadable rows.
    if (row.unreadable || row.result.Pass || !row.source)
        return row.result.Message;
    return batch::FailureMessage(*row.source, row.result, kTextTrackLimit);
}

std::string OutcomeOf(const CaseRow& row)
{
    // An unreadable machine ran no case, so its Ended is not consulted.
    return row.unreadable ? "unreadable" : OutcomeName(row.result.Ended);
}

// What passed and failed on each machine, in the order of the rows.
struct Tally {
    std::string machine;
    std::size_t passed = 0;
    std::size_t failed = 0;
    bool unreadable = false;
};

// Joins neighbouring rows only. Rows of one machine separated by another machine's would give two
// tallies, and the same path twice in succession gives one.
std::vector<Tally> Tallies(const std::vector<CaseRow>& rows)
{
    std::vector<Tally> tallies;
    for (const CaseRow& row : rows) {
        if (tallies.empty() || tallies.back().machine != row.machine)
            tallies.push_back({row.machine});
        Tally& t = tallies.back();
        t.unreadable = t.unreadable || row.unreadable;
        // The conditional names one of the two counters itself, which is then incremented. An
        // unreadable row counts as neither passed nor failed.
        if (!row.unreadable)
            ++(row.result.Pass ? t.passed : t.failed);
    }
    return tallies;
}

void PrintText(std::FILE* out, const std::vector<CaseRow>& rows)
{
    constexpr std::size_t kColumns = 6;
    std::vector<std::array<std::string, kColumns>> table;
    // The headings are a row of the table, so they count towards the widths too.
    table.push_back({"machine", "case", "result", "outcome", "steps", "message"});
    for (const CaseRow& row : rows) {
        const batch::CaseResult& r = row.result;
        table.push_back({Escaped(row.machine), Escaped(row.testCase), r.Pass ? "pass" : "FAIL", OutcomeOf(row),
                         row.unreadable ? "" : std::to_string(r.Steps), Escaped(TextMessage(row))});
    }
    // Measured over the whole table before anything is printed, which is why the lines are
    // gathered first. Only column 0, the path, is counted as UTF-8.
    std::array<std::size_t, kColumns> width{};
    for (const auto& line : table)
        for (std::size_t k = 0; k < kColumns; ++k)
            width[k] = std::max(width[k], Characters(line[k], k == 0));
    for (const auto& line : table) {
        std::string text;
        // Every column but the last is padded to its width plus two blanks: "pass" under "result"
        // gets 6 - 4 + 2 = 4. The subtraction cannot go below zero, because the width is the
        // maximum of these same counts.
        for (std::size_t k = 0; k + 1 < kColumns; ++k)
            text += line[k] + std::string(width[k] - Characters(line[k], k == 0) + 2, ' ');
        text += line[kColumns - 1];
        // A passed case has no message: no blanks at the end of its line.
        text.erase(text.find_last_not_of(' ') + 1);
        Put(out, text + "\n");
    }
    std::size_t passed = 0;
    std::size_t failed = 0;
    std::size_t unreadable = 0;
    for (const Tally& t : Tallies(rows)) {
        if (t.unreadable)
            Put(out, Escaped(t.machine) + ": unreadable\n");
        else
            Put(out, Escaped(t.machine) + ": " + std::to_string(t.passed) + " passed, " + std::to_string(t.failed)
                         + " failed\n");
        // An unreadable machine adds to its own count; the total mentions it only when there is
        // one.
        passed += t.passed;
        failed += t.failed;
        unreadable += t.unreadable ? 1 : 0;
    }
    std::fprintf(out, "%zu passed, %zu failed", passed, failed);
    if (unreadable > 0)
        std::fprintf(out, ", %zu %s unreadable", unreadable, unreadable == 1 ? "machine" : "machines");
    std::fputc('\n', out);
}

void PrintTsv(std::FILE* out, const std::vector<CaseRow>& rows)
{
    Put(out, "machine\tcase\tpass\toutcome\tsteps\ttrack1\ttrack2\tdata\tmessage\n");
    for (const CaseRow& row : rows) {
        const batch::CaseResult& r = row.result;
        std::string line = Escaped(row.machine) + "\t" + Escaped(row.testCase) + "\t" + (r.Pass ? "true" : "false")
            + "\t" + OutcomeOf(row) + "\t" + (row.unreadable ? "" : std::to_string(r.Steps));
        // The tracks are written in their stored order, which must agree with track1, track2 and
        // data in the header line.
        for (const std::string& track : r.Tracks)
            line += "\t" + Escaped(track);
        // The message is the stored one, without the cut that the text table makes.
        Put(out, line + "\t" + Escaped(r.Message) + "\n");
    }
}

void PrintJson(std::FILE* out, const std::vector<CaseRow>& rows)
{
    for (const CaseRow& row : rows) {
        const batch::CaseResult& r = row.result;
        // Such a row has no case, steps or tracks to tell, so those keys are left out; a reader of
        // the JSON must not expect them in every object.
        if (row.unreadable) {
            Put(out, "{\"machine\":" + JsonPath(row.machine) + ",\"pass\":false,\"outcome\":\"unreadable\""
                         + ",\"message\":" + Json(r.Message) + "}\n");
            continue;
        }
        // The outcome's name goes between the quotes unescaped, so OutcomeName must not return
        // text with a quote or backslash in it.
        std::string line = "{\"machine\":" + JsonPath(row.machine) + ",\"case\":" + Json(row.testCase)
            + ",\"pass\":" + (r.Pass ? "true" : "false") + ",\"outcome\":\"" + OutcomeName(r.Ended)
            + "\",\"steps\":" + std::to_string(r.Steps) + ",\"track1\":" + Json(r.Tracks[Track1])
            + ",\"track2\":" + Json(r.Tracks[Track2]) + ",\"data\":" + Json(r.Tracks[DataTrack]);
        // The message key exists only for a failed case.
        if (!r.Pass)
            line += ",\"message\":" + Json(r.Message);
        Put(out, line + "}\n");
    }
}

std::string CoverageLine(const MachineCoverage& m)
{
    batch::Coverage c;
    c.rules = m.rules;
    // Only the number of Rules is carried over, as that many empty entries; the texts are printed
    // by the caller.
    c.neverFired.resize(m.neverFired.size());
    return Escaped(m.machine) + ": " + batch::CoverageText(c) + "\n";
}

} // namespace

void PrintCoverage(std::FILE* out, CasesFormat format, const std::vector<MachineCoverage>& machines)
{
    // The header is written once, before the loop, and so even for an empty list. Its leading line
    // break sets it off from the report's table.
    if (format == CasesFormat::Tsv)
        Put(out, "\nmachine\tstate\tinput\toutput\tmovement\tnew-state\n");
    for (const MachineCoverage& m : machines) {
        switch (format) {
        case CasesFormat::Text:
            Put(out, CoverageLine(m));
            for (const auto& rule : m.neverFired) {
                std::string line;
                for (const std::string& text : rule)
                    line += "  " + Escaped(text);
                Put(out, line + "\n");
            }
            break;
        case CasesFormat::Tsv:
            // A machine whose Rules all fired gets no line here, unlike in the other two formats.
            for (const auto& rule : m.neverFired) {
                std::string line = Escaped(m.machine);
                for (const std::string& text : rule)
                    line += "\t" + Escaped(text);
                Put(out, line + "\n");
            }
            break;
        case CasesFormat::Json: {
            std::string line = "{\"machine\":" + Json(m.machine) + ",\"rules\":" + std::to_string(m.rules)
                + ",\"never-fired\":[";
            // The comma goes before each entry but the first: two Rules give [[...],[...]], none
            // gives [].
            for (std::size_t i = 0; i < m.neverFired.size(); ++i) {
                line += i ? ",[" : "[";
                for (std::size_t k = 0; k < m.neverFired[i].size(); ++k)
                    line += (k ? "," : "") + Json(m.neverFired[i][k]);
                line += "]";
            }
            Put(out, line + "]}\n");
            break;
        }
        }
    }
}

std::string CaseLabel(const files::TestCase& testCase, std::size_t index)
{
    return testCase.Name.empty() ? "case " + std::to_string(index + 1) : testCase.Name;
}

void PrintCasesReport(std::FILE* out, CasesFormat format, const std::vector<CaseRow>& rows)
{
    // There is no default branch: a new CasesFormat prints nothing until it gets a case here and
    // in PrintCoverage.
    switch (format) {
    case CasesFormat::Text:
        PrintText(out, rows);
        break;
    case CasesFormat::Tsv:
        PrintTsv(out, rows);
        break;
    case CasesFormat::Json:
        PrintJson(out, rows);
        break;
    }
}

} // namespace corvendel::tools
