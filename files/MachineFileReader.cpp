// The second stage of reading: the Machine file's text into the Rule table,
// HeadPos, State and the History.
#include "files/MachineFileStream.h"

#include "core/Error.h"
#include "files/CommaText.h"

#include <cstdint>
#include <limits>
#include <string>

namespace corvendel::files {

namespace {

// White space; CR is missing here as it is dropped wherever it stands.
bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}

// A cursor over the lines of the Machine file. Skipping white space passes
// line ends and blank lines; a number never spans a line end. The CR bytes
// of a line are dropped when reading first meets one in it, so a line
// without them costs nothing extra.
class MachineTextReader {
public:
    explicit MachineTextReader(MachineFileStream& in) : in_(in) { Advance(); }

    [[gnu::always_inline]] void SkipWhite()
    {
        if (at_ < line_.size() && !IsWhite(line_[at_]) && line_[at_] != '\r')
            return;
        SkipWhiteOver();
    }

    // An optional sign and decimal digits, within 32 bits.
    std::int32_t Number(const char* what)
    {
        const char* p = line_.data() + at_;
        const char* const end = line_.data() + line_.size();
        const char sign = p != end ? *p : '\0';
        const bool negative = sign == '-';
        p += int{negative} | int{sign == '+'};
        const char* const digits = p;
        std::int64_t value = 0;
        constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
        for (; p != end; ++p) {
            const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (digit > 9)
                break;
            value = value * 10 + digit;
            if (value > kLimit) [[unlikely]]
                FailNumber(what, false);
        }
        if (p != end && *p == '\r') [[unlikely]] {
            DropCrs();
            return Number(what);
        }
        if (p == digits) [[unlikely]]
            FailNumber(what, true);
        value = negative ? -value : value;
        if (value > std::numeric_limits<std::int32_t>::max()) [[unlikely]]
            FailNumber(what, false);
        at_ = static_cast<std::size_t>(p - line_.data());
        return static_cast<std::int32_t>(value);
    }

    std::int32_t Count(const char* what)
    {
        const std::int32_t n = Number(what);
        if (n < 0)
            Fail(std::string(what) + " is negative");
        return n;
    }

    void Expect(char c, const char* what)
    {
        if (at_ < line_.size() && line_[at_] == '\r')
            DropCrs();
        if (at_ >= line_.size() || line_[at_] != c)
            Fail(std::string("\"") + c + "\" missing after " + what);
        ++at_;
    }

    void ExpectBlankRest(const char* what)
    {
        for (std::size_t i = at_; i < line_.size(); ++i)
            if (!IsWhite(line_[i]) && line_[i] != '\r')
                Fail(std::string("text after ") + what);
    }

    // The next line, whole; the rest of the current one is passed over.
    std::string_view WholeLine(const char* what)
    {
        if (!Advance())
            Fail(std::string("the file ends before ") + what);
        return RestOfLine();
    }

    // The rest of the current line, which is then consumed.
    std::string_view RestOfLine()
    {
        for (std::size_t i = at_; i < line_.size(); ++i)
            if (line_[i] == '\r') {
                DropCrs();
                break;
            }
        const std::string_view rest = line_.substr(at_);
        at_ = line_.size();
        return rest;
    }

    [[noreturn, gnu::noinline, gnu::cold]] void Fail(const std::string& reason) const
    {
        const std::string where = (ended_ ? "at its end, after line " : "line ") + std::to_string(lineNumber_);
        throw Error("Malformed Machine file " + in_.Name() + ", " + where + ": " + reason);
    }

private:
    void SkipWhiteOver()
    {
        for (;;) {
            while (at_ < line_.size() && IsWhite(line_[at_]))
                ++at_;
            if (at_ < line_.size() && line_[at_] == '\r') {
                DropCrs();
                continue;
            }
            if (at_ < line_.size() || !Advance())
                return;
        }
    }

    [[noreturn, gnu::noinline, gnu::cold]] void FailNumber(const char* what, bool missing) const
    {
        if (!missing)
            Fail(std::string(what) + " out of range");
        Fail(ended_ ? std::string("the file ends before ") + what : std::string(what) + " is not a number");
    }

    // The current line again without its CR bytes, the place kept.
    [[gnu::noinline]] void DropCrs()
    {
        std::string kept;
        kept.reserve(line_.size());
        std::size_t at = at_;
        for (std::size_t i = 0; i < line_.size(); ++i) {
            if (line_[i] != '\r')
                kept += line_[i];
            else if (i < at_)
                --at;
        }
        scratch_ = std::move(kept);
        line_ = scratch_;
        at_ = at;
    }

    bool Advance()
    {
        at_ = 0;
        if (in_.NextLine(line_)) {
            ++lineNumber_;
            // The CR of a CR LF line end, the one nearly every line has.
            if (!line_.empty() && line_.back() == '\r')
                line_.remove_suffix(1);
            return true;
        }
        line_ = {};
        ended_ = true;
        return false;
    }

    MachineFileStream& in_;
    std::string_view line_;
    std::size_t at_ = 0;
    std::size_t lineNumber_ = 0;
    bool ended_ = false;
    std::string scratch_;
};

} // namespace

void ReadMachineFile(OpenedMachineFile file, Machine& machine)
{
    MachineTextReader in(*file);
    machine.Rules().Clear();
    machine.History.Clear();

    in.SkipWhite();
    const std::int32_t rules = in.Count("the Rule count");
    in.ExpectBlankRest("the Rule count");
    std::vector<Rule> read;
    for (std::int32_t i = 0; i < rules; ++i) {
        Rule rule;
        rule.State = in.WholeLine("a State line");
        rule.Fields = DecodeCommaText(in.WholeLine("a Field line"));
        read.push_back(std::move(rule));
    }
    machine.Rules().AddAll(std::move(read));

    in.SkipWhite();
    const std::int32_t head = in.Number("HeadPos");
    in.SkipWhite();
    const std::int32_t state = in.Number("State");
    if (head < 0 || head >= machine.Width())
        in.Fail("HeadPos " + std::to_string(head) + " outside the Band of " + std::to_string(machine.Width())
                + " columns");
    machine.HeadPos = head;
    machine.State = state;

    in.SkipWhite();
    const std::int32_t entries = in.Count("the History count");
    // The lines come newest first; pushed in that order, the stack is
    // turned over once at the end.
    for (std::int32_t i = 0; i < entries; ++i) {
        in.SkipWhite();
        const std::int32_t before = in.Number("the State before a step");
        in.Expect('/', "the State before a step");
        in.SkipWhite();
        const std::int32_t move = in.Number("the move of a step");
        in.Expect('/', "the move of a step");
        machine.History.Push(before, in.RestOfLine(), move);
    }
    machine.History.Reverse();
}

} // namespace corvendel::files
