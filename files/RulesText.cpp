/*
 * Turns Rules into lines of comma text and such lines back into Rules. Writing joins a Rule's
 * State and Fields into one encoded line; reading cuts the text at LF, passes over blank and ';'
 * lines, and gives each line that is left to a fresh decoder. ReadLine checks what the decoder
 * returns before a Rule is built from it, so a half-read Rule does not reach the result.
 */
#include "files/RulesText.h"

#include "files/CommaText.h"

namespace corvendel::files {

namespace {

constexpr const char* kFieldNames[] = {"State", "Input", "Output", "Movement", "New State"};
constexpr std::size_t kRuleFields = 5;

// NUL does not count as blank, so a line holding just a NUL is refused by ReadLine instead of
// being skipped.
bool IsBlankByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x01 && u <= 0x20;
}

std::string LineOf(const Rule& rule)
{
    std::vector<std::string> fields;
    fields.reserve(rule.Fields.size() + 1);
    fields.push_back(rule.State);
    fields.insert(fields.end(), rule.Fields.begin(), rule.Fields.end());
    // When the encoded line starts with ';', the State went in without quotes, so its own bytes
    // can be cut off the front and put back inside quotes: ;a,1 becomes ";a",1.
    std::string line = EncodeCommaText(fields);
    // A State that begins with ';' would read back as a comment.
    if (line.front() == ';')
        line = "\"" + rule.State + "\"" + line.substr(rule.State.size());
    return line;
}

Rule ReadLine(std::string_view line, std::size_t number)
{
    if (line.find('\0') != std::string_view::npos)
        throw RulesTextError(number, "a NUL byte");
    CommaTextDecoder decoder;
    decoder.Feed(line);
    std::vector<std::string> fields = decoder.Finish();
    if (decoder.QuoteLeftOpen())
        throw RulesTextError(number, "a double quote is not closed");
    // The count is checked before the loop below, which indexes both fields and kFieldNames up to
    // kRuleFields.
    if (fields.size() != kRuleFields)
        throw RulesTextError(number, std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields")
                                         + "; a Rule has 5: State, Input, Output, Movement, New State");
    for (std::size_t i = 0; i < kRuleFields; ++i)
        if (fields[i].find_first_of("\r\n") != std::string::npos)
            throw RulesTextError(number, std::string("the ") + kFieldNames[i] + " holds a line break");
    Rule rule;
    rule.State = std::move(fields.front());
    rule.Fields.assign(std::make_move_iterator(fields.begin() + 1), std::make_move_iterator(fields.end()));
    return rule;
}

} // namespace

std::string RulesText(const std::vector<Rule>& rules)
{
    std::string text;
    for (const Rule& rule : rules)
        text += LineOf(rule) + '\n';
    return text;
}

std::string RulesText(const RuleTable& rules)
{
    std::string text;
    for (std::size_t i = 0; i < rules.Count(); ++i)
        text += LineOf(rules.At(i)) + '\n';
    return text;
}

RulesTextError::RulesTextError(std::size_t line, const std::string& reason)
    : Error("line " + std::to_string(line) + ": " + reason), line_(line)
{
}

std::vector<Rule> ReadRulesText(std::string_view text)
{
    std::vector<Rule> rules;
    std::size_t number = 0;
    while (!text.empty()) {
        // Skipped lines are counted too, so an error names the line's place in the whole text.
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::size_t first = 0;
        while (first < line.size() && IsBlankByte(line[first]))
            ++first;
        if (first == line.size() || line[first] == ';')
            continue;
        rules.push_back(ReadLine(line, number));
    }
    return rules;
}

} // namespace corvendel::files
