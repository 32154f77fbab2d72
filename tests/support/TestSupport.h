// Small helpers shared by the test programs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

// The source tree's root (for fixtures under tests/ and gamedata/).
std::filesystem::path sourceDir();

// A fresh, empty folder for one test; removed again when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    // Writes bytes to a file below the folder, creating parent folders.
    std::filesystem::path write(const std::string &relative, const std::string &bytes) const;

private:
    std::filesystem::path m_path;
};

// Reads a whole file as bytes ("" when it cannot be read).
std::string readBytes(const std::filesystem::path &file);

// A wide text as UTF-8, for test messages and comparisons with narrow
// literals (a lone surrogate becomes U+FFFD).
std::string narrow(std::wstring_view text);

} // namespace testsupport
