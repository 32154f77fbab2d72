/*
 * Checks the path helpers, which work on the text of a path with the backslash as separator:
 * taking names and folders apart, joining paths, and deciding which data names are accepted. The
 * expected results are the same whether or not such files exist. Only the application folder is
 * kept between calls, and makeAppPath joins names to it.
 */
#include "engine/core/file/FilePaths.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testsupport::narrow;

TEST(FilePaths, NameFolderAndDirectoryParts)
{
    struct Case {
        std::wstring path, nameWithout, nameWith, directory, folder;
    };
    // A dot anywhere in the path makes the last part a file name: data\gui has none and is a
    // folder as a whole, while in a.b\c the c is a name. The extension starts at the last dot.
    // Without a backslash it is kept, and getDirectory returns the whole text while getFolder
    // returns nothing.
    const Case cases[] = {
        {L"data\\gui\\menus.mnu", L"menus", L"menus.mnu", L"data\\gui", L"data\\gui"},
        {L"data\\gui", L"", L"", L"data\\gui", L"data\\gui"},
        {L"menus.mnu", L"menus.mnu", L"menus.mnu", L"menus.mnu", L""},
        {L"a.b\\c", L"c", L"c", L"a.b", L"a.b"},
        {L"x\\archive.tar.gz", L"archive.tar", L"archive.tar.gz", L"x", L"x"},
        {L"", L"", L"", L"", L""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Vel3D::getFileName(c.path, true), c.nameWithout) << narrow(c.path);
        EXPECT_EQ(Vel3D::getFileName(c.path, false), c.nameWith) << narrow(c.path);
        EXPECT_EQ(Vel3D::getDirectory(c.path), c.directory) << narrow(c.path);
        EXPECT_EQ(Vel3D::getFolder(c.path), c.folder) << narrow(c.path);
    }
}

TEST(FilePaths, CombineAndNormalize)
{
    struct Case {
        std::wstring base, relative, expected;
    };
    const Case cases[] = {
        {L"C:\\app\\bin", L"..\\data\\x.txt", L"C:\\app\\data\\x.txt"},
        {L"C:\\app", L".\\data", L"C:\\data"},
        {L"C:\\app", L"data", L"C:\\app\\data"},
        {L"C:\\app\\", L"\\\\data\\\\x", L"C:\\app\\data\\x"},
        {L"app", L"..\\x", L"\\x"},
        {L"C:\\app", L"..", L"C:\\app\\.."},
        {L"C:\\app", L"", L"C:\\app\\"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Vel3D::combinePath(c.base, c.relative), c.expected) << narrow(c.base) << " + " << narrow(c.relative);
    EXPECT_EQ(Vel3D::normalizePath(L"\\\\a\\\\\\b\\"), L"\\a\\b\\");
    EXPECT_EQ(Vel3D::normalizePath(L"a//b"), L"a//b") << "only backslashes collapse";
}

TEST(FilePaths, AppFolderIsKeptInWindowsForm)
{
    // The folder is stored for the whole process, so makeAppPath below builds on this value.
    Vel3D::setAppFolder(L"/srv/game");
    EXPECT_EQ(Vel3D::getAppFolder(), L"\\srv\\game");
    EXPECT_EQ(Vel3D::makeAppPath(L"musik\\a.mp3"), L"\\srv\\game\\musik\\a.mp3");
    EXPECT_EQ(Vel3D::makeAppPath(L"..\\other\\a.mp3"), L"\\srv\\other\\a.mp3");
}

TEST(FilePaths, DataNamesStayBelowTheirRoot)
{
    struct Case {
        std::wstring name;
        bool safe;
    };
    // Both kinds of slash separate the parts, and a name may step back to its root but not beyond:
    // data/../data/a.txt goes 1, 0, 1 and is accepted, a\..\..\b reaches -1 and is refused. Empty
    // names, a leading separator and a drive letter are refused too, even c:relative without a
    // backslash.
    const Case cases[] = {
        {L"data\\GUI\\menus.mnu", true},
        {L"data/../data/a.txt", true},
        {L".\\a.txt", true},
        {L"a\\..\\..\\b", false},
        {L"..\\secret", false},
        {L"data\\..\\..", false},
        {L"\\etc\\passwd", false},
        {L"/etc/passwd", false},
        {L"C:\\Windows\\win.ini", false},
        {L"c:relative", false},
        {L"", false},
        {L"\\\\server\\share", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Vel3D::isSafeDataName(c.name), c.safe) << narrow(c.name);
}

} // namespace
