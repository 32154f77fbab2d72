/*
 * Checks how Windows-style names find files on a file system that tells upper from lower case. The
 * fixture builds a small tree in a temporary folder, and resolveBelow puts that folder in front of
 * a name and strips it from the answer. The tests cover single lookups, names relative to the
 * current folder, changes made after a folder was scanned, and listings by pattern. The last two
 * try wildcard matching and path splitting on their own, without files.
 */
#include "platform/base/PathResolver.h"

#include "platform/base/Utf.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::PathResolver;

std::wstring wide(const std::filesystem::path &p) { return platform::utf8ToUtf16(p.string()); }

// Moves the folder's time stamps an hour back, so its scan is cached.
void ageFolder(const std::filesystem::path &folder)
{
    struct timespec old[2];
    clock_gettime(CLOCK_REALTIME, &old[0]);
    old[0].tv_sec -= 3600;
    old[1] = old[0];
    // ASSERT leaves only this helper when it fails; the calling test records the failure and runs
    // on.
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), old, 0), 0);
}

class PathResolverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("data/GUI/Menus.MNU", "m");
        dir.write("data/a.txt", "a");
        dir.write("data/Gr\xC3\xBCn.txt", "g");
        // Two names that differ only in case, which needs a case-sensitive temporary folder. Their
        // contents tell which one was opened.
        dir.write("twins/X.txt", "upper");
        dir.write("twins/x.txt", "lower");
        std::filesystem::create_directories(dir.path() / "data" / "Empty");
    }
    // The resolved name relative to the temporary folder, or "<missing>".
    std::string resolveBelow(const std::wstring &relative)
    {
        std::optional<std::string> got = resolver.resolve(wide(dir.path()) + L"\\" + relative);
        if (!got)
            return "<missing>";
        return std::filesystem::path(*got).lexically_relative(dir.path()).generic_string();
    }
    testsupport::TempDir dir;
    PathResolver resolver;
};

TEST_F(PathResolverTest, ResolvesAsWindowsWould)
{
    struct Case {
        std::wstring name;
        std::string expected;
    };
    // An exact name wins over one that differs in case, as the twins show. "nowhere\.." cancels
    // out although no such folder exists. The small ü matches itself while the capital Ü does not
    // find it, so case is ignored for the plain letters only. The last name is 12 characters with
    // a NUL after "a.txt"; it must be missing and not be cut short at the NUL.
    const Case cases[] = {
        {L"data\\GUI\\Menus.MNU", "data/GUI/Menus.MNU"},
        {L"data\\gui\\menus.mnu", "data/GUI/Menus.MNU"},
        {L"DATA/Gui/MENUS.mnu", "data/GUI/Menus.MNU"},
        {L"data\\\\gui//menus.mnu", "data/GUI/Menus.MNU"},
        {L"data\\.\\gui\\..\\A.TXT", "data/a.txt"},
        {L"nowhere\\..\\data\\a.txt", "data/a.txt"},
        {L"twins\\x.txt", "twins/x.txt"},
        {L"twins\\X.txt", "twins/X.txt"},
        {L"twins\\X.TXT", "twins/X.txt"},
        {L"DATA\\GR\u00FCN.TXT", "data/Gr\xC3\xBCn.txt"},
        {L"data\\GR\u00DCN.TXT", "<missing>"},
        {L"data\\empty", "data/Empty"},
        {L"data\\missing.txt", "<missing>"},
        {L"data\\a.txt\\deeper", "<missing>"},
        {std::wstring(L"data\\a.txt\0x", 12), "<missing>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolveBelow(c.name), c.expected) << platform::utf16ToUtf8(c.name);
}

TEST_F(PathResolverTest, RelativeNamesStartAtTheCurrentFolder)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path() / "data");
    const std::optional<std::string> got = resolver.resolve(L"gui\\MENUS.MNU");
    const std::optional<std::string> up = resolver.resolve(L"..\\TWINS\\x.txt");
    // The current folder belongs to the whole process, so it is put back before any ASSERT can
    // leave the test. The files are read after that, so a result that only held from inside "data"
    // would not open.
    std::filesystem::current_path(before);
    ASSERT_TRUE(got);
    EXPECT_EQ(testsupport::readBytes(*got), "m");
    ASSERT_TRUE(up);
    // The folder needed its case ignored, yet the file still went to the exact name, x.txt and not
    // X.txt.
    EXPECT_EQ(testsupport::readBytes(*up), "lower");
}

TEST_F(PathResolverTest, SeesFilesAddedAndRemovedAfterAScan)
{
    // A fresh folder can change twice within one tick of its time stamp, while an aged one gets a
    // clearly newer stamp with each change. Lookups must notice additions and removals both ways.
    // Each round ends with the file removed, so the next starts from the same state.
    for (const bool aged : {false, true}) {
        const char *label = aged ? "cached scan" : "fresh scan";
        if (aged)
            ageFolder(dir.path() / "data");
        EXPECT_EQ(resolveBelow(L"DATA\\NEW.TXT"), "<missing>") << label;
        dir.write("data/new.txt", "n");
        EXPECT_EQ(resolveBelow(L"DATA\\NEW.TXT"), "data/new.txt") << label;
        // Adding the file gave the folder a new stamp, so it is aged again to have the lookup
        // below cached before the removal.
        if (aged)
            ageFolder(dir.path() / "data");
        EXPECT_EQ(resolveBelow(L"data\\New.txt"), "data/new.txt") << label;
        std::filesystem::remove(dir.path() / "data" / "new.txt");
        EXPECT_EQ(resolveBelow(L"DATA\\NEW.TXT"), "<missing>") << label;
    }
}

TEST_F(PathResolverTest, ListsMatchingEntriesSorted)
{
    dir.write("data/b.PNG", "");
    dir.write("data/C.png", "");
    dir.write("data/a.pngx", "");
    struct Case {
        std::wstring folder, pattern;
        std::vector<std::wstring> expected;
    };
    // The order ignores case: b.PNG comes before C.png, though a plain comparison would put the
    // capital first. Folders are listed along with files, but "." and ".." are not. A missing
    // folder, or a file named as the folder, gives an empty list.
    const Case cases[] = {
        {L"DATA", L"*.png", {L"b.PNG", L"C.png"}},
        {L"data", L"*.TXT", {L"a.txt", L"Gr\u00FCn.txt"}},
        {L"data", L"*", {L"a.pngx", L"a.txt", L"b.PNG", L"C.png", L"Empty", L"Gr\u00FCn.txt", L"GUI"}},
        {L"data", L"?.png*", {L"a.pngx", L"b.PNG", L"C.png"}},
        {L"data\\gui", L"*.*", {L"Menus.MNU"}},
        {L"missing", L"*", {}},
        {L"data\\a.txt", L"*", {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(resolver.list(wide(dir.path()) + L"\\" + c.folder, c.pattern), c.expected)
            << platform::utf16ToUtf8(c.folder + L" " + c.pattern);
    }
}

TEST(PathWildcard, MatchesLikeFindFirstFile)
{
    struct Case {
        const wchar_t *pattern, *name;
        bool expected;
    };
    // The pattern must cover the whole name: "*a*b" fails on "xxaYYbc" because of the last letter.
    // A star may stand for nothing, a question mark needs exactly one character, and "*.*" also
    // takes names without a dot.
    const Case cases[] = {
        {L"*.png", L"a.PNG", true},      {L"*.png", L"a.pngx", false}, {L"a?c", L"abc", true},
        {L"a?c", L"ac", false},          {L"*.*", L"README", true},    {L"*a*b", L"xxaYYb", true},
        {L"*a*b", L"xxaYYbc", false},    {L"", L"a", false},           {L"*", L"anything", true},
        {L"**x", L"x", true},            {L"M*.MNU", L"menus.mnu", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::wildcardMatch(c.pattern, c.name), c.expected)
            << platform::utf16ToUtf8(c.pattern) << " vs " << platform::utf16ToUtf8(c.name);
}

TEST(PathComponents, SplitsOnEitherSlash)
{
    bool absolute = false;
    // Empty parts and "." are dropped but ".." stays in the list, so cancelling it against the
    // part before is left to the caller.
    EXPECT_EQ(platform::splitPathComponents(L"\\a//b\\.\\..\\c\\", &absolute),
              (std::vector<std::wstring>{L"a", L"b", L"..", L"c"}));
    EXPECT_TRUE(absolute);
    // The flag still holds true from the call above, so this also proves that a relative path sets
    // it to false.
    EXPECT_EQ(platform::splitPathComponents(L"a", &absolute), std::vector<std::wstring>{L"a"});
    EXPECT_FALSE(absolute);
}

} // namespace
