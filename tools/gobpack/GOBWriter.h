// Writes GOB archives (engine/core/file/GOBFormat.h). The game only reads them;
// this writer serves the packing tool and the tests.
//
// Members are written in the order given: the header, one directory record
// per member, then the members' bytes one after another. A member name is
// Windows-1252 text with '\' separators of 1 to 259 bytes (so its zero fits).
// Failures return false or nullopt and put a reason into `error`.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gobpack {

struct Member {
    std::string name;  // Windows-1252, '\' separated
    std::string bytes; // raw content
};

// The archive's bytes; nullopt for a bad name, no members at all, or more
// than 2 GiB in total.
std::optional<std::string> buildArchive(const std::vector<Member> &members, std::string *error = nullptr);

// Every regular file below `folder` as a member named by its relative path,
// sorted by name. Names starting with '.' (files and folders) and the
// relative paths in `skip` (compared with '/' separators, ASCII case ignored)
// are left out. A non-empty `only` takes just the relative paths it names
// (compared alike): those files, and those folders with everything below
// them. False when the folder cannot be read or a name cannot be written in
// Windows-1252.
bool collectFolder(const std::filesystem::path &folder, const std::vector<std::string> &skip,
                   std::vector<Member> &members, std::string *error = nullptr,
                   const std::vector<std::string> &only = {});

// Writes the archive to `file` through a temporary file and a rename, so a
// reader never sees half an archive.
bool writeArchive(const std::filesystem::path &file, const std::vector<Member> &members, std::string *error = nullptr);

} // namespace gobpack
