#pragma once

// The layers of the source tree as rules over #include lines: which folder
// may not include what. Read by the layering test; kept apart so that the
// rules themselves can be tried on small trees.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvendel::layers {

// An #include line that breaks a rule.
struct Violation {
    std::string file;    // relative to the tree's root, with "/"
    int line = 0;
    std::string include; // as the line names it
    std::string rule;    // why it is refused
};

// The top-level folders that are not engine-side. Every other top-level
// folder (core/, files/, tools/, and any layer added beside them) holds
// standard C++ only.
inline const std::vector<std::string> kNonEngineFolders = {"platform", "ui", "tests", "bench", "fuzz"};

// The engine's layers, each with the folders it stands on: a layer includes
// only itself and those, so includes point downwards. tools/ takes the
// sample machines from bench/ as well. A new engine-side folder gets its
// place here.
inline const std::map<std::string, std::vector<std::string>> kEngineLayers = {
    {"core", {}},
    {"files", {"core"}},
    {"document", {"core", "files"}},
    {"batch", {"core", "files"}},
    {"formats", {"core", "files"}},
    {"diagrams", {"core"}},
    {"tools", {"core", "files", "batch", "formats", "diagrams", "bench"}},
};

// What each kind of folder may not include. An include names a project
// file by its path from the root ("core/Machine.h"), everywhere; one that
// does not ("Error.h" in core/, "../core/Machine.h") is refused for that
// alone, and counts by the path it resolves to as well. moc's output
// ("XxxTest.moc") is no project file.
struct FolderRule {
    // Project folders whose files may not be included ("ui/").
    std::vector<std::string> forbiddenFolders;
    // Project files allowed all the same ("core/Error.h").
    std::vector<std::string> allowedFiles;
    // Whether Qt's headers (<QString>, <QtCore/...>) are refused.
    bool noQt = false;
};

// The rule of a top-level folder: engine-side folders include neither Qt
// nor platform/ nor ui/, and a layer of kEngineLayers nothing but itself
// and the layers below it; platform/ includes nothing of the machine but
// its error type, and nothing of ui/; the others are free.
FolderRule RuleFor(const std::string& topFolder, const std::vector<std::string>& projectFolders);

// Every breach of the rules in the C++ files (.h, .hpp, .cpp, .cc) under
// root. Build trees (a folder holding CMakeCache.txt) and hidden folders
// are skipped, as are the files at the top level (the entry file).
std::vector<Violation> CheckTree(const std::filesystem::path& root);

} // namespace corvendel::layers
