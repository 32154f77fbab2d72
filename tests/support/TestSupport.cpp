/*
 * Gives tests their file access and readable text: the source root, where SOL_SOURCE_DIR takes
 * precedence over the configured folder, temporary folders owned by a TempDir from constructor to
 * destructor, whole-file reads and UTF-8 conversion.
 */
#include "support/TestSupport.h"

#include "support/BuildPaths.h"

#include "platform/base/Utf.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace testsupport {

std::filesystem::path sourceDir()
{
    if (const char *env = std::getenv("SOL_SOURCE_DIR"))
        return env;
    return configuredSourceDir();
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "soltest-XXXXXX").string();
    // mkdtemp replaces the six X characters inside the string itself, so pattern names the real
    // folder afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path TempDir::write(const std::string &relative, const std::string &bytes) const
{
    std::filesystem::path file = m_path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::string readBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string narrow(std::wstring_view text)
{
    return platform::utf16ToUtf8(text);
}

} // namespace testsupport
