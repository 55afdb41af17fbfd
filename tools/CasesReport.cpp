#include "tools/CasesReport.h"

#include "batch/Coverage.h"
#include "core/CodePage.h"

#include <algorithm>
#include <array>

namespace corvendel::tools {

namespace {

// A cell on one line, for the text table and tsv.
std::string Escaped(const std::string& text)
{
    std::string line;
    for (char c : text) {
        switch (c) {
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
            line += c;
        }
    }
    return line;
}

// A JSON string of the bytes, each read as its Windows-1252 character.
std::string Json(const std::string& bytes)
{
    std::string s = "\"";
    for (char byte : bytes) {
        const char32_t c = CodePointOf(byte);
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
    return s + "\"";
}

void Put(std::FILE* out, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), out);
}

void PrintText(std::FILE* out, const std::vector<CaseRow>& rows)
{
    constexpr std::size_t kColumns = 6;
    std::vector<std::array<std::string, kColumns>> table;
    table.push_back({"machine", "case", "result", "outcome", "steps", "message"});
    std::size_t passed = 0;
    for (const CaseRow& row : rows) {
        const batch::CaseResult& r = row.result;
        passed += r.Pass ? 1 : 0;
        table.push_back({Escaped(row.machine), Escaped(row.testCase), r.Pass ? "pass" : "FAIL", OutcomeName(r.Ended),
                         std::to_string(r.Steps), Escaped(r.Message)});
    }
    std::array<std::size_t, kColumns> width{};
    for (const auto& line : table)
        for (std::size_t k = 0; k < kColumns; ++k)
            width[k] = std::max(width[k], line[k].size());
    for (const auto& line : table) {
        std::string text;
        for (std::size_t k = 0; k + 1 < kColumns; ++k)
            text += line[k] + std::string(width[k] - line[k].size() + 2, ' ');
        text += line[kColumns - 1];
        // A passed case has no message: no blanks at the end of its line.
        text.erase(text.find_last_not_of(' ') + 1);
        Put(out, text + "\n");
    }
    std::fprintf(out, "%zu passed, %zu failed\n", passed, rows.size() - passed);
}

void PrintTsv(std::FILE* out, const std::vector<CaseRow>& rows)
{
    Put(out, "machine\tcase\tpass\toutcome\tsteps\ttrack1\ttrack2\tdata\tmessage\n");
    for (const CaseRow& row : rows) {
        const batch::CaseResult& r = row.result;
        std::string line = Escaped(row.machine) + "\t" + Escaped(row.testCase) + "\t" + (r.Pass ? "true" : "false")
            + "\t" + OutcomeName(r.Ended) + "\t" + std::to_string(r.Steps);
        for (const std::string& track : r.Tracks)
            line += "\t" + Escaped(track);
        Put(out, line + "\t" + Escaped(r.Message) + "\n");
    }
}

void PrintJson(std::FILE* out, const std::vector<CaseRow>& rows)
{
    for (const CaseRow& row : rows) {
        const batch::CaseResult& r = row.result;
        std::string line = "{\"machine\":" + Json(row.machine) + ",\"case\":" + Json(row.testCase)
            + ",\"pass\":" + (r.Pass ? "true" : "false") + ",\"outcome\":\"" + OutcomeName(r.Ended)
            + "\",\"steps\":" + std::to_string(r.Steps) + ",\"track1\":" + Json(r.Tracks[Track1])
            + ",\"track2\":" + Json(r.Tracks[Track2]) + ",\"data\":" + Json(r.Tracks[DataTrack]);
        if (!r.Pass)
            line += ",\"message\":" + Json(r.Message);
        Put(out, line + "}\n");
    }
}

std::string CoverageLine(const MachineCoverage& m)
{
    batch::Coverage c;
    c.rules = m.rules;
    c.neverFired.resize(m.neverFired.size());
    return Escaped(m.machine) + ": " + batch::CoverageText(c) + "\n";
}

} // namespace

void PrintCoverage(std::FILE* out, CasesFormat format, const std::vector<MachineCoverage>& machines)
{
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
