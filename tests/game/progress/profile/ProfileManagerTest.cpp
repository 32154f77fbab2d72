/*
 * Drives the profile manager from outside and compares the order of its signals, the bytes it
 * leaves on disk and the profiles it holds afterwards. A test that needs a given file writes it
 * into the fixture's folder, connects its listeners, then calls load or save. Listeners are
 * connected before the call under test, because a signal sent earlier would be missing from the
 * log. The manager is a shared instance, so a fresh start inside a test means resetting it and
 * then setting the path, the links and the connections again before loading.
 */
#include "game/progress/profile/ProfileManager.h"

#include "ProfileFixture.h"

#include "engine/core/diagnostics/DataWarning.h"

#include <gtest/gtest.h>

#include <filesystem>

using Solitaire::Profil;
using Solitaire::ProfileManager;
using namespace profiletest;
using testsupport::readBytes;

namespace {

// Records the manager's signals as text, e.g. "active(-,Bea)", "changed".
struct SignalLog : sigslot::has_slots<> {
    std::vector<std::wstring> events;
    // The has_slots base disconnects when the log is destroyed, so a log local to a test may end
    // before the manager does.
    void connect(ProfileManager &m)
    {
        m.signalProfilesChanged.connect(this, &SignalLog::changed);
        m.signalActiveChanged.connect(this, &SignalLog::active);
        m.signalFileDamaged.connect(this, &SignalLog::damaged);
    }
    void changed() { events.push_back(L"changed"); }
    void active(Profil *from, Profil *to)
    {
        std::wstring event = L"active(";
        event += from ? from->getName() : L"-";
        event += L",";
        event += to ? to->getName() : L"-";
        event += L")";
        events.push_back(event);
    }
    void damaged(const std::wstring &path) { events.push_back(L"damaged " + path); }
};

// A missing child gives a marker text, so a comparison fails readably where a null pointer would
// crash. Two missing children compare equal, however, so an element absent from both trees goes
// unnoticed.
std::wstring childText(const Vel3D::XMLNode &node, const std::wstring &name)
{
    const Vel3D::XMLNode *child = node.getChild(name);
    return child ? written(*child) : L"(missing)";
}

} // namespace

TEST_F(ProfileTest, LoadsTwoPlayersAndActivatesTheSecond)
{
    dir.write("profile.prf", utf16File(kTwoPlayers));
    SignalLog log;
    log.connect(manager());
    Activator activator;
    manager().signalActiveChanged.connect(&activator, &Activator::active);
    manager().load();

    // Loading first reports that no profile is active, then one change for each of the two
    // players, and activates last. Anna is not made active in passing, as the first profile added
    // by hand would be.
    EXPECT_EQ(log.events, (std::vector<std::wstring>{L"active(-,-)", L"changed", L"changed", L"active(-,Bea)"}));
    ASSERT_EQ(manager().getProfilCount(), 2u);
    Profil *anna = manager().getProfil(0);
    Profil *bea = manager().getProfil(1);
    // The index one past the end gives null, which lets callers probe without asking for the
    // count.
    EXPECT_EQ(manager().getProfil(2), nullptr);
    EXPECT_EQ(manager().getActiveProfil(), bea);
    EXPECT_TRUE(bea->isActive());
    EXPECT_EQ(links.calls, (std::vector<std::string>{"loadStatistik", "loadAchivements", "loadVariantData",
                                                     "loadHighscores"}))
        << "activation runs before the highscores are read";

    EXPECT_FALSE(anna->getShowTutorials());
    EXPECT_TRUE(anna->hasSeenTutorial(L"GODS"));
    EXPECT_FALSE(anna->shouldShowTutorial(L"STORY_1"));
    // Exact comparison works because a float holds whole numbers up to 16777216 without rounding.
    EXPECT_EQ(anna->getPoints(), 1234567.0f);
    EXPECT_EQ(anna->getWildcards(), (std::vector<Profil::Card>{{2, 11}}));
    EXPECT_EQ(anna->getJokers(), (std::vector<Profil::Card>{{1, 0}, {3, 0}}));
    EXPECT_EQ(anna->getPercentGods(1), 0.5f);
    EXPECT_EQ(anna->findKapitel(0)->findLevel(0)->result, 4);
    EXPECT_TRUE(anna->isUnlocked(L"KAPITEL_0_FINISHED"));
    EXPECT_EQ(manager().findProfil(L"Anna"), anna);
    // Lookup by name is case-sensitive.
    EXPECT_EQ(manager().findProfil(L"anna"), nullptr);
}

// Written and read again, the file gives the same tree; the parts other
// managers own come back byte for byte; an inactive profile writes what it
// read, the active one the managers' state.
TEST_F(ProfileTest, SavedFileReadsBackTheSameTree)
{
    dir.write("profile.prf", utf16File(kTwoPlayers));
    Activator activator;
    manager().signalActiveChanged.connect(&activator, &Activator::active);
    manager().load();
    const Vel3D::XMLNode fixture = parseText(kTwoPlayers);

    // The managers' state for Bea differs from what she had stored.
    links.loadVariantData(parseText(LR"(<PROFILE_DATA><VARIANT_DATA NAME="Spider" GAMES="4"/></PROFILE_DATA>)"));
    ASSERT_TRUE(manager().save());
    const std::string first = readBytes(file());
    ASSERT_GE(first.size(), 2u);
    // The UTF-16 little-endian byte order mark must open the file.
    EXPECT_EQ(first.substr(0, 2), "\xFF\xFE");

    Vel3D::XMLNode saved;
    ASSERT_TRUE(Vel3D::parseXMLNode(saved, wide(file())));
    EXPECT_EQ(saved.getName(), L"PROFILE");
    EXPECT_EQ(saved.getAttribute(L"ACTIVE_PROFIL")->getValue(), L"Bea");
    EXPECT_EQ(childText(saved, L"HIGHSCORES"), childText(fixture, L"HIGHSCORES"));
    const Vel3D::XMLNode &anna = *saved.getChild(L"PROFIL", 0);
    const Vel3D::XMLNode &annaBefore = *fixture.getChild(L"PROFIL", 0);
    for (const wchar_t *stored : {L"PROFILE_DATA", L"STATISTIK", L"ACHIVEMENT_DATA"})
        EXPECT_EQ(childText(anna, stored), childText(annaBefore, stored)) << "inactive: as read";
    // The value 4 was handed to the links after loading, so finding it here shows that saving
    // asked them for the active profile's data.
    EXPECT_NE(childText(*saved.getChild(L"PROFIL", 1), L"PROFILE_DATA").find(L"GAMES=\"4\""), std::wstring::npos)
        << "active: the managers' state";
    // Seven digits are compared and the rest is ignored, so a decimal part may follow. A format
    // with six significant digits would give 1.23457e+06 and fail.
    EXPECT_EQ(anna.getAttribute(L"POINTS")->getValue().substr(0, 7), L"1234567") << "points keep every digit";

    // Resetting drops the path, the links and the connections, so all of them are set again before
    // load.
    ProfileManager::resetInstance();
    manager().setFilePath(wide(file()));
    manager().setLinks(&links);
    manager().signalActiveChanged.connect(&activator, &Activator::active);
    manager().load();
    ASSERT_TRUE(manager().save());
    // Bytes are compared here, not trees, so the order of attributes and the formatting of numbers
    // must be stable as well.
    EXPECT_EQ(readBytes(file()), first) << "a second round changes nothing";
}

TEST_F(ProfileTest, AddRemoveAndActivateSignalInOrder)
{
    SignalLog log;
    log.connect(manager());
    auto *anna = new Profil(L"Anna");
    auto *bea = new Profil(L"Bea");
    manager().addProfil(anna);
    manager().addProfil(bea);
    manager().addProfil(anna);
    // Three calls give three events: Anna's change and her activation as the first profile, then
    // Bea's change. Adding Anna a second time is silent and leaves the count at two.
    EXPECT_EQ(log.events, (std::vector<std::wstring>{L"changed", L"active(-,Anna)", L"changed"}));
    EXPECT_EQ(manager().getProfilCount(), 2u);

    log.events.clear();
    manager().setActiveProfil(bea);
    manager().setActiveProfil(bea);
    // Activating the profile that is already active still signals, with the same profile on both
    // sides, so listeners must cope with from and to being equal.
    EXPECT_EQ(log.events, (std::vector<std::wstring>{L"active(Anna,Bea)", L"active(Bea,Bea)"}));

    // The active profile is still alive when the signals run, released last.
    bea->addRef();
    log.events.clear();
    manager().removeProfil(bea);
    EXPECT_EQ(log.events, (std::vector<std::wstring>{L"active(Bea,-)", L"changed"}));
    // The count is 1 after new, and addProfil takes that reference over. The test's addRef makes
    // it 2 and the removal brings it back to 1, which keeps the object readable here until the
    // release below.
    EXPECT_EQ(bea->getRefCount(), 1) << "the list's reference is released";
    // Removing the active profile leaves none active; Anna, still in the list, does not move up.
    EXPECT_EQ(manager().getActiveProfil(), nullptr);
    EXPECT_EQ(manager().getProfilCount(), 1u);
    bea->release();
}

TEST_F(ProfileTest, MissingFileIsAQuietFirstStart)
{
    Vel3D::DataWarningLog warnings;
    manager().load();
    EXPECT_EQ(manager().getProfilCount(), 0u);
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(manager().getDamagedCopyPath().empty());
    // Loading must not create the file; it appears with the first save.
    EXPECT_FALSE(std::filesystem::exists(file()));

    manager().addProfil(new Profil(L"First"));
    ASSERT_TRUE(manager().save());
    manager().load();
    EXPECT_EQ(manager().getProfil(0)->getName(), L"First");
}

// Damaged files are kept aside with their bytes before anything is read or
// written; what can be read is loaded.
TEST_F(ProfileTest, DamagedFileIsKeptAsideAndReported)
{
    const std::string whole = utf16File(kTwoPlayers);
    // Stray tags and broken characters over 40 bytes in the middle.
    std::string garbage = whole;
    // Dividing by 4 before doubling gives an even offset, so the damage starts on a whole 16-bit
    // unit. The inserted text loses its own byte order mark and is 14 units, 28 bytes, long, so
    // the units behind it stay aligned too.
    garbage.replace(whole.size() / 4 * 2, 40, utf16File(L"\x0001<\"</Q>\xFFFF\xD800></X>").substr(2));
    // One byte per character is valid UTF-8 only as long as the sample text is plain ASCII.
    std::string utf8;
    for (wchar_t c : std::wstring(kTwoPlayers))
        utf8.push_back(static_cast<char>(c));
    const std::wstring text(kTwoPlayers);
    const struct {
        const char *what;
        std::string bytes;
        // Tells whether the first player in the file survives. Bea comes later and may be lost,
        // which is not checked.
        bool readsAnna;
    } cases[] = {
        {"cut in half", whole.substr(0, whole.size() / 2), true},
        {"garbage in the middle", garbage, true},
        {"zero bytes", std::string(), false},
        {"UTF-8 instead of UTF-16", utf8, true},
        {"odd byte count", whole + "x", true},
        {"unclosed root", utf16File(text.substr(0, text.rfind(L"</PROFILE>"))), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied for each case, so that the numbering of the copies starts at 1
        // again.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        dir.write("profile.prf", c.bytes);
        ProfileManager::resetInstance();
        manager().setFilePath(wide(file()));
        manager().setLinks(&links);
        SignalLog log;
        log.connect(manager());
        Vel3D::DataWarningLog warnings;
        manager().load();

        const std::filesystem::path copy = dir.path() / "profile.prf.damaged-1";
        EXPECT_EQ(readBytes(copy), c.bytes);
        EXPECT_EQ(manager().getDamagedCopyPath(), wide(copy));
        // Stops here when nothing was signalled, since back() on an empty vector is undefined.
        ASSERT_FALSE(log.events.empty());
        EXPECT_EQ(log.events.back(), std::wstring(L"damaged ") += wide(copy));
        // Other warnings about the content are allowed, but exactly one must name both the copy
        // and the original file.
        int naming = 0;
        for (const std::wstring &w : warnings.texts())
            naming += w.find(wide(copy)) != std::wstring::npos && w.find(wide(file())) != std::wstring::npos;
        EXPECT_EQ(naming, 1) << testing::PrintToString(warnings.texts());
        EXPECT_EQ(manager().findProfil(L"Anna") != nullptr, c.readsAnna);

        // The next start finds it damaged again: a second copy, the first kept.
        manager().load();
        EXPECT_EQ(readBytes(dir.path() / "profile.prf.damaged-2"), c.bytes);
        EXPECT_EQ(readBytes(copy), c.bytes);

        // Saving now replaces the file: its bytes are safe.
        EXPECT_TRUE(manager().save());
    }
}

TEST_F(ProfileTest, NamesThatTheFormatCannotCarryKeepTheFileWhole)
{
    const std::wstring awkward = L"A\"n<n>a & |x|| \t\x01\n";
    auto *odd = new Profil(awkward);
    odd->addUnlock(L"\"|\"", false);
    manager().addProfil(new Profil(L"Before"));
    manager().addProfil(odd);
    manager().addProfil(new Profil(L"After"));
    // Needed because the first profile added, Before, has become the active one.
    manager().setActiveProfil(odd);
    ASSERT_TRUE(manager().save());

    Vel3D::DataWarningLog warnings;
    manager().load();
    EXPECT_TRUE(warnings.empty()) << testing::PrintToString(warnings.texts());
    EXPECT_TRUE(manager().getDamagedCopyPath().empty());
    // The manager still held its three profiles when it loaded, so a count of three shows that
    // load replaces the list and does not append to it.
    ASSERT_EQ(manager().getProfilCount(), 3u);
    EXPECT_EQ(manager().getProfil(0)->getName(), L"Before");
    EXPECT_EQ(manager().getProfil(2)->getName(), L"After");
    ASSERT_NE(manager().getActiveProfil(), nullptr);
    // The odd name itself is not compared; what counts is that the active profile is found again
    // in second place, between intact neighbours.
    EXPECT_EQ(manager().getActiveProfil(), manager().getProfil(1));
}

// Failure is reported through the return value, and what stands at the path stays as it was.
TEST_F(ProfileTest, FailedSaveKeepsTheOldFileAndSaysSo)
{
    // A folder where the file should go cannot be replaced.
    dir.write("profile.prf/inside", "kept");
    manager().addProfil(new Profil(L"P"));
    EXPECT_FALSE(manager().save());
    EXPECT_EQ(readBytes(file() / "inside"), "kept");
}
