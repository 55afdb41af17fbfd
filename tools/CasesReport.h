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

} // namespace corvendel::tools
