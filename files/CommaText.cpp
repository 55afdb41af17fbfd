/*
 * Joins fields into one comma-separated line and splits such a line again. Decoding is a state
 * machine driven byte by byte through Take, with Feed copying the inside of fields in runs; its
 * state and the unfinished field outlive each call, so a line may be cut anywhere between pieces.
 * Finish closes the last field and hands the result over.
 */
#include "files/CommaText.h"

namespace corvendel::files {

namespace {

bool IsBlank(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // NUL is left out of the range because the decoder treats it as the end of the line, not as a
    // separator.
    return u >= 0x01 && u <= 0x20;
}

bool NeedsQuotes(std::string_view field)
{
    for (char c : field)
        if (IsBlank(c) || c == '"' || c == ',')
            return true;
    return false;
}

void AppendQuoted(std::string& out, std::string_view field)
{
    out += '"';
    for (char c : field) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
}

} // namespace

std::string EncodeCommaText(const std::vector<std::string>& fields)
{
    // The fields a, empty, b c, empty become a,,"b c","" and decode to the same four. No fields at
    // all give an empty line, which decodes to none.
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        const std::string& field = fields[i];
        // A bare empty last field would read back as nothing at all.
        if (NeedsQuotes(field) || (field.empty() && i + 1 == fields.size()))
            AppendQuoted(out, field);
        else
            out += field;
    }
    return out;
}

std::vector<std::string> DecodeCommaText(std::string_view line)
{
    CommaTextDecoder decoder;
    decoder.Feed(line);
    return decoder.Finish();
}

void CommaTextDecoder::Feed(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size() && at_ != At::Stopped; ++i) {
        // The bytes of a field go in runs.
        if (at_ == At::Bare || at_ == At::Quoted) {
            std::size_t end = i;
            // A quoted run stops only at a double quote or NUL, a bare one also at blanks and
            // commas. The byte that stops it goes to Take below; if the piece runs out first, the
            // state stays and the next Feed continues the field.
            while (end < bytes.size() && (at_ == At::Quoted ? bytes[end] != '"' && bytes[end] != '\0'
                                                            : !IsBlank(bytes[end]) && bytes[end] != ','
                                                                  && bytes[end] != '\0'))
                ++end;
            field_.append(bytes.substr(i, end - i));
            i = end;
            if (i == bytes.size())
                break;
        }
        Take(bytes[i]);
    }
}

// One byte of the line. A NUL byte ends the line.
void CommaTextDecoder::Take(char c)
{
    if (c == '\0') {
        EndLine();
        at_ = At::Stopped;
        return;
    }
    switch (at_) {
    case At::QuoteSeen:
        if (c == '"') {
            // A doubled double quote stands for one.
            field_ += '"';
            at_ = At::Quoted;
            return;
        }
        // Only the byte after a double quote shows that it closed the field. That byte belongs to
        // what follows, so it is taken again in the new state: "a"b gives the two fields a and b.
        fields_.push_back(std::move(field_));
        // A moved-from string has no specified content, so it is cleared before the next field
        // uses it.
        field_.clear();
        at_ = At::AfterField;
        Take(c);
        return;
    case At::AfterField:
    case At::AfterComma:
        if (IsBlank(c))
            return;
        // The first comma after a field merely separates. A comma met in AfterComma falls through
        // to FieldStart, where it yields an empty field, so ",a" gives an empty field and a.
        if (c == ',' && at_ == At::AfterField) {
            at_ = At::AfterComma;
            return;
        }
        at_ = At::FieldStart;
        Take(c);
        return;
    case At::FieldStart:
        if (c == '"') {
            at_ = At::Quoted;
            return;
        }
        if (c == ',') {
            // An empty field, and the comma after it.
            fields_.emplace_back();
            at_ = At::AfterComma;
            return;
        }
        field_ += c;
        at_ = At::Bare;
        return;
    case At::Bare:
        // Feed has already copied the field's bytes, so c is a blank or a comma here. After a
        // blank a comma may still follow as the same separator: "a ,b" gives two fields, not
        // three.
        fields_.push_back(std::move(field_));
        field_.clear();
        at_ = c == ',' ? At::AfterComma : At::AfterField;
        return;
    case At::Quoted:
        at_ = At::QuoteSeen; // c is the double quote
        return;
    case At::Stopped:
        return;
    }
}

void CommaTextDecoder::EndLine()
{
    switch (at_) {
    case At::Quoted:
        // An unclosed quote takes the rest of the line but its last byte.
        quoteLeftOpen_ = true;
        if (!field_.empty())
            field_.pop_back();
        [[fallthrough]];
    case At::Bare:
    case At::QuoteSeen:
        fields_.push_back(std::move(field_));
        field_.clear();
        break;
    // No field is pending in these states, so "a," gives one field and a line of blanks none.
    default:
        break;
    }
}

std::vector<std::string> CommaTextDecoder::Finish()
{
    if (at_ != At::Stopped)
        EndLine();
    // Bytes fed from here on are ignored, so each line needs a decoder of its own.
    at_ = At::Stopped;
    return std::move(fields_);
}

} // namespace corvendel::files
