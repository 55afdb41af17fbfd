#pragma once

#include "batch/CaseRun.h"
#include "tools/Options.h"

#include <cstdio>
#include <string>
#include <vector>

namespace corvendel::tools {

// One row of the report: a case on a machine.
struct CaseRow {
    std::string machine; // the path as given
    std::string testCase; // the case's name, or "case N" for one without
    batch::CaseResult result;
};

// The label of the case at index i: its name, or "case i+1" when it has none.
std::string CaseLabel(const files::TestCase& testCase, std::size_t index);

// Prints the rows in the format: text, an aligned table and the line
// "N passed, M failed"; tsv, a header line and one line a row, tabs and line
// breaks in a cell written as \t, \n, \r and a backslash as \\; json, one
// object a line, the bytes read as Windows-1252 and written as UTF-8.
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
