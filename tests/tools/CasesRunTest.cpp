// corvendel-run --cases: every case on every machine, over four threads, in
// each format; the exit statuses; files that cannot be read.
#include "tests/tools/ToolsTestSupport.h"

#include "core/Error.h"
#include "files/MachineFiles.h"
#include "tools/CasesReport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace corvendel::test {
namespace {

// Binary mode keeps "\r\n" and bytes above 0x7F as they are given. The temporary stream closes at
// the end of the statement, so the file is complete before a tool is started on it.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Sums for the adder; the increment machine reads only Track 1 and fails
// the sums, and passes the case that checks nothing but its halt.
const std::string kCases = "name\ttrack1\ttrack2\texpect-data\toutcome\r\n"
                           "small\t1011\t0110\t10001\t\r\n"
                           "zero\t0\t0\t0\thalted\r\n"
                           "\t1\t1\t*\t\r\n";

// Gives each test a scratch folder of its own with a cases file in it. Members are initialized in
// the order of their declaration, so scratch has to stay ahead of the paths made from it.
class CasesRun : public ::testing::Test {
protected:
    TempDir scratch;
    std::string cases = scratch.File("sums.tm.cases");
    std::string adder = Example("binary-adder");
    std::string increment = Example("binary-increment");

    // Tests that need other cases write over the same path afterwards, and Run picks up whatever
    // stands there.
    void SetUp() override { WriteFile(cases, kCases); }
    ProgramResult Run(std::vector<std::string> args)
    {
        // The option goes in front of the caller's arguments, so the machine files stay last on
        // the line. A test of a line without --cases has to call RunTool itself.
        args.insert(args.begin(), {"--cases", cases});
        return RunTool(args, scratch);
    }
};

TEST_F(CasesRun, TextIsAnAlignedTableWithASummary)
{
    const ProgramResult r = Run({"--jobs", "4", adder, increment});
    // Pads the adder's path to the length of the increment's. The difference is unsigned, so this
    // works only while the increment's path is not the shorter one.
    const std::string a = adder + std::string(increment.size() - adder.size(), ' ');
    const std::string i = increment;
    // "machine" has 7 characters, so size - 5 spaces after it end the column two past the longest
    // path. The rows are expected in the order of the arguments and of the cases, whichever of the
    // four threads finishes first.
    EXPECT_EQ(r.out,
              "machine" + std::string(i.size() - 5, ' ') + "case    result  outcome   steps  message\n" + a
                  + "  small   pass    halted    14\n" + a + "  zero    pass    halted    3\n" + a
                  + "  case 3  pass    halted    5\n" + i
                  + "  small   FAIL    no-match  5      outcome is no-match, not halted; data is '', not '10001': "
                    "Failed to find matching state for state=[2], input=[10 ], grid_pos=[3]!\\n"
                    "Check the states list or edit the band contents before continuing\n"
                  + i + "  zero    FAIL    halted    3      data is '', not '0'\n" + i
                  + "  case 3  pass    halted    4\n" + adder + ": 3 passed, 0 failed\n" + increment
                  + ": 1 passed, 2 failed\n"
                    "4 passed, 2 failed\n");
    EXPECT_EQ(r.err, "");
    // A failed case gives status 5 and leaves the error stream empty, as the failure is part of
    // the report.
    EXPECT_EQ(r.exitStatus, 5);
}

TEST_F(CasesRun, TsvHasAHeaderAndOneLineACase)
{
    const ProgramResult r = Run({"--jobs", "4", "--format", "tsv", adder, increment});
    // The sum of the first case is 1011 + 0110 = 10001, or 11 + 6 = 17. The third case has no name
    // and is called by its position, "case 3". The line break inside the no-match message is
    // written as a backslash and an n, so that a case stays on one line.
    EXPECT_EQ(r.out,
              "machine\tcase\tpass\toutcome\tsteps\ttrack1\ttrack2\tdata\tmessage\n"
              + adder + "\tsmall\ttrue\thalted\t14\t1011\t0110\t10001\t\n"
              + adder + "\tzero\ttrue\thalted\t3\t0\t0\t0\t\n"
              + adder + "\tcase 3\ttrue\thalted\t5\t1\t1\t10\t\n"
              + increment + "\tsmall\tfalse\tno-match\t5\t1011\t>110\t\toutcome is no-match, not halted; data is "
                            "'', not '10001': Failed to find matching state for state=[2], input=[10 ], grid_pos=[3]!\\n"
                            "Check the states list or edit the band contents before continuing\n"
              + increment + "\tzero\tfalse\thalted\t3\t1\t\t\tdata is '', not '0'\n"
              + increment + "\tcase 3\ttrue\thalted\t4\t10\t\t\t\n");
    EXPECT_EQ(r.exitStatus, 5);
}

TEST_F(CasesRun, JsonIsOneObjectALineWithAMessageForAFailure)
{
    const ProgramResult r = Run({"--format", "json", "--jobs", "4", adder, increment});
    // Builds one expected line. The message key appears only when pass is false, and the strings
    // go in as they are, so a caller has to hand over text that is already escaped.
    const auto line = [](const std::string& m, const std::string& c, bool pass, const std::string& outcome,
                         int steps, const std::string& t1, const std::string& t2, const std::string& data,
                         const std::string& message = {}) {
        return "{\"machine\":\"" + m + "\",\"case\":\"" + c + "\",\"pass\":" + (pass ? "true" : "false")
            + ",\"outcome\":\"" + outcome + "\",\"steps\":" + std::to_string(steps) + ",\"track1\":\"" + t1
            + "\",\"track2\":\"" + t2 + "\",\"data\":\"" + data + "\""
            + (pass ? "" : ",\"message\":\"" + message + "\"") + "}\n";
    };
    EXPECT_EQ(r.out, line(adder, "small", true, "halted", 14, "1011", "0110", "10001")
                         + line(adder, "zero", true, "halted", 3, "0", "0", "0")
                         + line(adder, "case 3", true, "halted", 5, "1", "1", "10")
                         + line(increment, "small", false, "no-match", 5, "1011", ">110", "",
                                "outcome is no-match, not halted; data is '', not '10001': Failed to find matching "
                                "state for state=[2], input=[10 ], grid_pos=[3]!\\nCheck the states list or edit "
                                "the band contents before continuing")
                         + line(increment, "zero", false, "halted", 3, "1", "", "", "data is '', not '0'")
                         + line(increment, "case 3", true, "halted", 4, "10", "", ""));
    EXPECT_EQ(r.exitStatus, 5);
}

TEST_F(CasesRun, AllPassedGivesStatus0)
{
    const ProgramResult r = Run({"--jobs", "1", adder});
    // The search goes backwards from just before the final line break, so it finds the break that
    // ends the line above, and the rest is the last line alone. The summary of the one machine
    // would not match, since its path stands in front.
    EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1), "3 passed, 0 failed\n");
    EXPECT_EQ(r.exitStatus, 0);
}

TEST_F(CasesRun, JsonEscapesAndWritesUtf8)
{
    // A machine that writes a quote, a backslash, a tab and the euro sign
    // of Windows-1252 (byte 0x80) onto the Data track.
    Machine m;
    // The first three rules each write one character and move right, so the next one lands in a
    // fresh column. The fourth stands still and goes to "0", which is the halt, hence 4 steps.
    m.Rules().Add("0", {"   ", "##\"", "R", "1"});
    m.Rules().Add("1", {"   ", "##\\", "R", "2"});
    m.Rules().Add("2", {"   ", "##\t", "R", "3"});
    m.Rules().Add("3", {"   ", "##\x80", "S", "0"});
    const std::string odd = scratch.File("odd.tm");
    files::SaveMachineFiles(odd, m);
    // The file holds the single byte 0xE9 for the accented letter, and the output below must have
    // the two bytes 0xC3 0xA9 instead. With only a name column the bands stay blank and nothing
    // but the halt is checked.
    WriteFile(cases, "name\n\xe9t\xe9\n");
    const ProgramResult r = Run({"--format", "json", odd});
    EXPECT_EQ(r.out, "{\"machine\":\"" + odd + "\",\"case\":\"\xc3\xa9t\xc3\xa9\",\"pass\":true,\"outcome\":\"halted\","
                     "\"steps\":4,\"track1\":\"\",\"track2\":\"\",\"data\":\"\\\"\\\\\\t\xe2\x82\xac\"}\n");
    EXPECT_EQ(r.exitStatus, 0);
}

TEST_F(CasesRun, AMachineThatCannotBeReadIsARowWithTheReadersMessageInEveryFormat)
{
    const std::string missing = scratch.File("missing.tm");
    const std::string broken = scratch.File("broken.tm");
    WriteFile(broken, "1\r\n0,###,###\r\n");
    const std::string whyMissing = "Cannot open file " + missing;
    std::string whyBroken;
    // The reader's own message is fetched here by reading the same broken file in this process, so
    // the test does not repeat its wording. The assertion after it makes sure that the reader did
    // refuse the file.
    try {
        Machine m;
        files::ReadMachineFile(files::OpenMachineFiles(broken, m, {}, files::MissingBandFiles::ReadBlank), m);
    } catch (const Error& e) {
        whyBroken = e.what();
    }
    ASSERT_FALSE(whyBroken.empty());
    // Each unreadable machine adds two lines, the warning and the reason, in the order of the
    // arguments. The adder, given between the two, adds nothing.
    const std::string err = "corvendel-run: " + missing + ": " + files::kOpenWarning + "\n" + whyMissing + "\n"
                            + "corvendel-run: " + broken + ": " + files::kOpenWarning + "\n" + whyBroken + "\n";

    ProgramResult r = Run({"--format", "tsv", missing, adder, broken});
    EXPECT_EQ(r.err, err);
    // Six lines: the header, one row for each of the two unreadable machines and three for the
    // adder's cases.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 6);
    // rfind with position 0 can match only at the very start, so this asks whether the first row
    // after the header begins with the text. The case, the steps, both tracks and the data are
    // empty fields, and the tabs still keep the message in its own column.
    EXPECT_EQ(
        r.out.substr(r.out.find('\n') + 1).rfind(missing + "\t\tfalse\tunreadable\t\t\t\t\t" + whyMissing + "\n", 0),
        0u)
        << r.out;
    EXPECT_NE(r.out.find("\n" + broken + "\t\tfalse\tunreadable\t\t\t\t\t" + whyBroken + "\n"), std::string::npos)
        << r.out;
    // One machine that cannot be read is enough for status 2, even though the adder passes all its
    // cases.
    EXPECT_EQ(r.exitStatus, 2);

    r = Run({"--format", "json", missing, adder});
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "{\"machine\":\"" + missing
                                                         + "\",\"pass\":false,\"outcome\":\"unreadable\",\"message\":\""
                                                         + whyMissing + "\"}\n");
    // JSON has no header, so there is one line for the missing machine and three for the adder.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4);
    // "corvendel-run: " is 15 characters long, so the cut falls just before the report on the
    // broken file and leaves only the part about the missing one.
    EXPECT_EQ(r.err.substr(0, err.find(broken) - 15), err.substr(0, err.find(broken) - 15));

    r = Run({missing, adder});
    // The machine column is as wide as the longer name, wherever the sources stand.
    const std::size_t width = std::max(adder.size(), missing.size());
    // The empty case column takes 8 spaces, 6 for "case 3" and 2 for the gap. The 9 after
    // "unreadable" are its gap of 2, the 5 of the empty steps column and another 2.
    EXPECT_NE(r.out.find("\n" + missing + std::string(width - missing.size() + 2, ' ')
                         + "        FAIL    unreadable         " + whyMissing + "\n"),
              std::string::npos)
        << r.out;
    // An unreadable machine is counted apart and does not add to the failed cases.
    EXPECT_NE(r.out.find("\n" + missing + ": unreadable\n" + adder
                         + ": 3 passed, 0 failed\n"
                           "3 passed, 0 failed, 1 machine unreadable\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.exitStatus, 2);
}

TEST_F(CasesRun, AMachineFileWithoutItsBandFilesIsGradedOnBlankBands)
{
    const std::string alone = scratch.File("alone.tm");
    // Only the machine file itself is copied, so the band files that belong to it are missing
    // beside the copy.
    std::filesystem::copy_file(adder, alone);
    const ProgramResult r = Run({"--format", "tsv", alone});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitStatus, 0) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4);
    // Only the cases need a blank band: a single run still wants the files.
    const ProgramResult single = RunTool({alone}, scratch);
    EXPECT_EQ(single.exitStatus, 2);
    EXPECT_EQ(single.err.rfind(std::string(files::kOpenWarning) + "\n", 0), 0u) << single.err;
}

TEST_F(CasesRun, PathsAreUtf8InJsonAndTheTableIsPaddedByCharacters)
{
    const std::string jose = scratch.File("jos\xc3\xa9.tm");
    // The literal is split because a hex escape takes every hex digit that follows, and the d
    // would become part of it.
    const std::string bad = scratch.File("b\xe9"
                                         "d.tm");
    std::filesystem::copy_file(adder, jose);
    std::filesystem::copy_file(adder, bad);
    WriteFile(cases, "name\ttrack1\ttrack2\texpect-data\r\nsmall\t1011\t0110\t10001\r\n");
    ProgramResult r = Run({"--format", "json", jose, bad});
    const std::string folder = scratch.File("");
    EXPECT_NE(r.out.find("{\"machine\":\"" + folder + "jos\xc3\xa9.tm\",\"case\":\"small\""), std::string::npos)
        << r.out;
    // A byte that is no UTF-8 stands for U+FFFD.
    EXPECT_NE(r.out.find("{\"machine\":\"" + folder
                         + "b\xef\xbf\xbd"
                           "d.tm\",\"case\":\"small\""),
              std::string::npos)
        << r.out;
    r = Run({jose, adder});
    // Both path columns end at the same character: "jos\xc3\xa9" is 4 wide.
    const std::size_t width = std::max(adder.size(), jose.size() - 1);
    // The accented letter is two bytes but one character, so 1 is taken off the byte size here as
    // well. Padding by bytes would set "small" one column too far left.
    EXPECT_NE(r.out.find("\n" + jose + std::string(width - (jose.size() - 1) + 2, ' ') + "small"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n" + adder + std::string(width - adder.size() + 2, ' ') + "small"), std::string::npos)
        << r.out;
}

TEST_F(CasesRun, ControlBytesAreEscapedInTextAndTsvAndExactInJson)
{
    // A machine that writes ESC [ 2 J and DEL onto the Data track.
    Machine m;
    // Each of the first four rules moves right after writing, so the five bytes stand side by side
    // on the track, and the last rule halts at step 5.
    m.Rules().Add("0", {"   ", "##\x1b", "R", "1"});
    m.Rules().Add("1", {"   ", "##[", "R", "2"});
    m.Rules().Add("2", {"   ", "##2", "R", "3"});
    m.Rules().Add("3", {"   ", "##J", "R", "4"});
    m.Rules().Add("4", {"   ", "##\x7f", "S", "0"});
    const std::string clear = scratch.File("clear.tm");
    files::SaveMachineFiles(clear, m);
    WriteFile(cases, "name\texpect-data\n\x01x\tnothing\n");
    const std::string message = "data is '\\x1b[2J\\x7f', not 'nothing'";
    ProgramResult r = Run({clear});
    // A terminal that received these bytes raw would clear its screen, so not one ESC may reach
    // the text output.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    // The name is measured as it is shown: the escaped form has 5 characters, and the usual gap of
    // two follows it.
    EXPECT_NE(r.out.find("\\x01x  FAIL    halted   5      " + message + "\n"), std::string::npos) << r.out;
    r = Run({"--format", "tsv", clear});
    EXPECT_NE(r.out.find("\t\\x01x\tfalse\thalted\t5\t\t\t\\x1b[2J\\x7f\t" + message + "\n"), std::string::npos)
        << r.out;
    r = Run({"--format", "json", clear});
    EXPECT_NE(r.out.find("\"case\":\"\\u0001x\""), std::string::npos) << r.out;
    // JSON itself demands an escape only for control characters below 0x20; DEL is expected in
    // escaped form too.
    EXPECT_NE(r.out.find("\"data\":\"\\u001b[2J\\u007f\""), std::string::npos) << r.out;
}

TEST_F(CasesRun, TheTextTableCutsLongTracksAndJsonKeepsThemWhole)
{
    // The adder on long numbers, expecting a wrong sum.
    const std::string ones(300, '1');
    // Adding a binary number to itself appends a zero, as in 11 + 11 = 110, so the sum has 301
    // digits and cannot equal the 300 expected ones.
    WriteFile(cases, "name\ttrack1\ttrack2\texpect-data\nlong\t" + ones + "\t" + ones + "\t" + ones + "\n");
    ProgramResult r = Run({adder});
    // The line break in front of the path skips the header, and the first match is the case's row,
    // since the summary that also starts with the path comes later.
    const std::size_t row = r.out.find("\n" + adder);
    ASSERT_NE(row, std::string::npos);
    const std::string line = r.out.substr(row + 1, r.out.find('\n', row + 1) - row - 1);
    // The sum is 300 ones and a zero.
    EXPECT_NE(line.find("data is '" + std::string(tools::kTextTrackLimit, '1') + "'..., not '"
                        + std::string(tools::kTextTrackLimit, '1') + "'..."),
              std::string::npos)
        << line;
    // The allowance of 200 is less than one number of 300 digits, so a row with even one uncut
    // track fails here.
    EXPECT_LT(line.size(), adder.size() + 200);
    r = Run({"--format", "json", adder});
    EXPECT_NE(r.out.find("not '" + ones + "'\"}"), std::string::npos);
}

TEST_F(CasesRun, ACasesFileThatCannotBeReadGivesStatus2)
{
    // "result" is not a column the cases file may have. The refusal names the file and the line,
    // and no report is begun, not even a header.
    WriteFile(cases, "name\ttrack1\tresult\n");
    ProgramResult r = Run({adder});
    EXPECT_EQ(r.err, "corvendel-run: " + cases + ", line 1: unknown column 'result'\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exitStatus, 2);
    std::filesystem::remove(cases);
    r = Run({adder});
    EXPECT_EQ(r.err, "corvendel-run: Cannot open file " + cases + "\n");
    EXPECT_EQ(r.exitStatus, 2);
}

TEST_F(CasesRun, UsageErrors)
{
    // The first two lines use options that need --cases without giving it. The others have a bad
    // value, an option that does not go with --cases, or no machine at all.
    const std::vector<std::string> lines[] = {
        {"--jobs", "4", adder},
        {"--format", "json", adder},
        {"--cases", cases, "--format", "xml", adder},
        {"--cases", cases, "--jobs", "0", adder},
        {"--cases", cases, "--jobs", "many", adder},
        {"--cases", cases, "--band1", "1", adder},
        {"--cases", cases, "--max-steps", "10", adder},
        {"--cases", cases, "--save", scratch.File("out.tm"), adder},
        {"--cases", cases},
    };
    for (const auto& args : lines) {
        // Called without the fixture's Run, which would put --cases in front of every line.
        const ProgramResult r = RunTool(args, scratch);
        EXPECT_EQ(r.exitStatus, 2) << args.front();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("corvendel-run: ", 0), 0u) << r.err;
    }
}

} // namespace
} // namespace corvendel::test
