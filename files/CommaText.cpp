#include "files/CommaText.h"

namespace corvendel::files {

namespace {

bool IsBlank(char c)
{
    const auto u = static_cast<unsigned char>(c);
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
    line = line.substr(0, line.find('\0'));
    const std::size_t n = line.size();
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < n && IsBlank(line[i]))
            ++i;
    };

    std::vector<std::string> fields;
    skipBlanks();
    while (i < n) {
        std::string field;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += line[i++];
            }
            // An unclosed quote takes the rest of the line but its last byte.
            if (!closed && !field.empty())
                field.pop_back();
        } else {
            const std::size_t start = i;
            while (i < n && !IsBlank(line[i]) && line[i] != ',')
                ++i;
            field.assign(line.substr(start, i - start));
        }
        fields.push_back(std::move(field));
        skipBlanks();
        if (i < n && line[i] == ',') {
            ++i;
            skipBlanks();
        }
    }
    return fields;
}

} // namespace corvendel::files
