// What the guide, the READMEs and the manual pages say of the command-line
// tools holds for the tools as built: every option they name exists, the
// manual pages list exactly the options of --help, and every exit status
// they give is one the tool's --help gives, with none left out.

#include "tests/tools/ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace corvendel::test {
namespace {

std::string Source(const std::string& relative)
{
    std::ifstream in(std::string(CORVENDEL_SOURCE_DIR) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A manual page's text with roff's escaped minus read as a plain one.
std::string ManPage(const std::string& name)
{
    return std::regex_replace(Source("packaging/" + name + ".1"), std::regex(R"(\\-)"), "-");
}

std::string Help(const std::string& program)
{
    TempDir scratch;
    const ProgramResult result = RunProgram(program, {"--help"}, scratch.Path());
    EXPECT_EQ(result.exitStatus, 0) << program;
    return result.out;
}

std::set<std::string> Matches(const std::string& text, const std::string& pattern, int group = 0)
{
    std::set<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.insert((*it)[group].str());
    return found;
}

// The options a --help text lists, one an indented line.
std::set<std::string> HelpOptions(const std::string& help)
{
    return Matches(help, R"((?:^|\n)  (--[a-z][a-z0-9-]*))", 1);
}

// The options a manual page describes, each after a .TP as .B or .BI.
std::set<std::string> ManOptions(const std::string& page)
{
    const auto start = page.find(".SH OPTIONS");
    const auto end = page.find(".SH", start + 1);
    return Matches(page.substr(start, end - start), R"(\.TP\n\.BI? (--[a-z][a-z0-9-]*))", 1);
}

// "N meaning" entries of an exit status list, split at the "With --cases" line.
struct ExitStatuses {
    std::set<std::string> run;
    std::set<std::string> cases;
};

ExitStatuses HelpStatuses(const std::string& help)
{
    const std::string text = help.substr(help.find("Exit status:"));
    const auto cases = text.find("With --cases:");
    ExitStatuses s;
    s.run = Matches(text.substr(0, cases), R"((?::|,)\s+([0-9]+) )", 1);
    if (cases != std::string::npos)
        s.cases = Matches(text.substr(cases), R"((?::|,)\s+([0-9]+) )", 1);
    return s;
}

ExitStatuses ManStatuses(const std::string& page)
{
    const auto start = page.find(".SH EXIT STATUS");
    const std::string text = page.substr(start, page.find(".SH", start + 1) - start);
    const auto cases = text.find(".BR --cases");
    ExitStatuses s;
    s.run = Matches(text.substr(0, cases), R"(\.TP\n\.B ([0-9]+)\n)", 1);
    if (cases != std::string::npos)
        s.cases = Matches(text.substr(cases), R"(\.TP\n\.B ([0-9]+)\n)", 1);
    return s;
}

// The rows "| N | meaning |" of the guide's table that follows the marker line.
std::set<std::string> GuideTable(const std::string& guide, const std::string& marker)
{
    const auto start = guide.find(marker);
    EXPECT_NE(start, std::string::npos) << "docs/GUIDE.md has no line \"" << marker << "\"";
    if (start == std::string::npos)
        return {};
    auto end = guide.find("\n\n", guide.find("\n|", start));
    return Matches(guide.substr(start, end - start), R"(\n\| ([0-9]+) \|)", 1);
}

TEST(DocsFacts, EveryOptionTheDocumentsNameExists)
{
    std::set<std::string> known = HelpOptions(Help(CORVENDEL_RUN));
    known.merge(HelpOptions(Help(CORVENDEL_CONVERT)));
    // Options of the other programs the guide's examples call.
    for (const char* other : {"--array", "--cpus-per-task", "--transferfile", "--build", "--install", "--prefix"})
        known.insert(other);
    for (const std::string document : {"docs/GUIDE.md", "README.md", "examples/README.md"}) {
        for (const std::string& option : Matches(Source(document), R"(--[a-z][a-z0-9-]*)"))
            EXPECT_TRUE(known.count(option)) << document << " names " << option << ", which no tool has";
    }
    for (const std::string page : {"corvendel-run", "corvendel-convert", "corvendel"}) {
        for (const std::string& option : Matches(ManPage(page), R"(--[a-z][a-z0-9-]*)"))
            EXPECT_TRUE(known.count(option)) << page << "(1) names " << option << ", which no tool has";
    }
}

TEST(DocsFacts, ManualPagesListExactlyTheOptionsOfHelp)
{
    EXPECT_EQ(ManOptions(ManPage("corvendel-run")), HelpOptions(Help(CORVENDEL_RUN)));
    EXPECT_EQ(ManOptions(ManPage("corvendel-convert")), HelpOptions(Help(CORVENDEL_CONVERT)));
}

TEST(DocsFacts, ExitStatusesAgreeWithHelp)
{
    const ExitStatuses help = HelpStatuses(Help(CORVENDEL_RUN));
    ASSERT_FALSE(help.run.empty());
    ASSERT_FALSE(help.cases.empty());
    const ExitStatuses man = ManStatuses(ManPage("corvendel-run"));
    EXPECT_EQ(man.run, help.run) << "corvendel-run(1), EXIT STATUS";
    EXPECT_EQ(man.cases, help.cases) << "corvendel-run(1), EXIT STATUS with --cases";
    const std::string guide = Source("docs/GUIDE.md");
    EXPECT_EQ(GuideTable(guide, "The exit status of a run:"), help.run) << "docs/GUIDE.md";
    EXPECT_EQ(GuideTable(guide, "The exit status with `--cases`:"), help.cases) << "docs/GUIDE.md";
}

} // namespace
} // namespace corvendel::test
