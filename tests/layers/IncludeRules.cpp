/*
 * Turns the text of #include lines into a list of layering breaches. CheckTree collects the
 * top-level folders of the root, asks RuleFor for the rule of each, then reads that folder's C++
 * files line by line and tests every include found against the rule. RuleFor works on folder names
 * alone and touches no disk, and CheckTree keeps no state between calls. Folders and files are
 * sorted before use, so the same tree gives the same list in the same order.
 */
#include "tests/layers/IncludeRules.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>

namespace corvendel::layers {

namespace fs = std::filesystem;

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool IsSourceFile(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

bool IsBuildTree(const fs::path& dir)
{
    return fs::exists(dir / "CMakeCache.txt");
}

bool IsHidden(const fs::path& dir)
{
    return dir.filename().string().starts_with('.');
}

// Qt's headers: <QString>, <QtCore/QString>, <QtTest>.
bool IsQtHeader(const std::string& include)
{
    // The capital or the t after Q tells <QString> and <QtTest> from other names; <queue> fails on
    // its small q. The cast keeps isupper defined for bytes that are negative as char.
    return include.size() > 1 && include[0] == 'Q' && (std::isupper(static_cast<unsigned char>(include[1])) || include[1] == 't');
}

std::string TopFolder(const std::string& path)
{
    const std::size_t slash = path.find('/');
    // "core/Error.h" gives "core" and "../core/Machine.h" gives "..". A bare "Error.h" gives an
    // empty string, which is no project folder, so CheckTree refuses it when quoted.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

FolderRule RuleFor(const std::string& topFolder, const std::vector<std::string>& projectFolders)
{
    FolderRule rule;
    if (topFolder == "platform") {
        for (const std::string& folder : projectFolders)
            if (folder != "platform")
                rule.forbiddenFolders.push_back(folder);
        // The error type, and the single-byte code page every layer shows text in.
        rule.allowedFiles = {"core/Error.h", "core/CodePage.h"};
    } else if (const auto layer = kEngineLayers.find(topFolder); layer != kEngineLayers.end()) {
        // The table names what a layer may use, the rule what it may not, so the list is turned
        // round here. With core, files, tools and ui in the tree, files/ stands on core and gets
        // tools and ui as forbidden.
        for (const std::string& folder : projectFolders)
            if (folder != topFolder && !Contains(layer->second, folder))
                rule.forbiddenFolders.push_back(folder);
        rule.noQt = true;
    } else if (!Contains(kNonEngineFolders, topFolder)) {
        // An engine-side folder without an entry in kEngineLayers gets this looser rule: it may
        // include any layer until it is given its place. The remaining folders, such as ui/ and
        // tests/, keep the empty rule.
        rule.forbiddenFolders = {"platform", "ui"};
        rule.noQt = true;
    }
    return rule;
}

std::vector<Violation> CheckTree(const fs::path& root)
{
    std::vector<std::string> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(root))
        if (entry.is_directory() && !IsHidden(entry.path()) && !IsBuildTree(entry.path()))
            folders.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order; the tests compare the whole report as text.
    std::sort(folders.begin(), folders.end());

    // Group 1 is the opening delimiter, which tells quoted includes from angled ones, and group 2
    // the path. Spaces may stand before and after the #.
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Violation> violations;
    for (const std::string& folder : folders) {
        const FolderRule rule = RuleFor(folder, folders);
        std::vector<fs::path> files;
        for (auto it = fs::recursive_directory_iterator(root / folder); it != fs::recursive_directory_iterator(); ++it) {
            // The iterator still yields the folder itself; this call keeps it from going down into
            // it.
            if (it->is_directory() && (IsHidden(it->path()) || IsBuildTree(it->path())))
                it.disable_recursion_pending();
            else if (it->is_regular_file() && IsSourceFile(it->path()))
                files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            const std::string name = fs::relative(file, root).generic_string();
            std::ifstream in(file);
            std::string text;
            for (int number = 1; std::getline(in, text); ++number) {
                std::smatch match;
                if (!std::regex_search(text, match, includeLine))
                    continue;
                const bool quoted = match[1] == "\"";
                const std::string include = match[2];
                std::string target = include;
                // An include found beside its file is judged by where it leads:
                // "../core/Machine.h" in platform/ becomes "core/Machine.h". Both sides are made
                // canonical so that links and ".." do not spoil the relative path.
                if (quoted && fs::exists(file.parent_path() / include))
                    target = fs::relative(fs::weakly_canonical(file.parent_path() / include),
                                          fs::weakly_canonical(root))
                                 .generic_string();
                // A line yields one violation at most, the first that applies. A relative path
                // into a forbidden folder is thus reported as a layer breach, not as a badly
                // written path.
                std::string why;
                if (rule.noQt && !quoted && IsQtHeader(include))
                    why = folder + "/ is standard C++: no Qt";
                else if (Contains(rule.forbiddenFolders, TopFolder(target)) && !Contains(rule.allowedFiles, target))
                    why = folder + "/ may not include " + TopFolder(target) + "/";
                else if (quoted && !include.ends_with(".moc")
                         && (!Contains(folders, TopFolder(include)) || include.find("..") != std::string::npos))
                    why = "includes are written from the project root";
                if (!why.empty())
                    violations.push_back({name, number, include, why});
            }
        }
    }
    return violations;
}

} // namespace corvendel::layers
