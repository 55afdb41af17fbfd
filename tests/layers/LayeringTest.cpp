// The layers, checked on the #include lines of the source tree, and the
// rules tried on small trees that break each of them.
#include "tests/layers/IncludeRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

namespace fs = std::filesystem;
using corvendel::layers::CheckTree;
using corvendel::layers::kEngineLayers;
using corvendel::layers::kNonEngineFolders;
using corvendel::layers::Violation;

namespace {

// One line per violation and an empty string for none, so a test can compare a whole report at
// once and a failure shows it in full.
std::string Describe(const std::vector<Violation>& violations)
{
    std::string text;
    for (const Violation& v : violations)
        text += v.file + ":" + std::to_string(v.line) + ": #include " + v.include + " (" + v.rule + ")\n";
    return text;
}

// A small source tree under the temporary folder, removed at the end.
class Tree {
public:
    // The random number keeps trees of different runs apart in the shared temporary folder.
    Tree() : root_(fs::temp_directory_path() / ("corvendel-layers-" + std::to_string(std::random_device()())))
    {
        fs::create_directories(root_);
    }
    ~Tree() { fs::remove_all(root_); }
    void Write(const std::string& file, const std::string& text)
    {
        // ofstream creates no folders, so they are made first. The stream is a temporary that
        // closes at the end of its statement, so the text is on disk before CheckTree reads it.
        fs::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file) << text;
    }
    const fs::path& Root() const { return root_; }

private:
    fs::path root_;
};

} // namespace

// Runs the rules on the real sources. CORVENDEL_SOURCE_DIR has to be the project root, since
// CheckTree takes the folders directly below it as the layers.
TEST(Layering, TheSourceTreeKeepsItsLayers)
{
    const std::vector<Violation> violations = CheckTree(CORVENDEL_SOURCE_DIR);
    EXPECT_TRUE(violations.empty()) << Describe(violations);
}

// Closes the gap that RuleFor leaves: a folder missing from kEngineLayers is kept from Qt,
// platform/ and ui/, but may include any engine layer. This test fails until such a folder is
// entered in the table.
TEST(Layering, EveryEngineFolderHasItsPlaceAmongTheLayers)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(CORVENDEL_SOURCE_DIR)) {
        const std::string name = entry.path().filename().string();
        // The same folders that CheckTree skips, spelled out again because its helpers are local
        // to IncludeRules.cpp, and those that are not engine-side.
        if (!entry.is_directory() || name.starts_with('.') || fs::exists(entry.path() / "CMakeCache.txt")
            || std::find(kNonEngineFolders.begin(), kNonEngineFolders.end(), name) != kNonEngineFolders.end())
            continue;
        // Folders of C++ sources only: examples/, docs/ and the like hold none.
        bool sources = false;
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(entry.path()))
            sources = sources || file.path().extension() == ".cpp" || file.path().extension() == ".h";
        // EXPECT lets the loop go on, so one run names each folder that has no place yet.
        if (sources)
            EXPECT_TRUE(kEngineLayers.contains(name)) << name << "/ is not placed among the layers";
    }
}

// Works in two steps on one tree: files that keep the rules must give an empty report, then files
// that break them are added. The second report can therefore hold nothing but breaches from the
// added files.
TEST(Layering, EachRuleRefusesWhatItShould)
{
    Tree tree;
    // What every layer may include.
    tree.Write("core/Error.h", "#pragma once\n#include <string>\n");
    // <queue> begins with a small q and must not pass for a Qt header.
    tree.Write("core/Machine.h", "#include \"core/Error.h\"\n#include <queue>\n");
    tree.Write("document/Document.h", "#include \"core/Machine.h\"\n#include \"files/Reader.h\"\n");
    tree.Write("bench/Sample.h", "#pragma once\n");
    // bench/ is not an engine layer, but tools/ lists it among the folders it stands on.
    tree.Write("tools/Run.cpp", "#include \"files/Reader.h\"\n#include \"bench/Sample.h\"\n");
    // tests/Support.h is never written: an include is judged by its path, whether the file exists
    // or not. The .moc name has no folder and passes by its ending.
    tree.Write("tests/XTest.cpp", "#include \"tests/Support.h\"\n#include \"XTest.moc\"\n");
    tree.Write("files/Reader.cpp", "#include \"core/Machine.h\"\n#include \"files/Reader.h\"\n");
    tree.Write("files/Reader.h", "#pragma once\n");
    // core/ is forbidden to platform/, so the first line passes through allowedFiles alone. Qt is
    // free here.
    tree.Write("platform/Grid.cpp", "#include \"core/Error.h\"\n#include <QWidget>\n#include \"platform/Grid.h\"\n");
    tree.Write("platform/Grid.h", "#pragma once\n");
    tree.Write("ui/Form.cpp", "#include \"files/Reader.h\"\n#include \"platform/Grid.h\"\n#include <QtWidgets/QLabel>\n");
    tree.Write("tests/FormTest.cpp", "#include \"ui/Form.h\"\n#include <QtTest>\n");
    tree.Write("Entry.cpp", "#include \"ui/Form.h\"\n");
    // A build tree inside the source tree holds generated Qt code.
    tree.Write("build/CMakeCache.txt", "");
    // Without the CMakeCache.txt, build/ would count as an engine-side folder with no entry in the
    // table, and <QObject> would be refused.
    tree.Write("build/core/moc_x.cpp", "#include <QObject>\n");
    // ASSERT ends the test here, as the report below would be misleading if this tree already had
    // breaches.
    ASSERT_EQ(Describe(CheckTree(tree.Root())), "");

    // And what each may not.
    tree.Write("core/Band.cpp", "#include <QString>\n");
    // The spaces around the # must not hide the include from the pattern.
    tree.Write("core/Track.h", "  #  include <QtCore/QByteArray>\n");
    tree.Write("files/Writer.cpp", "#include \"files/Reader.h\"\n#include \"platform/Grid.h\"\n");
    // A nested file falls under the rule of its top-level folder, here files/.
    tree.Write("files/sub/Deep.h", "#include \"ui/Form.h\"\n");
    tree.Write("platform/Edit.cpp", "#include \"core/Machine.h\"\n#include \"files/Reader.h\"\n#include \"ui/Form.h\"\n");
    // core/Machine.h exists, so the path resolves to it and the report names core/ rather than the
    // way the path is written.
    tree.Write("platform/Near.cpp", "#include \"../core/Machine.h\"\n");
    // A folder added beside core/ and files/ is engine-side too.
    tree.Write("extra/Cases.cpp", "#include \"core/Machine.h\"\n#include \"files/Reader.h\"\n#include <QThread>\n");
    // Engine layers include only downwards, from the root.
    tree.Write("core/Step.cpp", "#include \"files/Reader.h\"\n#include \"Error.h\"\n");
    // Both targets stand above files/: document/ and tools/ list it, and it lists only core/.
    tree.Write("files/Cases.cpp", "#include \"document/Document.h\"\n#include \"tools/Run.h\"\n");
    tree.Write("document/Watch.cpp", "#include \"tools/Run.h\"\n");
    // tests/ has no forbidden folders, yet its paths must start at the root. The first folder
    // comes out as an empty string for one line and as "." for the other, and neither is a project
    // folder.
    tree.Write("tests/Near.cpp", "#include \"Support.h\"\n#include \"./tests/Support.h\"\n");
    // The order is by folder, then file, then line. Capitals sort before small letters, which puts
    // files/Writer.cpp before files/sub/Deep.h. Comparing the exact text also shows that the
    // permitted lines in these files, such as the first two of extra/Cases.cpp, are not reported.
    EXPECT_EQ(Describe(CheckTree(tree.Root())),
              "core/Band.cpp:1: #include QString (core/ is standard C++: no Qt)\n"
              "core/Step.cpp:1: #include files/Reader.h (core/ may not include files/)\n"
              "core/Step.cpp:2: #include Error.h (includes are written from the project root)\n"
              "core/Track.h:1: #include QtCore/QByteArray (core/ is standard C++: no Qt)\n"
              "document/Watch.cpp:1: #include tools/Run.h (document/ may not include tools/)\n"
              "extra/Cases.cpp:3: #include QThread (extra/ is standard C++: no Qt)\n"
              "files/Cases.cpp:1: #include document/Document.h (files/ may not include document/)\n"
              "files/Cases.cpp:2: #include tools/Run.h (files/ may not include tools/)\n"
              "files/Writer.cpp:2: #include platform/Grid.h (files/ may not include platform/)\n"
              "files/sub/Deep.h:1: #include ui/Form.h (files/ may not include ui/)\n"
              "platform/Edit.cpp:1: #include core/Machine.h (platform/ may not include core/)\n"
              "platform/Edit.cpp:2: #include files/Reader.h (platform/ may not include files/)\n"
              "platform/Edit.cpp:3: #include ui/Form.h (platform/ may not include ui/)\n"
              "platform/Near.cpp:1: #include ../core/Machine.h (platform/ may not include core/)\n"
              "tests/Near.cpp:1: #include Support.h (includes are written from the project root)\n"
              "tests/Near.cpp:2: #include ./tests/Support.h (includes are written from the project root)\n");
}
