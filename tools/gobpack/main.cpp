// gobpack: packs a folder into a GOB archive.
//
//   gobpack <folder> <archive> [--only <relative path>]... [--skip <relative path>]...
//
// Every regular file below the folder becomes a member named by its relative
// path with '\' separators, in name order; with --only, just the files and
// folders named. Hidden names, the skipped paths and the archive itself (when
// it lies inside the folder) stay out. A missing or empty folder is not an
// error: there is nothing to pack, so no archive is written and a stale one
// is removed (an archive needs at least one member).
#include "GOBWriter.h"

#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

int main(int argc, char **argv)
{
    namespace fs = std::filesystem;
    if (argc < 3) {
        std::fprintf(stderr, "usage: gobpack <folder> <archive> [--only <relative path>]... "
                             "[--skip <relative path>]...\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const fs::path archive = argv[2];
    std::vector<std::string> skip, only;
    for (int i = 3; i < argc; ++i) {
        if (std::string(argv[i]) == "--skip" && i + 1 < argc) {
            skip.emplace_back(argv[++i]);
        } else if (std::string(argv[i]) == "--only" && i + 1 < argc) {
            only.emplace_back(argv[++i]);
        } else {
            std::fprintf(stderr, "gobpack: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    std::error_code ec;
    const fs::path inside = fs::weakly_canonical(archive, ec).lexically_relative(fs::weakly_canonical(folder, ec));
    if (!inside.empty() && !inside.generic_string().starts_with(".."))
        skip.push_back(inside.generic_string());

    std::vector<gobpack::Member> members;
    std::string error;
    if (fs::exists(folder, ec) && !gobpack::collectFolder(folder, skip, members, &error, only)) {
        std::fprintf(stderr, "gobpack: %s\n", error.c_str());
        return 1;
    }
    if (members.empty()) {
        fs::remove(archive, ec);
        std::printf("gobpack: nothing to pack in %s\n", folder.string().c_str());
        return 0;
    }
    if (!gobpack::writeArchive(archive, members, &error)) {
        std::fprintf(stderr, "gobpack: %s\n", error.c_str());
        return 1;
    }
    std::printf("gobpack: %zu files into %s\n", members.size(), archive.string().c_str());
    return 0;
}
