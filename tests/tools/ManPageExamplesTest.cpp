// Every example of the manual pages runs as the page shows it, with the
// installed tools on the PATH, in a folder holding the files it names.
#include "tests/tools/ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace corvendel::test {
namespace {

namespace fs = std::filesystem;

// The lines between .nf and .fi in the EXAMPLES section, as the shell reads
// them: "\-" a minus, "\e" a backslash.
std::vector<std::string> Examples(const std::string& page)
{
    std::istringstream in(ReadBytes(page));
    std::vector<std::string> examples;
    bool inSection = false, inExample = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".SH", 0) == 0) {
            inSection = line == ".SH EXAMPLES";
        } else if (inSection && line == ".nf") {
            inExample = true;
            examples.emplace_back();
        } else if (inSection && line == ".fi") {
            inExample = false;
        } else if (inExample) {
            std::string text;
            for (std::size_t i = 0; i < line.size(); ++i) {
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '-' || line[i + 1] == 'e')) {
                    text += line[i + 1] == '-' ? '-' : '\\';
                    ++i;
                } else {
                    text += line[i];
                }
            }
            examples.back() += text + "\n";
        }
    }
    return examples;
}

void CopyMachine(const std::string& name, const fs::path& to)
{
    for (const char* suffix : {"", ".1", ".2", ".data"})
        fs::copy_file(Example(name) + suffix, to.string() + suffix);
}

// The files the examples name, as a user would have them.
void Prepare(const TempDir& scratch)
{
    const fs::path dir = scratch.Path();
    fs::copy_file(std::string(CORVENDEL_FORMATS_DATA) + "/palindrome-verdict.lines", dir / "palindrome.txt");
    fs::copy_file(std::string(CORVENDEL_FORMATS_DATA) + "/tape-comment.lines", dir / "increment.txt");
    ASSERT_EQ(
        RunProgram(CORVENDEL_CONVERT, {scratch.File("increment.txt"), scratch.File("increment.tm")}, dir).exitStatus,
        0);
    CopyMachine("binary-adder", dir / "before.tm");
    for (const char* folder : {"machines", "submissions"}) {
        fs::create_directory(dir / folder);
        CopyMachine("binary-adder", dir / folder / "adder.tm");
        CopyMachine("unary-addition", dir / folder / "unary.tm");
    }
    fs::remove(dir / "submissions" / "unary.tm");
}

// Every page of packaging/, each example in a fresh folder.
TEST(ManPageExamples, RunAsShown)
{
    const std::string tools = fs::path(CORVENDEL_RUN).parent_path().string();
    const std::string installed = "/usr/share/corvendel/examples/";
    std::vector<std::string> withExamples;
    for (const fs::directory_entry& entry : fs::directory_iterator(CORVENDEL_PACKAGING)) {
        if (entry.path().extension() != ".1")
            continue;
        const std::vector<std::string> examples = Examples(entry.path().string());
        if (!examples.empty())
            withExamples.push_back(entry.path().filename().string());
        for (std::string example : examples) {
            for (std::size_t at; (at = example.find(installed)) != std::string::npos;)
                example.replace(at, installed.size(), std::string(CORVENDEL_EXAMPLES) + "/");
            TempDir scratch;
            Prepare(scratch);
            const ProgramResult r = RunProgram(
                "/bin/sh",
                {"-c", "cd '" + scratch.Path().string() + "' && PATH='" + tools + "':\"$PATH\" && set -e\n" + example},
                scratch.Path());
            EXPECT_EQ(r.exitStatus, 0) << entry.path().filename() << ":\n" << example << r.out << r.err;
        }
    }
    std::sort(withExamples.begin(), withExamples.end());
    EXPECT_EQ(withExamples, (std::vector<std::string>{"corvendel-convert.1", "corvendel-run.1"}));
}

} // namespace
} // namespace corvendel::test
