#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvendel::files {

// The one-line form of a Rule's fields, as the Machine file stores them.
// A field holding a control byte, a space, a double quote or a comma is
// written in double quotes with its double quotes doubled; an empty last
// field is written as "" so that it comes back.
std::string EncodeCommaText(const std::vector<std::string>& fields);

// Splits a line into fields: commas and runs of white space separate them,
// two commas in a row enclose an empty field, a comma at the end adds
// nothing, and double quotes enclose a field that may hold any of those.
// A NUL byte ends the line.
std::vector<std::string> DecodeCommaText(std::string_view line);

// The same decoding over a line handed over in pieces, so that the line
// itself is never held: only the fields are.
class CommaTextDecoder {
public:
    void Feed(std::string_view bytes);
    // The fields, once the whole line has been fed.
    std::vector<std::string> Finish();
    // Whether the line ended inside a quoted field; known after Finish.
    bool QuoteLeftOpen() const { return quoteLeftOpen_; }

private:
    enum class At { FieldStart, Bare, Quoted, QuoteSeen, AfterField, AfterComma, Stopped };
    void Take(char c);
    void EndLine();

    At at_ = At::AfterComma; // blanks are skipped before the first field too
    std::string field_;
    std::vector<std::string> fields_;
    bool quoteLeftOpen_ = false;
};

} // namespace corvendel::files
