// layering_check: every header of ours that a source includes belongs to its
// own library or to one its library links.
//
//   layering_check <project folder>
//
// The libraries and what they link are read from src/CMakeLists.txt:
// sol_library(<name> <folder> [DEPS ...] [PUBLIC_DEPS ...]) lines, and
// target_link_libraries lines that add one of them to a library or to a
// program declared there with add_executable. Links count transitively. A
// file of src/ belongs to the library with the deepest folder holding it (or
// to the program listing it); a header to that of its folder likewise.
//
// tests/ is held to the library a test program tests, not to what the program
// happens to link: a file below a folder of sol_test_folder(<folder> ...) in
// tests/CMakeLists.txt may include headers of the libraries declared in that
// folder of src/ or below it, and what those link; a folder with none (a
// program testing one part of a library, platform/x11) is held to the
// library whose folder holds it. So an engine test cannot reach into the
// game by linking it.
//
// #include "..." is looked up beside the including file first, then below
// src/, as the compiler does; #include <...> below src/ (the include folder
// of every library), so a header of ours written with angle brackets is held
// to the same links. Headers outside src/ (test helpers, tools) and system
// headers are not ours to check. Prints each include outside the links as
// "<file>:<line>: ..." and a summary; exit code 0 when there is none, 1
// otherwise or when the build files cannot be read, 2 for wrong arguments.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Command {
    std::string name;
    std::vector<std::string> args;
};

std::string readText(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The command invocations of a CMake file: name(arg arg ...), comments
// dropped, quotes taken off the arguments.
std::vector<Command> readCommands(const std::string &text)
{
    std::string clean;
    bool quoted = false, comment = false;
    for (char c : text) {
        if (c == '\n')
            comment = false;
        else if (comment)
            continue;
        else if (c == '"')
            quoted = !quoted;
        else if (c == '#' && !quoted) {
            comment = true;
            continue;
        }
        clean += c;
    }
    std::vector<Command> commands;
    std::size_t at = 0;
    while (at < clean.size()) {
        if (!(std::isalpha(static_cast<unsigned char>(clean[at])) || clean[at] == '_')) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < clean.size() && (std::isalnum(static_cast<unsigned char>(clean[end])) || clean[end] == '_'))
            ++end;
        std::size_t open = end;
        while (open < clean.size() && (clean[open] == ' ' || clean[open] == '\t'))
            ++open;
        if (open >= clean.size() || clean[open] != '(') {
            at = end;
            continue;
        }
        Command command{clean.substr(at, end - at), {}};
        int depth = 1;
        std::size_t close = open + 1;
        for (; close < clean.size() && depth > 0; ++close)
            depth += clean[close] == '(' ? 1 : clean[close] == ')' ? -1 : 0;
        std::istringstream words(clean.substr(open + 1, close - open - 2));
        for (std::string word; words >> word;) {
            word.erase(std::remove(word.begin(), word.end(), '"'), word.end());
            command.args.push_back(word);
        }
        commands.push_back(std::move(command));
        at = close;
    }
    return commands;
}

struct Target {
    std::string folder; // below src/; empty for a program
    std::set<std::string> links;
};

class Layers {
public:
    bool read(const fs::path &root)
    {
        for (const Command &c : readCommands(readText(root / "src/CMakeLists.txt"))) {
            if (c.name == "sol_library" && c.args.size() >= 2) {
                Target &library = m_targets[c.args[0]];
                library.folder = c.args[1];
                for (std::size_t i = 2; i < c.args.size(); ++i)
                    if (c.args[i] != "DEPS" && c.args[i] != "PUBLIC_DEPS")
                        library.links.insert(c.args[i]);
            } else if (c.name == "add_executable" && !c.args.empty()) {
                m_targets[c.args[0]];
                for (std::size_t i = 1; i < c.args.size(); ++i)
                    m_programSources[c.args[i]] = c.args[0];
            } else if (c.name == "target_link_libraries" && !c.args.empty()) {
                m_linkLines.push_back(c);
            }
        }
        for (const Command &c : m_linkLines)
            if (m_targets.count(c.args[0]))
                for (std::size_t i = 1; i < c.args.size(); ++i)
                    m_targets[c.args[0]].links.insert(c.args[i]);
        for (const Command &c : readCommands(readText(root / "tests/CMakeLists.txt")))
            if (c.name == "sol_test_folder" && !c.args.empty())
                m_testFolders.push_back(c.args[0]);
        return std::any_of(m_targets.begin(), m_targets.end(), [](const auto &t) { return !t.second.folder.empty(); });
    }

    // The library with the deepest folder holding the path below src/.
    std::string libraryOf(const std::string &path) const
    {
        std::string best, bestFolder;
        for (const auto &[name, target] : m_targets)
            if (!target.folder.empty() && path.rfind(target.folder + "/", 0) == 0 &&
                target.folder.size() > bestFolder.size()) {
                best = name;
                bestFolder = target.folder;
            }
        return best;
    }

    // The target that builds a file below src/ (a library or a program).
    std::string targetOf(const std::string &path) const
    {
        auto program = m_programSources.find(path);
        return program != m_programSources.end() ? program->second : libraryOf(path);
    }

    // The folder of the test program a file below tests/ belongs to.
    std::string testFolderOf(const std::string &path) const
    {
        std::string best;
        for (const std::string &folder : m_testFolders)
            if (path.rfind(folder + "/", 0) == 0 && folder.size() > best.size())
                best = folder;
        return best;
    }

    // The targets themselves and everything they link, transitively.
    std::set<std::string> reach(const std::vector<std::string> &from) const
    {
        std::set<std::string> seen;
        std::vector<std::string> open = from;
        while (!open.empty()) {
            const std::string name = open.back();
            open.pop_back();
            if (!seen.insert(name).second)
                continue;
            auto target = m_targets.find(name);
            if (target != m_targets.end())
                open.insert(open.end(), target->second.links.begin(), target->second.links.end());
        }
        return seen;
    }

    // The libraries declared in the folder or below it.
    std::vector<std::string> librariesBelow(const std::string &folder) const
    {
        std::vector<std::string> names;
        for (const auto &[name, target] : m_targets)
            if (!target.folder.empty() && (target.folder == folder || target.folder.rfind(folder + "/", 0) == 0))
                names.push_back(name);
        return names;
    }

private:
    std::map<std::string, Target> m_targets;
    std::map<std::string, std::string> m_programSources;
    std::vector<Command> m_linkLines;
    std::vector<std::string> m_testFolders;
};

bool isSource(const fs::path &file)
{
    const std::string ext = file.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".inl";
}

std::string pathBelow(const fs::path &file, const fs::path &base)
{
    return file.lexically_normal().lexically_relative(base).generic_string();
}

struct Totals {
    int files = 0, includes = 0, outside = 0;
};

// Checks the includes of one file against the targets it may reach; `who`
// ends the message of an include outside them.
void checkFile(const fs::path &root, const fs::path &file, const std::string &who, const std::set<std::string> &allowed,
               const Layers &layers, Totals &totals)
{
    const fs::path src = root / "src";
    std::ifstream in(file);
    std::string line;
    int number = 0;
    ++totals.files;
    while (std::getline(in, line)) {
        ++number;
        std::size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line[at] != '#')
            continue;
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string::npos || line.compare(at, 7, "include") != 0)
            continue;
        // The name between quotes (beside the file, then below src/) or
        // angle brackets (below src/ only).
        const std::size_t open = line.find_first_of("\"<", at + 7);
        const char closing = open == std::string::npos ? '"' : line[open] == '<' ? '>' : '"';
        const std::size_t close = open == std::string::npos ? open : line.find(closing, open + 1);
        if (close == std::string::npos)
            continue;
        const std::string name = line.substr(open + 1, close - open - 1);
        fs::path header = closing == '"' ? file.parent_path() / name : fs::path();
        if (header.empty() || !fs::exists(header))
            header = src / name;
        if (!fs::exists(header))
            continue;
        const std::string below = pathBelow(header, src);
        if (below.rfind("..", 0) == 0)
            continue; // not a header of src/
        const std::string library = layers.libraryOf(below);
        if (library.empty())
            continue;
        ++totals.includes;
        if (allowed.count(library))
            continue;
        ++totals.outside;
        std::printf("%s:%d: includes \"%s\" of %s, which %s\n", pathBelow(file, root).c_str(), number, name.c_str(),
                    library.c_str(), who.c_str());
    }
}

std::vector<fs::path> sourcesBelow(const fs::path &folder)
{
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const auto &entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && isSource(entry.path()))
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: layering_check <project folder>\n");
        return 2;
    }
    const fs::path root = fs::absolute(argv[1]).lexically_normal();
    Layers layers;
    if (!layers.read(root)) {
        std::fprintf(stderr, "layering_check: no sol_library in %s\n", (root / "src/CMakeLists.txt").c_str());
        return 1;
    }
    Totals totals;
    for (const fs::path &file : sourcesBelow(root / "src")) {
        const std::string target = layers.targetOf(pathBelow(file, root / "src"));
        if (!target.empty())
            checkFile(root, file, target + " does not link", layers.reach({target}), layers, totals);
    }
    for (const fs::path &file : sourcesBelow(root / "tests")) {
        const std::string folder = layers.testFolderOf(pathBelow(file, root / "tests"));
        if (folder.empty())
            continue;
        std::vector<std::string> tested = layers.librariesBelow(folder);
        if (tested.empty()) {
            const std::string holder = layers.libraryOf(folder + "/");
            if (!holder.empty())
                tested.push_back(holder);
        }
        checkFile(root, file, "the libraries tested by tests/" + folder + " do not link", layers.reach(tested), layers,
                  totals);
    }
    std::printf("layering: %d files, %d includes of library headers, %d outside the links\n", totals.files,
                totals.includes, totals.outside);
    return totals.outside == 0 && totals.includes > 0 ? 0 : 1;
}
