/*
 * Checks the archive reader against archives that gobpack builds in memory, and the packer against
 * the reader. archive() makes the bytes, write() stores them in a temporary folder, a GOBFile
 * opens the result, and memberBytes() reads a member back through the handle and range that find()
 * returns. The damaged archives are made by cutting or patching a good one. Their offsets follow
 * the layout: an 8-byte header with the signature at 0 and the member count at 4, then records of
 * 268 bytes with offset, size and a name field of 260 bytes.
 */
#include "engine/core/file/GOBFile.h"

#include "GOBWriter.h"
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/GOBFormat.h"
#include "platform/base/Utf.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Vel3D::GOBFile;

std::wstring wide(const std::filesystem::path &p) { return platform::utf8ToUtf16(p.string()); }

// Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. If
// building fails, the test is marked as failed and goes on with an empty string.
std::string archive(const std::vector<gobpack::Member> &members)
{
    std::string error;
    std::optional<std::string> bytes = gobpack::buildArchive(members, &error);
    EXPECT_TRUE(bytes) << error;
    return bytes.value_or(std::string());
}

// Overwrites four bytes, low byte first. The caller has to keep at + 4 within the string, since
// nothing here checks it.
void putLE32(std::string &bytes, std::size_t at, std::uint32_t value)
{
    Vel3D::gob::writeLE32(reinterpret_cast<unsigned char *>(bytes.data()) + at, value);
}

// Reads a found member's bytes through the shared stream.
std::string memberBytes(const GOBFile &gob, const std::wstring &name)
{
    Vel3D::FileHandle handle;
    // The range counts from the start of the archive file and excludes end, so an empty member has
    // equal values and a length of 0.
    std::int32_t start = -1, end = -1;
    if (!gob.find(name, handle, start, end))
        return "<missing>";
    std::string bytes(static_cast<std::size_t>(end - start), '\0');
    EXPECT_TRUE(Vel3D::readAt(handle, static_cast<std::uint64_t>(start), bytes.data(), bytes.size()));
    return bytes;
}

class GOBFileTest : public ::testing::Test {
protected:
    // Returns the full path as GOBFile takes it. Writing the same name again replaces the file,
    // which the loop over damaged archives relies on.
    std::wstring write(const std::string &bytes, const std::string &name = "test.gob")
    {
        return wide(dir.write(name, bytes));
    }
    testsupport::TempDir dir;
};

// Lookup ignores case, slash direction and doubled separators, but it folds case for ASCII letters
// only.
TEST_F(GOBFileTest, FindsMembersIgnoringCaseAndSlashes)
{
    // The first and third names are the same once case is ignored. The first record answers for
    // both, yet the later one stays in the directory, which therefore counts 5.
    const std::wstring path = write(archive({{"data\\a.txt", "first"},
                                             {"Data\\GUI\\Menus.MNU", "menu"},
                                             {"DATA\\A.TXT", "second"},
                                             {"data\\empty.bin", ""},
                                             {"data\\gr\xFCn.txt", "umlaut"}}));
    GOBFile gob(L"TEST", path, 0);
    struct Case {
        std::wstring name;
        std::string expected;
    };
    // The stored byte FC is found as U+00FC, but the capital U+00DC is not folded to it. The name
    // with a zero is 11 characters long, ten for data\a.txt plus the zero, and must not match as
    // if it ended there.
    const Case cases[] = {
        {L"data\\a.txt", "first"},
        {L"DATA/A.TXT", "first"},
        {L"data\\\\a.txt", "first"},
        {L"data//gui\\menus.mnu", "menu"},
        {L"data\\empty.bin", ""},
        {L"DATA\\GR\u00FCN.TXT", "umlaut"},
        {L"data\\GR\u00DCN.TXT", "<missing>"},
        {L"data\\b.txt", "<missing>"},
        {L"a.txt", "<missing>"},
        {std::wstring(L"data\\a.txt\0", 11), "<missing>"},
        {L"", "<missing>"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(memberBytes(gob, c.name), c.expected) << platform::utf16ToUtf8(c.name);
        // contains() has to agree with find(), also for the empty member, which exists although it
        // has no bytes.
        EXPECT_EQ(gob.contains(c.name), c.expected != "<missing>") << platform::utf16ToUtf8(c.name);
    }
    ASSERT_EQ(gob.getDirectory().size(), 5u);
    EXPECT_EQ(gob.getDirectory()[1].name, "data\\gui\\menus.mnu") << "names are stored lower-cased";
    EXPECT_EQ(gob.getPath(), path);
}

// A refused archive leaves an object that can still be asked but holds no members, and it logs
// exactly one warning with the path and the reason.
TEST_F(GOBFileTest, DamagedArchivesStayEmptyAndSayWhy)
{
    // The directory of these two members ends at 8 + 2 * 268 = 544; every cut and patch below
    // counts on that layout.
    const std::string good = archive({{"data\\a.txt", "abc"}, {"data\\b.txt", "defg"}});
    struct Case {
        const char *label;
        std::string bytes;
        const wchar_t *why;
    };
    // 8 + 268 + 100 bytes keep the first record whole and 100 bytes of the second. The last case
    // loses one byte, which belongs to member 1 because its content ends the file.
    std::vector<Case> cases = {
        {"empty file", "", L"shorter than its header"},
        {"header cut short", good.substr(0, 6), L"shorter than its header"},
        {"directory cut short", good.substr(0, 8 + 268 + 100), L"its directory of 2 members runs past the end"},
        {"member cut short", good.substr(0, good.size() - 1), L"member 1 runs past the end of the file"},
    };
    // Changes one 32-bit value in a fresh copy of the good archive, so each case has a single
    // defect and the reason in the warning can be told apart.
    auto patched = [&](const char *label, std::size_t at, std::uint32_t value, const wchar_t *why) {
        std::string bytes = good;
        putLE32(bytes, at, value);
        cases.push_back({label, bytes, why});
    };
    // Stored low byte first this is "GOB" followed by 1. All four bytes count, so three right
    // letters are not enough.
    patched("signature with a non-zero fourth byte", 0, 0x01424F47, L"no archive signature");
    patched("signature of another format", 0, 0x04034B50, L"no archive signature");
    patched("count 0", 4, 0, L"no members");
    // Three records would need 8 + 3 * 268 = 812 bytes.
    patched("count larger than the file holds", 4, 3, L"its directory of 3 members runs past the end");
    patched("count near 2^32", 4, 0xFFFFFFFF, L"its directory of 4294967295 members runs past the end");
    // The first position after the last byte, so even the 3 bytes of member 0 cannot lie there.
    patched("offset past the end", 8, static_cast<std::uint32_t>(good.size()), L"member 0 runs past the end");
    patched("size past the end", 12, 1000, L"member 0 runs past the end");
    patched("offset plus size wraps 32 bits", 8 + 268, 0xFFFFFFF0, L"member 1 runs past the end");
    // The size of member 1 follows its offset. Added up in 32 bits, offset + 0xFFFFFFFF wraps to
    // offset - 1, which lies inside the file, so the check must not be done in 32-bit arithmetic.
    patched("size near 2^32", 8 + 268 + 4, 0xFFFFFFFF, L"member 1 runs past the end");
    for (const Case &c : cases) {
        // Has to exist before the GOBFile, whose constructor already opens the archive and raises
        // the warning. A new log in each pass keeps the count at 1.
        Vel3D::DataWarningLog log;
        const std::wstring path = write(c.bytes, "bad.gob");
        GOBFile gob(L"BAD", path, 0);
        EXPECT_TRUE(gob.getDirectory().empty()) << c.label;
        EXPECT_FALSE(gob.contains(L"data\\a.txt")) << c.label;
        std::vector<std::wstring> listed;
        // A lone star matches every member of a good archive, so 0 shows that none was kept.
        EXPECT_EQ(gob.listMatching(L"*", listed), 0u) << c.label;
        ASSERT_EQ(log.texts().size(), 1u) << c.label;
        const std::wstring warning = log.texts()[0];
        EXPECT_TRUE(warning.starts_with(path + L": archive refused: ")) << platform::utf16ToUtf8(warning);
        EXPECT_NE(warning.find(c.why), std::wstring::npos) << c.label << ": " << platform::utf16ToUtf8(warning);
    }
    // The counter-check: the same bytes without a patch open and log nothing, so the refusals
    // above come from the patches.
    Vel3D::DataWarningLog log;
    GOBFile good_(L"GOOD", write(good, "good.gob"), 0);
    EXPECT_EQ(good_.getDirectory().size(), 2u) << "the unpatched archive opens";
    EXPECT_TRUE(log.empty());
}

// An absent archive is a normal case and raises no warning, unlike a damaged one. An empty path
// and a folder that bears the name of an archive count as absent too.
TEST_F(GOBFileTest, MissingFilesAndFoldersStayEmpty)
{
    std::filesystem::create_directories(dir.path() / "folder.gob");
    Vel3D::DataWarningLog log;
    for (const std::wstring &path : {wide(dir.path() / "folder.gob"), wide(dir.path() / "missing.gob"), std::wstring()}) {
        GOBFile gob(L"NONE", path, 0);
        EXPECT_TRUE(gob.getDirectory().empty()) << platform::utf16ToUtf8(path);
        EXPECT_FALSE(gob.open(path)) << platform::utf16ToUtf8(path);
    }
    EXPECT_TRUE(log.empty()) << "a missing archive is no fault";
}

// open() replaces the old directory even when it fails, so the object ends up empty and does not
// keep answering for the archive before.
TEST_F(GOBFileTest, ReopeningDropsTheOldDirectory)
{
    GOBFile gob(L"TEST", write(archive({{"data\\a.txt", "a"}}), "one.gob"), 0);
    ASSERT_TRUE(gob.contains(L"data\\a.txt"));
    EXPECT_FALSE(gob.open(wide(dir.path() / "missing.gob")));
    EXPECT_FALSE(gob.contains(L"data\\a.txt")) << "no record may point into a closed stream";
    // The same object has to work again after a failed open().
    EXPECT_TRUE(gob.open(write(archive({{"data\\b.txt", "b"}}), "two.gob")));
    EXPECT_FALSE(gob.contains(L"data\\a.txt"));
    EXPECT_EQ(memberBytes(gob, L"data\\b.txt"), "b");
}

// A name may fill its field completely. The reader then has to stop at the end of the field, since
// no zero tells it where the name ends.
TEST_F(GOBFileTest, NameWithoutTerminatorIsCutAt260Bytes)
{
    std::string bytes = archive({{"x", "payload"}});
    // The first name field starts at 8 + 4 + 4 = 16, after the header, the offset and the size.
    // Filling all 260 bytes overwrites every zero in it; a reader looking for one would run on
    // into the bytes that follow.
    std::memset(bytes.data() + 16, 'n', 260);
    GOBFile gob(L"TEST", write(bytes), 0);
    ASSERT_EQ(gob.getDirectory().size(), 1u);
    EXPECT_EQ(gob.getDirectory()[0].name, std::string(260, 'n'));
    EXPECT_EQ(memberBytes(gob, std::wstring(260, L'N')), "payload");
    // A longer name must not be cut to 260 characters and then match.
    EXPECT_FALSE(gob.contains(std::wstring(261, L'n')));
}

// The pattern is split at its stars, and a member matches when its name contains every piece,
// wherever it stands. This is looser than the usual wildcard.
TEST_F(GOBFileTest, ListsMembersContainingEveryPiece)
{
    GOBFile gob(L"TEST", write(archive({{"data\\GUI\\menus.gui", ""},
                                        {"data\\gui\\menus.mnu", ""},
                                        {"other\\x.gui", ""},
                                        {"branding\\Logo.PNG", ""},
                                        {"data\\guide.txt", ""}})),
                0);
    struct Case {
        std::wstring pattern;
        std::vector<std::wstring> expected;
    };
    // "*.gui*data" finds data\gui\menus.gui although data stands before .gui in the name.
    // data\guide.txt has "gui" but not ".gui", so it is missing from the first result. The matches
    // keep the order of the archive.
    const Case cases[] = {
        {L"data\\*.gui", {L"data\\gui\\menus.gui"}},
        {L"DATA/*.GUI", {L"data\\gui\\menus.gui"}},
        {L"*", {L"data\\gui\\menus.gui", L"data\\gui\\menus.mnu", L"other\\x.gui", L"branding\\logo.png", L"data\\guide.txt"}},
        {L"*.gui*data", {L"data\\gui\\menus.gui"}},
        {L"branding\\*.png", {L"branding\\logo.png"}},
        {L"*.wav", {}},
    };
    for (const Case &c : cases) {
        // One entry is there before the call: results are appended, and the returned count leaves
        // it out.
        std::vector<std::wstring> listed{L"kept"};
        EXPECT_EQ(gob.listMatching(c.pattern, listed), c.expected.size()) << platform::utf16ToUtf8(c.pattern);
        std::vector<std::wstring> expected{L"kept"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(listed, expected) << platform::utf16ToUtf8(c.pattern);
    }
}

// These names could not be read back as they were given: the field has 260 bytes with the closing
// zero included, and a zero inside would end the name early.
TEST(GOBWriter, RefusesWhatTheFormatCannotHold)
{
    struct Case {
        const char *label;
        std::vector<gobpack::Member> members;
    };
    // The length 3 is given because a plain literal would end at its zero and pass as "a".
    const Case cases[] = {
        {"no members", {}},
        {"empty name", {{"", "x"}}},
        {"name of 260 bytes", {{std::string(260, 'a'), "x"}}},
        {"zero inside name", {{std::string("a\0b", 3), "x"}}},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(gobpack::buildArchive(c.members)) << c.label;
    EXPECT_TRUE(gobpack::buildArchive({{std::string(259, 'a'), "x"}})) << "259 bytes leave room for the zero";
}

// collectFolder() turns a folder into member names: separators become backslashes, letters keep
// their case, and UTF-8 names become single bytes. Files and folders whose name begins with a dot
// are left out.
TEST(GOBWriter, PacksAFolderThatReadsBack)
{
    testsupport::TempDir dir;
    dir.write("data/GUI/menus.mnu", "menu");
    dir.write("data/a.txt", "a");
    dir.write("branding/Gr\xC3\xBCn.png", "png");
    dir.write("logs/logfile.log", "log");
    dir.write(".hidden/x", "h");
    dir.write("data/.keep", "");
    dir.write("quarn.gob", "old");
    std::vector<gobpack::Member> members;
    std::string error;
    // LOGS is spelled unlike the folder on disk, so the skip list ignores case. It holds the old
    // archive too, which would otherwise be packed into the new one.
    ASSERT_TRUE(gobpack::collectFolder(dir.path(), {"LOGS", "quarn.gob"}, members, &error)) << error;
    std::vector<std::string> names;
    for (const gobpack::Member &m : members)
        names.push_back(m.name);
    // The two UTF-8 bytes C3 BC have become the one byte FC. GUI stands before a.txt because the
    // names are sorted by character code, in which capitals come first.
    EXPECT_EQ(names, (std::vector<std::string>{"branding\\Gr\xFCn.png", "data\\GUI\\menus.mnu", "data\\a.txt"}));

    const std::filesystem::path file = dir.path() / "out.gob";
    ASSERT_TRUE(gobpack::writeArchive(file, members, &error)) << error;
    GOBFile gob(L"OUT", wide(file), 0);
    EXPECT_EQ(memberBytes(gob, L"data\\gui\\MENUS.MNU"), "menu");
    EXPECT_EQ(memberBytes(gob, L"branding\\gr\u00FCn.png"), "png");
    EXPECT_EQ(memberBytes(gob, L"data\\a.txt"), "a");
    // Only the beginning of the name is compared, so a leftover with anything after .tmp is caught
    // as well.
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("out.gob.tmp")) << "no temporary left behind";
}

// The game's folder holds what it reads beside what it writes (screenshots,
// logs, the effect cache): only the paths asked for are packed, a folder with
// everything below it, matched as whole names.
TEST(GOBWriter, PacksOnlyTheNamedFilesAndFolders)
{
    testsupport::TempDir dir;
    // database and tastaturlayout.lay.bak begin like names that are asked for. They are there to
    // catch a comparison by prefix.
    for (const char *file : {"data/a.txt", "data/GUI/menus.mnu", "database/b.txt", "musik/song.mp3",
                             "tastaturlayout.lay", "tastaturlayout.lay.bak", "Screenshot_0.png", "logs/game.log",
                             "FXCache/sprite.fxo"})
        dir.write(file, "x");
    struct Case {
        std::vector<std::string> only;
        std::vector<std::string> skip;
        std::vector<std::string> names;
    };
    // Case, a trailing slash and a leading "./" do not matter. The skip list wins over the list of
    // wanted paths, so data without data/GUI leaves a.txt. A path that does not exist gives an
    // empty result and no error.
    const Case cases[] = {
        {{"data", "musik", "tastaturlayout.lay"},
         {},
         {"data\\GUI\\menus.mnu", "data\\a.txt", "musik\\song.mp3", "tastaturlayout.lay"}},
        {{"DATA/gui/", "./musik"}, {}, {"data\\GUI\\menus.mnu", "musik\\song.mp3"}},
        {{"data"}, {"data/GUI"}, {"data\\a.txt"}},
        {{"data/a.txt"}, {}, {"data\\a.txt"}},
        {{"nothing/here"}, {}, {}},
    };
    for (const Case &c : cases) {
        std::vector<gobpack::Member> members;
        std::string error;
        ASSERT_TRUE(gobpack::collectFolder(dir.path(), c.skip, members, &error, c.only)) << error;
        std::vector<std::string> names;
        for (const gobpack::Member &m : members)
            names.push_back(m.name);
        EXPECT_EQ(names, c.names) << testing::PrintToString(c.only);
    }
}

} // namespace
