// The cases file: its header and rows, what is refused, the exact bytes the
// writer puts down, and a round trip through the disk.
#include "tests/files/FilesTestSupport.h"

#include "core/Error.h"
#include "files/TestCases.h"

#include <sys/stat.h>

namespace corvendel::files::test {
namespace {

// Gives the message of the Error that ParseTestCases raises, or "read" when the text is accepted,
// so a single comparison shows both a wrong message and a refusal that did not come. An exception
// of another type is not caught here and fails the test.
std::string ParseError(std::string_view text)
{
    try {
        ParseTestCases(text);
    } catch (const Error& e) {
        return e.what();
    }
    return "read";
}

// Builds an expected case for comparing whole. `input` and `expect` are in the order track1,
// track2, data. In `expect`, nullopt checks nothing while "" asks for a blank Track, so the two
// must not be swapped; `{}` gives three nullopt. HaltedIn and Head are not parameters: a test that
// needs them sets or checks them on the case itself.
TestCase Case(std::string name, std::array<std::string, 3> input, Outcome expected,
              std::array<std::optional<std::string>, 3> expect, std::uint64_t maxSteps = kDefaultMaxSteps)
{
    return TestCase{std::move(name), std::move(input), expected, std::move(expect), maxSteps};
}

TEST(TestCasesFile, ColumnsInAnyOrderAndMissingOnesCheckNothing)
{
    // Cells follow the header, not the writer's order: in the first row 10001 becomes the third
    // expectation, "ab" the third input and "first" the name. The rows end in CRLF, LF and
    // nothing, and all three are read alike.
    const TestCases cases = ParseTestCases("expect-data\tdata\tname\r\n"
                                           "10001\tab\tfirst\r\n"
                                           "\t\tsecond\n"
                                           "*\tx y\tthird");
    ASSERT_EQ(cases.size(), 3u);
    // The absent track1 and track2 columns give empty inputs, whereas the absent expect1 and
    // expect2 give nullopt.
    EXPECT_EQ(cases[0], Case("first", {"", "", "ab"}, Outcome::Halted, {std::nullopt, std::nullopt, "10001"}));
    // An empty expected cell asks for a blank Track; "*" checks nothing.
    EXPECT_EQ(cases[1], Case("second", {"", "", ""}, Outcome::Halted, {std::nullopt, std::nullopt, ""}));
    EXPECT_EQ(cases[2], Case("third", {"", "", "x y"}, Outcome::Halted, {}));
}

TEST(TestCasesFile, EveryOutcomeAndTheStepLimit)
{
    const TestCases cases = ParseTestCases("outcome\tmax-steps\ttrack1\ttrack2\texpect1\texpect2\n"
                                           "\t\t1\t \t*\t*\n"
                                           "halted\t0\t\t\t\t\n"
                                           "limit\t18446744073709551615\t\t\t\t\n"
                                           "no-match\t5\t\t\t\t\n"
                                           "error\t007\t\t\t\t\n");
    ASSERT_EQ(cases.size(), 5u);
    // Empty outcome and max-steps cells mean Halted and kDefaultMaxSteps. The lone space in track2
    // is kept as a cell of its own, not trimmed to empty.
    EXPECT_EQ(cases[0], Case("", {"1", " ", ""}, Outcome::Halted, {}));
    // A written 0 stays a limit of 0 and is not taken for the default. The empty expect1 and
    // expect2 cells ask for blank Tracks; only the data expectation, which has no column, is
    // nullopt.
    EXPECT_EQ(cases[1], Case("", {}, Outcome::Halted, {"", "", std::nullopt}, 0));
    EXPECT_EQ(cases[2].Expected, Outcome::Limit);
    // The largest 64-bit value, 2^64 - 1; one more is refused in RefusedContentNamesTheLine.
    EXPECT_EQ(cases[2].MaxSteps, 18446744073709551615u);
    EXPECT_EQ(cases[3].Expected, Outcome::NoMatch);
    EXPECT_EQ(cases[4].Expected, Outcome::Error);
    // Leading zeros are allowed and the number is still decimal: "007" is 7.
    EXPECT_EQ(cases[4].MaxSteps, 7u);
}

// `text` is a std::string because one refused text holds a NUL byte, at which a C string would
// end.
struct Refused {
    std::string text;
    const char* message;
};

TEST(TestCasesFile, AHeaderAloneHoldsNoCase)
{
    EXPECT_TRUE(ParseTestCases("name\ttrack1\n").empty());
}

TEST(TestCasesFile, BlankLinesAreSkippedAndTheOthersKeepTheirNumbers)
{
    // As spreadsheets write them: empty, or only a CR, anywhere in the file.
    EXPECT_TRUE(ParseTestCases("track1\n\n").empty());
    // Blank lines may also come before the header, and the last line here is a lone CR with no LF
    // after it.
    EXPECT_EQ(
        ParseTestCases("\r\n\nname\ttrack1\r\n\r\na\t1\r\n\n\nb\t2\n\r"),
        (TestCases{Case("a", {"1", "", ""}, Outcome::Halted, {}), Case("b", {"2", "", ""}, Outcome::Halted, {})}));
    EXPECT_EQ(ParseError("name\ttrack1\n\na\t1\n\nb\n"), "line 5: 1 cell, the header has 2");
    // Without a header a row may be short, so "b" with its single cell is a case here, though it
    // was refused above.
    EXPECT_EQ(ParseTestCaseRows("a\t1\n\n\r\nb\n\n").size(), 2u);
}

TEST(TestCasesFile, PastedTextWithAHeaderIsReadByItAndAnUnknownColumnIsRefused)
{
    // The same reader takes both forms: here the first line names columns, so 1 goes to track1 and
    // "a" to the name; in the next check there is no header and the cells go by position.
    EXPECT_EQ(ParsePastedTestCases("track1\tname\n1\ta\n"), (TestCases{Case("a", {"1", "", ""}, Outcome::Halted, {})}));
    EXPECT_EQ(ParsePastedTestCases("a\t1\n"), (TestCases{Case("a", {"1", "", ""}, Outcome::Halted, {})}));
    // A first line that mixes known and unknown names is refused as a header, not quietly read as
    // a case called "name".
    const Refused table[] = {
        {"name\ttrack1\texpect1\tcomment\nx\t1\t1\tnote\n", "line 1: unknown column 'comment'"},
        {"\nname\tinput\n", "line 2: unknown column 'input'"},
        {"name\tname\n", "line 1: the column 'name' appears twice"},
    };
    for (const Refused& r : table) {
        try {
            ParsePastedTestCases(r.text);
            ADD_FAILURE() << r.text << " was taken";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), r.message) << r.text;
        }
    }
}

TEST(TestCasesFile, RefusedContentNamesTheLine)
{
    // Unknown names are gathered into one message, in header order, and case matters for columns
    // and outcomes alike. A trailing tab opens one more, empty cell, so "a\t1\t" has 3. One CR
    // before the LF belongs to the line end; in "1\r\r\n" the other stays in the cell and is
    // refused. The NUL text needs its length of 9 given, or it would stop at the NUL.
    const Refused table[] = {
        {"", "line 1: the header line naming the columns is missing"},
        {"name\ttrack\n", "line 1: unknown column 'track'"},
        {"Name\ttrack1\tinput\texpect3\n", "line 1: unknown columns 'Name', 'input', 'expect3'"},
        {"name\ttrack1\t\n", "line 1: unknown column ''"},
        {"track1\tname\ttrack1\n", "line 1: the column 'track1' appears twice"},
        {"name\ttrack1\na\t1\nb\n", "line 3: 1 cell, the header has 2"},
        {"name\ttrack1\na\t1\t\n", "line 2: 3 cells, the header has 2"},
        {"name\toutcome\na\thalt\n", "line 2: the outcome 'halt' is not halted, limit, loop, no-match or error"},
        {"name\toutcome\na\tHalted\n", "line 2: the outcome 'Halted' is not halted, limit, loop, no-match or error"},
        {"max-steps\n10\n-1\n", "line 3: max-steps '-1' is not a whole number of 0 or more"},
        {"max-steps\n1e6\n", "line 2: max-steps '1e6' is not a whole number of 0 or more"},
        {"max-steps\n18446744073709551616\n",
         "line 2: max-steps '18446744073709551616' is not a whole number of 0 or more"},
        {"name\ttrack1\na\t1\rb\n", "line 2: cell 2 holds a CR or a NUL byte"},
        {"name\ttrack1\na\t1\r\r\n", "line 2: cell 2 holds a CR or a NUL byte"},
        {std::string("track1\n\0\n", 9), "line 2: cell 1 holds a CR or a NUL byte"},
    };
    for (const Refused& r : table)
        EXPECT_EQ(ParseError(r.text), r.message) << r.text;
}

TEST(TestCasesFile, TheWriterPutsEveryColumnInItsOrder)
{
    // "*x" only starts with a star: it is an expected text like others, and must come back from
    // the disk as such, not as "check nothing".
    const TestCases cases = {
        Case("adds", {"1011", "0110", ""}, Outcome::Halted, {std::nullopt, std::nullopt, "10001"}),
        Case("", {"", "", ""}, Outcome::Limit, {"", "*x", std::nullopt}, 50),
    };
    TempDir dir;
    const std::string path = dir / "m.tm.cases";
    SaveTestCasesFile(path, cases);
    // A nullopt expectation is written as "*" and an empty one as an empty cell, which keeps them
    // apart on reading. The step limit is written even when it is the default, and the last row
    // ends in CRLF too.
    EXPECT_EQ(Bytes(path), "name\ttrack1\ttrack2\tdata\toutcome\texpect1\texpect2\texpect-data\tmax-steps\r\n"
                           "adds\t1011\t0110\t\thalted\t*\t*\t10001\t1000000\r\n"
                           "\t\t\t\tlimit\t\t*x\t*\t50\r\n");
    EXPECT_EQ(ReadTestCasesFile(path), cases);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"m.tm.cases"});
}

TEST(TestCasesFile, HaltingStateHeadAndLoop)
{
    const TestCases cases = ParseTestCases("track1\thalted-in\thead\toutcome\n"
                                           "abba\t7\t50\t\n"
                                           "abab\t\t\tloop\n"
                                           "x\t 08\t1000000\tlimit\n");
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0].HaltedIn, "7");
    EXPECT_EQ(cases[0].Head, 50);
    // An empty halted-in checks nothing; an empty head is column 0.
    EXPECT_EQ(cases[1].HaltedIn, std::nullopt);
    EXPECT_EQ(cases[1].Head, 0);
    EXPECT_EQ(cases[1].Expected, Outcome::Loop);
    // The State as written: nothing is trimmed.
    EXPECT_EQ(cases[2].HaltedIn, " 08");
    // The upper bound itself is allowed; the loop below tries the columns just outside both ends,
    // and texts that are not plain digits.
    EXPECT_EQ(cases[2].Head, 1'000'000);
    for (const char* head : {"-1", "1000001", "1e3", " 5", "x"})
        EXPECT_EQ(ParseError(std::string("head\n") + head + "\n"),
                  std::string("line 2: head '") + head + "' is not a column from 0 to 1000000");
}

TEST(TestCasesFile, TheNewerColumnsAreWrittenOnlyWhenACaseUsesThem)
{
    TempDir dir;
    const std::string path = dir / "m.tm.cases";
    TestCases cases = {Case("a", {"1", "", ""}, Outcome::Halted, {}), Case("b", {"", "", ""}, Outcome::Loop, {})};
    const std::string header = "name\ttrack1\ttrack2\tdata\toutcome\texpect1\texpect2\texpect-data\tmax-steps";
    SaveTestCasesFile(path, cases);
    EXPECT_EQ(Bytes(path), header + "\r\na\t1\t\t\thalted\t*\t*\t*\t1000000\r\nb\t\t\t\tloop\t*\t*\t*\t1000000\r\n");

    // One case with a halted-in is enough to add the column for the whole file: "a" then gets an
    // empty last cell, since a row with fewer cells than the header would be refused.
    cases[1].HaltedIn = "8";
    SaveTestCasesFile(path, cases);
    EXPECT_EQ(Bytes(path), header + "\thalted-in\r\na\t1\t\t\thalted\t*\t*\t*\t1000000\t\r\n"
                           "b\t\t\t\tloop\t*\t*\t*\t1000000\t8\r\n");
    EXPECT_EQ(ReadTestCasesFile(path), cases);

    // Head follows halted-in. The case that leaves it at 0 gets a written "0", while an unset
    // halted-in stays an empty cell.
    cases[0].Head = 50;
    SaveTestCasesFile(path, cases);
    EXPECT_EQ(Bytes(path), header + "\thalted-in\thead\r\na\t1\t\t\thalted\t*\t*\t*\t1000000\t\t50\r\n"
                           "b\t\t\t\tloop\t*\t*\t*\t1000000\t8\t0\r\n");
    EXPECT_EQ(ReadTestCasesFile(path), cases);
}

TEST(TestCasesFile, RowsWithoutAHeaderFillTheColumnsInOrder)
{
    // The order is that of the writer's header, and cells left off the end act like missing
    // columns: "b" has three empty inputs, its outcome in the fifth cell and 1 as expect1, with
    // the other two expectations nullopt.
    const TestCases rows = ParseTestCaseRows("a\t1\t2\r\nb\t\t\t\tno-match\t1\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], Case("a", {"1", "2", ""}, Outcome::Halted, {}));
    EXPECT_EQ(rows[1], Case("b", {}, Outcome::NoMatch, {"1", std::nullopt, std::nullopt}));
    try {
        // The 11 are the nine columns always written plus halted-in and head. The number of cells
        // is reported first, although the fifth cell, "5", is no outcome either.
        ParseTestCaseRows("a\n1\t2\t3\t4\t5\t6\t7\t8\t9\t\t0\t12\n");
        ADD_FAILURE() << "twelve cells were read";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "line 2: 12 cells, a case has 11");
    }
}

TEST(TestCasesFile, ACellThatCannotBeWrittenIsRefusedAndTheOldFileStays)
{
    TempDir dir;
    const std::string path = dir / "m.tm.cases";
    WriteBytes(path, "name\nold\n");
    // Tabs and line breaks separate cells and rows, so a name holding one would be read back as
    // different cells.
    for (const char* bad : {"a\tb", "a\nb", "a\rb"}) {
        try {
            SaveTestCasesFile(path, {Case(bad, {}, Outcome::Halted, {})});
            ADD_FAILURE() << "saved " << bad;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "A test case cell may not hold a tab, a line break or a NUL byte");
        }
    }
    // The refused saves must leave the old bytes as they were and no other file in the folder.
    EXPECT_EQ(Bytes(path), "name\nold\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"m.tm.cases"});
}

TEST(TestCasesFile, ReadErrorsNameTheFile)
{
    TempDir dir;
    const std::string path = dir / "m.tm.cases";
    try {
        ReadTestCasesFile(path);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
    }
    WriteBytes(path, "name\ttrack1\nx\n");
    try {
        ReadTestCasesFile(path);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), path + ", line 2: 1 cell, the header has 2");
    }
    // A FIFO beside the machine is refused at once instead of waiting for a writer.
    const std::string fifo = dir / "f.tm.cases";
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // reader that waited would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        ReadTestCasesFile(fifo);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + fifo + ", which is not a regular file");
    }
}

} // namespace
} // namespace corvendel::files::test
