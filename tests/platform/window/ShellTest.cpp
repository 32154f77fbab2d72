/*
 * Tests the expansion of %NAME% in paths and the creation of nested folders. The expansion reads
 * the process environment, so each test value is set through a scoped object that puts the old one
 * back, and the folders are made inside a temporary directory.
 */
#include "platform/window/Shell.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace platform;

namespace {

// Sets an environment variable for one scope (restores the old value).
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value) : m_name(name)
    {
        if (const char *old = std::getenv(name)) {
            // Copied at once, because the setenv or unsetenv below may invalidate the pointer from
            // getenv.
            m_had = true;
            m_old = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Not copied: the name must outlive the object, as the string literals used here do.
    const char *m_name;
    // Tells a variable that was unset from one that was set but empty.
    bool m_had = false;
    std::string m_old;
};

} // namespace

TEST(Shell, ExpandsUserFolders)
{
    ScopedEnv home("HOME", "/home/spieler");
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv dirs("XDG_DATA_DIRS", "/opt/share:/usr/share");
    ScopedEnv own("SOL_TEST_VALUE", "wert");
    struct Case {
        const wchar_t *input;
        const wchar_t *expected;
    };
    // An unknown name and a lone percent sign stay as written. In "%%APPDATA%" the first sign is
    // plain text and the second opens the name. Of the two folders in XDG_DATA_DIRS the first is
    // taken.
    const Case cases[] = {
        {L"%APPDATA%\\Solitaire", L"/home/spieler/.local/share\\Solitaire"},
        {L"%USERPROFILE%", L"/home/spieler"},
        {L"%ALLUSERSPROFILE%\\x", L"/opt/share\\x"},
        {L"a%SOL_TEST_VALUE%b", L"awertb"},
        {L"%NOT_SET_ANYWHERE%\\x", L"%NOT_SET_ANYWHERE%\\x"},
        {L"100% sicher", L"100% sicher"},
        {L"%%APPDATA%", L"%/home/spieler/.local/share"},
        {L"", L""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(expandEnvironmentStrings(c.input), c.expected) << std::filesystem::path(c.input).string();

    // Destroyed before xdg, so it restores the unset state and xdg then restores the value from
    // before the test.
    ScopedEnv xdgSet("XDG_DATA_HOME", "/data");
    EXPECT_EQ(expandEnvironmentStrings(L"%APPDATA%"), L"/data");
}

TEST(Shell, CreatesMissingParents)
{
    testsupport::TempDir dir;
    const std::wstring base = dir.path().wstring();
    EXPECT_TRUE(createDirectories(base + L"\\a\\b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "a" / "b" / "c"));
    EXPECT_TRUE(createDirectories(base + L"/a")) << "an existing folder is fine";
    dir.write("file", "x");
    EXPECT_FALSE(createDirectories(base + L"/file/sub")) << "a file in the way fails";
}
