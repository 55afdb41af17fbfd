// corvendel-convert end to end, its machines run by corvendel-run.
#include "tests/tools/ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

namespace corvendel::test {
namespace {

ProgramResult Convert(const std::vector<std::string>& args, const TempDir& scratch)
{
    return RunProgram(CORVENDEL_CONVERT, args, scratch.Path());
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ConvertTool, TheMirroredChampionRuns47176870StepsTo4098Ones)
{
    TempDir scratch;
    WriteText(scratch.File("bb5.bb"), "1RB1LC_1RC1RB_1RD0LE_1LA1LD_1RZ0LA\n");
    // Mirroring swaps left and right in every move, which changes neither the number of steps nor
    // the number of ones written.
    const ProgramResult c = Convert({"--mirror", "--start", "50", scratch.File("bb5.bb"), scratch.File("bb5.tm")},
                                    scratch);
    ASSERT_EQ(c.exitStatus, 0) << c.err;
    // The report on the conversion goes to the error stream, and the output stream stays empty.
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(c.err, "State numbers:\n  0 \"A\"\n  1 \"B\"\n  2 \"C\"\n  3 \"D\"\n  4 \"E\"\n"
                     "Halting states:\n  \"halt\": halts unmarked\n");

    const ProgramResult r = RunTool({"--quiet", scratch.File("bb5.tm")}, scratch);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // halted-in is 4, the number of state E, whose first entry 1RZ is the halt.
    const std::string head = "outcome: halted\nsteps: 47176870\nstate: -1\nhead: 12292\nwidth: 12300\n"
                             "history: 47176870\nhalted-in: 4\ntrack1: ";
    ASSERT_EQ(r.out.substr(0, head.size()), head);
    // Takes the track from the end of the fixed text to the next line break. It is far too long to
    // spell out, so only its ones are counted.
    const std::string track1 = r.out.substr(head.size(), r.out.find('\n', head.size()) - head.size());
    EXPECT_EQ(std::count(track1.begin(), track1.end(), '1'), 4098);

    // And back: the sample champion, whose halt stands still, written as the text it came from.
    const ProgramResult back = Convert({"--mirror", "--to", "bb", Example("busy-beaver-5"), scratch.File("out")}, scratch);
    ASSERT_EQ(back.exitStatus, 0) << back.err;
    // The sample is the mirror image of the text above, so mirroring it once more gives that text
    // again. An entry of this format needs a move, so the halt that stands still becomes 1RZ and
    // the report says so.
    EXPECT_EQ(ReadBytes(scratch.File("out")), "1RB1LC_1RC1RB_1RD0LE_1LA1LD_1RZ0LA\n");
    EXPECT_EQ(back.err, "Rule 4 \" ##\" \"1##\" S 0: halts without moving; written with a move right, which changes "
                        "only where the head stands at the halt\n");
}

TEST(ConvertTool, BetweenTwoOtherFormatsThroughAMachine)
{
    TempDir scratch;
    // The fields are state, symbol read, symbol written, move and next state. A star stands for
    // any symbol, for leaving the symbol alone or for not moving, and an underscore is the blank.
    WriteText(scratch.File("inc.lines"), "0 * * r 0\n0 _ _ l carry\ncarry 1 0 l carry\ncarry 0 1 * halt\n"
                                         "carry _ 1 * halt\n");
    const ProgramResult c = Convert({scratch.File("inc.lines"), scratch.File("inc.yml")}, scratch);
    ASSERT_EQ(c.exitStatus, 0) << c.err;
    // The machine in between keeps numbers for states, so "carry" comes out as '1'. The table has
    // only the moves L and R, so a halt without a move takes one step right and one back through
    // 'back to halt', which accepts all three symbols because the neighbouring cell may hold any
    // of them. Symbols with the same action share one entry.
    EXPECT_EQ(ReadBytes(scratch.File("inc.yml")), "blank: ' '\n"
                                                  "start state: '0'\n"
                                                  "table:\n"
                                                  "  '0':\n"
                                                  "    ' ': {write: ' ', L: '1'}\n"
                                                  "    ['0', '1']: R\n"
                                                  "  '1':\n"
                                                  "    '1': {write: '0', L}\n"
                                                  "    ['0', ' ']: {write: '1', R: 'back to halt'}\n"
                                                  "  'back to halt':\n"
                                                  "    [' ', '0', '1']: {L: 'halt'}\n"
                                                  "  'halt':\n");
}

TEST(ConvertTool, RefusesWithTheFileTheLineAndTheReason)
{
    TempDir scratch;
    // The faulty action stands on the fifth line, after blank, start state, table and a.
    WriteText(scratch.File("bad.yaml"), "blank: ' '\nstart state: a\ntable:\n  a:\n    1: jump\n");
    const ProgramResult c = Convert({scratch.File("bad.yaml"), scratch.File("bad.tm")}, scratch);
    EXPECT_EQ(c.exitStatus, 2);
    EXPECT_EQ(c.err, "corvendel-convert: " + scratch.File("bad.yaml") +
                         ": line 5: the action \"jump\" is neither L, R nor a synonym\n");
    // A refused conversion must not leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(scratch.File("bad.tm")));

    // A FIFO is refused at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo(scratch.File("fifo.lines").c_str(), 0600), 0);
    const ProgramResult f = Convert({scratch.File("fifo.lines"), scratch.File("fifo.tm")}, scratch);
    EXPECT_EQ(f.exitStatus, 2);
    EXPECT_EQ(f.err, "corvendel-convert: Cannot open file " + scratch.File("fifo.lines") +
                         ", which is not a regular file\n");
}

TEST(ConvertTool, HelpAndUsageErrors)
{
    TempDir scratch;
    const ProgramResult help = Convert({"--help"}, scratch);
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(
        help.out.rfind(
            "Usage: corvendel-convert [--from F] [--to F] [--start N] [--start-state NAME] [--mirror] IN OUT\n", 0),
        0u);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // No file is written beforehand, so these refusals have to come from the arguments alone. The
    // line with --to yaml and x.tm twice breaks two rules, and its message shows that the
    // extension is checked before the two names are compared.
    for (const Case& c : std::vector<Case>{
             {{"in.bb"}, "IN and OUT are both needed"},
             {{"in.bb", "out.tm", "more"}, "more than two files given"},
             {{"--start", "-3", "in.bb", "out.tm"}, "--start needs a column of 0 or more, not '-3'"},
             {{"--from", "xml", "in", "out.tm"}, "unknown format 'xml'; the formats are tm, bb, lines and yaml"},
             {{"in.dat", "out.tm"}, "cannot tell the format of IN 'in.dat' by its extension; give --from"},
             {{"--wide", "in.bb", "out.tm"}, "unknown option '--wide'"},
             {{"--start", "3", "in.tm", "out.bb"}, "--start places the input of an import; IN is a Machine file"},
             {{"--start-state", "q0", "in.tm", "out.bb"},
              "--start-state places the input of an import; IN is a Machine file"},
             {{"--start-state", "", "in.lines", "out.tm"}, "--start-state needs the name of a state"},
             {{"--to", "yaml", "x.tm", "x.tm"}, "OUT 'x.tm' has the extension of tm, not of --to yaml"},
             {{"--to", "tm", "in.bb", "out.yaml"}, "OUT 'out.yaml' has the extension of yaml, not of --to tm"},
             {{"x.tm", "x.tm"}, "IN and OUT name the same file 'x.tm'"}}) {
        const ProgramResult r = Convert(c.args, scratch);
        EXPECT_EQ(r.exitStatus, 2);
        // Only the first line is compared, so further text after the reason does not matter to
        // this test.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "corvendel-convert: " + c.message);
    }
}

TEST(ConvertTool, INAndOUTAsOneFileLeaveItAsItWas)
{
    // By another name too: "./x.tm" and a link are the same file.
    TempDir scratch;
    WriteText(scratch.File("bb.bb"), "1RB1LB_1LA1RZ\n");
    // Converting a small text first gives a valid machine file, so the refusals below cannot come
    // from its contents.
    ASSERT_EQ(Convert({scratch.File("bb.bb"), scratch.File("x.tm")}, scratch).exitStatus, 0);
    const std::string before = ReadBytes(scratch.File("x.tm"));
    std::filesystem::create_symlink(scratch.File("x.tm"), scratch.File("link.tm"));
    for (const std::string& out :
         {scratch.File("x.tm"), scratch.Path().string() + "/./x.tm", scratch.File("link.tm")}) {
        const ProgramResult r = Convert({"--to", "tm", scratch.File("x.tm"), out}, scratch);
        EXPECT_EQ(r.exitStatus, 2);
        // The message repeats OUT as it was typed, not the path it leads to.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "corvendel-convert: IN and OUT name the same file '" + out + "'");
    }
    // Compared after all three attempts, so a write through any of the names would show here.
    EXPECT_EQ(ReadBytes(scratch.File("x.tm")), before);
}

TEST(ConvertTool, StartStateOfALineFormatFileAndTheReport)
{
    TempDir scratch;
    WriteText(scratch.File("inc.txt"), "q0 * * r q0\nq0 _ _ l carry\ncarry 1 0 l carry\ncarry 0 1 * halt\n"
                                       "carry _ 1 * halt\n");
    const ProgramResult c = Convert({scratch.File("inc.txt"), scratch.File("inc.tm")}, scratch);
    ASSERT_EQ(c.exitStatus, 0) << c.err;
    // Everything ahead of the state numbers must be this one note. The file has no state "0", so
    // its first state is taken as the start.
    EXPECT_EQ(c.err.substr(0, c.err.find("State numbers:")),
              "Read:\n  the start state is \"q0\", the first state of the file: it has no state \"0\"\n");
    // On 1011 the machine takes 4 steps right and 1 back from the blank, then carry turns two ones
    // into zeros and the 0 into a 1, which makes 8 steps. The result is 1100, or 11 + 1 = 12,
    // still at column 50.
    const ProgramResult r = RunTool({"--at", "50", "--band1", "1011", "--quiet", scratch.File("inc.tm")}, scratch);
    EXPECT_NE(r.out.find("steps: 8\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("track1: " + std::string(50, ' ') + "1100\n"), std::string::npos) << r.out;

    const ProgramResult chosen =
        Convert({"--start-state", "carry", scratch.File("inc.txt"), scratch.File("carry.tm")}, scratch);
    ASSERT_EQ(chosen.exitStatus, 0) << chosen.err;
    // The chosen start state gets number 0, although it is not the first state in the file.
    EXPECT_NE(
        chosen.err.find("  the start state is \"carry\", as chosen for the import\nState numbers:\n  0 \"carry\"\n"),
        std::string::npos)
        << chosen.err;
    // A name that is not in the file is refused instead of falling back to the first state.
    const ProgramResult missing =
        Convert({"--start-state", "q9", scratch.File("inc.txt"), scratch.File("q9.tm")}, scratch);
    EXPECT_EQ(missing.exitStatus, 2);
    EXPECT_EQ(missing.err, "corvendel-convert: " + scratch.File("inc.txt")
                               + ": the start state \"q9\" is no state of the machine\n");
}

} // namespace
} // namespace corvendel::test
