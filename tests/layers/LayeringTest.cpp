// The layers, checked on the #include lines of the source tree, and the
// rules tried on small trees that break each of them.
#include "IncludeRules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace fs = std::filesystem;
using corvendel::layers::CheckTree;
using corvendel::layers::Violation;

namespace {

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
    Tree() : root_(fs::temp_directory_path() / ("corvendel-layers-" + std::to_string(std::random_device()())))
    {
        fs::create_directories(root_);
    }
    ~Tree() { fs::remove_all(root_); }
    void Write(const std::string& file, const std::string& text)
    {
        fs::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file) << text;
    }
    const fs::path& Root() const { return root_; }

private:
    fs::path root_;
};

} // namespace

TEST(Layering, TheSourceTreeKeepsItsLayers)
{
    const std::vector<Violation> violations = CheckTree(CORVENDEL_SOURCE_DIR);
    EXPECT_TRUE(violations.empty()) << Describe(violations);
}

TEST(Layering, EachRuleRefusesWhatItShould)
{
    Tree tree;
    // What every layer may include.
    tree.Write("core/Error.h", "#pragma once\n#include <string>\n");
    tree.Write("core/Machine.h", "#include \"Error.h\"\n#include <queue>\n");
    tree.Write("files/Reader.cpp", "#include \"core/Machine.h\"\n#include \"files/Reader.h\"\n");
    tree.Write("files/Reader.h", "#pragma once\n");
    tree.Write("platform/Grid.cpp", "#include \"core/Error.h\"\n#include <QWidget>\n#include \"platform/Grid.h\"\n");
    tree.Write("platform/Grid.h", "#pragma once\n");
    tree.Write("ui/Form.cpp", "#include \"files/Reader.h\"\n#include \"platform/Grid.h\"\n#include <QtWidgets/QLabel>\n");
    tree.Write("tests/FormTest.cpp", "#include \"ui/Form.h\"\n#include <QtTest>\n");
    tree.Write("Entry.cpp", "#include \"ui/Form.h\"\n");
    // A build tree inside the source tree holds generated Qt code.
    tree.Write("build/CMakeCache.txt", "");
    tree.Write("build/core/moc_x.cpp", "#include <QObject>\n");
    ASSERT_EQ(Describe(CheckTree(tree.Root())), "");

    // And what each may not.
    tree.Write("core/Band.cpp", "#include <QString>\n");
    tree.Write("core/Track.h", "  #  include <QtCore/QByteArray>\n");
    tree.Write("files/Writer.cpp", "#include \"files/Reader.h\"\n#include \"platform/Grid.h\"\n");
    tree.Write("files/sub/Deep.h", "#include \"ui/Form.h\"\n");
    tree.Write("platform/Edit.cpp", "#include \"core/Machine.h\"\n#include \"files/Reader.h\"\n#include \"ui/Form.h\"\n");
    tree.Write("platform/Near.cpp", "#include \"../core/Machine.h\"\n");
    // A layer added beside core/ and files/ is engine-side too.
    tree.Write("batch/Cases.cpp", "#include \"core/Machine.h\"\n#include \"files/Reader.h\"\n#include <QThread>\n");
    EXPECT_EQ(Describe(CheckTree(tree.Root())),
              "batch/Cases.cpp:3: #include QThread (batch/ is standard C++: no Qt)\n"
              "core/Band.cpp:1: #include QString (core/ is standard C++: no Qt)\n"
              "core/Track.h:1: #include QtCore/QByteArray (core/ is standard C++: no Qt)\n"
              "files/Writer.cpp:2: #include platform/Grid.h (files/ may not include platform/)\n"
              "files/sub/Deep.h:1: #include ui/Form.h (files/ may not include ui/)\n"
              "platform/Edit.cpp:1: #include core/Machine.h (platform/ may not include core/)\n"
              "platform/Edit.cpp:2: #include files/Reader.h (platform/ may not include files/)\n"
              "platform/Edit.cpp:3: #include ui/Form.h (platform/ may not include ui/)\n"
              "platform/Near.cpp:1: #include ../core/Machine.h (platform/ may not include core/)\n");
}
