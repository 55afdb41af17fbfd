// Imported machines run in Corvendel as they run by their own tool's rules:
// the same tape, the same steps (plus those the report adds), the same halt,
// and the halting state told by its mark on the Data track.
#include "tests/formats/FormatsTestSupport.h"

#include "formats/Import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace corvendel::test {
namespace {

using formats::Format;

// Runs each program twice, once through RunReference on the program as read and once as the
// imported Machine, and compares the two ends in the source's coordinates, where cell 0 is the
// start column. A case supplies what the reference cannot tell: the steps the import adds, the
// expected mark and, where known, the step count. The tests after the table work without a
// reference run and pin the report text, the Rules and the Band for small programs whose outcome
// can be followed by hand.
struct RunCase {
    const char* name;
    Format format;
    const char* file;
    std::optional<std::string> input; // in place of the file's
    bool mirror;
    std::int32_t start;
    long extraSteps; // the steps of the Rules the import adds, on this run
    char mark;       // on the Data track at the head after the halt, or 0
    long knownSteps; // of the source, where the number is well known, or -1
};

class ImportRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(ImportRun, EndsWithTheSourceTapeStepsAndHalt)
{
    const RunCase& c = GetParam();
    formats::Program program = formats::ReadProgram(c.format, Fixture(c.file));
    // An input of {} keeps the file's tape, while "" replaces it with an empty one. The change has
    // to come before both the import and the reference run, since both start from this program.
    if (c.input)
        program.input = *c.input;
    Machine machine;
    formats::ImportProgram(program, formats::ImportOptions{c.start, c.mirror}, machine);
    const ReferenceRun reference = RunReference(program, 1'000'000);
    // A source still running at the limit has no final tape to compare, so the test stops here.
    ASSERT_TRUE(reference.halted) << "the source machine halts on this input";
    // The reference run and the import share one reader, so a misread file could make both agree
    // on a wrong machine. A count known from elsewhere, such as 21 for bb3, catches that.
    if (c.knownSteps >= 0) {
        EXPECT_EQ(reference.steps, c.knownSteps);
    }

    // Has to be read before StepMany, which moves the head.
    EXPECT_EQ(machine.HeadPos, c.start);
    machine.StepMany(1'000'000);
    EXPECT_EQ(machine.State, kHalted);
    // History grows by one entry a step, so its size is the step count. In palindrome_yaml_empty
    // the source takes 1 step and the marking Rule 1 more, which makes 2.
    EXPECT_EQ(static_cast<long>(machine.History.Size()), reference.steps + c.extraSteps);
    // A mirrored machine moves left where its source moves right: started on column 50 and halted
    // on 47, it stands on the source's cell 3.
    const long head = c.mirror ? c.start - machine.HeadPos : machine.HeadPos - c.start;
    EXPECT_EQ(head, reference.head);

    // The compared window takes in cell 0, the final head, the input and every cell in the
    // reference tape. The 2 cells added at each end show that nothing was written beyond them.
    // With input "1011" in cells 0 to 3 and the head ending on -1, it runs from -3 to 6.
    long lo = std::min(0L, reference.head), hi = std::max(reference.head, static_cast<long>(program.input.size()));
    // An empty input can leave the tape without cells, and begin and rbegin then have nothing to
    // point to.
    if (!reference.tape.empty()) {
        lo = std::min(lo, reference.tape.begin()->first);
        hi = std::max(hi, reference.tape.rbegin()->first);
    }
    EXPECT_EQ(Track1Text(machine, c.start, c.mirror, lo - 2, hi + 2), TapeText(reference, program.blank, lo - 2, hi + 2));
    // A mark of 0 means the halt must leave the Data track blank under the head too.
    EXPECT_EQ(machine.ReadCell(DataTrack, machine.HeadPos), c.mark ? std::string(1, c.mark) : " ");
    // The head's own column was checked above; a mark in any other column fails, and the message
    // gives the column.
    for (std::int32_t column = 0; column < machine.Width(); ++column) {
        if (column != machine.HeadPos) {
            ASSERT_EQ(machine.ReadCell(DataTrack, column), " ") << column;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ImportRun,
    ::testing::Values(
        RunCase{"bb3", Format::BusyBeaver, "busy-beaver-3.bb", {}, false, 50, 0, 0, 21},
        RunCase{"bb3_mirrored", Format::BusyBeaver, "busy-beaver-3.bb", {}, true, 50, 0, 0, 21},
        RunCase{"bb4", Format::BusyBeaver, "busy-beaver-4.bb", {}, false, 50, 0, 0, 107},
        RunCase{"bb4_mirrored_at_3", Format::BusyBeaver, "busy-beaver-4.bb", {}, true, 3, 0, 0, 107},
        RunCase{"bb3_yaml_blank_zero", Format::Yaml, "busy-beaver-3.yaml", {}, false, 50, 0, 0, 21},
        RunCase{"increment_yaml", Format::Yaml, "binary-increment.yaml", {}, false, 50, 0, 0, 8},
        RunCase{"increment_yaml_carry", Format::Yaml, "binary-increment.yaml", "111", false, 50, 0, 0, -1},
        RunCase{"increment_yaml_mirrored", Format::Yaml, "binary-increment.yaml", "1011", true, 60, 0, 0, 8},
        RunCase{"increment_lines", Format::Lines, "binary-increment.lines", "1011", false, 50, 0, 0, 8},
        RunCase{"increment_lines_carry", Format::Lines, "binary-increment.lines", "111", false, 50, 0, 0, -1},
        RunCase{"palindrome_lines_accept", Format::Lines, "palindrome.lines", "abba", false, 50, 0, 'a', -1},
        RunCase{"palindrome_lines_reject", Format::Lines, "palindrome.lines", "abab", false, 50, 0, 'r', -1},
        RunCase{"palindrome_lines_empty", Format::Lines, "palindrome.lines", "", false, 50, 0, 'a', 1},
        RunCase{"palindrome_lines_odd", Format::Lines, "palindrome.lines", "aba", true, 50, 0, 'a', -1},
        RunCase{"palindrome_yaml_accept", Format::Yaml, "palindrome.yaml", {}, false, 50, 1, 'a', -1},
        RunCase{"palindrome_yaml_reject", Format::Yaml, "palindrome.yaml", "abb", false, 50, 1, 'r', -1},
        RunCase{"palindrome_yaml_empty", Format::Yaml, "palindrome.yaml", "", false, 0, 1, 'a', 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole text is compared, so the order of the sections and the absence of others count as
// well. In the added Rules the third character belongs to the Data track: "##a" leaves the other
// two tracks as they are and writes "a". Their states, 6 and 7, follow the six taken from the
// source.
TEST(ImportReport, NamesTheStatesTheMarksAndTheRulesAdded)
{
    Machine machine;
    const auto report = formats::ImportProgram(formats::ReadProgram(Format::Yaml, Fixture("palindrome.yaml")),
                                               formats::ImportOptions{}, machine);
    EXPECT_EQ(report.Text(), "State numbers:\n"
                             "  0 \"start\"\n"
                             "  1 \"haveA\"\n"
                             "  2 \"haveB\"\n"
                             "  3 \"matchA\"\n"
                             "  4 \"matchB\"\n"
                             "  5 \"back\"\n"
                             "Halting states:\n"
                             "  \"accept\": marks \"a\" on the Data track\n"
                             "  \"reject\": marks \"r\" on the Data track\n"
                             "Rules added:\n"
                             "  6 \"###\" \"##a\" S -1: marks \"accept\" at the head as the machine halts (one more step)\n"
                             "  7 \"###\" \"##r\" S -1: marks \"reject\" at the head as the machine halts (one more step)\n");
    EXPECT_EQ(machine.HeadPos, 50);
    EXPECT_EQ(Track1Text(machine, 50, false, -1, 4), " abba ");
}

TEST(ImportReport, HaltsOnSymbolsAStateLacksAndAtOnceInAHaltingStart)
{
    // The YAML table format halts where a state has no action for a symbol.
    const char* yaml = "input: ab\nblank: ' '\nstart state: s\ntable:\n  s:\n    a: R\n";
    Machine machine;
    auto report = formats::ImportProgram(formats::ReadProgram(Format::Yaml, yaml), {}, machine);
    EXPECT_NE(report.Text().find("  0 \"###\" \"###\" S -1: \"s\" halts on a symbol it has no transition for "
                                 "(one more step)\n"),
              std::string::npos)
        << report.Text();
    // "a" moves the head from 50 to 51; "b" has no action, so the added Rule halts there as step
    // 2. That Rule matches any symbol, so the state's own Rule for "a" must win over it, or the
    // head would stay on 50.
    machine.StepMany(10);
    EXPECT_EQ(machine.State, kHalted);
    EXPECT_EQ(machine.HeadPos, 51);
    EXPECT_EQ(machine.History.Size(), 2u);

    Machine halting;
    report = formats::ImportProgram(
        formats::ReadProgram(Format::Yaml, "blank: ' '\nstart state: done\ntable:\n  done:\n"), {}, halting);
    EXPECT_NE(report.Text().find("0 \"###\" \"###\" S -1: the start state halts at once (one step)"),
              std::string::npos)
        << report.Text();
    // The source halts before its first step, but the Machine needs one Rule to reach its halt,
    // hence 1 step.
    halting.StepMany(10);
    EXPECT_EQ(halting.State, kHalted);
    EXPECT_EQ(halting.History.Size(), 1u);
}

TEST(ImportReport, MarksOnlyWhereTheMachineCanHaltInMoreThanOneState)
{
    // "spare" halts but is never entered: one way to halt, no marks.
    Machine machine;
    const auto report = formats::ImportProgram(
        formats::ReadProgram(Format::Yaml, "blank: ' '\nstart state: s\ntable:\n  s:\n    [' ', 1]: {write: 1, R: done}\n"
                                           "  done:\n  spare:\n"),
        {}, machine);
    EXPECT_EQ(report.Text(), "State numbers:\n  0 \"s\"\nHalting states:\n  \"done\": halts unmarked\n");
    // The symbol list becomes one Rule for each symbol. Entering "done" is written as the next
    // state -1, so "done" gets no state number. The count is asserted first because At(0) needs a
    // Rule to be there.
    ASSERT_EQ(machine.Rules().Count(), 2u);
    EXPECT_EQ(machine.Rules().At(0).Fields, (std::vector<std::string>{" ##", "1##", "R", "-1"}));
}

// Two source lines give one Rule. The dropped one is still reported, by its line number counted
// from 1.
TEST(ImportReport, LeavesOutTransitionsOfHaltingStates)
{
    Machine machine;
    const auto report = formats::ImportProgram(
        formats::ReadProgram(Format::Lines, "0 _ 1 r halt\nhalt _ 1 r 0 ; never runs\n"), {}, machine);
    EXPECT_NE(report.Text().find("Left out:\n  line 2: a transition of the halting state \"halt\"\n"),
              std::string::npos)
        << report.Text();
    EXPECT_EQ(machine.Rules().Count(), 1u);
}

TEST(ImportSymbols, AHashBecomesAStandInTheMachineDoesNotUse)
{
    // "#" separates two words; "$" is taken, so "%" stands in for it.
    const char* lines = "0 a $ r 0\n0 # # r 1\n0 _ # * halt\n1 * * r 1\n1 _ _ * halt\n";
    formats::Program program = formats::ReadProgram(Format::Lines, lines);
    program.input = "aa#b";
    Machine machine;
    const auto report = formats::ImportProgram(program, {}, machine);
    EXPECT_NE(report.Text().find("Symbols changed:\n  \"#\" is written \"%\": a Rule reads \"#\" as any symbol "
                                 "and writes it as no change\n"),
              std::string::npos)
        << report.Text();
    EXPECT_EQ(Track1Text(machine, 50, false, 0, 3), "aa%b");
    // Five steps: two "a" become "$", the separator leads into state 1, "b" is passed over, and
    // the blank halts. State 1's line for the blank has to win over its "*" line, or the head
    // would go on right. With one halting state no marking step is added.
    machine.StepMany(100);
    EXPECT_EQ(machine.State, kHalted);
    EXPECT_EQ(Track1Text(machine, 50, false, 0, 4), "$$%b ");
    EXPECT_EQ(machine.History.Size(), 5u);
}

TEST(ImportBand, StartColumnAndRoom)
{
    formats::Program program = formats::ReadProgram(Format::Yaml, Fixture("binary-increment.yaml"));
    EXPECT_EQ(formats::DefaultStart(program, false), 50);
    // Mirrored, the 4 symbols run leftwards from 53 to 50, so the input fills the same columns as
    // it does unmirrored from 50.
    EXPECT_EQ(formats::DefaultStart(program, true), 53);
    Machine far;
    formats::ImportProgram(program, formats::ImportOptions{250, false}, far);
    EXPECT_EQ(far.Width(), 300);
    EXPECT_EQ(Track1Text(far, 250, false, 0, 3), "1011");
    Machine tight;
    // Written leftwards from column 2, the fourth symbol would fall on column -1.
    EXPECT_EQ(ErrorOf([&] { formats::ImportProgram(program, formats::ImportOptions{2, true}, tight); }),
              "the start column 2 leaves no room for the 4 symbols of the input written leftwards");
    Machine huge;
    // The fourth symbol would fall on column 10000001, while the last column of the widest Band is
    // 9999999.
    EXPECT_EQ(ErrorOf([&] { formats::ImportProgram(program, formats::ImportOptions{9'999'998, false}, huge); }),
              "the start column 9999998 is too far right: the Band may have 10000000 columns");
}

} // namespace
} // namespace corvendel::test
