/*
 * Checks the reader of Machine files against fixtures and against text written into a temporary
 * folder. RuleTexts and HistoryLines turn the Machine that was read into plain lists of strings,
 * which are compared with the expected ones. The files written here have no Band files beside
 * them, so HeadPos is judged against the 100 columns of a fresh Machine. Malformed text is read
 * twice, first in a forked child under a processor limit and then in the test process, so a reader
 * that loops cannot hang the run. The last two tests use very many History lines.
 */
#include "tests/files/FilesTestSupport.h"

#include "core/Error.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvendel::files::test {
namespace {

// Reads the Machine file in a child process limited to `seconds` of
// processor time: true when the reader refused it in that time.
bool RefusedWithinCpuSeconds(const std::string& path, rlim_t seconds)
{
    // The child works on its own copy of the process, so a reader that spins is ended there while
    // the parent just waits.
    const pid_t child = ::fork();
    if (child == 0) {
        // Soft and hard limit are equal. A child that uses up its seconds is ended by a signal,
        // WIFEXITED is then false, and the file counts as not refused.
        const rlimit cpu{seconds, seconds};
        if (::setrlimit(RLIMIT_CPU, &cpu) != 0)
            std::_Exit(2);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        Machine m;
        try {
            ReadMachineFile(AdoptMachineFile(file, path), m);
        } catch (const Error&) {
            // _Exit runs no destructors and flushes no streams, so the child neither removes the
            // test's temporary folder nor prints output buffered before the fork.
            std::_Exit(0);
        }
        std::_Exit(1);
    }
    int status = 0;
    // Only exit code 0 means refused; 1 is a file read without error and 2 a limit that could not
    // be set. The test of child comes first because a failed fork gives -1, and waitpid(-1) would
    // wait for any child.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using Rules = std::vector<std::vector<std::string>>;
using Lines = std::vector<std::string>;

struct ReadCase {
    const char* file;
    Rules rules;
    std::int32_t headPos;
    std::int32_t state;
    Lines history; // newest first
};

// Each inner list is the State followed by the fields. Trailing blanks count: "1  " is three
// characters, one for each Track.
const Rules kExampleRules{{"0", "1  ", "x  ", "R", "1"}, {"1", "1  ", "y  ", "R", "0"}};
// Each line is the State before the step, the move and the symbols that stood under the head, so
// "1/1/1  " is a step from State 1 that moved by 1 over "1" and two blanks.
const Lines kExampleHistory{"1/1/1  ", "0/1/1  "};

TEST(MachineFileRead, ReadsEveryForm)
{
    // The example files differ in line ends, white space or the end of the file, yet must all give
    // the same Machine. In mends.tm the HeadPos of 99 is the last column of the Band, and a Rule
    // may have a single empty field or none.
    const ReadCase cases[] = {
        {"example.tm", kExampleRules, 2, 0, kExampleHistory},
        {"example-lf.tm", kExampleRules, 2, 0, kExampleHistory},
        {"example-stray-cr.tm", kExampleRules, 2, 0, kExampleHistory},
        {"example-eof-mark.tm", kExampleRules, 2, 0, kExampleHistory},
        {"example-no-last-line-end.tm", kExampleRules, 2, 0, kExampleHistory},
        {"example-loose-white.tm", kExampleRules, 2, 0, kExampleHistory},
        {"editor-defaults.tm", {{"0", "###", "###", "N", "0"}, {"0", "###", "###", "N", "0"}}, 0, 0, {}},
        {"quoted.tm", {{"7", "a\"b", "c,d", "\xe9\xfc", "", "x"}}, 0, 7, {}},
        // State and Field lines are whole lines; the table sorts by State.
        {"mends.tm", {{"", "1  ", "1  ", "R", ""}, {"1 2", ""}, {"3"}, {"3", "#  ", "", "S", "1"}}, 99, -1, {}},
        // Moves and symbols of any length are kept as the file has them.
        {"odd-history.tm", {}, 3, 0, {"3/1/a b", "0/1/ab", "1/-1/abcd", "2/5/xyz", "4/0/"}},
        {"halted.tm", {{"0", "1  ", "1  ", "S", "0"}}, 1, kHalted, {"0/0/1  "}},
        // A CR is dropped wherever it stands, inside numbers and texts too.
        {"stray-cr.tm", {{"12", "ab", "c"}}, 15, kHalted, {"10/-1/xyz"}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.file);
        Machine m;
        ReadMachineFileAt(Fixture(c.file), m);
        EXPECT_EQ(RuleTexts(m), c.rules);
        EXPECT_EQ(m.HeadPos, c.headPos);
        EXPECT_EQ(m.State, c.state);
        EXPECT_EQ(HistoryLines(m), c.history);
    }
}

TEST(MachineFileRead, FirstHistoryLineIsUndoneFirst)
{
    // Undoing goes from the front of the History list, so the order of the lines in the file
    // decides which step is taken back first.
    Machine m;
    ReadMachineFileAt(Fixture("example.tm"), m);
    // These are the symbols the two example Rules write, so each StepBack has something to replace
    // with the old "1".
    m.WriteCell(Track1, 0, "x");
    m.WriteCell(Track1, 1, "y");
    // Takes back "1/1/1  ": the head goes from 2 to 2 - 1 = 1, the State becomes 1 and column 1
    // gets its "1" again.
    m.StepBack();
    EXPECT_EQ(m.HeadPos, 1);
    EXPECT_EQ(m.State, 1);
    EXPECT_EQ(m.ReadCell(Track1, 1), "1");
    m.StepBack();
    EXPECT_EQ(m.HeadPos, 0);
    EXPECT_EQ(m.State, 0);
    EXPECT_EQ(m.ReadCell(Track1, 0), "1");
}

struct Malformed {
    const char* what;
    std::string text;
    // A part of the message that must occur in it; some cases include the line number, others
    // leave it out.
    const char* reason;
};

TEST(MachineFileRead, RefusesMalformedFiles)
{
    // With the huge Rule count, "0" and "x" make the first Rule, "0 0" and "0" the second, and the
    // file ends where the third State line should be. 2147483648 is one more than a 32-bit signed
    // number can hold. The byte 0x1a ends the text, so the Head line after it is not seen.
    const Malformed cases[] = {
        {"empty file", "", "at its end, after line 0: the file ends before the Rule count"},
        {"count not a number", "x\r\n", "line 1: the Rule count is not a number"},
        {"sign alone", "-\r\n0 0\r\n0\r\n", "the Rule count is not a number"},
        {"negative rule count", "-1\r\n0 0\r\n0\r\n", "the Rule count is negative"},
        {"count out of range", "2147483648\r\n", "the Rule count out of range"},
        {"text after the count", "1 0\r\n\"1  \",\"1  \",R,0\r\n0 0\r\n0\r\n", "text after the Rule count"},
        {"no State line", "1\r\n", "at its end, after line 1: the file ends before a State line"},
        {"no Field line", "1\r\n0\r\n", "at its end, after line 2: the file ends before a Field line"},
        {"no Head line", "0\r\n", "the file ends before HeadPos"},
        {"no State number", "0\r\n5\r\n", "the file ends before State"},
        {"HeadPos not a number", "0\r\nx 0\r\n0\r\n", "HeadPos is not a number"},
        {"HeadPos negative", "0\r\n-1 0\r\n0\r\n", "HeadPos -1 outside the Band of 100 columns"},
        {"HeadPos past the Band", "0\r\n100 0\r\n0\r\n", "HeadPos 100 outside the Band of 100 columns"},
        {"no History count", "0\r\n0 0\r\n", "the file ends before the History count"},
        {"negative History count", "0\r\n0 0\r\n-2\r\n0/1/abc\r\n", "the History count is negative"},
        {"History ends early", "0\r\n0 0\r\n2\r\n0/1/abc\r\n", "at its end, after line 4: the file ends before the State before a step"},
        {"no first slash", "0\r\n0 0\r\n1\r\n0 1/abc\r\n", "\"/\" missing after the State before a step"},
        {"no second slash", "0\r\n0 0\r\n1\r\n0/1 abc\r\n", "\"/\" missing after the move of a step"},
        {"move not a number", "0\r\n0 0\r\n1\r\n0/x/abc\r\n", "the move of a step is not a number"},
        {"end of text mark before the Head line", "0\r\n\x1a" "0 0\r\n0\r\n", "the file ends before HeadPos"},
        {"huge Rule count, short file", "2000000000\r\n0\r\nx\r\n0 0\r\n0\r\n", "the file ends before a State line"},
        {"huge History count, short file", "0\r\n0 0\r\n2000000000\r\n0/1/abc\r\n", "the file ends before the State"},
    };
    TempDir dir;
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "bad.tm";
        WriteBytes(path, c.text);
        // A count announcing more than the file holds is refused without
        // looping or reserving for it: first in a child under a processor
        // time limit, then here for the message.
        if (!RefusedWithinCpuSeconds(path, 5)) {
            // The read below has no time limit, so a case that failed in the child must not reach
            // it.
            ADD_FAILURE() << "the reader did not end within 5 s of processor time";
            continue;
        }
        Machine m;
        try {
            ReadMachineFileAt(path, m);
            ADD_FAILURE() << "read without error";
        } catch (const Error& e) {
            // rfind with position 0 can match only at the start, so this requires the message to
            // begin with the path of the file.
            EXPECT_EQ(std::string(e.what()).rfind("Malformed Machine file " + path + ", ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(MachineFileRead, TheLastHistoryLineMayEndAnywhereAfterItsSecondSlash)
{
    // Carriage returns are dropped, and 0x1a ends the symbols even with bytes after it. That
    // literal is split because "\x1aabc" would be taken as one long hexadecimal escape.
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"0\r\n0 0\r\n1\r\n0/1/", "0/1/"},
        {"0\r\n0 0\r\n1\r\n0/1/a", "0/1/a"},
        {"0\r\n0 0\r\n1\r\n0/1/a\r", "0/1/a"},
        {"0\r\n0 0\r\n1\r\n0/1/a\rb\r\r\n", "0/1/ab"},
        {"0\r\n0 0\r\n1\r\n0/1/\x1a" "abc", "0/1/"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteBytes(dir / "end.tm", c.text);
        Machine m;
        ReadMachineFileAt(dir / "end.tm", m);
        EXPECT_EQ(HistoryLines(m), Lines{c.line});
    }
}

TEST(MachineFileRead, LinesLongerThanTheBufferAndManyHistoryLines)
{
    // A State line of 3 MB, and enough History lines that the CR LF pairs
    // fall across every boundary of the read buffer.
    const std::string longState(3'000'000, '7');
    // The comma after R is followed by nothing, and that empty last field is not kept: the Rule
    // comes back with three fields.
    std::string text = "1\r\n" + longState + "\r\n\"1  \",\"1  \",R,\r\n0 0\r\n300000\r\n";
    for (int i = 0; i < 300000; ++i)
        text += std::to_string(i) + "/" + std::to_string(i % 3 - 1) + "/" + std::string(1 + i % 5, 'a' + i % 26) + "\r\n";
    TempDir dir;
    WriteBytes(dir / "long.tm", text);
    Machine m;
    ReadMachineFileAt(dir / "long.tm", m);
    ASSERT_EQ(m.Rules().Count(), 1u);
    EXPECT_EQ(m.Rules().At(0).State, longState);
    EXPECT_EQ(m.Rules().At(0).Fields, (std::vector<std::string>{"1  ", "1  ", "R"}));
    const Lines history = HistoryLines(m);
    // Must hold before the loop, which indexes the list without a check of its own.
    ASSERT_EQ(history.size(), 300000u);
    // The stride shares no factor with 3, 5 or 26, so the samples cover every move, length and
    // letter.
    for (int i = 0; i < 300000; i += 4999)
        EXPECT_EQ(history[static_cast<std::size_t>(i)],
                  std::to_string(i) + "/" + std::to_string(i % 3 - 1) + "/" + std::string(1 + i % 5, 'a' + i % 26));
}

// History lines as a save writes them, read the fast way, among lines of
// every other form, read token by token: every entry comes back exact, in
// order, across the read buffer's boundaries.
TEST(MachineFileRead, HistoryLinesOfEveryFormAmongTheCommonOnes)
{
    struct Form {
        const char* line;     // as the file holds it, without its line end
        const char* expected; // as HistoryLines shows the entry
    };
    // Numbers come back in their plain form: "01" and "+1" as 1, "-0" as 0, and blanks before a
    // number are skipped. The symbols keep their bytes except for carriage returns.
    const Form forms[] = {
        {"0/1/abc", "0/1/abc"},      {"9/-1/# 1", "9/-1/# 1"},    {"62/0/\x01xy", "62/0/\x01xy"},
        {"63/1/abc", "63/1/abc"},    {"64/-1/abc", "64/-1/abc"},  {"123456789/0/zzz", "123456789/0/zzz"},
        {"2147483647/1/abc", "2147483647/1/abc"}, {"01/1/abc", "1/1/abc"}, {"+1/1/abc", "1/1/abc"},
        {" 5/ 1/abc", "5/1/abc"},    {"-3/1/abc", "-3/1/abc"},    {"1/+1/abc", "1/1/abc"},
        {"1/-0/abc", "1/0/abc"},     {"1/2/abc", "1/2/abc"},      {"1/1/ab", "1/1/ab"},
        {"1/1/abcd", "1/1/abcd"},    {"1/1/a\rbc", "1/1/abc"},    {"1/1/", "1/1/"},
    };
    constexpr int kRounds = 20000;
    // The count must match the lines that follow: 20000 rounds of 18 forms are 360000 entries.
    std::string text = "0\r\n0 0\r\n" + std::to_string(kRounds * std::size(forms)) + "\r\n";
    Lines expected;
    for (int round = 0; round < kRounds; ++round)
        for (const Form& f : forms) {
            text += f.line;
            // Both line ends a file may hold.
            text += round % 7 == 0 ? "\n" : "\r\n";
            // HistoryLines lists the newest entry first, which is also the order of the file, so
            // the expected list is built front to back.
            expected.push_back(f.expected);
        }
    TempDir dir;
    WriteBytes(dir / "forms.tm", text);
    Machine m;
    ReadMachineFileAt(dir / "forms.tm", m);
    EXPECT_EQ(HistoryLines(m), expected);
}

} // namespace
} // namespace corvendel::files::test
