// The second stage of reading: the Machine file's text into the Rule table,
// HeadPos, State and the History.
#include "files/MachineFileStream.h"

#include "core/Error.h"
#include "files/CommaText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace corvendel::files {

namespace {

// White space; CR is missing here as it is dropped wherever it stands.
bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f';
}

// A cursor over the text of the Machine file, which takes it one token at a
// time: white space and numbers pass through without being kept, so memory
// holds only the texts that the machine keeps. Skipping white space passes
// line ends and blank lines; a number never spans a line end. Every CR
// byte is dropped wherever it stands.
class MachineTextReader {
public:
    explicit MachineTextReader(MachineFileStream& in) : in_(in) {}

    [[gnu::always_inline]] void SkipWhite()
    {
        if (in_.next != in_.end && !IsWhite(*in_.next) && *in_.next != '\r')
            return;
        SkipWhiteOver();
    }

    // An optional sign and decimal digits, within 32 bits.
    std::int32_t Number(const char* what)
    {
        const int sign = PeekFast();
        const bool negative = sign == '-';
        if (negative || sign == '+')
            ++in_.next;
        std::int64_t value = 0;
        bool digits = false;
        constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
        for (;;) {
            const char* p = in_.next;
            const char* const end = in_.end;
            for (; p != end; ++p) {
                const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
                if (digit > 9) [[unlikely]] {
                    if (*p == '\r')
                        continue;
                    break;
                }
                value = value * 10 + digit;
                digits = true;
                if (value > kLimit) [[unlikely]] {
                    in_.next = p;
                    FailNumber(what, false);
                }
            }
            in_.next = p;
            if (p != end || !in_.Refill())
                break;
        }
        if (!digits) [[unlikely]]
            FailNumber(what, true);
        value = negative ? -value : value;
        if (value > std::numeric_limits<std::int32_t>::max()) [[unlikely]]
            FailNumber(what, false);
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
        if (PeekFast() != static_cast<unsigned char>(c))
            Fail(std::string("\"") + c + "\" missing after " + what);
        ++in_.next;
    }

    // The rest of the line holds white space only; it is consumed with its
    // line end.
    void ExpectBlankRest(const char* what)
    {
        for (;;) {
            for (; in_.next != in_.end; ++in_.next) {
                const char c = *in_.next;
                if (c == '\n') {
                    ++in_.next;
                    ++lineEnds_;
                    return;
                }
                if (!IsWhite(c) && c != '\r')
                    Fail(std::string("text after ") + what);
            }
            if (!in_.Refill())
                return;
        }
    }

    // The next line, whole, which is then consumed with its line end.
    std::string_view WholeLine(const char* what)
    {
        if (AtEnd())
            Fail(std::string("the file ends before ") + what);
        return RestOfLine();
    }

    // The next line handed to the sink in pieces without CR bytes, so that
    // a long line is never held; it is consumed with its line end.
    template <class Sink> void WholeLineTo(const char* what, Sink&& sink)
    {
        if (AtEnd())
            Fail(std::string("the file ends before ") + what);
        RestOfLineTo(sink);
    }

    // The rest of the current line handed to the sink in the same way.
    template <class Sink> void RestOfLineTo(Sink&& sink)
    {
        for (;;) {
            const char* const start = in_.next;
            const auto* lf = static_cast<const char*>(
                std::memchr(start, '\n', static_cast<std::size_t>(in_.end - start)));
            const char* const stop = lf ? lf : in_.end;
            WithoutCrs(std::string_view(start, static_cast<std::size_t>(stop - start)), sink);
            if (lf) {
                in_.next = lf + 1;
                ++lineEnds_;
                return;
            }
            in_.next = in_.end;
            if (!in_.Refill())
                return;
        }
    }

    // The rest of the current line, which is then consumed with its line
    // end. Valid until the next call.
    [[gnu::always_inline]] std::string_view RestOfLine()
    {
        // Short lines ending in CR LF or LF, nearly every line, without a
        // call: the LF behind the buffer's bytes stops the search.
        const char* const start = in_.next;
        const char* p = start;
        while (*p != '\n' && *p != '\r')
            ++p;
        const char* const end = in_.end;
        std::size_t ending = 0;
        if (p != end && *p == '\n')
            ending = 1;
        else if (p + 1 < end && p[1] == '\n')
            ending = 2; // *p is the CR of CR LF
        if (ending == 0) [[unlikely]]
            return RestOfOddLine();
        in_.next = p + ending;
        ++lineEnds_;
        return std::string_view(start, static_cast<std::size_t>(p - start));
    }

    // History lines of the shape a save writes, "S/M/abc" with a State of
    // one to nine digits below 63, a move of -1, 0 or 1 and three symbol
    // bytes, ended by CR LF or LF, wholly in the buffer: nearly every line
    // of a long History. They are read in one pass and their words written
    // straight into the History's room, up to `most` lines; the first line
    // of another shape, the buffer's last bytes and a full room end it, and
    // the token by token way reads the next line. Returns the lines taken.
    std::int32_t CommonHistoryLines(HistoryStack& history, std::int32_t most)
    {
        constexpr std::ptrdiff_t kLongest = 9 + 1 + 2 + 1 + 3 + 2;
        const char* p = in_.next;
        const char* const end = in_.end;
        std::size_t room = 0;
        std::uint32_t* const words = history.WordRoom(room);
        const std::size_t count = std::min(room, static_cast<std::size_t>(most));
        std::size_t n = 0;
        while (n < count && end - p >= kLongest) {
            const char* q = p;
            std::uint32_t state = 0;
            while (static_cast<unsigned>(static_cast<unsigned char>(*q) - unsigned{'0'}) <= 9 && q - p < 9)
                state = state * 10 + static_cast<std::uint32_t>(*q++ - '0');
            if (q == p || *q != '/' || state >= HistoryStack::kStateAside)
                break;
            ++q;
            std::int32_t move;
            if (q[0] == '-' && q[1] == '1') {
                move = -1;
                q += 2;
            } else if (q[0] == '0' || q[0] == '1') {
                move = q[0] - '0';
                ++q;
            } else {
                break;
            }
            if (*q != '/')
                break;
            ++q;
            if (q[0] == '\r' || q[0] == '\n' || q[1] == '\r' || q[1] == '\n' || q[2] == '\r' || q[2] == '\n')
                break;
            const std::uint32_t symbols = std::uint32_t{static_cast<unsigned char>(q[0])}
                | std::uint32_t{static_cast<unsigned char>(q[1])} << 8
                | std::uint32_t{static_cast<unsigned char>(q[2])} << 16;
            q += 3;
            if (q[0] == '\n')
                q += 1;
            else if (q[0] == '\r' && q[1] == '\n')
                q += 2;
            else
                break;
            words[n++] = HistoryStack::WordOf(static_cast<std::int32_t>(state), symbols, move);
            p = q;
        }
        history.WroteWords(n);
        in_.next = p;
        lineEnds_ += n;
        return static_cast<std::int32_t>(n);
    }

    [[noreturn, gnu::noinline, gnu::cold]] void Fail(const std::string& reason)
    {
        const std::string where = AtEnd() ? "at its end, after line " + std::to_string(LinesTaken())
                                          : "line " + std::to_string(lineEnds_ + 1);
        throw Error::WithPath("Malformed Machine file ", in_.Name(), ", " + where + ": " + reason);
    }

private:
    // Peek for the common case of a byte at hand that is no CR.
    [[gnu::always_inline]] int PeekFast()
    {
        if (in_.next != in_.end && *in_.next != '\r') [[likely]]
            return static_cast<unsigned char>(*in_.next);
        return Peek();
    }

    // The next byte, CR bytes passed over; -1 at the end of the text.
    [[gnu::noinline]] int Peek()
    {
        for (;;) {
            if (in_.next == in_.end && !in_.Refill())
                return -1;
            if (*in_.next != '\r')
                return static_cast<unsigned char>(*in_.next);
            ++in_.next;
        }
    }

    bool AtEnd() { return in_.next == in_.end && !in_.Refill(); }

    // The lines begun so far, a last one without a line end included.
    std::size_t LinesTaken() const
    {
        return lineEnds_ + (in_.AnyTaken() && in_.LastTaken() != '\n' ? 1 : 0);
    }

    void SkipWhiteOver()
    {
        do {
            for (; in_.next != in_.end; ++in_.next) {
                const char c = *in_.next;
                if (c == '\n')
                    ++lineEnds_;
                else if (!IsWhite(c) && c != '\r')
                    return;
            }
        } while (in_.Refill());
    }

    [[noreturn, gnu::noinline, gnu::cold]] void FailNumber(const char* what, bool missing)
    {
        if (!missing)
            Fail(std::string(what) + " out of range");
        Fail(AtEnd() ? std::string("the file ends before ") + what : std::string(what) + " is not a number");
    }

    // A line that holds a CR other than that of its CR LF, or runs past
    // the bytes in the buffer.
    [[gnu::noinline]] std::string_view RestOfOddLine()
    {
        scratch_.clear();
        RestOfLineTo([this](std::string_view piece) { scratch_.append(piece); });
        return scratch_;
    }

    template <class Sink> static void WithoutCrs(std::string_view bytes, Sink&& sink)
    {
        for (;;) {
            const std::size_t cr = bytes.find('\r');
            sink(bytes.substr(0, cr));
            if (cr == std::string_view::npos)
                return;
            bytes.remove_prefix(cr + 1);
        }
    }

    MachineFileStream& in_;
    std::size_t lineEnds_ = 0; // LF bytes taken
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
        CommaTextDecoder fields;
        in.WholeLineTo("a Field line", [&](std::string_view piece) { fields.Feed(piece); });
        rule.Fields = fields.Finish();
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
        i += in.CommonHistoryLines(machine.History, entries - i);
        if (i == entries)
            break;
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
