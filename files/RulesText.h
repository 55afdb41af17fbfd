#pragma once

#include "core/Error.h"
#include "core/RuleTable.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvendel::files {

// Rules as text, one Rule a line: State, Input, Output, Movement, New State
// in the comma text of the Machine file's Field lines, each line ended by LF.
std::string RulesText(const std::vector<Rule>& rules);
std::string RulesText(const RuleTable& rules);

// A line of a Rules text that cannot be read: the message names the line
// ("line 3: ..."), Line() is its number from 1.
class RulesTextError : public Error {
public:
    RulesTextError(std::size_t line, const std::string& reason);
    std::size_t Line() const { return line_; }

private:
    std::size_t line_;
};

// Reads a whole Rules text: lines whose first non-blank byte is ';' are
// comments, blank lines are skipped, a CR before the LF is dropped. Every
// other line must hold exactly five fields, none of them with a CR, LF or
// NUL byte, the bytes a Machine file cannot keep in a Rule. The first line
// that fails raises RulesTextError; nothing is returned then.
std::vector<Rule> ReadRulesText(std::string_view text);

} // namespace corvendel::files
