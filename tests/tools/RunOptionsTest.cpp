// corvendel-run's options, its messages and its exit statuses.
#include "tests/tools/ToolsTestSupport.h"

#include "core/Machine.h"
#include "diagrams/PngFile.h"
#include "diagrams/SpaceTimePng.h"
#include "files/MachineFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace corvendel::test {
namespace {

// HelpPrintsTheUsageOnly looks for this at the very start of the output.
const std::string kUsageHead = "Usage: corvendel-run [options] MACHINE.tm\n";

// With a limit of 0 steps no Rule is applied, so the report shows the band just as the options
// filled it.
TEST(RunOptions, BandTextsAreWrittenFromColumn0AndWidenTheBand)
{
    TempDir scratch;
    const std::string long1(150, 'x');
    // 250 cells, the longest of the three texts, so it sets the width: 100 columns grow to 300.
    // The closing e shows that the last cell, column 249, was not cut off.
    const std::string longData = std::string(249, 'd') + "e";
    const ProgramResult r = RunTool(
        {"--band1", long1, "--band2", "ab", "--data", longData, "--max-steps", "0", Example("binary-adder")}, scratch);
    // Track 2 keeps the sample's cells after the two written.
    EXPECT_EQ(r.out, Report("limit", 0, 0, 0, 300, 0, long1, "ab10", longData));
    EXPECT_EQ(r.exitStatus, 1);
}

TEST(RunOptions, AtStartsTheHeadWhereTheBandTextsAreWritten)
{
    // The sample increment adds one to the number from the head rightwards;
    // its own 1011 at column 0 stays as it is.
    TempDir scratch;
    // 0111 starts on column 50, under the head, and becomes 1000, since 7 plus 1 is 8. The data
    // text moves along to column 50.
    const ProgramResult r =
        RunTool({"--at", "50", "--band1", "0111", "--data", "d", Example("binary-increment")}, scratch);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // The sample's 1011 fills columns 0 to 3, and 46 blanks lead up to column 50.
    EXPECT_NE(r.out.find("track1: 1011" + std::string(46, ' ') + "1000\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("data: " + std::string(50, ' ') + "d\n"), std::string::npos) << r.out;

    // Far right: the band widens to hold the head.
    const ProgramResult far = RunTool({"--at", "250", "--max-steps", "0", Example("binary-increment")}, scratch);
    EXPECT_NE(far.out.find("head: 250\nwidth: 300\n"), std::string::npos) << far.out;
}

TEST(RunOptions, ALongInputRunsOnTheWidenedBand)
{
    TempDir scratch;
    // 120 ones, the plus and 29 ones are 150 cells, more than the 100 columns of a new band.
    const ProgramResult r = RunTool({"--band1", std::string(120, '1') + "+" + std::string(29, '1'),
                                     Example("unary-addition")},
                                    scratch);
    // One step for a cell and two more at the end: 150 cells take 152 steps, as the single plus in
    // the samples' test takes 3. The plus becomes a 1 and the last 1 goes, which leaves 149.
    EXPECT_EQ(r.out, HaltedIn(Report("halted", 152, -1, 149, 200, 152, std::string(149, '1'), "", ""), "2"));
    EXPECT_EQ(r.exitStatus, 0);
}

// The sample halts on step 107. A limit of exactly 107 still gives halted and status 0, so halting
// goes before the limit when both fall on the same step.
TEST(RunOptions, MaxStepsEndsTheRunUnlessItHaltsFirst)
{
    TempDir scratch;
    ProgramResult r = RunTool({"--max-steps", "10", Example("busy-beaver-4")}, scratch);
    EXPECT_EQ(r.out.substr(0, r.out.find("state:")), "outcome: limit\nsteps: 10\n");
    EXPECT_NE(r.out.find("\nhistory: 10\n"), std::string::npos);
    EXPECT_EQ(r.exitStatus, 1);

    r = RunTool({"--max-steps", "107", Example("busy-beaver-4")}, scratch);
    EXPECT_EQ(r.out.substr(0, r.out.find("state:")), "outcome: halted\nsteps: 107\n");
    EXPECT_EQ(r.exitStatus, 0);
}

TEST(RunOptions, NoMatchReportsTheWarningOnOneLine)
{
    TempDir scratch;
    const ProgramResult r = RunTool({"--band1", "abc", Example("palindrome")}, scratch);
    // The three letters cover the first cells of the sample's abba, so its last a stays and the
    // track reads abca. The run stops on the c in column 2 after 2 steps, with state and head left
    // where no Rule matched. The line break of the warning is written as a backslash and an n.
    EXPECT_EQ(r.out, Report("no-match", 2, 1, 2, 100, 2, "abca", ">", "",
                            "Failed to find matching state for state=[1], input=[c  ], grid_pos=[2]!\\n"
                            "Check the states list or edit the band contents before continuing"));
    EXPECT_EQ(r.exitStatus, 3);
}

// A machine saved into the scratch folder, its Rules as the editor makes them.
std::string SaveMachine(const TempDir& dir, const std::vector<std::vector<std::string>>& rules)
{
    Machine m;
    for (const auto& r : rules)
        m.Rules().Add(r[0], {r[1], r[2], r[3], r[4]});
    const std::string path = dir.File("made.tm");
    files::SaveMachineFiles(path, m);
    return path;
}

// A step that fails does not count and leaves no trace: steps, state, head and band are those
// before it.
TEST(RunOptions, AFailingStepReportsTheErrorBoxText)
{
    struct Case {
        std::vector<std::vector<std::string>> rules;
        std::string report;
    };
    // In the first case the steps write a and b and bring the head back to column 0. The third
    // Rule would write c there and move left, yet the track still reads ab and the steps stay at
    // 2.
    const Case cases[] = {
        // Two steps, then a move left from column 0.
        {{{"0", " ##", "a##", "R", "1"}, {"1", " ##", "b##", "L", "2"}, {"2", "a##", "c##", "L", "2"}},
         Report("error", 2, 2, 0, 100, 2, "ab", "", "", "Grid index out of range.")},
        // A State that is no number, reached in state 1 before the Rule that applies.
        {{{"0", " ##", "a##", "R", "1"}, {"0x", "###", "###", "N", "0"}, {"1", "###", "###", "S", "0"}},
         Report("error", 1, 1, 1, 100, 1, "a", "", "", "'0x' is not a valid integer value.")},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, as SaveMachine uses the same file name again.
        TempDir scratch;
        const ProgramResult r = RunTool({SaveMachine(scratch, c.rules)}, scratch);
        EXPECT_EQ(r.out, c.report);
        EXPECT_EQ(r.exitStatus, 4);
    }
}

TEST(RunOptions, BackUndoesTheLastStepsOfTheRun)
{
    TempDir scratch;
    // 107 steps less 7 is 100, so a run stopped at step 100 shows the state, head, band and
    // History that --back 7 must bring back.
    const ProgramResult stopped = RunTool({"--max-steps", "100", Example("busy-beaver-4")}, scratch);
    const ProgramResult back = RunTool({"--back", "7", Example("busy-beaver-4")}, scratch);
    ASSERT_EQ(back.exitStatus, 0);
    // Drops the outcome and steps lines, which still tell of the whole run after --back and so
    // differ between the two.
    const auto rest = [](const std::string& out) { return out.substr(out.find("state:")); };
    EXPECT_EQ(back.out.substr(0, back.out.find("state:")), "outcome: halted\nsteps: 107\n");
    // The run with --back keeps its halted-in line, which a run stopped by the limit does not
    // have, so it is put into the expected text.
    EXPECT_EQ(rest(back.out), HaltedIn(rest(stopped.out), "2"));

    // Asking for more steps than the History holds is no error: it stops at the start, with the
    // head on column 3 and a blank band.
    const ProgramResult all = RunTool({"--back", "1000", Example("busy-beaver-4")}, scratch);
    EXPECT_EQ(all.out, HaltedIn(Report("halted", 107, 0, 3, 100, 0, "", "", ""), "2"));
    EXPECT_EQ(all.exitStatus, 0);
}

TEST(RunOptions, AStepBackThatCannotBeDoneGivesItsMessageAndStatus2)
{
    TempDir scratch;
    // A History entry whose move leads outside the Band, as only a file can bring.
    const std::string path = scratch.File("odd.tm");
    // The three track files come from the sample; only the Machine file is written by hand.
    for (const char* suffix : {".1", ".2", ".data"})
        std::filesystem::copy_file(Example("unary-addition") + suffix, path + suffix);
    {
        // The block closes the stream, so the file is complete before the tool reads it.
        std::ofstream tm(path, std::ios::binary);
        tm << "0\r\n0 5\r\n1\r\n0/500/   \r\n";
    }
    const ProgramResult r = RunTool({"--back", "1", path}, scratch);
    // The message stands alone: when the step back fails, no report of the run is printed.
    EXPECT_EQ(r.err, "Grid index out of range\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exitStatus, 2);
}

TEST(RunOptions, ResetKeepsTheBandAndEmptiesTheHistory)
{
    TempDir scratch;
    const ProgramResult r = RunTool({"--reset", Example("busy-beaver-4")}, scratch);
    // The head goes to column 0, not to column 3 where this sample starts; that is how --reset
    // differs from undoing the whole run. The steps line still counts the run that came before.
    EXPECT_EQ(r.out, HaltedIn(Report("halted", 107, 0, 0, 100, 0, "111111111111 1", "", ""), "2"));
    EXPECT_EQ(r.exitStatus, 0);
}

TEST(RunOptions, SaveWritesWhatALaterRunLoads)
{
    TempDir scratch;
    const std::string out = scratch.File("out.tm");
    const ProgramResult saved = RunTool({"--save", out, Example("busy-beaver-4")}, scratch);
    ASSERT_EQ(saved.exitStatus, 0);
    // A machine is four files: the Machine file itself, the two tracks and the data.
    for (const char* suffix : {"", ".1", ".2", ".data"})
        EXPECT_TRUE(std::filesystem::exists(out + suffix)) << suffix;

    // Loaded halted, the machine takes no step.
    const ProgramResult loaded = RunTool({out}, scratch);
    // The steps count only this run, so they are 0, while the History still holds the 107 steps of
    // the earlier one. The halted-in line is there although no step was taken.
    EXPECT_EQ(loaded.out, HaltedIn(Report("halted", 0, -1, 13, 100, 107, "111111111111 1", "", ""), "2"));
    EXPECT_EQ(loaded.exitStatus, 0);
    // Its History came along: undoing it gives the blank start.
    const ProgramResult undone = RunTool({"--back", "107", out}, scratch);
    EXPECT_EQ(undone.out, HaltedIn(Report("halted", 0, 0, 3, 100, 0, "", "", ""), "2"));
}

TEST(RunOptions, ASaveThatFailsGivesItsMessageAndStatus2)
{
    TempDir scratch;
    const std::string out = scratch.File("missing/out.tm");
    const ProgramResult r = RunTool({"--save", out, Example("unary-addition")}, scratch);
    // The folder does not exist, and the message names the .1 file, the first one the save tries
    // to create.
    EXPECT_EQ(r.err, "Cannot create file " + out + ".1\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exitStatus, 2);
}

TEST(RunOptions, TheFileSizeLimitGivesTheWriteErrorAndKeepsTheOldFiles)
{
    TempDir scratch;
    const std::string out = scratch.File("out.tm");
    ASSERT_EQ(RunTool({"--save", out, Example("unary-addition")}, scratch).exitStatus, 0);
    // The first save worked, so there is a set of files the failing one could damage.
    const std::string old = ReadBytes(out + ".1");
    // A limit of 4 blocks of 512 bytes, far below the Band files of 5000 columns.
    const ProgramResult r = RunProgram("/bin/sh",
                                       {"-c", "ulimit -f 4 && exec \"$0\" \"$@\"", CORVENDEL_RUN, "--band1",
                                        std::string(5000, '1'), "--save", out, Example("unary-addition")},
                                       scratch.Path());
    // Going over the limit raises a signal that by default ends a process. The message and status
    // 2 show that the tool gets a write error instead and reports it.
    EXPECT_EQ(r.err, "Stream write error\n");
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(ReadBytes(out + ".1"), old);
    // A count of 6 also shows that the failed save left no half-written file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), 6); // the 4 files, out and err
}

TEST(RunOptions, DiagramDrawsTheWholeRunAsTheWindowDoes)
{
    TempDir scratch;
    const std::string out = scratch.File("run.png");
    const ProgramResult r = RunTool({"--diagram", out, "--diagram-size", "64x48", Example("busy-beaver-4")}, scratch);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const diagrams::RgbImage written = diagrams::ReadPng(out);

    // The expected picture is made in this process from the same sample, with the drawing code
    // called directly. StepMany may take 1000 steps, but the machine halts after 107.
    Machine m;
    files::ReadMachineFile(files::OpenMachineFiles(Example("busy-beaver-4"), m), m);
    m.StepMany(1000);
    diagrams::SpaceTimeRequest request;
    request.width = 64;
    request.height = 48;
    diagrams::SpaceTimePicture picture;
    ASSERT_TRUE(diagrams::DrawSpaceTime(m.History, m.GetBand(), m.HeadPos, m.State, request, picture));
    const diagrams::RgbImage drawn = diagrams::ImageOf(picture);
    EXPECT_EQ(written.width, 64);
    EXPECT_EQ(written.height, 48);
    EXPECT_EQ(written.pixels, drawn.pixels);

    // --back and --reset come after the picture: it still shows the whole run.
    for (const char* undo : {"--reset", "--back"}) {
        // The size has to be the same as before, or the pixels could not be compared with those
        // drawn above.
        std::vector<std::string> args = {"--diagram", out, "--diagram-size", "64x48", undo};
        if (undo == std::string("--back"))
            args.push_back("500");
        args.push_back(Example("busy-beaver-4"));
        ASSERT_EQ(RunTool(args, scratch).exitStatus, 0) << undo;
        EXPECT_EQ(diagrams::ReadPng(out).pixels, drawn.pixels) << undo;
    }

    // Without a size, 1000 x 1000; a file that cannot be written is an
    // error told after the run's result.
    const ProgramResult whole = RunTool({"--diagram", out, Example("busy-beaver-4")}, scratch);
    EXPECT_EQ(whole.exitStatus, 0);
    EXPECT_EQ(diagrams::ReadPng(out).width, 1000);
    const std::string missing = scratch.File("missing/run.png");
    const ProgramResult failed = RunTool({"--diagram", missing, Example("busy-beaver-4")}, scratch);
    // The report is the same as that of the run whose picture was written; only the error text and
    // status 2 tell of the failure.
    EXPECT_EQ(failed.out, whole.out);
    EXPECT_NE(failed.out.find("outcome: "), std::string::npos) << failed.out;
    EXPECT_EQ(failed.err, "Cannot create file " + missing + "\n");
    EXPECT_EQ(failed.exitStatus, 2);
}

TEST(RunOptions, AMachineThatCannotBeOpenedGivesTheOpenWarningAndTheReason)
{
    TempDir scratch;
    // A Machine file whose Data track file is missing, one whose Track 2
    // file is a FIFO that nobody writes, and one whose head position is no
    // number.
    const std::string partial = scratch.File("partial.tm");
    const std::string fifo = scratch.File("fifo.tm");
    const std::string malformed = scratch.File("malformed.tm");
    for (const char* suffix : {"", ".1", ".2"})
        std::filesystem::copy_file(Example("unary-addition") + suffix, partial + suffix);
    for (const char* suffix : {"", ".1", ".data"})
        std::filesystem::copy_file(Example("unary-addition") + suffix, fifo + suffix);
    // Opening a FIFO for reading normally waits for a writer. None comes here, so a tool that
    // simply opened it would hang, and the test with it.
    ASSERT_EQ(::mkfifo((fifo + ".2").c_str(), 0600), 0);
    for (const char* suffix : {".1", ".2", ".data"})
        std::filesystem::copy_file(Example("unary-addition") + suffix, malformed + suffix);
    std::ofstream(malformed, std::ios::binary) << "0\r\nx\r\n";
    // The reason is only the start of the second line, as the malformed file's message goes on
    // after the line number. For none.tm, where all four files are missing, the message names .1,
    // so that file is opened before the Machine file.
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {scratch.File("none.tm"), "Cannot open file " + scratch.File("none.tm") + ".1"},
        {partial, "Cannot open file " + partial + ".data"},
        {fifo, "Cannot open file " + fifo + ".2, which is not a regular file"},
        {malformed, "Malformed Machine file " + malformed + ", line 2: "},
    };
    for (const auto& c : cases) {
        const ProgramResult r = RunTool({c.path}, scratch);
        const std::string first = std::string(files::kOpenWarning) + "\n";
        // Stops the test on a mismatch, since the rest of the text is cut at the length of the
        // warning.
        ASSERT_EQ(r.err.substr(0, first.size()), first) << c.path;
        const std::string second = r.err.substr(first.size());
        EXPECT_EQ(second.substr(0, c.reason.size()), c.reason) << second;
        // One line break, and at the very end: the reason takes up a single line.
        EXPECT_EQ(std::count(second.begin(), second.end(), '\n'), 1) << second;
        EXPECT_EQ(second.back(), '\n');
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.exitStatus, 2);
    }
}

TEST(RunOptions, UsageErrorsPrintTheUsageAndGiveStatus2)
{
    TempDir scratch;
    const std::string tm = Example("unary-addition");
    // Among them are an option without its value, numbers that are negative, not numeric or too
    // large for 64 bits, picture sizes with a part missing or out of range, and options that do
    // not go together with --cases.
    const std::vector<std::string> lines[] = {
        {},
        {"--frobnicate", tm},
        {tm, "--max-steps"},
        {"--max-steps", "-1", tm},
        {"--back", "ten", tm},
        {"--max-steps", "99999999999999999999", tm},
        {tm, tm},
        {"--band1", "10\n1", tm}, // a cell cannot hold a line break: its Band file would split it
        {"--data", "a\rb", tm},
        {"--diagram", "out.png", "--diagram-size", "100", tm},
        {"--diagram", "out.png", "--diagram-size", "0x10", tm},
        {"--diagram", "out.png", "--diagram-size", "10x99999", tm},
        {"--diagram", "out.png", "--diagram-size", "10x-5", tm},
        {"--diagram", "out.png", "--diagram-size", "10x", tm},
        {"--at", "-1", tm},
        {"--at", "10000000", tm},
        {"--cases", "x.cases", "--at", "3", tm},
        {"--cases", "x.tm.cases", "--diagram", "out.png", tm}, // cases draw no picture
        {"--cases", "x.tm.cases", "--diagram-size", "10x10", tm},
    };
    // The usage printed for an error must be the same text as that of --help, so it is taken from
    // the tool and not written out here.
    const ProgramResult help = RunTool({"--help"}, scratch);
    for (const auto& args : lines) {
        const ProgramResult r = RunTool(args, scratch);
        EXPECT_EQ(r.exitStatus, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("corvendel-run: ", 0), 0u) << r.err;
        // The problem on the first line, then the usage.
        EXPECT_EQ(r.err.substr(r.err.find("\n\n") + 2), help.out);
    }
}

TEST(RunOptions, HelpPrintsTheUsageOnly)
{
    TempDir scratch;
    // A machine is named as well, yet --help wins: no run takes place, and the output starts with
    // the usage.
    const ProgramResult r = RunTool({"--help", Example("unary-addition")}, scratch);
    EXPECT_EQ(r.out.rfind(kUsageHead, 0), 0u);
    EXPECT_NE(r.out.find("--max-steps N"), std::string::npos);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitStatus, 0);
}

} // namespace
} // namespace corvendel::test
