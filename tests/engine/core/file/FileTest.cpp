/*
 * Checks how file names resolve through an archive order, a list in which a null entry stands for
 * the file system and the others are archives. A fixture test writes loose files and often an
 * archive into a fresh folder, calls startUp() for the default order, and then opens or lists
 * names through it. The archive manager, the search folders and the working folder belong to the
 * whole process, so the fixture resets them around each test. The two tests at the end use the
 * manager directly, with archives that have no file behind them.
 */
#include "engine/core/file/File.h"

#include "GOBWriter.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "platform/base/Utf.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Vel3D::ArchiveManager;
using Vel3D::File;
using Vel3D::GOBFile;
using Vel3D::GOBOrder;

using testsupport::narrow;

// Runs in a fresh working folder with "quarn.gob" registered the way the
// program does at start-up, and puts everything back afterwards.
class FileTest : public ::testing::Test {
protected:
    // The working folder moves into the temporary folder first, so relative names such as
    // data\a.txt resolve there. The application folder is set to the same place;
    // DataNamesCannotLeaveTheDataFolders later moves only the working folder.
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        Vel3D::setAppFolder(platform::utf8ToUtf16(dir.path().string()));
        Vel3D::clearSearchFolders();
        // Drops whatever an earlier test registered, so startUp() begins with a manager that knows
        // no archive.
        ArchiveManager::resetInstance();
    }
    // Undoes SetUp even when the test stopped at a failed ASSERT, because gtest runs TearDown in
    // that case too.
    void TearDown() override
    {
        ArchiveManager::resetInstance();
        Vel3D::clearSearchFolders();
        // Has to happen here, before the dir member is destroyed: Windows will not delete a folder
        // that is still the working folder of a process.
        std::filesystem::current_path(m_previous);
    }
    // Returns void because ASSERT_TRUE needs that. A failure ends only this helper; the calling
    // test records it and carries on.
    void writeArchive(const std::vector<gobpack::Member> &members, const std::string &name = "quarn.gob")
    {
        std::string error;
        ASSERT_TRUE(gobpack::writeArchive(dir.path() / name, members, &error)) << error;
    }
    // Registers "quarn.gob" and rebuilds DEFAULT, as the entry point does.
    const GOBOrder &startUp()
    {
        Vel3D::registerBaseArchive();
        // The reference belongs to the current manager. After resetInstance() it has to be fetched
        // again, as the loop over damaged archives does.
        return ArchiveManager::getInstance().getDefaultOrder();
    }
    // Gives the absolute path in the form findFiles() reports for loose files, with backslashes
    // throughout, so that results can be compared as plain text.
    std::wstring appPath(const std::string &relative)
    {
        std::wstring path = platform::utf8ToUtf16((dir.path() / relative).string());
        for (wchar_t &c : path) {
            if (c == L'/')
                c = L'\\';
        }
        return path;
    }

    // Outlives TearDown, since members are destroyed after it has run; by then the working folder
    // is no longer inside.
    testsupport::TempDir dir;

private:
    // Working folder of the process before the test. Without it later tests would start in a
    // folder that no longer exists.
    std::filesystem::path m_previous;
};

// The null entry stands before the archive, so a loose file hides a member of the same name, and
// the archive answers only for names that are not on disk.
TEST_F(FileTest, DefaultOrderPrefersLooseFiles)
{
    // a.txt and the menu exist in both places with different text, so the content read shows which
    // copy answered. only.txt exists in the archive alone.
    writeArchive({{"data\\a.txt", "member"}, {"data\\only.txt", "archived"}, {"data\\GUI\\menus.mnu", "packed menu"}});
    dir.write("data/a.txt", "loose");
    dir.write("data/gui/menus.mnu", "loose menu");
    const GOBOrder &order = startUp();
    // One null entry and one archive. This is an ASSERT because the next line indexes the list.
    ASSERT_EQ(order.entries.size(), 2u);
    EXPECT_EQ(order.entries[0], nullptr) << "file system first";
    struct Case {
        std::wstring name;
        std::string content;
        // Also the expected ownsHandle(): a loose file has a handle to itself, while a member
        // reads through the stream of its archive.
        bool loose;
    };
    // Case, slash direction and doubled separators must not matter on either side. The last name
    // really holds two backslashes after data and still finds data\only.txt.
    const Case cases[] = {
        {L"data\\a.txt", "loose", true},
        {L"DATA/A.TXT", "loose", true},
        {L"data\\GUI\\Menus.MNU", "loose menu", true},
        {L"data\\only.txt", "archived", false},
        {L"DATA/ONLY.TXT", "archived", false},
        {L"data\\\\only.txt", "archived", false},
    };
    for (const Case &c : cases) {
        File file(L"test");
        ASSERT_TRUE(file.open(c.name, order)) << narrow(c.name);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(file.readAll(bytes)) << narrow(c.name);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.content) << narrow(c.name);
        EXPECT_EQ(file.ownsHandle(), c.loose) << narrow(c.name);
        // The path stays as it was asked for, not as it is spelled on disk or in the archive:
        // DATA/A.TXT is not turned into data\a.txt.
        EXPECT_EQ(file.getPath(), c.name);
        EXPECT_TRUE(Vel3D::fileExists(c.name, order)) << narrow(c.name);
    }
    File missing(L"missing");
    EXPECT_FALSE(missing.open(L"data\\none.txt", order));
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(Vel3D::fileExists(L"data\\none.txt", order));
    EXPECT_FALSE(Vel3D::fileExists(L"data", order)) << "folders are not files";
}

// A bad or absent archive must not keep loose files from opening. It keeps its place in the order
// with an empty directory, so a lookup in it just finds nothing.
TEST_F(FileTest, MissingOrDamagedArchiveMeansLooseFilesOnly)
{
    dir.write("data/a.txt", "loose");
    // Null stands for no archive on disk. The other two write a file too short to hold even one
    // member record.
    for (const char *archiveBytes : {static_cast<const char *>(nullptr), "GOB\x01\x01\x00\x00\x00", "GOB"}) {
        // On the first pass there is nothing to remove, which std::filesystem::remove() reports as
        // false and not as an error.
        std::filesystem::remove(dir.path() / "quarn.gob");
        if (archiveBytes)
            dir.write("quarn.gob", archiveBytes);
        // A new manager makes startUp() register the archive again and so read the file as this
        // pass left it.
        ArchiveManager::resetInstance();
        const GOBOrder &order = startUp();
        ASSERT_EQ(order.entries.size(), 2u) << "the archive stays registered";
        EXPECT_TRUE(order.entries[1]->getDirectory().empty());
        File file;
        EXPECT_TRUE(file.open(L"DATA\\A.TXT", order));
        EXPECT_EQ(file.getContentAsString(), L"loose");
        // The same File is opened again, this time with a name that neither the disk nor the
        // archive has.
        EXPECT_FALSE(file.open(L"data\\b.txt", order));
    }
}

// Content that begins with the bytes FF FE is read as UTF-16, low byte first; anything else
// becomes one character per byte with the same value. Each content is stored both loose and
// packed, because the two must read alike.
TEST_F(FileTest, ContentBecomesWideText)
{
    struct Case {
        const char *label;
        std::string bytes;
        std::wstring text;
        bool unicode;
    };
    // Explicit lengths keep the zero bytes in the strings, and the split literals stop the hex
    // escape from taking the following A as another digit. FF FE 41 00 gives U+FEFF and U+0041, so
    // the mark stays in the text. AC 20 gives U+20AC. In the five-byte case the final B has no
    // partner and is dropped.
    const Case cases[] = {
        {"byte-order mark stays", std::string("\xFF\xFE" "A\0", 4), L"\uFEFFA", true},
        {"odd trailing byte dropped", std::string("\xFF\xFE" "A\0B", 5), L"\uFEFFA", true},
        {"UTF-16 above Latin-1", std::string("\xFF\xFE\xAC\x20", 4), L"\uFEFF\u20AC", true},
        {"bytes AB", "AB", L"AB", false},
        {"byte E4", "\xE4", L"\u00E4", false},
        {"mark alone", "\xFF\xFE", L"\uFEFF", true},
        {"reversed mark is bytes", "\xFE\xFF", L"\u00FE\u00FF", false},
        {"one byte FF", "\xFF", L"\u00FF", false},
        {"empty file", "", L"", false},
    };
    std::vector<gobpack::Member> members;
    // Both copies hold the same bytes but lie in different folders, since a loose file of the same
    // name would hide the member.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        dir.write("loose/" + std::to_string(i) + ".txt", cases[i].bytes);
        members.push_back({"packed\\" + std::to_string(i) + ".txt", cases[i].bytes});
    }
    writeArchive(members);
    const GOBOrder &order = startUp();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        for (const char *where : {"loose\\", "packed\\"}) {
            File file;
            const std::wstring name = platform::utf8ToUtf16(where + std::to_string(i) + ".txt");
            ASSERT_TRUE(file.open(name, order)) << cases[i].label << " " << where;
            // All the reads from here on use the one open File, so each has to begin at the start
            // of the content, wherever the read before it stopped.
            EXPECT_EQ(file.getContentAsString(), cases[i].text) << cases[i].label << " " << where;
            EXPECT_EQ(file.isUnicode(), cases[i].unicode) << cases[i].label << " " << where;
            // The size counts the stored bytes, mark and odd trailing byte included: 5 for the
            // second case, although its text has only two characters.
            EXPECT_EQ(file.getSize(), cases[i].bytes.size()) << cases[i].label << " " << where;
            // Constructed with 7, a length that no case has, so the size checked below must come
            // from the read.
            Vel3D::FileBuffer buffer(7);
            EXPECT_TRUE(file.readInto(buffer)) << cases[i].label << " " << where;
            EXPECT_EQ(buffer.getSize(), cases[i].bytes.size()) << cases[i].label << " " << where;
            // An empty file is a successful read that leaves no data pointer, so callers have to
            // look at the result and not at the pointer to tell success from failure.
            EXPECT_EQ(buffer.getData() == nullptr, cases[i].bytes.empty()) << cases[i].label << " " << where;
            Vel3D::FileBuffer stream(5);
            EXPECT_TRUE(file.mapInto(stream)) << cases[i].label << " " << where;
            EXPECT_EQ(stream.getSize(), cases[i].bytes.size()) << cases[i].label << " " << where;
            // The empty file may have no pointer here, and a string must not be built from null.
            if (stream.getData()) {
                EXPECT_EQ(std::string(reinterpret_cast<const char *>(stream.getData()), stream.getSize()),
                          cases[i].bytes)
                    << cases[i].label << " " << where;
            }
            // There is nothing to map in an empty file, so null is the expected answer there and
            // does not mean that the file failed to open.
            const auto mapped = file.map();
            if (cases[i].bytes.empty()) {
                EXPECT_EQ(mapped, nullptr) << cases[i].label << " " << where;
            } else {
                ASSERT_NE(mapped, nullptr) << cases[i].label << " " << where;
                EXPECT_EQ(std::string(reinterpret_cast<const char *>(mapped->data()), mapped->size()), cases[i].bytes)
                    << cases[i].label << " " << where;
            }
        }
    }
}

// A read that cannot deliver the full length has to fail as a whole: no partial bytes, and nothing
// left over from what the target held before.
TEST_F(FileTest, ShortReadsFailWithoutBytes)
{
    const std::string content(5000, 'x');
    writeArchive({{"data\\big.txt", content}});
    dir.write("loose.txt", content);
    const GOBOrder &order = startUp();
    File member, loose;
    ASSERT_TRUE(member.open(L"data\\big.txt", order));
    ASSERT_TRUE(loose.open(L"loose.txt", order));
    // The files are cut only after they were opened at 5000 bytes. Cut earlier, the loose file
    // would simply open as a file of 10 bytes and the archive would be refused.
    std::filesystem::resize_file(dir.path() / "quarn.gob", 1000);
    std::filesystem::resize_file(dir.path() / "loose.txt", 10);
    for (File *file : {&member, &loose}) {
        // Filled beforehand, so the check for an empty vector shows that the failed read cleared
        // it.
        std::vector<std::uint8_t> bytes{1, 2, 3};
        EXPECT_FALSE(file->readAll(bytes));
        EXPECT_TRUE(bytes.empty());
        Vel3D::FileBuffer buffer(3);
        EXPECT_FALSE(file->readInto(buffer));
        EXPECT_EQ(buffer.getData(), nullptr);
        EXPECT_EQ(buffer.getSize(), 0u);
        EXPECT_EQ(file->map(), nullptr) << "bytes past the end are never mapped";
        EXPECT_FALSE(file->mapInto(buffer));
        EXPECT_EQ(buffer.getSize(), 0u);
        // Empty text is all this call can show for a failure, and an empty file gives the same.
        // readText() below returns the result separately.
        EXPECT_EQ(file->getContentAsString(), L"");
        std::wstring text = L"old";
        EXPECT_FALSE(file->readText(text));
        EXPECT_TRUE(text.empty());
    }
}

// An open member must not depend on the manager or on the order it was found through.
TEST_F(FileTest, MembersStayReadableAfterTheArchiveIsGone)
{
    writeArchive({{"data\\a.txt", "member"}});
    const GOBOrder &order = startUp();
    File file;
    ASSERT_TRUE(file.open(L"data\\a.txt", order));
    // The order fetched above belonged to the old manager and must not be used after this line.
    ArchiveManager::resetInstance();
    EXPECT_EQ(file.getContentAsString(), L"member");
    EXPECT_EQ(file.getContentAsString(), L"member") << "a file reads any number of times";
}

// A failed open() also gives up the file that was open before, so a caller that misses the return
// value does not go on reading the old content.
TEST_F(FileTest, FailedOpenLeavesTheFileClosed)
{
    writeArchive({{"data\\a.txt", "member"}});
    const GOBOrder &order = startUp();
    File file;
    ASSERT_TRUE(file.open(L"data\\a.txt", order));
    EXPECT_FALSE(file.open(L"data\\missing.txt", order));
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.getContentAsString(), L"");
    // A closed file has no range in any stream, which shows as a start of -1. 0 would not do, as
    // it is a valid position.
    EXPECT_EQ(file.getStart(), -1);
}

// A name is tried as it stands first and then below each search folder, in the order in which the
// folders were added.
TEST_F(FileTest, SearchFoldersComeAfterTheNameItself)
{
    dir.write("extra/data/x.txt", "extra");
    dir.write("more/data/x.txt", "more");
    dir.write("more/data/y.txt", "more y");
    const GOBOrder &order = startUp();
    // Added after the order was built: search folders take part in the lookup itself and are no
    // entries of the order.
    Vel3D::addSearchFolder(L"extra");
    // Differs in case from the folder on disk and ends in two backslashes; y.txt below shows that
    // it is found all the same.
    Vel3D::addSearchFolder(L"MORE\\\\");
    File file;
    // Both folders hold x.txt, so the one added first wins. Y.TXT is only in the second.
    ASSERT_TRUE(file.open(L"data\\x.txt", order));
    EXPECT_EQ(file.getContentAsString(), L"extra");
    ASSERT_TRUE(file.open(L"data\\Y.TXT", order));
    EXPECT_EQ(file.getContentAsString(), L"more y");
    EXPECT_TRUE(Vel3D::fileExists(L"data\\y.txt", order));
    // A loose file that appears later under the plain name takes over at the next open(), so an
    // earlier result must not be remembered.
    dir.write("data/x.txt", "own");
    ASSERT_TRUE(file.open(L"data\\x.txt", order));
    EXPECT_EQ(file.getContentAsString(), L"own");
}

// openData() refuses a name that leads out of the folders for game data; plain open() accepts the
// same name.
TEST_F(FileTest, DataNamesCannotLeaveTheDataFolders)
{
    dir.write("game/data/a.txt", "inside");
    dir.write("secret.txt", "outside");
    // Only the working folder moves. secret.txt then lies one level above it, though still in the
    // application folder, and openData() must refuse it there too.
    std::filesystem::current_path(dir.path() / "game");
    const GOBOrder &order = startUp();
    struct Case {
        std::wstring name;
        bool opens;
    };
    // What counts is where a name ends up, not whether it contains "..": data\..\data\A.TXT comes
    // back to data and opens, while data\..\..\secret.txt ends one level above game. The last case
    // names the outside file by its full path.
    const Case cases[] = {
        {L"data\\a.txt", true},
        {L"data\\..\\data\\A.TXT", true},
        {L"..\\secret.txt", false},
        {L"data\\..\\..\\secret.txt", false},
        {platform::utf8ToUtf16((dir.path() / "secret.txt").string()), false},
    };
    for (const Case &c : cases) {
        File file;
        EXPECT_EQ(file.openData(c.name, order), c.opens) << narrow(c.name);
        EXPECT_EQ(file.isOpen(), c.opens) << narrow(c.name);
    }
    File file;
    EXPECT_TRUE(file.open(L"..\\secret.txt", order)) << "names from code are not confined";
}

// Loose matches come first, with their full path, followed by the archive members under their
// stored lower-case names.
TEST_F(FileTest, FindFilesListsLooseAndPackedEntries)
{
    writeArchive({{"branding\\logo.png", ""}, {"branding\\b.jpg", ""}, {"data\\x.png", ""}});
    dir.write("branding/Splash.PNG", "");
    dir.write("branding/a.png", "");
    dir.write("branding/notes.txt", "");
    const GOBOrder &order = startUp();
    // The entry already there must survive, because results are appended. The returned count
    // covers only the new ones: 3, with 4 entries in the list.
    std::vector<std::wstring> found{L"kept"};
    EXPECT_EQ(Vel3D::findFiles(L"branding\\*.png", found, order), 3u);
    // a.png stands before Splash.PNG although a capital S has the lower character code, so the
    // order of the loose files ignores case.
    EXPECT_EQ(found, (std::vector<std::wstring>{L"kept", appPath("branding") + L"\\a.png",
                                                appPath("branding") + L"\\Splash.PNG", L"branding\\logo.png"}));
    found.clear();
    EXPECT_EQ(Vel3D::findFiles(L"BRANDING\\*.PNG", found, order), 3u) << "case ignored on disk and in the archive";
    found.clear();
    EXPECT_EQ(Vel3D::findFiles(L"branding/*.png", found, order), 3u) << "either slash";
    found.clear();
    // Neither the disk nor the archive has this folder. That is an empty result and no error.
    EXPECT_EQ(Vel3D::findFiles(L"musik\\*.mp3", found, order), 0u);
    EXPECT_TRUE(found.empty());

    // A loose file found this way opens again through the order.
    found.clear();
    Vel3D::findFiles(L"branding\\*.txt", found, order);
    ASSERT_EQ(found.size(), 1u);
    File file;
    EXPECT_TRUE(file.open(found[0], order)) << narrow(found[0]);
}

// A File built from a FILE element takes its name from NAME and opens FILENAME through the order
// that GOBORDER gives. Without GOBORDER, or with an unknown one, the default order is used.
TEST_F(FileTest, OpensFromAFileElement)
{
    writeArchive({{"data\\font.ttf", "packed font"}});
    dir.write("data/loose.ttf", "loose font");
    dir.write("secret.ttf", "outside");
    startUp();
    auto *packedOnly = new GOBOrder(L"PACKED");
    // Replaces the null entry that a new order starts with. Without it the file system is not
    // searched, so loose.ttf cannot be opened through this order. BASEGOB is the name under which
    // startUp() registered the archive.
    packedOnly->entries = {ArchiveManager::getInstance().findArchive(L"BASEGOB")};
    ArchiveManager::getInstance().addOrder(packedOnly);
    std::filesystem::create_directories(dir.path() / "game");
    struct Case {
        const wchar_t *element;
        const char *name;
        std::wstring content;
    };
    const Case cases[] = {
        {L"<FILE NAME=\"F\" FILENAME=\"DATA\\FONT.TTF\"/>", "F", L"packed font"},
        {L"<FILE NAME=\"F\" FILENAME=\"data\\loose.ttf\" GOBORDER=\"PACKED\"/>", "F", L""},
        {L"<FILE NAME=\"F\" FILENAME=\"data\\font.ttf\" GOBORDER=\"PACKED\"/>", "F", L"packed font"},
        {L"<FILE NAME=\"F\" FILENAME=\"data\\loose.ttf\" GOBORDER=\"UNKNOWN\"/>", "F", L"loose font"},
        {L"<FILE NAME=\"F\" FILENAME=\"data\\..\\..\\secret.ttf\"/>", "F", L""},
        {L"<FILE NAME=\"G\"/>", "G", L""},
    };
    for (const Case &c : cases) {
        Vel3D::XMLNode node;
        ASSERT_TRUE(Vel3D::parseXMLNode(node, c.element, Vel3D::XML_SOURCE_TEXT)) << narrow(c.element);
        File file(node);
        EXPECT_EQ(narrow(file.getName()), c.name) << narrow(c.element);
        // Empty content in the table stands for a file that must not open. A case with an empty
        // file that does open would need a field of its own.
        EXPECT_EQ(file.isOpen(), !c.content.empty()) << narrow(c.element);
        EXPECT_EQ(file.getContentAsString(), c.content) << narrow(c.element);
    }
    Vel3D::XMLNode unnamed;
    ASSERT_TRUE(Vel3D::parseXMLNode(unnamed, L"<FILE FILENAME=\"data\\font.ttf\"/>", Vel3D::XML_SOURCE_TEXT));
    File file(unnamed);
    EXPECT_EQ(file.getName(), std::to_wstring(file.getID())) << "without NAME the identifier names it";
    EXPECT_TRUE(file.isOpen());
}

// parseXMLNode() gets no order here, so a file source has to go through the default one. The FROM
// attribute tells which copy was parsed.
TEST_F(FileTest, PropertyFilesReadThroughTheDefaultOrder)
{
    writeArchive({{"data\\gui\\menus.mnu", "<MENUS FROM=\"archive\"/>"}, {"data\\texte.lng", "<TEXTE FROM=\"archive\"/>"}});
    dir.write("data/GUI/Menus.MNU", "<MENUS FROM=\"loose\"/>");
    startUp();
    struct Case {
        std::wstring name;
        // Empty when the file does not exist and parsing has to fail.
        std::wstring from;
    };
    const Case cases[] = {
        {L"data\\GUI\\menus.mnu", L"loose"},
        {L"DATA/gui/MENUS.MNU", L"loose"},
        {L"data\\texte.lng", L"archive"},
        {L"data\\missing.lng", L""},
    };
    for (const Case &c : cases) {
        Vel3D::XMLNode node;
        EXPECT_EQ(Vel3D::parseXMLNode(node, c.name, Vel3D::XML_SOURCE_FILE), !c.from.empty()) << narrow(c.name);
        // After a failed parse the node has no such attribute, hence the test for null below.
        const Vel3D::XMLAttribute *from = node.getAttribute(L"FROM");
        EXPECT_EQ(from ? from->getValue() : L"", c.from) << narrow(c.name);
    }

    // Saving finds the folders as Windows would and never writes into the archive.
    Vel3D::XMLNode saved(L"SAVED");
    // The folders on disk are data and GUI. On a file system that respects case, a save that took
    // the name literally would miss them, which the check of the exact path would show.
    ASSERT_TRUE(Vel3D::saveXMLNode(saved, L"DATA\\gui\\saved.xml"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "GUI" / "saved.xml"));
    ASSERT_TRUE(Vel3D::saveXMLNode(saved, L"DATA\\GUI\\MENUS.MNU"));
    // Saved files begin with the UTF-16 mark, while the menu written above began with "<M", so
    // these two bytes prove that Menus.MNU itself was overwritten.
    EXPECT_EQ(testsupport::readBytes(dir.path() / "data" / "GUI" / "Menus.MNU").substr(0, 2), "\xFF\xFE")
        << "an existing file of another case is replaced";
    // Only Menus.MNU and saved.xml may be there.
    const auto entries = std::distance(std::filesystem::directory_iterator(dir.path() / "data" / "GUI"),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 2) << "no second file of the same name in another case";
    // Saving does not create missing folders; it fails.
    EXPECT_FALSE(Vel3D::saveXMLNode(saved, L"nowhere\\saved.xml"));
}

// rebuildDefaultOrder() sorts the archives by rising priority, keeps the order of addition among
// equals, and puts the null entry before the first archive whose priority is not below the
// threshold.
TEST(ArchiveManager, DefaultOrderFollowsPriorityAndThreshold)
{
    ArchiveManager::resetInstance();
    ArchiveManager &manager = ArchiveManager::getInstance();
    manager.rebuildDefaultOrder(0);
    EXPECT_EQ(manager.getDefaultOrder().entries, std::vector<GOBFile *>{nullptr}) << "no archives";

    // Without a path these archives have no members; only their name and priority matter. They are
    // handed to the manager and not deleted here.
    auto *a = new GOBFile(L"A", L"", 5);
    auto *b = new GOBFile(L"B", L"", 1);
    auto *c = new GOBFile(L"C", L"", 5);
    for (GOBFile *g : {a, b, c})
        manager.addArchive(g);
    // A null archive is ignored. Were it kept, the orders below would hold a second entry that
    // reads as the file system.
    manager.addArchive(nullptr);
    struct Case {
        std::uint32_t threshold;
        std::vector<GOBFile *> expected;
    };
    // The priorities are b = 1 and a = c = 5. With threshold 5 only b is below it, so the null
    // entry follows b; with 6 all three are below and it comes last.
    const Case cases[] = {
        {0, {nullptr, b, a, c}},
        {2, {b, nullptr, a, c}},
        {5, {b, nullptr, a, c}},
        {6, {b, a, c, nullptr}},
    };
    for (const Case &cs : cases) {
        manager.rebuildDefaultOrder(cs.threshold);
        EXPECT_EQ(manager.getDefaultOrder().entries, cs.expected) << "threshold " << cs.threshold;
    }
    // A negative priority sorts first but, read as unsigned, is never below
    // the threshold.
    auto *d = new GOBFile(L"D", L"", -1);
    manager.addArchive(d);
    manager.rebuildDefaultOrder(6);
    // As unsigned, -1 is 4294967295 and not below 6. D is sorted first, so the null entry goes
    // before it and thus before b, a and c as well, although their priorities are below 6.
    EXPECT_EQ(manager.getDefaultOrder().entries, (std::vector<GOBFile *>{nullptr, d, b, a, c}));
    EXPECT_EQ(manager.findArchive(L"C"), c);
    ArchiveManager::resetInstance();
}

// Unlike file names, order names are compared with case. An unknown name gives the default order,
// so callers always get an order they can use.
TEST(ArchiveManager, OrdersAreFoundByExactName)
{
    ArchiveManager::resetInstance();
    ArchiveManager &manager = ArchiveManager::getInstance();
    auto *custom = new GOBOrder(L"MODS");
    manager.addOrder(custom);
    EXPECT_EQ(&manager.getOrder(L"MODS"), custom);
    EXPECT_EQ(&manager.getOrder(L"mods"), &manager.getDefaultOrder());
    EXPECT_EQ(&manager.getOrder(L"DEFAULT"), &manager.getDefaultOrder());
    EXPECT_EQ(custom->entries, std::vector<GOBFile *>{nullptr}) << "a new order holds the file system";
    ArchiveManager::resetInstance();
}

} // namespace
