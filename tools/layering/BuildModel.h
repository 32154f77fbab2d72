// What layering_check knows of the build: the targets of the project's
// CMake files, what each links, and which sources belong to which.
//
// It reads the CMake files as text (no CMake run): src/CMakeLists.txt,
// tests/CMakeLists.txt and every CMakeLists.txt below tools/, bench/ and
// fuzz/. The commands it understands:
//   sol_library(<name> <folder> [DEPS ...] [PUBLIC_DEPS ...] [SYSTEM ...])
//   add_library(<name> [STATIC|SHARED|OBJECT|INTERFACE] <source>...)
//   add_executable(<name> <source>...)
//   sol_benchmark(<name> <source> LIBS ...), sol_fuzzer(<name> <source> LIBS ... [DEPENDS ...])
//   sol_test_folder(<folder> LIBS ...): the program test_<folder, '/' as '_'>
//   target_link_libraries(<name> [PRIVATE|PUBLIC|INTERFACE] <item>...)
//   target_sources(<name> [PRIVATE|PUBLIC|INTERFACE] <source>...)
// Sources are relative to their CMake file's folder (or start with
// ${PROJECT_SOURCE_DIR} or ${CMAKE_CURRENT_SOURCE_DIR}); other variables and
// generator expressions are skipped. Comments and quotes are dropped.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layering {

struct Target {
    std::string folder;            // a sol_library's folder below src/; else empty
    std::set<std::string> links;   // as written: targets and system libraries
    std::set<std::string> system;  // a sol_library's SYSTEM list
    std::string declared;          // "file:line" of the declaration
    std::string testFolder;        // a sol_test_folder's folder below tests/
};

// A system library's headers, as its link name gives them.
struct SystemHeaders {
    const char *link;
    std::vector<const char *> prefixes; // "SDL2/" covers a folder, "mad.h" one header
};
const std::vector<SystemHeaders> &systemHeaders();
// The link name of the system library whose header `name` is, or null.
const char *systemLibraryOf(const std::string &name);

class BuildModel {
public:
    // False when src/CMakeLists.txt names no sol_library.
    bool read(const std::filesystem::path &root);

    const std::map<std::string, Target> &targets() const { return m_targets; }
    const Target *find(const std::string &name) const;

    // The sol_library with the deepest folder holding the path below src/.
    std::string libraryOf(const std::string &pathBelowSrc) const;
    // The target listing the file (path below the root) as a source, or
    // for a file of src/ that no program lists, its library.
    std::vector<std::string> targetsOf(const std::string &path) const;
    // The folder of the test program a file below tests/ belongs to.
    std::string testFolderOf(const std::string &pathBelowTests) const;
    // The sol_libraries declared in the folder below src/ or below it.
    std::vector<std::string> librariesBelow(const std::string &folder) const;
    // The targets themselves and every target they link, transitively.
    std::set<std::string> reach(const std::vector<std::string> &from) const;
    // Each link cycle among the targets once, as the names along it.
    std::vector<std::vector<std::string>> cycles() const;
    // The sol_libraries lowest first (each after everything it links); the
    // order of the lines breaks ties.
    std::vector<std::string> libraryOrder() const;
    // The folders (below the root) of the CMake files that declare targets
    // other than sol_libraries: where their headers are looked up.
    const std::set<std::string> &programFolders() const { return m_programFolders; }

private:
    void readFile(const std::filesystem::path &root, const std::filesystem::path &file);

    std::map<std::string, Target> m_targets;
    std::vector<std::string> m_libraryLines; // sol_libraries in the order of their lines
    std::map<std::string, std::vector<std::string>> m_sources; // path below root -> targets
    std::vector<std::string> m_testFolders;
    std::set<std::string> m_programFolders;
};

} // namespace layering
