// Machines as people share them, imported and run in Corvendel, against a
// run of the same source text by its own tool's rules (PeerRun.h): the same
// steps (plus those the report adds), the same tape and head, the same halt.
#include "tests/formats/FormatsTestSupport.h"
#include "tests/formats/PeerRun.h"

#include "formats/Export.h"
#include "formats/Import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace corvendel::test {
namespace {

using formats::Format;

constexpr std::int32_t kStart = 50;

struct PeerCase {
    const char* name;
    Format format;
    const char* file;
    std::optional<std::string> input;      // the tape, in place of the file's
    const char* peerStart;                 // the line format's start state, for the direct run
    std::optional<std::string> startState; // chosen for the import
    long extraSteps;                       // of the Rules the import adds, on this run
    const char* mark;                      // on the Data track at the head after the halt
    long knownSteps;                       // of the source, where checked, or -1
};

PeerRun RunSource(const PeerCase& c, const std::string& text)
{
    if (c.format == Format::Lines)
        return RunLines(text, c.input.value_or(""), c.peerStart, 1'000'000);
    return RunYaml(text, 1'000'000, c.input);
}

// The imported machine's run matches the direct one, mark included.
void ExpectSameRun(const PeerRun& source, char blank, Machine& machine, const std::string& mark, long extraSteps)
{
    ASSERT_TRUE(source.halted) << "the source halts";
    EXPECT_EQ(machine.HeadPos, kStart);
    machine.StepMany(1'000'000);
    EXPECT_EQ(machine.State, kHalted);
    EXPECT_EQ(static_cast<long>(machine.History.Size()), source.steps + extraSteps);
    EXPECT_EQ(machine.HeadPos - kStart, source.head);
    long lo = std::min(0L, source.head) - 2, hi = source.head + 2;
    if (!source.tape.empty()) {
        lo = std::min(lo, source.tape.begin()->first - 2);
        hi = std::max(hi, source.tape.rbegin()->first + 2);
    }
    EXPECT_EQ(Track1Text(machine, kStart, false, lo, hi), TapeText(source, blank, lo, hi));
    std::string data;
    for (std::int32_t column = 0; column < machine.Width(); ++column)
        if (machine.ReadCell(DataTrack, column) != " ")
            data += std::to_string(column) + ":" + std::string(machine.ReadCell(DataTrack, column)) + " ";
    std::string expected;
    for (std::size_t i = 0; i < mark.size(); ++i)
        expected += std::to_string(machine.HeadPos + static_cast<std::int32_t>(i)) + ":" + mark[i] + " ";
    EXPECT_EQ(data, expected);
}

class PeerImport : public ::testing::TestWithParam<PeerCase> {};

TEST_P(PeerImport, RunsAsTheSourceRunsByItsOwnRules)
{
    const PeerCase& c = GetParam();
    const std::string text = Fixture(c.file);
    formats::Program program = formats::ReadProgram(c.format, text);
    if (c.input)
        program.input = *c.input;
    Machine machine;
    formats::ImportProgram(program, formats::ImportOptions{kStart, false, c.startState}, machine);
    const PeerRun source = RunSource(c, text);
    if (c.knownSteps >= 0) {
        EXPECT_EQ(source.steps, c.knownSteps);
    }
    ExpectSameRun(source, program.blank, machine, c.mark, c.extraSteps);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, PeerImport,
    ::testing::Values(
        // Halting states named in any case.
        PeerCase{"halt_accept", Format::Lines, "halt-accept.lines", "", "0", {}, 1, "A", 2},
        PeerCase{"halt_capitals", Format::Lines, "halt-capitals.lines", "ab", "0", {}, 1, "H", 1},
        PeerCase{"halted", Format::Lines, "halt-capitals.lines", "ba", "0", {}, 1, "e", 1},
        // A file without a state "0" starts in its first state, or where told.
        PeerCase{"first_state", Format::Lines, "start-first-state.lines", "1011", "q0", {}, 0, "", 8},
        PeerCase{"start_chosen", Format::Lines, "start-first-state.lines", "1011", "carry", "carry", 0, "", 2},
        // "*" in the state column, with the line format's priority.
        PeerCase{"any_state_accept", Format::Lines, "any-state.lines", "ab", "0", {}, 0, "a", 3},
        PeerCase{"any_state_own_star_first", Format::Lines, "any-state.lines", "acb", "0", {}, 0, "r", 3},
        PeerCase{"any_state_symbol", Format::Lines, "any-state.lines", "bcab", "0", {}, 0, "a", 5},
        PeerCase{"any_state_any", Format::Lines, "any-state.lines", "cc", "0", {}, 0, "r", 4},
        // Moves that stay in place into states that go on.
        PeerCase{"verdict_accept", Format::Lines, "palindrome-verdict.lines", "0110", "0", {}, 0, "a", -1},
        PeerCase{"verdict_reject", Format::Lines, "palindrome-verdict.lines", "011", "0", {}, 0, "r", -1},
        // A YAML halt in a state without transitions takes no step and no mark.
        PeerCase{"adder", Format::Yaml, "binary-adder.yaml", {}, "", {}, 0, "", -1},
        PeerCase{"adder_zero", Format::Yaml, "binary-adder.yaml", "0+0", "", {}, 0, "", -1},
        PeerCase{"increment", Format::Yaml, "binary-increment.yaml", {}, "", {}, 0, "", 8},
        // A halt on a symbol the state lacks: one added step, no mark.
        PeerCase{"stops_in_place", Format::Yaml, "stops-in-place.yaml", {}, "", {}, 1, "", 4},
        // A space that is not the blank, and a symbol listed twice.
        PeerCase{"dash_blank", Format::Yaml, "dash-blank.yaml", {}, "", {}, 0, "", 6},
        PeerCase{"symbol_twice", Format::Yaml, "symbol-twice.yaml", {}, "", {}, 0, "", 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PeerImport, TheTapeCommentIsTheInput)
{
    // The direct run of "tape_comment" above is given no input; the file's
    // comment must give the same tape the import writes.
    const formats::Program program = formats::ReadProgram(Format::Lines, Fixture("tape-comment.lines"));
    EXPECT_EQ(program.input, "1011");
    Machine machine;
    formats::ImportProgram(program, formats::ImportOptions{kStart, false}, machine);
    ExpectSameRun(RunLines(Fixture("tape-comment.lines"), "1011", "0", 1000), '_', machine, "", 0);
}

// The report says what the reader took in a way of its own.
struct ReportCase {
    const char* name;
    Format format;
    const char* file;
    std::optional<std::string> startState;
    std::vector<std::string> lines; // each somewhere in the report
};

class PeerReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(PeerReport, SaysWhatItTookAndHow)
{
    const ReportCase& c = GetParam();
    Machine machine;
    const std::string report = formats::ImportProgram(formats::ReadProgram(c.format, Fixture(c.file)),
                                                      formats::ImportOptions{kStart, false, c.startState}, machine)
                                   .Text();
    for (const std::string& line : c.lines)
        EXPECT_NE(report.find(line + "\n"), std::string::npos) << line << "\nin\n" << report;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, PeerReport,
    ::testing::Values(
        ReportCase{"start_zero", Format::Lines, "any-state.lines", {}, {"Read:", "  the start state is \"0\""}},
        ReportCase{"start_first",
                   Format::Lines,
                   "start-first-state.lines",
                   {},
                   {"  the start state is \"q0\", the first state of the file: it has no state \"0\"", "  0 \"q0\""}},
        ReportCase{"start_chosen",
                   Format::Lines,
                   "start-first-state.lines",
                   "carry",
                   {"  the start state is \"carry\", as chosen for the import", "  0 \"carry\"", "  1 \"q0\""}},
        ReportCase{"any_state",
                   Format::Lines,
                   "any-state.lines",
                   {},
                   {"  line 7: the state \"*\" is taken as \"seenB\", \"odd\", each where its own lines do not give "
                    "the symbol",
                    "  line 8: the state \"*\" is taken as \"seenB\", \"odd\", each where its own lines do not give "
                    "the symbol",
                    "  \"halt-accept\": marks \"a\" on the Data track",
                    "  \"halt-reject\": marks \"r\" on the Data track"}},
        ReportCase{"accept_alone",
                   Format::Lines,
                   "halt-accept.lines",
                   {},
                   {"  \"Halt-Accept\": marks \"A\" on the Data track"}},
        ReportCase{"tape_comment",
                   Format::Lines,
                   "tape-comment.lines",
                   {},
                   {"  the input \"1011\" is taken from a comment of the file"}},
        ReportCase{"adder_unmarked",
                   Format::Yaml,
                   "binary-adder.yaml",
                   {},
                   {"Halting states:", "  \"done\": halts unmarked", "  \"dec\": halts unmarked"}},
        ReportCase{
            "space_stand_in",
            Format::Yaml,
            "dash-blank.yaml",
            {},
            {"Symbols changed:", "  \" \" is written \"$\": a blank cell is a space, and the blank here is \"-\""}},
        ReportCase{"symbol_twice",
                   Format::Yaml,
                   "symbol-twice.yaml",
                   {},
                   {"  line 9: the state \"s\" lists the symbol \"0\" again; this action is taken, the one of line 7 "
                    "left out",
                    "  line 9: the state \"s\" lists the symbol \"1\" again; this action is taken, the one of line 8 "
                    "left out"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PeerReport, AdderHaltsWithoutMarksOrAddedSteps)
{
    // Only the states the file names as final count as ways to halt.
    Machine machine;
    const std::string report =
        formats::ImportProgram(formats::ReadProgram(Format::Yaml, Fixture("binary-adder.yaml")), {}, machine).Text();
    EXPECT_EQ(report.find("marks"), std::string::npos) << report;
    for (std::size_t i = 0; i < machine.Rules().Count(); ++i)
        EXPECT_EQ(machine.Rules().At(i).Fields[OutputField].substr(2), "#") << i;
}

TEST(PeerImport, AStartStateTheMachineLacksIsRefused)
{
    Machine machine;
    EXPECT_EQ(ErrorOf([&] {
                  formats::ImportProgram(formats::ReadProgram(Format::Lines, Fixture("start-first-state.lines")),
                                         formats::ImportOptions{kStart, false, "q9"}, machine);
              }),
              "the start state \"q9\" is no state of the machine");
}

// YAML with n states s0 ... that walk right over ones; each state i halts
// on a blank by entering the final state f<i> (with finals) or by lacking it.
std::string ManyStates(int n, bool finals)
{
    std::string text = "blank: ' '\nstart state: s0\ntable:\n";
    for (int i = 0; i < n; ++i) {
        text += "  s" + std::to_string(i) + ":\n    1: {R: s" + std::to_string((i + 1) % n) + "}\n";
        if (finals)
            text += "    ' ': {L: f" + std::to_string(i) + "}\n";
    }
    for (int i = 0; finals && i < n; ++i)
        text += "  f" + std::to_string(i) + ":\n";
    return text;
}

TEST(PeerImport, SixtyFourStatesWithoutATransitionForTheBlankImportUnmarked)
{
    const std::string text = ManyStates(64, false);
    formats::Program program = formats::ReadProgram(Format::Yaml, text);
    program.input = std::string(70, '1');
    Machine machine;
    formats::ImportProgram(program, formats::ImportOptions{kStart, false}, machine);
    ExpectSameRun(RunYaml(text, 1000, program.input), ' ', machine, "", 1);
}

TEST(PeerImport, MoreFinalStatesThanCharactersAreMarkedByTheirNumbers)
{
    // 64 final states: each is marked by its number, written from the head
    // rightwards; the head comes back to where the source halts.
    const std::string text = ManyStates(64, true);
    struct Case {
        int ones;
        const char* mark;
        long extra;
    };
    for (const Case& c : {Case{5, "69", 2}, Case{40, "104", 4}, Case{0, "64", 2}}) {
        formats::Program program = formats::ReadProgram(Format::Yaml, text);
        program.input = std::string(static_cast<std::size_t>(c.ones), '1');
        Machine machine;
        const std::string report =
            formats::ImportProgram(program, formats::ImportOptions{kStart, false}, machine).Text();
        EXPECT_NE(report.find("  " + std::string(c.mark) + " \"f" + std::to_string(c.ones) + "\" (halting)\n"),
                  std::string::npos)
            << report;
        EXPECT_NE(report.find("  \"f" + std::to_string(c.ones) + "\": marks \"" + c.mark + "\" on the Data track\n"),
                  std::string::npos);
        ExpectSameRun(RunYaml(text, 1000, program.input), ' ', machine, c.mark, c.extra);
    }
}

// Round trips source -> Machine -> YAML: the written file runs as the source
// does, and names no state the source does not have a counterpart for.
class YamlRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(YamlRoundTrip, TheWrittenFileRunsAsTheSource)
{
    const std::string source = Fixture(GetParam());
    Machine machine;
    formats::ImportProgram(formats::ReadProgram(Format::Yaml, source), {}, machine);
    std::vector<std::string> notes;
    const std::string written =
        formats::WriteProgram(Format::Yaml, formats::ExportProgram(machine, false, notes), notes);
    EXPECT_TRUE(notes.empty()) << notes.front();
    const PeerRun before = RunYaml(source, 1'000'000);
    const PeerRun after = RunYaml(written, 1'000'000);
    ASSERT_TRUE(before.halted);
    EXPECT_TRUE(after.halted);
    EXPECT_EQ(after.steps, before.steps) << written;
    EXPECT_EQ(after.head, before.head);
    EXPECT_EQ(after.tape, before.tape);
    EXPECT_EQ(YAML::Load(written)["table"].size(), YAML::Load(source)["table"].size()) << written;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, YamlRoundTrip,
                         ::testing::Values("binary-adder.yaml", "stops-in-place.yaml", "binary-increment.yaml",
                                           "palindrome.yaml", "busy-beaver-3.yaml", "symbol-twice.yaml"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name.substr(0, name.find('.'));
                         });

TEST(YamlExport, AHaltWhereItStandsLeavesTheSymbolOut)
{
    Machine machine;
    formats::ImportProgram(formats::ReadProgram(Format::Yaml, Fixture("stops-in-place.yaml")), {}, machine);
    std::vector<std::string> notes;
    EXPECT_EQ(formats::WriteProgram(Format::Yaml, formats::ExportProgram(machine, false, notes), notes),
              "input: '0110x01'\n"
              "blank: ' '\n"
              "start state: '0'\n"
              "table:\n"
              "  '0':\n"
              "    '0': {write: '1', R}\n"
              "    '1': {write: '0', R}\n");
}

TEST(YamlExport, AStayThatMustBeSaidGoesRightAndBackOnce)
{
    // A stay into another state, and a halt in place that writes: right
    // into a state of its own and back left, one note for each Rule.
    Machine machine;
    AddRuleTexts(machine.Rules(),
                 {{"0", "a##", "b##", "N", "1"}, {"0", "###", "x##", "S", "0"}, {"1", "b##", "###", "R", "1"}});
    std::vector<std::string> notes;
    const std::string written =
        formats::WriteProgram(Format::Yaml, formats::ExportProgram(machine, false, notes), notes);
    EXPECT_EQ(written, "blank: ' '\n"
                       "start state: '0'\n"
                       "table:\n"
                       "  '0':\n"
                       "    'a': {write: 'b', R: 'back to 1'}\n"
                       "    [' ', 'b']: {write: 'x', R: 'back to halt'}\n"
                       "  '1':\n"
                       "    'b': R\n"
                       "  'back to 1':\n"
                       "    [' ', 'a', 'b', 'x']: {L: '1'}\n"
                       "  'back to halt':\n"
                       "    [' ', 'a', 'b', 'x']: {L: 'halt'}\n"
                       "  'halt':\n");
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "Rule 0 \"a##\" \"b##\" N 1: stays in place; written as a move right into \"back to 1\" and "
                         "back left, one more step",
                         "Rule 0 \"###\" \"x##\" S 0: stays in place; written as a move right into \"back to halt\" "
                         "and back left, one more step"}));
    // On "a": "b" written, then through "back to 1" into 1, which halts on
    // the blank; on a blank tape: "x" written and back into "halt".
    PeerRun run = RunYaml(written, 100, "a");
    EXPECT_EQ(TapeText(run, ' ', 0, 2), "b  ");
    EXPECT_EQ(run.head, 1);
    EXPECT_EQ(run.state, "1");
    EXPECT_EQ(run.steps, 3);
    run = RunYaml(written, 100);
    EXPECT_EQ(TapeText(run, ' ', -1, 1), " x ");
    EXPECT_EQ(run.head, 0);
    EXPECT_EQ(run.state, "halt");
    EXPECT_EQ(run.steps, 2);
}

TEST(YamlExport, ALineFormatMachineThatStaysInPlaceRunsAsItsSource)
{
    // Each stay becomes a step right and a step back: the same tape, head
    // and verdict, in more steps.
    const std::string source = Fixture("palindrome-verdict.lines");
    for (const std::string input : {"0110", "011", ""}) {
        formats::Program program = formats::ReadProgram(Format::Lines, source);
        program.input = input;
        Machine machine;
        formats::ImportProgram(program, formats::ImportOptions{0, false}, machine);
        std::vector<std::string> notes;
        const std::string written =
            formats::WriteProgram(Format::Yaml, formats::ExportProgram(machine, false, notes), notes);
        const PeerRun before = RunLines(source, input, "0", 1000);
        const PeerRun after = RunYaml(written, 1000);
        ASSERT_TRUE(after.halted) << written;
        EXPECT_EQ(TapeText(after, ' ', -3, 8), TapeText(before, '_', -3, 8)) << input;
        EXPECT_EQ(after.head, before.head) << input;
        EXPECT_EQ(after.state, "halt-" + before.state.substr(5, 1)) << input;
    }
}

TEST(YamlExport, TheBandFromItsFirstSymbolAfterReset)
{
    Machine machine;
    formats::ImportProgram(formats::ReadProgram(Format::Yaml, Fixture("binary-increment.yaml")), {}, machine);
    machine.Reset();
    ASSERT_EQ(machine.HeadPos, 0);
    std::vector<std::string> notes;
    const std::string written =
        formats::WriteProgram(Format::Yaml, formats::ExportProgram(machine, false, notes), notes);
    EXPECT_EQ(written.substr(0, written.find('\n')), "input: '1011'");
    EXPECT_EQ(notes, std::vector<std::string>{
                         "the head starts on Track 1's first symbol, column 50, not on column 0 where it stands"});
    const PeerRun before = RunYaml(Fixture("binary-increment.yaml"), 1000);
    const PeerRun after = RunYaml(written, 1000);
    EXPECT_EQ(after.tape, before.tape);
    EXPECT_EQ(after.steps, before.steps);

    // Mirrored, the first symbol is the rightmost one.
    machine.HeadPos = 60;
    notes.clear();
    EXPECT_EQ(formats::WriteProgram(Format::Yaml, formats::ExportProgram(machine, true, notes), notes).substr(0, 15),
              "input: '1101'\nb");

    // A head past the first symbol cannot be said; a format without a tape
    // does not mind.
    machine.HeadPos = 52;
    EXPECT_EQ(
        ErrorOf([&] { formats::WriteProgram(Format::Yaml, formats::ExportProgram(machine, false, notes), notes); }),
        "the head stands on column 52, past Track 1's first symbol on column 50; the input of a tape starts "
        "where the head starts");
    notes.clear();
    formats::WriteProgram(Format::Lines, formats::ExportProgram(machine, false, notes), notes);
    EXPECT_EQ(notes, std::vector<std::string>{"the Band is not written: the line format holds no tape"});
}

} // namespace
} // namespace corvendel::test
