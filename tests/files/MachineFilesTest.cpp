/*
 * Saves and opens a whole machine, which is one Machine file and three Band files told apart by
 * suffix. The tests compare saved bytes with fixtures, and opened machines with the ones that were
 * saved. Opening takes two calls in a fixed order, wrapped in Open here, and a file missing from
 * the four must make it fail.
 */
#include "tests/files/FilesTestSupport.h"

#include "core/Error.h"

namespace corvendel::files::test {
namespace {

const char* const kSuffixes[] = {"", ".1", ".2", ".data"};

void Open(const std::string& path, Machine& m)
{
    // OpenMachineFiles runs first, as its result is the argument. The Band must have its width
    // before the Machine file is read, since HeadPos is checked against it: 150 is valid only in a
    // Band widened beyond 100 columns.
    ReadMachineFile(OpenMachineFiles(path, m), m);
}

TEST(MachineFiles, WorkedExampleIsWrittenByteForByte)
{
    Machine m;
    m.Rules().Add("0", {"1  ", "x  ", "R", "1"});
    m.Rules().Add("1", {"1  ", "y  ", "R", "0"});
    m.WriteCell(Track1, 0, "1");
    m.WriteCell(Track1, 1, "1");
    m.Step();
    m.Step();

    TempDir dir;
    SaveMachineFiles(dir / "example.tm", m);
    // 3 bytes for the Rule count, 20 for each of two Rules, 5 for the Head line, 3 for the History
    // count and 9 for each of two steps: 3 + 40 + 5 + 3 + 18 = 69.
    EXPECT_EQ(Bytes(dir / "example.tm").size(), 69u);
    for (const char* suffix : kSuffixes)
        EXPECT_EQ(Bytes(dir / (std::string("example.tm") + suffix)), Bytes(Fixture(std::string("example.tm") + suffix)))
            << suffix;
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"example.tm", "example.tm.1", "example.tm.2", "example.tm.data"}));
}

TEST(MachineFiles, OpensTheWorkedExample)
{
    Machine m;
    Open(Fixture("example.tm"), m);
    EXPECT_EQ(m.Width(), 100);
    EXPECT_EQ(m.ReadCell(Track1, 0), "x");
    EXPECT_EQ(m.ReadCell(Track1, 1), "y");
    EXPECT_EQ(m.ReadCell(Track1, 2), " ");
    EXPECT_EQ(m.HeadPos, 2);
    EXPECT_EQ(m.State, 0);
    EXPECT_EQ(HistoryLines(m), (std::vector<std::string>{"1/1/1  ", "0/1/1  "}));
    EXPECT_EQ(m.Rules().Count(), 2u);
}

// Everything the program can put into a machine that the files keep, both
// mends included. (An empty cell comes back as a blank, by the Band file's
// own rule.)
void FillOddMachine(Machine& m)
{
    // Added out of order and with State "3" twice, so the sorting by State and the order of equal
    // States must both survive the files.
    m.Rules().Add("3", {"#  ", "", "S", "1"});
    m.Rules().Add("", {"1  ", "1  ", "R", ""});
    m.Rules().Add("1 2", {""});
    m.Rules().Add("3", {});
    m.Rules().Add("10", {"a\"b", "c,d", "\xe9", "x y"});
    // Adds 100 columns to the first 100, which makes 199 the last column and allows the HeadPos of
    // 150 below.
    m.Widen(100);
    m.WriteCell(Track1, 7, "\x01");
    m.WriteCell(Track2, 8, "long cell");
    m.WriteCell(DataTrack, 199, "\xfc");
    m.HeadPos = 150;
    m.State = kHalted;
    m.History.Push(0, "abc", 1);
    m.History.Push(1, "", 0);
    m.History.Push(2, "a b", -1);
    m.History.Push(3, "long cell  ", 7);
    m.History.Push(-5, " x ", 0);
}

TEST(MachineFiles, RoundTripsExactly)
{
    Machine original;
    FillOddMachine(original);
    TempDir dir;
    SaveMachineFiles(dir / "a.tm", original);

    Machine m;
    Open(dir / "a.tm", m);
    EXPECT_EQ(RuleTexts(m), RuleTexts(original));
    EXPECT_EQ(HistoryLines(m), HistoryLines(original));
    EXPECT_EQ(m.HeadPos, 150);
    EXPECT_EQ(m.State, kHalted);
    ASSERT_EQ(m.Width(), 200);
    for (int t = 0; t < kTrackCount; ++t)
        EXPECT_EQ(Cells(m, t), Cells(original, t)) << t;

    // Saving the opened machine again must give the same bytes, which also catches differences
    // that the comparisons above do not look at.
    SaveMachineFiles(dir / "b.tm", m);
    for (const char* suffix : kSuffixes)
        EXPECT_EQ(Bytes(dir / (std::string("b.tm") + suffix)), Bytes(dir / (std::string("a.tm") + suffix))) << suffix;
}

TEST(MachineFiles, MendedLinesAreWrittenAsTheFixture)
{
    Machine m;
    ReadMachineFileAt(Fixture("mends.tm"), m);
    TempDir dir;
    SaveMachineFiles(dir / "m.tm", m);
    EXPECT_EQ(Bytes(dir / "m.tm"), Bytes(Fixture("mends.tm")));
}

TEST(MachineFiles, OpenFailsWhenAFileIsMissing)
{
    TempDir dir;
    Machine m;
    SaveMachineFiles(dir / "m.tm", m);
    for (const char* suffix : kSuffixes) {
        SCOPED_TRACE(suffix);
        const std::string missing = dir / (std::string("m.tm") + suffix);
        // Just one file is away at a time; it is moved back at the end of the round, so the
        // message can name only that one.
        std::filesystem::rename(missing, dir / "aside");
        Machine fresh;
        try {
            Open(dir / "m.tm", fresh);
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
        }
        std::filesystem::rename(dir / "aside", missing);
    }
}

} // namespace
} // namespace corvendel::files::test
