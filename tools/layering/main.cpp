// layering_check: the folders are layers. Every header of ours that a source
// includes belongs to a library its target links, every system header to a
// system library its target names, and the libraries link one way.
//
//   layering_check <project folder>           checks, prints each fault
//   layering_check --order <project folder>   the libraries, lowest first
//
// The targets and what they link are read from the CMake files
// (BuildModel.h). Links count transitively. A file of src/ belongs to the
// library with the deepest folder holding it, or to the program listing
// it; a file of tools/, bench/ or fuzz/ to the targets listing it as a
// source, and the headers of those folders it includes are checked for
// each of those targets as well.
//
// tests/ is held to the library a test program tests, not to what the
// program happens to link: a file below a folder of sol_test_folder(<folder>
// ...) may include headers of the libraries declared in that folder of src/
// or below it, and what those link; a folder with none (a program testing
// one part of a library, platform/window/x11) is held to the library whose
// folder holds it. So an engine test cannot reach into the game by linking
// it. A library the program links that does not reach the tested ones
// (a helper beside or below them) may be included too. Its system headers
// are those of the tested libraries and of its own program's links.
//
// Faults:
// - a header of ours outside the links ("..." is looked up beside the
//   including file first, then below src/, as the compiler does);
// - a header of ours in angle brackets (<engine/...>): ours take quotes;
// - an include through a macro (#include SOME_HEADER): name the header;
// - a system header (SDL, GL, X11, FreeType, OpenAL, libmad, ...; the table
//   is systemHeaders()) of a library the target does not name: a
//   sol_library its SYSTEM list, any other target its own link line;
// - a link cycle among the targets.
// Prints each as "<file>:<line>: ..." (a cycle at its first declaration)
// and a summary; exit code 0 when there is none, 1 otherwise or when the
// build files cannot be read, 2 for wrong arguments.
#include "BuildModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using layering::BuildModel;
using layering::Target;

namespace {

bool isSource(const fs::path &file)
{
    const std::string ext = file.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".inl";
}

std::string pathBelow(const fs::path &file, const fs::path &base)
{
    return file.lexically_normal().lexically_relative(base).generic_string();
}

struct Include {
    int line = 0;
    char form = 0; // '"', '<', or 'm' for a macro
    std::string name;
};

// The #include lines of a file, outside block comments.
std::vector<Include> readIncludes(const fs::path &file)
{
    std::vector<Include> includes;
    std::ifstream in(file);
    std::string text;
    bool inComment = false;
    for (int number = 1; std::getline(in, text); ++number) {
        std::string line;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (inComment) {
                if (text.compare(i, 2, "*/") == 0) {
                    inComment = false;
                    ++i;
                }
            } else if (text.compare(i, 2, "/*") == 0) {
                inComment = true;
                ++i;
            } else if (text.compare(i, 2, "//") == 0) {
                break;
            } else {
                line += text[i];
            }
        }
        std::size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line[at] != '#')
            continue;
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string::npos || line.compare(at, 7, "include") != 0)
            continue;
        at = line.find_first_not_of(" \t", at + 7);
        if (at == std::string::npos)
            continue;
        Include include{number, line[at], {}};
        if (include.form == '"' || include.form == '<') {
            const std::size_t close = line.find(include.form == '"' ? '"' : '>', at + 1);
            if (close == std::string::npos)
                continue;
            include.name = line.substr(at + 1, close - at - 1);
        } else {
            include.form = 'm';
            include.name = line.substr(at, line.find_last_not_of(" \t") + 1 - at);
        }
        includes.push_back(include);
    }
    return includes;
}

// Who a file is checked for: the targets it may reach and the system
// libraries it may include, and how a message names them.
struct Holder {
    std::set<std::string> reach;
    std::set<std::string> system;
    std::string links;   // ends "... which <links>", e.g. "fix_low does not link"
    std::string names;   // ends "... which <names>" for system headers
};

class Checker {
public:
    Checker(const fs::path &root, const BuildModel &model) : m_root(root), m_model(model) {}

    // Checks one file for one holder; `follow` also checks the headers of
    // tools/, bench/, fuzz/ and tests/ it includes for the same holder.
    void check(const fs::path &file, const Holder &holder, bool follow)
    {
        const std::string key = pathBelow(file, m_root) + "\n" + holder.links;
        if (!m_checked.insert(key).second)
            return;
        if (m_counted.insert(pathBelow(file, m_root)).second)
            ++m_files;
        const fs::path src = m_root / "src";
        for (const Include &include : readIncludes(file)) {
            const std::string where = pathBelow(file, m_root) + ":" + std::to_string(include.line) + ": ";
            if (include.form == 'm') {
                fault(where + "includes through the macro " + include.name + ": name the header");
                continue;
            }
            if (include.form == '<') {
                if (fs::exists(src / include.name)) {
                    fault(where + "includes <" + include.name + "> in angle brackets: headers of ours take quotes");
                    checkOurs(where, include, src / include.name, holder);
                } else if (const char *system = layering::systemLibraryOf(include.name)) {
                    if (!holder.system.count(system))
                        fault(where + "includes <" + include.name + "> of " + system + ", which " + holder.names);
                }
                continue;
            }
            fs::path header = file.parent_path() / include.name;
            if (!fs::exists(header))
                header = src / include.name;
            if (fs::exists(header) && pathBelow(header, src).rfind("..", 0) != 0) {
                checkOurs(where, include, header, holder);
                continue;
            }
            if (!follow)
                continue;
            for (const fs::path &folder : lookupFolders(file)) {
                const fs::path local = folder / include.name;
                if (fs::exists(local) && isSource(local)) {
                    check(local.lexically_normal(), holder, true);
                    break;
                }
            }
        }
    }

    void fault(const std::string &message)
    {
        if (m_reported.insert(message).second) {
            std::printf("%s\n", message.c_str());
            ++m_faults;
        }
    }

    int files() const { return m_files; }
    int includes() const { return m_includes; }
    int faults() const { return m_faults; }

private:
    void checkOurs(const std::string &where, const Include &include, const fs::path &header, const Holder &holder)
    {
        const std::string library = m_model.libraryOf(pathBelow(header, m_root / "src"));
        if (library.empty())
            return;
        ++m_includes;
        if (!holder.reach.count(library))
            fault(where + "includes " + (include.form == '<' ? "<" + include.name + ">" : "\"" + include.name + "\"") +
                  " of " + library + ", which " + holder.links);
    }

    // Where a header of a tool, benchmark, fuzzer or test is looked up:
    // beside the file, tests/, and the folders of the CMake files that
    // declare programs and their libraries.
    std::vector<fs::path> lookupFolders(const fs::path &file) const
    {
        std::vector<fs::path> folders = {file.parent_path(), m_root / "tests"};
        for (const std::string &folder : m_model.programFolders())
            folders.push_back(m_root / folder);
        return folders;
    }

    fs::path m_root;
    const BuildModel &m_model;
    std::set<std::string> m_checked, m_counted, m_reported;
    int m_files = 0, m_includes = 0, m_faults = 0;
};

// The sources below a folder, without the test trees of the checks
// themselves (tools/layering/tests/fixture).
std::vector<fs::path> sourcesBelow(const fs::path &folder)
{
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const auto &entry : fs::recursive_directory_iterator(folder)) {
            const std::string path = entry.path().lexically_relative(folder).generic_string();
            if (entry.is_regular_file() && isSource(entry.path()) && path.find("/tests/fixture/") == std::string::npos)
                files.push_back(entry.path());
        }
    std::sort(files.begin(), files.end());
    return files;
}

// What a target's own link line (and a sol_library's SYSTEM) lets it include.
std::set<std::string> systemOf(const BuildModel &model, const std::vector<std::string> &targets)
{
    std::set<std::string> system;
    for (const std::string &name : targets)
        if (const Target *target = model.find(name)) {
            system.insert(target->system.begin(), target->system.end());
            if (target->folder.empty())
                system.insert(target->links.begin(), target->links.end());
        }
    return system;
}

Holder holderOf(const BuildModel &model, const std::string &target)
{
    const Target *t = model.find(target);
    const bool library = t && !t->folder.empty();
    return Holder{model.reach({target}), systemOf(model, {target}), target + " does not link",
                  target + (library ? " does not name in SYSTEM" : " does not link")};
}

} // namespace

int main(int argc, char **argv)
{
    const bool order = argc == 3 && std::strcmp(argv[1], "--order") == 0;
    if (argc != 2 && !order) {
        std::fprintf(stderr, "usage: layering_check [--order] <project folder>\n");
        return 2;
    }
    const fs::path root = fs::absolute(argv[argc - 1]).lexically_normal();
    BuildModel model;
    if (!model.read(root)) {
        std::fprintf(stderr, "layering_check: no sol_library in %s\n", (root / "src/CMakeLists.txt").c_str());
        return 1;
    }
    if (order) {
        for (const std::string &name : model.libraryOrder())
            std::printf("%s %s\n", name.c_str(), model.find(name)->folder.c_str());
        return 0;
    }
    Checker checker(root, model);
    for (const std::vector<std::string> &cycle : model.cycles()) {
        std::string names;
        for (const std::string &name : cycle)
            names += (names.empty() ? "" : ", ") + name;
        checker.fault(model.find(cycle.front())->declared + ": link cycle among " + names);
    }
    for (const fs::path &file : sourcesBelow(root / "src"))
        for (const std::string &target : model.targetsOf(pathBelow(file, root)))
            checker.check(file, holderOf(model, target), false);
    for (const char *top : {"tools", "bench", "fuzz"})
        for (const fs::path &file : sourcesBelow(root / top))
            for (const std::string &target : model.targetsOf(pathBelow(file, root)))
                checker.check(file, holderOf(model, target), true);
    for (const fs::path &file : sourcesBelow(root / "tests")) {
        const std::string folder = model.testFolderOf(pathBelow(file, root / "tests"));
        if (folder.empty())
            continue;
        std::vector<std::string> tested = model.librariesBelow(folder);
        if (tested.empty()) {
            const std::string holder = model.libraryOf(folder + "/");
            if (!holder.empty())
                tested.push_back(holder);
        }
        std::string program = "test_" + folder;
        std::replace(program.begin(), program.end(), '/', '_');
        // A folder of tests for libraries outside src/ (the tools' own)
        // tests the libraries its program names.
        if (tested.empty())
            if (const Target *own = model.find(program))
                tested.assign(own->links.begin(), own->links.end());
        // Test helpers the program links beside them (a library that plays
        // the table with the mouse) may be used when they sit beside or
        // below the tested libraries: one that reaches them is above them.
        if (const Target *own = model.find(program)) {
            const std::vector<std::string> testedSoFar = tested;
            for (const std::string &link : own->links) {
                if (!model.find(link) || std::find(tested.begin(), tested.end(), link) != tested.end())
                    continue;
                const std::set<std::string> above = model.reach({link});
                if (std::none_of(testedSoFar.begin(), testedSoFar.end(),
                                 [&above](const std::string &t) { return above.count(t) != 0; }))
                    tested.push_back(link);
            }
        }
        std::set<std::string> system = systemOf(model, tested);
        for (const std::string &own : systemOf(model, {program}))
            system.insert(own);
        const std::string who = "the libraries tested by tests/" + folder;
        checker.check(file, Holder{model.reach(tested), system, who + " do not link", who + " do not name"}, false);
    }
    std::printf("layering: %d files, %d includes of library headers, %d faults\n", checker.files(),
                checker.includes(), checker.faults());
    return checker.faults() == 0 && checker.includes() > 0 ? 0 : 1;
}
