// Files of other tools that an attacker or an unlucky user might import:
// symbols a Machine's files cannot keep, huge texts quoted in messages,
// junk bytes, files too large, and tables whose reading must stay linear
// (checked in a child process under limits of processor time and memory).
#include "tests/formats/FormatsTestSupport.h"

#include "files/MachineFiles.h"
#include "files/Progress.h"
#include "formats/Import.h"
#include "tests/core/AddressSpace.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

namespace corvendel::test {
namespace {

namespace fs = std::filesystem;
using formats::Format;

// Puts imports under stress: unreadable or oversized input, symbols that do not survive saving,
// and tables big enough to expose slow algorithms. Small cases go from a string through
// ReadProgram and ImportProgram; those about files write into a Saved directory and call
// ReadProgramFile, which adds the size limit, progress calls and the path in messages.
// SaveAndReopen checks an imported machine against its copy from disk, and WithinLimits runs the
// heavy cases in a child process so that running out of time or memory fails one check and not the
// whole run.
std::string ImportError(Format format, std::string_view text)
{
    Machine machine;
    return ErrorOf([&] { formats::ImportProgram(formats::ReadProgram(format, text), {}, machine); });
}

std::string Yaml(const std::string& table, const std::string& input = "")
{
    return (input.empty() ? "" : "input: " + input + "\n") + "blank: ' '\nstart state: a\ntable:\n  a:\n" + table;
}

TEST(HostileImport, RefusedWithAMessageThatNamesTheLineAndShowsJunkAsHex)
{
    // A quoted symbol or name is cut to 255 characters: 252 of its own and three dots.
    const std::string cut = std::string(252, 'x') + "...";
    struct Case {
        const char* what;
        Format format;
        std::string text;
        std::string message;
    };
    // The last case has exactly as many symbols as a Band may have columns and is still refused:
    // an input starts at column 50 by default, so its end would lie beyond the last column.
    const Case cases[] = {
        {"an empty YAML file", Format::Yaml, "", "the file holds no machine: a map with the keys blank, start state and table"},
        {"a YAML file of comments", Format::Yaml, "# nothing\n\n",
         "the file holds no machine: a map with the keys blank, start state and table"},
        {"junk bytes as a direction", Format::Lines, "0 _ 1 \x01\x7F 0\n", "line 1: the direction \"\\x01\\x7F\" is not l, r or *"},
        {"a symbol of 10 MB in the line format", Format::Lines, "0 " + std::string(10 << 20, 'x') + " 1 r 0\n",
         "line 1: the symbol \"" + cut + "\" is not one character"},
        {"a blank of 10 MB in YAML", Format::Yaml, "blank: " + std::string(10 << 20, 'x') + "\n",
         "line 1: the symbol \"" + cut + "\" is not one character"},
        {"a next state of 10 MB", Format::Yaml, Yaml("    1: {L: " + std::string(10 << 20, 'x') + "}\n"),
         "line 5: the state \"" + cut + "\" is not in the table"},
        {"an input longer than a Band", Format::Yaml,
         Yaml("    1: R\n", std::string(static_cast<std::size_t>(formats::kMaxImportWidth), '1')),
         "the input of 10000000 symbols is too long: the Band may have 10000000 columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The messages are short even where the text has 10 MB, so a failure prints something
        // readable.
        EXPECT_EQ(ImportError(c.format, c.text), c.message);
    }
}

// The four files of an imported machine, saved and opened again.
class Saved {
public:
    // A random number in the directory name keeps test runs at the same time out of each other's
    // files.
    Saved()
    {
        std::random_device seed;
        dir_ = fs::temp_directory_path() / ("corvendel-import-" + std::to_string(seed()));
        fs::create_directories(dir_);
    }
    // Removes the directory with its whole content, including files that tests put there under
    // Path() with another ending.
    ~Saved() { fs::remove_all(dir_); }
    std::string Path() const { return (dir_ / "m.tm").string(); }

private:
    fs::path dir_;
};

// Saves the machine with its band files and reads them back into
// `reopened`: the Rules come back field for field.
void SaveAndReopen(const Machine& imported, Machine& reopened)
{
    // The directory goes away when this function returns, so the callers look at the reopened
    // machine after its files are gone.
    Saved saved;
    files::SaveMachineFiles(saved.Path(), imported);
    // Opening happens first, and its result tells ReadMachineFile what to read; both are given the
    // same machine.
    files::ReadMachineFile(files::OpenMachineFiles(saved.Path(), reopened), reopened);
    // The loop indexes both tables, so the counts must agree first. An ASSERT leaves this helper
    // only; the calling test goes on.
    ASSERT_EQ(reopened.Rules().Count(), imported.Rules().Count());
    for (std::size_t i = 0; i < imported.Rules().Count(); ++i)
        EXPECT_EQ(reopened.Rules().At(i).Fields, imported.Rules().At(i).Fields) << i;
}

TEST(HostileImport, SymbolsAMachinesFilesCannotKeepGetStandInsAndTheMachineReopens)
{
    struct Case {
        const char* what;
        Format format;
        std::string text;
        std::string changed; // the report's line
    };
    // Escapes are nested: the C++ text "\\0" reaches the YAML reader as a backslash and 0, and
    // that reader makes the NUL. In the line format the NUL is a real byte, so the length 20, two
    // lines of ten bytes each, has to be given or the string would end at it.
    const Case cases[] = {
        {"a NUL read", Format::Yaml, Yaml("    \"\\0\": R\n"), "  \"\\x00\" is written \"$\": a Machine's files cannot keep it"},
        {"a CR written", Format::Yaml, Yaml("    1: {write: \"\\r\", R: a}\n"),
         "  \"\\x0D\" is written \"$\": a Machine's files cannot keep it"},
        {"0x1A read", Format::Yaml, Yaml("    \"\\x1A\": L\n"), "  \"\\x1A\" is written \"$\": a Machine's files cannot keep it"},
        {"a line feed in the input", Format::Yaml, Yaml("    1: R\n", "\"1\\n1\""),
         "  \"\\x0A\" is written \"$\": a Machine's files cannot keep it"},
        {"a NUL in the line format", Format::Lines, std::string("0 _ 1 r 1\n1 \0 1 r 0\n", 20),
         "  \"\\x00\" is written \"$\": a Machine's files cannot keep it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine imported;
        const formats::ImportReport report = formats::ImportProgram(formats::ReadProgram(c.format, c.text), {}, imported);
        // The exact line must be among those of the report, at whatever place; the whole report is
        // printed if it is not.
        EXPECT_NE(std::find(report.lines.begin(), report.lines.end(), c.changed), report.lines.end()) << report.Text();
        Machine reopened;
        SaveAndReopen(imported, reopened);
        // Compares the Band over its full width, so replaced symbols must read the same after
        // saving. ASSERT stops at the first difference instead of printing one for each column.
        for (std::int32_t col = 0; col < imported.Width(); ++col)
            ASSERT_EQ(reopened.ReadCell(Track1, col), imported.ReadCell(Track1, col)) << col;
        EXPECT_EQ(reopened.HeadPos, imported.HeadPos);
    }
}

TEST(HostileImport, EverySymbolAnImportTakesReopensAsItWas)
{
    // Each byte an import may take as a symbol, in a Rule and on the Band.
    std::string symbols;
    // Left out are the bytes that get replaced (NUL, CR, LF, 0x1A), white space, which separates
    // fields, the signs _ * and ; of the line format, and #, which has a meaning of its own in
    // Rules. In the C locale 244 bytes remain.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n' && b != 0x1A && b != ' ' && b != '_' && b != '*' && b != ';' && b != '#' &&
            !std::isspace(b))
            symbols += static_cast<char>(b);
    std::string text;
    // One transition for each symbol, all in state 0; a repeated symbol would be refused as a
    // second transition. Bytes from 0x80 up stand alone before a space, so they form no UTF-8
    // sequence and are taken as they are.
    for (char symbol : symbols)
        text += std::string("0 ") + symbol + " " + symbol + " r 0\n";
    Machine imported;
    formats::ImportProgram(formats::ReadProgram(Format::Lines, text), {}, imported);
    // The line format carries no tape, so the Band is filled by hand and first needs a column for
    // each symbol.
    imported.Widen(static_cast<std::int32_t>(symbols.size()));
    for (std::size_t k = 0; k < symbols.size(); ++k)
        imported.WriteCell(Track1, static_cast<std::int32_t>(k), std::string(1, symbols[k]));
    Machine reopened;
    SaveAndReopen(imported, reopened);
    for (std::size_t k = 0; k < symbols.size(); ++k)
        EXPECT_EQ(reopened.ReadCell(Track1, static_cast<std::int32_t>(k)), std::string(1, symbols[k])) << k;
    EXPECT_EQ(reopened.HeadPos, imported.HeadPos);
}

// Runs the work in a child under limits of processor seconds and of
// address space beyond what the child has already, and gives whether it
// ended well.
template <class Work> bool WithinLimits(rlim_t seconds, std::size_t bytes, Work work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // A child that uses up its processor time is ended by a signal, so it does not exit
        // normally and the result is false.
        const rlimit cpu{seconds, seconds};
        bool limited = ::setrlimit(RLIMIT_CPU, &cpu) == 0;
        if (kAddressSpaceLimit) {
            // The child starts with a copy of the parent's address space, large test texts
            // included. Adding its present size makes the limit count what the work itself takes.
            const rlimit space{VmSize() + bytes, RLIM_INFINITY};
            limited = limited && ::setrlimit(RLIMIT_AS, &space) == 0;
        }
        bool done = false;
        try {
            // If a limit could not be set, the work is not run and the check fails, so a pass
            // means that the limits were in force. An exception such as bad_alloc also counts as
            // failure.
            done = limited && work();
        } catch (...) {
        }
        // Ends the child at once, without destructors or flushing of streams; otherwise it would
        // go on with the parent's remaining tests and could print buffered output twice.
        std::_Exit(done ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(HostileImport, ReadingAndImportingStayLinearInTheFile)
{
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    struct Case {
        const char* what;
        Format format;
        std::string text;
        // The report must have more lines than this, which shows that the import dealt with the
        // states and did not stop early.
        std::size_t states;
        std::size_t memory;
    };
    // 150,000 states, every one halting: a search through the halting
    // states for each state took minutes.
    std::string halts = "0 _ 1 r halt0\n";
    for (int i = 0; i < 150'000; ++i)
        halts += "halt" + std::to_string(i) + " _ 1 r halt" + std::to_string(i + 1) + "\n";
    // About 4 MB of YAML, which a general node graph took 400 MB for.
    std::string yaml = "blank: ' '\nstart state: s0\ntable:\n";
    for (int i = 0; i < 50'000; ++i)
        yaml += "  s" + std::to_string(i) + ":\n    ' ': {write: 1, R: s" + std::to_string(i + 1) + "}\n    1: {write: ' ', L: s" +
                std::to_string(i + 1) + "}\n";
    // The last state needs an entry, even an empty one, because a next state missing from the
    // table is refused. It brings the count to 50,001.
    yaml += "  s50000:\n";
    // 100,000 states and lines whose state "*" stands for each of them: a
    // search through every line for each state and each such line took hours.
    std::string any = "* _ _ r halt\n* 0 0 l halt\n";
    for (int i = 0; i < 100'000; ++i)
        any += "s" + std::to_string(i) + " 1 1 r s" + std::to_string(i + 1) + "\n";
    const Case cases[] = {
        {"halting states in the line format", Format::Lines, halts, 150'000, 400 * kMiB},
        {"a state \"*\" for 100,000 states", Format::Lines, any, 100'000, 600 * kMiB},
        {"a YAML table", Format::Yaml, yaml, 50'001, 200 * kMiB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The child can hand back nothing but its exit status, so the work returns a bool; an
        // EXPECT inside it would fail unseen by the parent.
        EXPECT_TRUE(WithinLimits(20, c.memory, [&] {
            Machine machine;
            const auto report = formats::ImportProgram(formats::ReadProgram(c.format, c.text), {}, machine);
            return machine.Rules().Count() > 0 && report.lines.size() > c.states;
        }));
    }
}

TEST(HostileImport, AFileBeyondTheLimitIsRefusedBeforeItIsRead)
{
    Saved saved;
    const std::string path = saved.Path() + ".lines";
    // A file with a hole: its size costs no disk.
    std::ofstream(path, std::ios::binary) << "0 _ 1 r 0\n";
    // One byte over the limit, to test the boundary itself. The stream above is a temporary and
    // closed by now, so its line is on disk before the size changes.
    fs::resize_file(path, formats::kMaxImportBytes + 1);
    try {
        formats::ReadProgramFile(path, Format::Lines);
        // Reached when nothing is raised; without it a read that succeeds would let the test pass.
        ADD_FAILURE() << "read";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), path + " is larger than 64 MB, the most an import reads");
        // The path's place in the message is given as an offset and a length: here it starts the
        // message and runs for its full size.
        EXPECT_EQ(e.PathStart(), 0u);
        EXPECT_EQ(e.PathLength(), path.size());
    }
}

TEST(HostileImport, AReadTellsItsProgressAndEndsOnTheErrorItRaises)
{
    Saved saved;
    const std::string path = saved.Path() + ".lines";
    std::string text;
    for (int i = 0; i < 300'000; ++i)
        text += std::to_string(i) + " _ 1 r " + std::to_string(i + 1) + "\n";
    std::ofstream(path, std::ios::binary) << text;

    std::uint64_t last = 0;
    std::uint64_t whole = 0;
    bool rising = true;
    // Progress covers two passes over the text, reading and parsing, so the total is twice its
    // size. Calls may repeat a value but must not go back.
    formats::ReadProgramFile(path, Format::Lines, [&](std::uint64_t done, std::uint64_t total) {
        rising = rising && done >= last;
        last = done;
        whole = total;
    });
    EXPECT_TRUE(rising);
    EXPECT_EQ(whole, 2 * text.size());
    EXPECT_GT(last, text.size()); // the parse told of its progress too

    int calls = 0;
    // An exception from the callback is the way to cancel. It must come out with its own type, and
    // the count of 2 shows that there is no further call after it.
    EXPECT_THROW(formats::ReadProgramFile(path, Format::Lines,
                                          [&](std::uint64_t, std::uint64_t) {
                                              if (++calls == 2)
                                                  throw files::Cancelled();
                                          }),
                 files::Cancelled);
    EXPECT_EQ(calls, 2);

    // The import after it, of the 300,000 transitions, likewise.
    const formats::Program program = formats::ReadProgramFile(path, Format::Lines);
    Machine machine;
    // Reset so that the check of the total proves that the import called back; that call has then
    // also replaced the value of last left over from reading.
    whole = 0;
    formats::ImportProgram(program, {std::nullopt, false, std::nullopt, [&](std::uint64_t done, std::uint64_t total) {
                                         last = done;
                                         whole = total;
                                     }},
                           machine);
    // The import counts transitions, not bytes, and again in two passes: 300,000 transitions make
    // a total of 600,000.
    EXPECT_EQ(whole, 2 * program.transitions.size());
    EXPECT_GT(last, program.transitions.size());
    calls = 0;
    // A machine of its own for the import that is broken off; what it holds afterwards is not
    // looked at.
    Machine cancelled;
    EXPECT_THROW(formats::ImportProgram(program, {std::nullopt, false, std::nullopt,
                                                  [&](std::uint64_t, std::uint64_t) {
                                                      if (++calls == 2)
                                                          throw files::Cancelled();
                                                  }},
                                        cancelled),
                 files::Cancelled);
}

TEST(HostileImport, AMalformedFileNamesItsPathAsAPath)
{
    Saved saved;
    const std::string path = saved.Path() + ".yaml";
    std::ofstream(path, std::ios::binary) << "blank: ' '\n";
    try {
        formats::ReadProgramFile(path, Format::Yaml);
        ADD_FAILURE() << "read";
    } catch (const Error& e) {
        // ReadProgramFile puts the path and a colon before the message that names the line. Two
        // keys are missing here, and "start state" is reported ahead of "table".
        EXPECT_EQ(std::string(e.what()), path + ": line 1: the key \"start state\" is missing");
        EXPECT_EQ(e.PathStart(), 0u);
        EXPECT_EQ(e.PathLength(), path.size());
    }
}

} // namespace
} // namespace corvendel::test
