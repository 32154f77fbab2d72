/*
 * Reads the targets, links and source lists out of a project's CMake files by their text, then
 * answers questions about the resulting graph. read() must come first: it passes the files to
 * readFile(), which files each known command under m_targets, m_sources, m_libraryLines,
 * m_testFolders and m_programFolders. Nothing is evaluated, so commands in both branches of an
 * if() count and variables stay as written, apart from a few path prefixes. The queries work on
 * those containers alone; reach() follows links, cycles() finds loops in them, and libraryOrder()
 * sorts the libraries by them.
 */
#include "BuildModel.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace layering {

namespace {

struct Command {
    std::string name;
    std::vector<std::string> args;
    int line = 0;
};

// A file that can't be opened reads as empty text, which yields no commands.
std::string readText(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The command invocations of a CMake file: name(arg arg ...), comments
// dropped, quotes taken off the arguments.
std::vector<Command> readCommands(const std::string &text)
{
    std::string clean;
    bool quoted = false, comment = false;
    for (char c : text) {
        // The newline ending a comment is kept, so counting newlines in the cleaned text still
        // gives the line numbers of the file. A '#' inside quotes starts no comment.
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
        // A name may start only where no word character comes before it, so the scan can't pick up
        // the tail of a longer word.
        if (!(std::isalpha(static_cast<unsigned char>(clean[at])) || clean[at] == '_') ||
            (at > 0 && isWordChar(clean[at - 1]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < clean.size() && isWordChar(clean[end]))
            ++end;
        std::size_t open = end;
        while (open < clean.size() && (clean[open] == ' ' || clean[open] == '\t'))
            ++open;
        if (open >= clean.size() || clean[open] != '(') {
            at = end;
            continue;
        }
        Command command{clean.substr(at, end - at), {}, 1 + static_cast<int>(std::count(clean.begin(),
                                                                                         clean.begin() + at, '\n'))};
        int depth = 1;
        std::size_t close = open + 1;
        for (; close < clean.size() && depth > 0; ++close)
            depth += clean[close] == '(' ? 1 : clean[close] == ')' ? -1 : 0;
        // close is one past the matching parenthesis, so the length leaves out both. In "f(a b)"
        // open is 1 and close is 6, and the 3 characters from 2 on are "a b".
        std::istringstream words(clean.substr(open + 1, close - open - 2));
        for (std::string word; words >> word;) {
            word.erase(std::remove(word.begin(), word.end(), '"'), word.end());
            command.args.push_back(word);
        }
        commands.push_back(std::move(command));
        // Scanning resumes behind the closing parenthesis, so a name followed by a parenthesis
        // within the arguments is not taken for a command.
        at = close;
    }
    return commands;
}

bool isKeyword(const std::string &word)
{
    static const std::set<std::string> keywords = {"PRIVATE", "PUBLIC", "INTERFACE", "STATIC", "SHARED",
                                                   "OBJECT",  "MODULE", "EXCLUDE_FROM_ALL", "WIN32"};
    return keywords.count(word) != 0;
}

} // namespace

const std::vector<SystemHeaders> &systemHeaders()
{
    static const std::vector<SystemHeaders> table = {
        {"PkgConfig::SOL_SDL2", {"SDL2/", "SDL.h", "SDL_"}},
        {"PkgConfig::SOL_EPOXY", {"epoxy/", "GL/"}},
        {"PkgConfig::SOL_X11", {"X11/"}},
        {"PkgConfig::SOL_FREETYPE", {"ft2build.h", "freetype/"}},
        {"PkgConfig::SOL_OPENAL", {"AL/"}},
        {"PkgConfig::SOL_MAD", {"mad.h"}},
        {"PkgConfig::SOL_LAME", {"lame/"}},
        {"sol_squish", {"squish.h"}},
        {"sol_stb", {"stb/"}},
    };
    return table;
}

// The last character of a table entry decides how it matches. An entry ending in '/' or '_'
// matches as a prefix, any other only as the whole name: "SDL_image.h" is found through "SDL_",
// while "squish.h" has to be equal. Null means that no entry fits.
const char *systemLibraryOf(const std::string &name)
{
    for (const SystemHeaders &entry : systemHeaders())
        for (const char *prefix : entry.prefixes) {
            const std::string p(prefix);
            if (p.back() == '/' ? name.rfind(p, 0) == 0 : (name == p || (p.back() == '_' && name.rfind(p, 0) == 0)))
                return entry.link;
        }
    return nullptr;
}

// Applies one CMake file to the model. sol_library counts only in src/CMakeLists.txt and
// sol_test_folder only in tests/CMakeLists.txt; the other commands are taken from whichever file
// holds them. Results add to what earlier files left.
void BuildModel::readFile(const fs::path &root, const fs::path &file)
{
    const fs::path folder = file.parent_path();
    const std::string where = file.lexically_relative(root).generic_string();
    const bool inSrc = where == "src/CMakeLists.txt";
    const bool inTests = where == "tests/CMakeLists.txt";
    // Gives a source argument as a path from the root, the form in which m_sources is keyed. In
    // tools/guiview, "../common/a.cpp" becomes "tools/common/a.cpp". An empty result means the
    // argument is no usable file: it holds some other variable or generator expression, or has no
    // dot.
    auto sourcePath = [&](std::string arg) -> std::string {
        for (const char *prefix : {"${PROJECT_SOURCE_DIR}/", "${CMAKE_SOURCE_DIR}/"})
            if (arg.rfind(prefix, 0) == 0)
                return (root / arg.substr(std::string(prefix).size())).lexically_normal().lexically_relative(root)
                    .generic_string();
        if (arg.rfind("${CMAKE_CURRENT_SOURCE_DIR}/", 0) == 0)
            arg = arg.substr(std::string("${CMAKE_CURRENT_SOURCE_DIR}/").size());
        if (arg.find('$') != std::string::npos || arg.find('.') == std::string::npos)
            return {};
        return (folder / arg).lexically_normal().lexically_relative(root).generic_string();
    };
    // The entry may exist already through target_link_libraries. Filling in declared is what marks
    // it as a real target and keeps it when read() clears out the rest.
    auto declare = [&](const std::string &name, int line) -> Target & {
        Target &target = m_targets[name];
        target.declared = where + ":" + std::to_string(line);
        return target;
    };
    auto addSources = [&](const std::string &name, const std::vector<std::string> &args, std::size_t from) {
        for (std::size_t i = from; i < args.size(); ++i) {
            if (isKeyword(args[i]))
                continue;
            const std::string path = sourcePath(args[i]);
            // A file compiled into several targets collects all their names here.
            if (!path.empty())
                m_sources[path].push_back(name);
        }
    };
    for (const Command &c : readCommands(readText(file))) {
        if (c.args.empty())
            continue;
        const std::string &name = c.args[0];
        if (c.name == "sol_library" && inSrc && c.args.size() >= 2) {
            Target &library = declare(name, c.line);
            library.folder = c.args[1];
            m_libraryLines.push_back(name);
            std::string section;
            // The last section word seen decides where a name goes. "DEPS b SYSTEM c" puts b in
            // links and c in system; public and private dependencies are not told apart.
            for (std::size_t i = 2; i < c.args.size(); ++i) {
                if (c.args[i] == "DEPS" || c.args[i] == "PUBLIC_DEPS" || c.args[i] == "SYSTEM")
                    section = c.args[i];
                else if (section == "SYSTEM")
                    library.system.insert(c.args[i]);
                else
                    library.links.insert(c.args[i]);
            }
        } else if (c.name == "add_library" || c.name == "add_executable") {
            declare(name, c.line);
            addSources(name, c.args, 1);
            if (!inSrc)
                m_programFolders.insert(folder.lexically_relative(root).generic_string());
        } else if ((c.name == "sol_benchmark" || c.name == "sol_fuzzer") && c.args.size() >= 2) {
            Target &program = declare(name, c.line);
            // These commands name exactly one source, in their second argument.
            addSources(name, {c.args[1]}, 0);
            // What follows DEPENDS is built before the program, not linked.
            bool libs = false;
            for (std::size_t i = 2; i < c.args.size(); ++i) {
                if (c.args[i] == "LIBS" || c.args[i] == "DEPENDS")
                    libs = c.args[i] == "LIBS";
                else if (libs)
                    program.links.insert(c.args[i]);
            }
            m_programFolders.insert(folder.lexically_relative(root).generic_string());
        } else if (c.name == "sol_test_folder" && inTests) {
            // The program name has its slashes replaced, as in "engine/gui" giving
            // "test_engine_gui", while testFolder and m_testFolders keep the folder as written for
            // matching paths.
            std::string program = "test_" + name;
            std::replace(program.begin(), program.end(), '/', '_');
            Target &tests = declare(program, c.line);
            tests.testFolder = name;
            m_testFolders.push_back(name);
            for (std::size_t i = 1; i < c.args.size(); ++i)
                if (c.args[i] != "LIBS")
                    tests.links.insert(c.args[i]);
        } else if (c.name == "target_link_libraries") {
            // This may create the entry, but leaves declared alone, so linking by itself doesn't
            // make a target. Generator expressions are left out because they are not evaluated
            // here.
            Target &target = m_targets[name];
            for (std::size_t i = 1; i < c.args.size(); ++i)
                if (!isKeyword(c.args[i]) && c.args[i].find("$<") == std::string::npos)
                    target.links.insert(c.args[i]);
        } else if (c.name == "target_sources") {
            addSources(name, c.args, 1);
        }
    }
}

// Fills the model from the two fixed files and from the CMake files found below tools, bench and
// fuzz. False means that no sol_library line was read, which also covers a wrong root.
bool BuildModel::read(const fs::path &root)
{
    std::vector<fs::path> files = {root / "src/CMakeLists.txt", root / "tests/CMakeLists.txt"};
    for (const char *top : {"tools", "bench", "fuzz"}) {
        std::vector<fs::path> found;
        if (fs::is_directory(root / top))
            for (const auto &entry : fs::recursive_directory_iterator(root / top))
                if (entry.is_regular_file() && entry.path().filename() == "CMakeLists.txt" &&
                    entry.path().lexically_relative(root).generic_string().find("/tests/fixture/") ==
                        std::string::npos)
                    found.push_back(entry.path());
        // Directory iteration has no set order. Sorting keeps the order of names in m_sources, and
        // the place recorded for a target declared twice, the same from run to run.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    for (const fs::path &file : files)
        if (fs::exists(file))
            readFile(root, file);
    // Targets only linked to (system libraries, GTest) are no targets.
    for (auto it = m_targets.begin(); it != m_targets.end();)
        it = it->second.declared.empty() ? m_targets.erase(it) : std::next(it);
    return !m_libraryLines.empty();
}

const Target *BuildModel::find(const std::string &name) const
{
    const auto it = m_targets.find(name);
    return it == m_targets.end() ? nullptr : &it->second;
}

// The longest matching folder wins: with libraries at engine and engine/gui,
// "engine/gui/core/A.cpp" belongs to the second. The added slash keeps "engine/gui" from matching
// "engine/guiview/A.cpp". The path is relative to src; an empty string means no library.
std::string BuildModel::libraryOf(const std::string &path) const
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

// An explicit source listing takes precedence and may name several targets. Only unlisted files
// under src/ fall back to the library owning their folder, with the 4 characters of "src/" cut off
// first.
std::vector<std::string> BuildModel::targetsOf(const std::string &path) const
{
    const auto listed = m_sources.find(path);
    if (listed != m_sources.end())
        return listed->second;
    if (path.rfind("src/", 0) == 0) {
        const std::string library = libraryOf(path.substr(4));
        if (!library.empty())
            return {library};
    }
    return {};
}

// The innermost folder wins, as in libraryOf(). The path has to start from the same base as the
// folder names given to sol_test_folder, since no prefix is removed here.
std::string BuildModel::testFolderOf(const std::string &path) const
{
    std::string best;
    for (const std::string &folder : m_testFolders)
        if (path.rfind(folder + "/", 0) == 0 && folder.size() > best.size())
            best = folder;
    return best;
}

std::vector<std::string> BuildModel::librariesBelow(const std::string &folder) const
{
    std::vector<std::string> names;
    for (const auto &[name, target] : m_targets)
        if (!target.folder.empty() && (target.folder == folder || target.folder.rfind(folder + "/", 0) == 0))
            names.push_back(name);
    return names;
}

// Follows links to any depth. The result includes the starting names and also linked names that
// are no targets, such as system libraries, so callers must check with find(). The seen set makes
// the walk end on cyclic links.
std::set<std::string> BuildModel::reach(const std::vector<std::string> &from) const
{
    std::set<std::string> seen;
    std::vector<std::string> open = from;
    while (!open.empty()) {
        const std::string name = open.back();
        open.pop_back();
        if (!seen.insert(name).second)
            continue;
        if (const Target *target = find(name))
            open.insert(open.end(), target->links.begin(), target->links.end());
    }
    return seen;
}

std::vector<std::vector<std::string>> BuildModel::cycles() const
{
    // Tarjan's strongly connected components; a component of more than one
    // target, or a target linking itself, is a cycle.
    std::map<std::string, int> index, low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> found;
    int next = 0;
    // index is the order of the first visit, low the smallest index known to be reachable within
    // the unfinished part. With a and b linking each other, a gets 0 and b gets 1; b sees a on the
    // stack and lowers its low to 0, so b returns without popping, and a then pops both as one
    // component.
    std::function<void(const std::string &)> visit = [&](const std::string &name) {
        index[name] = low[name] = next++;
        stack.push_back(name);
        onStack.insert(name);
        for (const std::string &link : m_targets.at(name).links) {
            // Links to names outside the model are skipped, which also keeps the at() lookups from
            // throwing.
            if (!m_targets.count(link))
                continue;
            if (!index.count(link)) {
                visit(link);
                low[name] = std::min(low[name], low[link]);
            } else if (onStack.count(link)) {
                low[name] = std::min(low[name], index[link]);
            }
        }
        if (low[name] != index[name])
            return;
        std::vector<std::string> component;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            onStack.erase(member);
            component.push_back(member);
        } while (member != name);
        if (component.size() > 1 || m_targets.at(name).links.count(name)) {
            std::sort(component.begin(), component.end());
            found.push_back(component);
        }
    };
    for (const auto &[name, target] : m_targets)
        if (!index.count(name))
            visit(name);
    // Sorting the members and then the components makes the result independent of the visiting
    // order.
    std::sort(found.begin(), found.end());
    return found;
}

// Orders the libraries so that each comes after those it reaches, as far as cycles allow. If gui
// links core but is listed first, the first pass finds gui not ready and places core, and the next
// places gui. Every search starts again at the front, so ready libraries keep their line order.
std::vector<std::string> BuildModel::libraryOrder() const
{
    std::vector<std::string> order;
    std::set<std::string> placed;
    // Repeatedly place the first line whose links are all placed; what a
    // cycle holds is placed last, in line order.
    std::vector<std::string> waiting = m_libraryLines;
    while (!waiting.empty()) {
        auto ready = std::find_if(waiting.begin(), waiting.end(), [&](const std::string &name) {
            // The whole reach is checked, so a library found only through a target that isn't one
            // still has to be placed first. Names without a folder and a link to itself hold
            // nothing up.
            for (const std::string &link : reach({name}))
                if (link != name && find(link) && !find(link)->folder.empty() && !placed.count(link))
                    return false;
            return true;
        });
        // When cyclic links leave nothing ready, the first waiting line is taken anyway. Each pass
        // thus removes one entry, and the loop ends.
        if (ready == waiting.end())
            ready = waiting.begin();
        order.push_back(*ready);
        placed.insert(*ready);
        waiting.erase(ready);
    }
    return order;
}

} // namespace layering
