#pragma once

#include "batch/CaseRun.h"
#include "tools/Options.h"

#include <cstdio>
#include <string>
#include <vector>

namespace corvendel::tools {

// One row of the report: a case on a machine, or a machine that could not
// be read.
struct CaseRow {
    std::string machine; // the path as given
    std::string testCase; // the case's name, or "case N" for one without
    batch::CaseResult result;
    // The case as the file gave it, to word a failure in the text table.
    const files::TestCase* source = nullptr;
    // The machine could not be read; result.Message says why.
    bool unreadable = false;
};

// The longest track that a message of the text table quotes whole.
inline constexpr std::size_t kTextTrackLimit = 40;

// The label of the case at index i: its name, or "case i+1" when it has none.
std::string CaseLabel(const files::TestCase& testCase, std::size_t index);

// Prints the rows in the format: text, an aligned table (padded by
// characters, the paths being UTF-8), tracks in its messages cut after
// kTextTrackLimit bytes, then a line "PATH: N passed, M failed" per machine
// and the total; tsv, a header line and one line a row. In both a tab, a
// line break and a backslash are written as \t, \n, \r and \\, and every
// other byte below 32 and 127 as \xNN, so that nothing reaches a terminal
// raw. json, one object a line, exact: the paths as UTF-8, the cells' bytes
// read as Windows-1252 and written as UTF-8. An unreadable machine is a row
// of its own with the outcome "unreadable" and the reader's message.
void PrintCasesReport(std::FILE* out, CasesFormat format, const std::vector<CaseRow>& rows);

// The Rules of one machine that no case fired, each as its five texts.
struct MachineCoverage {
    std::string machine; // the path as given
    std::size_t rules = 0;
    std::vector<std::vector<std::string>> neverFired;
};

// Prints the coverage after the report: text, per machine a line
// "MACHINE: 3 of 14 Rules never fired" and each such Rule indented, its
// texts two blanks apart; tsv, a blank line, a header and one line a Rule
// (machine, state, input, output, movement, new-state); json, one object a
// machine: {"machine": ..., "rules": 14, "never-fired": [[five texts], ...]}.
void PrintCoverage(std::FILE* out, CasesFormat format, const std::vector<MachineCoverage>& machines);

} // namespace corvendel::tools
