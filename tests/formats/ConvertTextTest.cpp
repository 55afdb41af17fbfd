// Readers and writers on their own: round trips through a Machine, what
// export refuses naming the Rule, malformed input refused with its line.
#include "tests/formats/FormatsTestSupport.h"

#include "core/RuleTable.h"
#include "formats/Export.h"
#include "formats/Import.h"

#include <gtest/gtest.h>

namespace corvendel::test {
namespace {

using formats::Format;

// Checks the text side of importing and exporting Turing machines in three formats: busy beaver
// strings, line tables and YAML documents. Text goes through ReadProgram into a Program and
// through ImportProgram into a Machine; Export takes the way back through ExportProgram and
// WriteProgram, which share one list of notes. The parameterised suites run one body over a table
// of cases, while the single tests pin exact Rules, notes and output. Expected strings are
// compared whole, so a change of wording, spacing or Rule order shows up here.
std::string Export(const Machine& machine, Format format, bool mirror, std::vector<std::string>& notes)
{
    // ExportProgram runs first because its result is an argument of WriteProgram, so notes about
    // Rules come ahead of those about the format.
    return formats::WriteProgram(format, formats::ExportProgram(machine, mirror, notes), notes);
}

// The Rules of a machine, one line each, in table order.
std::string RulesText(const Machine& machine)
{
    std::string text;
    for (std::size_t i = 0; i < machine.Rules().Count(); ++i) {
        const Rule& r = machine.Rules().At(i);
        // State is held apart from Fields, which carries Input, Output, move and New State. The
        // line "0| ##|1##|R|1" is State 0 reading a blank on Track 1, writing 1 and moving right
        // into State 1.
        text += r.State;
        for (const std::string& f : r.Fields)
            text += "|" + f;
        text += "\n";
    }
    return text;
}

// The name becomes part of the gtest name, so it must be unique in the suite and made of letters,
// digits and underscores. The file is looked up by Fixture, which gives an empty text when it
// cannot open it.
struct TripCase {
    const char* name;
    Format format;
    const char* file;
};

class RoundTrip : public ::testing::TestWithParam<TripCase> {};

// A file read and written back gives a text that reads into the same Rules
// and Band, and writing that again gives the same text.
TEST_P(RoundTrip, ReadWriteReadKeepsTheMachine)
{
    const TripCase& c = GetParam();
    Machine first;
    formats::ImportProgram(formats::ReadProgram(c.format, Fixture(c.file)), {}, first);
    std::vector<std::string> notes;
    // The fixture's own text is not compared with this one, so a fixture may have comments and a
    // layout that the writer does not reproduce.
    const std::string written = Export(first, c.format, false, notes);
    Machine second;
    formats::ImportProgram(formats::ReadProgram(c.format, written), {}, second);
    // The written text is printed on a mismatch, since it is the step between the two machines and
    // shows which side went wrong.
    EXPECT_EQ(RulesText(second), RulesText(first)) << written;
    // Of the three formats, YAML is the one compared by tape, through its input key. The range -5
    // to 10 around column 50 takes in columns 45 to 60, so stray symbols on either side of a short
    // input are seen too.
    if (c.format == Format::Yaml) {
        EXPECT_EQ(Track1Text(second, 50, false, -5, 10), Track1Text(first, 50, false, -5, 10));
    }
    // Comparing the second writing with the first shows that the output is a fixed point. The
    // notes of both exports pile up in one list, which this test does not look at.
    EXPECT_EQ(Export(second, c.format, false, notes), written);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTrip,
                         ::testing::Values(TripCase{"bb3", Format::BusyBeaver, "busy-beaver-3.bb"},
                                           TripCase{"bb4", Format::BusyBeaver, "busy-beaver-4.bb"},
                                           TripCase{"increment_lines", Format::Lines, "binary-increment.lines"},
                                           TripCase{"palindrome_lines", Format::Lines, "palindrome.lines"},
                                           TripCase{"increment_yaml", Format::Yaml, "binary-increment.yaml"},
                                           TripCase{"palindrome_yaml", Format::Yaml, "palindrome.yaml"},
                                           TripCase{"bb3_yaml", Format::Yaml, "busy-beaver-3.yaml"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BusyBeaverText, TheChampionComesBackAsItWent)
{
    // Five states of two transitions, three characters each: "1RB1LC" says that state A on 0
    // writes 1 and goes right to B, and on 1 writes 1 and goes left to C. The Z in "1RZ" is the
    // halt.
    const std::string champion = "1RB1LC_1RC1RB_1RD0LE_1LA1LD_1RZ0LA\n";
    // Import and export get the same mirror flag, so left and right are swapped twice or not at
    // all, and the text must come out equal both ways.
    for (bool mirror : {false, true}) {
        Machine machine;
        formats::ImportProgram(formats::ReadProgram(Format::BusyBeaver, champion), {50, mirror}, machine);
        std::vector<std::string> notes;
        EXPECT_EQ(Export(machine, Format::BusyBeaver, mirror, notes), champion);
        // This halt moves as it stops, which the format can express, so there is nothing to note.
        // The test below has a halt in place, which does earn a note.
        EXPECT_TRUE(notes.empty());
    }
    // Undefined transitions halt where they stand, and write back as "---".
    Machine partial;
    formats::ImportProgram(formats::ReadProgram(Format::BusyBeaver, "1RB---_1LA1RZ"), {}, partial);
    // Symbol 0 becomes the blank and states A and B become 0 and 1. The "---" of state A on 1
    // turns into "0|1##|###|S|-1": the Output ### leaves the cell alone, S does not move and -1
    // halts. The final "1RZ" keeps its move and has -1 as its New State.
    EXPECT_EQ(RulesText(partial), "0| ##|1##|R|1\n0|1##|###|S|-1\n1| ##|1##|L|0\n1|1##|1##|R|-1\n");
    std::vector<std::string> notes;
    EXPECT_EQ(Export(partial, Format::BusyBeaver, false, notes), "1RB---_1LA1RZ\n");
}

TEST(Export, WritesTheSampleChampionWithANoteOnItsStillHalt)
{
    Machine machine;
    // Each row is State, Input, Output, move, New State. The moves are the mirror image of the
    // expected text: the first row goes L to State 1 and is written "1RB" because the export below
    // mirrors.
    AddRuleTexts(machine.Rules(), {{"0", " ##", "1##", "L", "1"}, {"0", "1##", "1##", "R", "2"},
                                   {"1", " ##", "1##", "L", "2"}, {"1", "1##", "1##", "L", "1"},
                                   {"2", " ##", "1##", "L", "3"}, {"2", "1##", " ##", "R", "4"},
                                   {"3", " ##", "1##", "R", "0"}, {"3", "1##", "1##", "R", "3"},
                                   {"4", " ##", "1##", "S", "0"}, {"4", "1##", " ##", "R", "0"}});
    std::vector<std::string> notes;
    EXPECT_EQ(Export(machine, Format::BusyBeaver, true, notes), "1RB1LC_1RC1RB_1RD0LE_1LA1LD_1RZ0LA\n");
    // An ASSERT, because the next check reads notes[0] and must not run on an empty list.
    ASSERT_EQ(notes.size(), 1u);
    // The note quotes the Rule as it stands in the table, before mirroring. Its S becomes the R of
    // "1RZ", as a busy beaver transition must name a direction.
    EXPECT_EQ(notes[0], "Rule 4 \" ##\" \"1##\" S 0: halts without moving; written with a move right, which changes "
                        "only where the head stands at the halt");
}

TEST(Export, LeavesOutRulesThatNeverApplyAndNotesTheBand)
{
    Machine machine;
    // The first Rule that matches wins. "###" matches whatever is left after "a##", so the "c##"
    // Rule behind it is out of reach, and the second "a##" Rule is already covered by the first.
    AddRuleTexts(machine.Rules(), {{"0", "a##", "b##", "R", "0"}, {"0", "###", "###", "L", "-1"},
                                   {"0", "c##", "c##", "R", "0"}, {"0", "a##", "x##", "R", "0"}});
    machine.WriteCell(Track1, 0, "a");
    // A symbol on the Data track has no place in these formats. Unlike a Rule that uses that
    // track, which is refused, it costs a note and the export goes on.
    machine.WriteCell(DataTrack, 3, "z");
    std::vector<std::string> notes;
    // The any-symbol Rule can be written as "*" here, and the New State -1 becomes the state name
    // "halt".
    EXPECT_EQ(Export(machine, Format::Lines, false, notes), "0 a b r 0\n0 * * l halt\n");
    EXPECT_EQ(notes, (std::vector<std::string>{"Rule 0 \"c##\" \"c##\" R 0: never applies, left out",
                                               "Rule 0 \"a##\" \"x##\" R 0: never applies, left out",
                                               "the Band's Track 2 and Data track are not written",
                                               "the Band is not written: the line format holds no tape"}));
    notes.clear();
    // YAML output spells the any-symbol Rule out over the remaining symbols. With "a" taken by its
    // own Rule these are the blank and "b"; "c" and "x" occur only in Rules left out, and "z" only
    // on the Data track. The state 'halt' is listed without transitions, which is how the reader
    // knows a halting state.
    EXPECT_EQ(Export(machine, Format::Yaml, false, notes), "input: 'a'\n"
                                                           "blank: ' '\n"
                                                           "start state: '0'\n"
                                                           "table:\n"
                                                           "  '0':\n"
                                                           "    'a': {write: 'b', R}\n"
                                                           "    [' ', 'b']: {L: 'halt'}\n"
                                                           "  'halt':\n");
}

// The rule is the one expected to be refused, and the message must quote it as its table row, with
// State, Input, Output, move and New State.
struct RefusalCase {
    const char* name;
    Format format;
    RuleText rule;
    const char* message;
};

class ExportRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ExportRefusal, NamesTheRule)
{
    const RefusalCase& c = GetParam();
    Machine machine;
    // A valid Rule goes in front, so the message has to pick out the second one and cannot pass by
    // naming whichever comes first.
    AddRuleTexts(machine.Rules(), {{"0", " ##", "1##", "R", "1"}, c.rule});
    std::vector<std::string> notes;
    // ErrorOf gives "(no error)" when the export goes through, so a missing refusal appears as a
    // plain mismatch of texts.
    EXPECT_EQ(ErrorOf([&] { Export(machine, c.format, false, notes); }), c.message);
}

// A field has one character for Track 1, Track 2 and the Data track, in that order, with # where a
// track plays no part. So "1x#" reads Track 2, "1#y" writes the Data track, and "1###" is one
// character too long. The other cases are symbols, moves and state names that the chosen format
// cannot express.
INSTANTIATE_TEST_SUITE_P(
    Rules, ExportRefusal,
    ::testing::Values(RefusalCase{"track2_read",
                                  Format::Yaml,
                                  {"1", "1x#", "1##", "R", "0"},
                                  "Rule 1 \"1x#\" \"1##\" R 0: Track 2 or the Data track is in use"},
                      RefusalCase{"data_written",
                                  Format::Lines,
                                  {"1", "1##", "1#y", "R", "0"},
                                  "Rule 1 \"1##\" \"1#y\" R 0: Track 2 or the Data track is in use"},
                      RefusalCase{"long_symbol",
                                  Format::BusyBeaver,
                                  {"1", "1###", "1##", "R", "0"},
                                  "Rule 1 \"1###\" \"1##\" R 0: its Input and Output are not one character per Track"},
                      RefusalCase{"no_digit",
                                  Format::BusyBeaver,
                                  {"1", "x##", "1##", "R", "0"},
                                  "Rule 1 \"x##\" \"1##\" R 0: the symbol \"x\" is no digit"},
                      RefusalCase{"bb_stays",
                                  Format::BusyBeaver,
                                  {"1", "1##", "1##", "N", "0"},
                                  "Rule 1 \"1##\" \"1##\" N 0: the busy beaver text has no move that stays in place"},
                      RefusalCase{"lines_underscore",
                                  Format::Lines,
                                  {"1", "_##", "1##", "R", "0"},
                                  "Rule 1 \"_##\" \"1##\" R 0: the symbol \"_\" cannot be written in this format"},
                      RefusalCase{"state_text",
                                  Format::Lines,
                                  {"q", "1##", "1##", "R", "0"},
                                  "Rule q \"1##\" \"1##\" R 0: the State is no state number"},
                      RefusalCase{"new_state_text",
                                  Format::Yaml,
                                  {"1", "1##", "1##", "R", "x"},
                                  "Rule 1 \"1##\" \"1##\" R x: the New State is no number"}),
    [](const auto& info) { return std::string(info.param.name); });

// The text is a C string and so ends at its first NUL; input with a NUL inside needs a std::string
// with an explicit length.
struct MalformedCase {
    const char* name;
    Format format;
    const char* text;
    const char* message;
};

class Malformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(Malformed, IsRefusedWithTheLineAndTheReason)
{
    const MalformedCase& c = GetParam();
    Machine machine;
    // Reading and importing share one ErrorOf, so a case does not say which of the two steps
    // refuses the text.
    EXPECT_EQ(ErrorOf([&] { formats::ImportProgram(formats::ReadProgram(c.format, c.text), {}, machine); }),
              c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Malformed,
    ::testing::Values(
        MalformedCase{"bb_empty", Format::BusyBeaver, "\n\n", "line 1: no machine"},
        MalformedCase{"bb_two_lines", Format::BusyBeaver, "1RB1LA_1LA1RZ\n\n1RB1LA_1LA1RZ\n",
                      "line 3: a second machine; the file holds one"},
        MalformedCase{"bb_short_state", Format::BusyBeaver, "1RB1LA_1LA",
                      "line 1: state B has 3 characters, state A 6"},
        MalformedCase{"bb_one_symbol", Format::BusyBeaver, "1RB",
                      "line 1: state A has 3 characters; each state has three per symbol, for two symbols or more"},
        MalformedCase{"bb_move", Format::BusyBeaver, "1RB1XA_1LA1RZ",
                      "line 1: state A, symbol 1: the move \"X\" is neither L nor R"},
        MalformedCase{"bb_symbol", Format::BusyBeaver, "\n1RB2LA_1LA1RZ",
                      "line 2: state A, symbol 1: the symbol written \"2\" is no digit from 0 to 1"},
        MalformedCase{"bb_next", Format::BusyBeaver, "1RB1Ra_1LA1RZ",
                      "line 1: state A, symbol 1: the next state \"a\" is no letter from A to Z"},
        MalformedCase{"lines_fields", Format::Lines, "; comment\n0 _ 1 r\n",
                      "line 2: expected five fields (state, symbol, new symbol, direction, new state), found 4"},
        MalformedCase{"lines_symbol", Format::Lines, "0 _ 1 r 1\n1 ab 1 l 0\n",
                      "line 2: the symbol \"ab\" is not one character"},
        MalformedCase{"lines_direction", Format::Lines, "0 _ 1 x 1\n", "line 1: the direction \"x\" is not l, r or *"},
        MalformedCase{"lines_any_state_twice", Format::Lines, "\n* _ 1 r 1\n* _ 0 l 1\n",
                      "line 3: a second transition for the state \"*\" and the symbol \"_\""},
        MalformedCase{"lines_twice", Format::Lines, "0 _ 1 r 1\n0 _ 0 l 1\n",
                      "line 2: a second transition for the state \"0\" and the symbol \"_\""},
        MalformedCase{"yaml_syntax", Format::Yaml, "blank: ' '\nstart state: a\ntable:\n  a: {\n",
                      "line 5: end of map flow not found"},
        MalformedCase{"yaml_no_table", Format::Yaml, "blank: ' '\nstart state: a\n",
                      "line 1: the key \"table\" is missing"},
        MalformedCase{"yaml_blank", Format::Yaml, "blank: '  '\nstart state: a\ntable:\n  a:\n",
                      "line 1: the symbol \"  \" is not one character"},
        MalformedCase{"yaml_action", Format::Yaml, "blank: ' '\nstart state: a\ntable:\n  a:\n    1: jump\n",
                      "line 5: the action \"jump\" is neither L, R nor a synonym"},
        MalformedCase{"yaml_no_move", Format::Yaml, "blank: ' '\nstart state: a\ntable:\n  a:\n    1: {write: 0}\n",
                      "line 5: the action has no move L or R"},
        MalformedCase{"yaml_unknown_state", Format::Yaml,
                      "blank: ' '\nstart state: a\ntable:\n  a:\n    1: R\n    0: {L: b}\n",
                      "line 6: the state \"b\" is not in the table"},
        MalformedCase{"yaml_start", Format::Yaml, "blank: ' '\nstart state: b\ntable:\n  a:\n",
                      "line 2: the start state \"b\" is not in the table"},
        MalformedCase{"yaml_table_twice", Format::Yaml,
                      "blank: ' '\nstart state: a\ntable:\n  a:\n    ' ': R\ntable:\n  b:\n",
                      "line 6: the key \"table\" is given twice"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Text, SymbolsOfTheCodePageBecomeOneByteAndComeBackAsUtf8)
{
    // "é" and "€" are one byte each in a cell; "λ" has none and is no symbol.
    Machine machine;
    // The text starts with a UTF-8 byte order mark, which must not become part of the state name.
    // The literal is split after it because a hex escape takes in each hex digit that follows, and
    // the "0" would be read as part of \xBF.
    formats::ImportProgram(formats::ReadProgram(Format::Lines, "\xEF\xBB\xBF" "0 \xC3\xA9 \xE2\x82\xAC r 0\n"), {},
                           machine);
    EXPECT_EQ(RulesText(machine), "0|\xE9##|\x80##|R|0\n");
    std::vector<std::string> notes;
    // The way back gives UTF-8 again, two bytes for "é" and three for "€", and no byte order mark.
    EXPECT_EQ(Export(machine, Format::Lines, false, notes), "0 \xC3\xA9 \xE2\x82\xAC r 0\n");
    // ReadProgram alone raises this, before there is a Machine. The message quotes the symbol in
    // its UTF-8 bytes, not as hex.
    EXPECT_EQ(ErrorOf([] { formats::ReadProgram(Format::Lines, "0 \xCE\xBB _ r 0\n"); }),
              "line 1: the symbol \"\xCE\xBB\" is not one character");

    Machine yaml;
    formats::ImportProgram(
        formats::ReadProgram(Format::Yaml, "input: \xC3\xA9\xC3\xA9\nblank: ' '\nstart state: s\ntable:\n  s:\n"
                                           "    \xC3\xA9: {write: \xE2\x82\xAC, R}\n"),
        {}, yaml);
    // State s becomes 0. The second Rule catches the symbols that s has no transition for and
    // halts in place; it must come after the specific one, or that would not be reached.
    EXPECT_EQ(RulesText(yaml), "0|\xE9##|\x80##|R|0\n0|###|###|S|-1\n");
    // An input starts at column 50 by default, so column 51 holds its second symbol. Had the four
    // bytes of "éé" been stored one to a cell, this would be the second byte of the first symbol.
    EXPECT_EQ(yaml.ReadCell(Track1, 51), "\xE9");
    // Bytes that are no UTF-8 are taken as they stand.
    Machine raw;
    // A lone E9 before a space is no complete UTF-8 sequence, so it goes into the cell unchanged
    // and gives the same Input as "é" did above.
    formats::ImportProgram(formats::ReadProgram(Format::Lines, "0 \xE9 x r 0\n"), {}, raw);
    EXPECT_EQ(RulesText(raw), "0|\xE9##|x##|R|0\n");
}

TEST(YamlTable, ReadsTheEditorsDocumentAndPassesOverOtherKeys)
{
    // The machine sits as a block of text under "source code", a YAML document inside another. The
    // key "positions" also has an entry for s, which must not be mistaken for a state of the
    // table.
    const char* document = "name: increment\n"
                           "source code: |\n"
                           "  input: '11'\n"
                           "  blank: ' '\n"
                           "  start state: s\n"
                           "  table:\n"
                           "    s:\n"
                           "      1: {write: 0, L}\n"
                           "      ' ': {write: 1, R: done}\n"
                           "    done:\n"
                           "positions:\n"
                           "  s: {x: 1, y: 2}\n";
    const formats::Program program = formats::ReadProgram(Format::Yaml, document);
    EXPECT_EQ(program.input, "11");
    EXPECT_EQ(program.start, "s");
    // An ASSERT, since the next line indexes the second transition. Transitions keep the order of
    // the document, so index 1 is the one for the blank.
    ASSERT_EQ(program.transitions.size(), 2u);
    EXPECT_EQ(program.transitions[1].next, "done");
    // "done" has no transitions of its own, and that makes it halting.
    EXPECT_EQ(program.halting, std::vector<std::string>{"done"});
}

} // namespace
} // namespace corvendel::test
