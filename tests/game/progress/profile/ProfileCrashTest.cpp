// What a kill of the game while it saves, or a second game saving at the
// same time, leaves of "profile.prf": always the old or the new file, whole.
#include "game/progress/profile/ProfileManager.h"

#include "PlayerFiles.h"
#include "ProfileFixture.h"

#include "engine/core/property/XMLFileSource.h"
#include "platform/window/AtomicFile.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <thread>

using Solitaire::ProfileManager;
using namespace profiletest;
using testsupport::readBytes;

namespace {

// A global because the probe is a plain function without captured state. It is set in the parent
// before the fork, and the child inherits the value.
platform::AtomicWriteStep g_killAt = platform::AtomicWriteStep::BytesWritten;

// SIGKILL cannot be caught, so no destructor or exit handler tidies up, just as when the game is
// killed from outside.
void killAtStep(platform::AtomicWriteStep step)
{
    if (step == g_killAt)
        std::raise(SIGKILL);
}

// (category, game, variant) of every shipped variant.
std::vector<std::array<std::wstring, 3>> shippedVariants()
{
    Vel3D::XMLNode level;
    const std::string bytes = readBytes(testsupport::sourceDir() / "gamedata" / "data" / "Level" / "Level.dat");
    EXPECT_TRUE(Vel3D::parseXMLText(level, Vel3D::decodePropertyFileText(bytes), L"Level.dat"));
    std::vector<std::array<std::wstring, 3>> names;
    // The tree is category, game, variant. Other elements may stand beside the variants, hence the
    // check of the name; the NAME attribute must exist at each of the three depths.
    for (const Vel3D::XMLNode *categorie : level.getChildren())
        for (const Vel3D::XMLNode *game : categorie->getChildren())
            for (const Vel3D::XMLNode *variant : game->getChildren())
                if (variant->getName() == L"VARIANTE")
                    names.push_back({categorie->getAttribute(L"NAME")->getValue(),
                                     game->getAttribute(L"NAME")->getValue(),
                                     variant->getAttribute(L"NAME")->getValue()});
    return names;
}

// The new element belongs to the parent; the returned pointer is for adding to it and must not be
// deleted.
Vel3D::XMLNode *addNamed(Vel3D::XMLNode &parent, const wchar_t *element, const std::array<std::wstring, 3> &names)
{
    Vel3D::XMLNode *child = parent.addChild(new Vel3D::XMLNode(element));
    child->addAttribute(new Vel3D::XMLAttribute(L"CAT_NAME", names[0]));
    child->addAttribute(new Vel3D::XMLAttribute(L"GAME_NAME", names[1]));
    child->addAttribute(new Vel3D::XMLAttribute(L"VAR_NAME", names[2]));
    return child;
}

// Gives the keys consecutive numbers that wrap at 97. Seed 9 gives CLICK 9, STARTED 10 and so on
// up to MOVED 13; seed 96 gives 96, then 0.
void addStatistik(Vel3D::XMLNode &parent, const wchar_t *name, unsigned seed)
{
    Vel3D::XMLNode *statistik = parent.addChild(new Vel3D::XMLNode(L"STATISTIK"));
    statistik->addAttribute(new Vel3D::XMLAttribute(L"NAME", name));
    for (const wchar_t *key : {L"CLICK", L"STARTED", L"WON", L"END", L"MOVED"})
        statistik->addAttribute(new Vel3D::XMLAttribute(key, static_cast<int>(seed++ % 97)));
}

// Players with a saved game halfway (52 cards on eight piles) and a
// statistic of every shipped variant, and five highscores of every variant.
void fillEveryVariant(ProfileManager &manager, std::size_t players, unsigned seed)
{
    using Vel3D::XMLAttribute;
    using Vel3D::XMLNode;
    const std::vector<std::array<std::wstring, 3>> variants = shippedVariants();
    // Guards against a level file that was not found or parsed, which would leave the big trees
    // nearly empty. A failed assertion leaves this function but not its caller.
    ASSERT_GT(variants.size(), 30u);
    for (std::size_t p = 0; p < players; ++p) {
        XMLNode node(L"PROFIL");
        node.addAttribute(new XMLAttribute(L"NAME", numbered(L"Player ", seed, p)));
        XMLNode *data = node.addChild(new XMLNode(L"PROFILE_DATA"));
        for (const auto &names : variants) {
            XMLNode *entry = addNamed(*data, L"VARIANT_DATA", names);
            XMLNode *save = entry->addChild(new XMLNode(L"QUICK_SAVE"));
            for (int card = 0; card < 52; ++card) {
                XMLNode *karte = save->addChild(new XMLNode(L"KARTE"));
                karte->addAttribute(new XMLAttribute(L"ID", card));
                // Every third card is face down, and the seed shifts which: with seed 9 cards 0, 3
                // and 6, with seed 10 cards 2, 5 and 8.
                karte->addAttribute(new XMLAttribute(L"VISIBLE", (card + seed) % 3 == 0 ? 0 : 1));
                karte->addAttribute(new XMLAttribute(L"LOCK", L"0 0 0 0"));
                karte->addAttribute(new XMLAttribute(L"KEY", L"0 0 0 0"));
            }
            for (int pile = 0; pile < 8; ++pile) {
                XMLNode *stapel = save->addChild(new XMLNode(L"STAPEL"));
                stapel->addAttribute(new XMLAttribute(L"ID", pile));
                XMLNode *slot = stapel->addChild(new XMLNode(L"ANNORDNUNG"));
                slot->addAttribute(new XMLAttribute(L"NAME", L"A"));
                // Deals the cards round the piles in steps of eight. Pile 0 gets 0, 8 and so on to
                // 48; piles 0 to 3 hold seven cards and piles 4 to 7 hold six, together 52.
                for (int card = pile; card < 52; card += 8)
                    slot->addValue(new Vel3D::XMLProperty(std::to_wstring(card)));
            }
            for (const wchar_t *key : {L"SCORE_PLUS", L"SCORE_MINUS", L"GAMESTATUS", L"TIME"})
                save->addAttribute(new XMLAttribute(key, static_cast<int>(seed + p)));
            save->addAttribute(new XMLAttribute(L"GAME_NAME", numbered(L"", seed, p)));
            addStatistik(*save, L"STATS", seed);
            addStatistik(*entry, L"VAR_STATS", seed + 1);
        }
        manager.addProfil(new Solitaire::Profil(node));
    }
    XMLNode highscores(L"HIGHSCORES");
    highscores.addAttribute(new XMLAttribute(L"SAVED_KS", L"Standard"));
    for (const auto &names : variants) {
        XMLNode *list = addNamed(highscores, L"VARIANT_HIGHSCORES", names);
        for (int place = 0; place < 5; ++place) {
            XMLNode *entry = list->addChild(new XMLNode(L"HIGHSCORE"));
            entry->addAttribute(new XMLAttribute(L"NAME", numbered(L"Player ", seed, place)));
            entry->addAttribute(new XMLAttribute(L"GAME_NAME", numbered(L"", seed * 100 + place)));
            // Falls with the place, from 5000 to 4600, so the list is already in order.
            entry->addAttribute(new XMLAttribute(L"SCORE", static_cast<int>(5000 - 100 * place)));
            entry->addAttribute(new XMLAttribute(L"DATE", L"14 5 13 12 2026"));
            addStatistik(*entry, L"STATS", seed + static_cast<unsigned>(place));
        }
    }
    // Goes through the links, so setLinks must have been called before this function.
    manager.getLinks().loadHighscores(highscores);
}

// Makes two trees and checks what an interrupted save leaves. The order of calls matters: the tree
// saved last stays in the manager, and killSweep saves that state again in its children.
class ProfileCrashTest : public ProfileTest {
protected:
    // The bytes a save of every shipped variant's saved game and highscores
    // writes.
    std::string saveEveryVariant(std::size_t players, unsigned seed)
    {
        // Starts from an empty manager, so players of an earlier tree are not saved along with the
        // new ones. The new instance knows neither path nor links, so both are set again.
        ProfileManager::resetInstance();
        manager().setFilePath(wide(file()));
        manager().setLinks(&links);
        fillEveryVariant(manager(), players, seed);
        EXPECT_TRUE(manager().save());
        return readBytes(file());
    }

    // The bytes a save of players of that size and seed writes.
    std::string saveTree(std::size_t size, unsigned seed)
    {
        ProfileManager::resetInstance();
        manager().setFilePath(wide(file()));
        manager().setLinks(&links);
        fillPlayers(manager(), size, seed);
        EXPECT_TRUE(manager().save());
        return readBytes(file());
    }

    // The file is one of the two trees and loads without damage.
    void expectWhole(const std::string &a, const std::string &b, const std::string &when)
    {
        const std::string now = readBytes(file());
        // Compares inside ASSERT_TRUE and prints just the size, which keeps a megabyte of text out
        // of a failure message.
        ASSERT_TRUE(now == a || now == b) << when << ": " << now.size() << " bytes, neither tree";
    }

    // Plays the next start of the game: load what is there, then save. The folder must then hold
    // the profile file alone, so remains of a killed save have to be gone by that time.
    void expectCleanSaveAfterwards()
    {
        ProfileManager::resetInstance();
        manager().setFilePath(wide(file()));
        manager().setLinks(&links);
        manager().load();
        EXPECT_TRUE(manager().getDamagedCopyPath().empty());
        EXPECT_GT(manager().getProfilCount(), 0u);
        ASSERT_TRUE(manager().save());
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename(), "profile.prf") << "left behind";
    }

    void writePlain(const std::string &bytes) { dir.write("profile.prf", bytes); }

    // Kills a child saving tree B (the manager's state) over the file at
    // each byte limit and at each later step.
    void killSweep(const std::string &a, const std::string &b, const std::vector<std::size_t> &limits)
    {
        // Making tree B left B on the disk, so the old file is put back before the first kill.
        writePlain(a);
        for (std::size_t limit : limits) {
            g_killAt = platform::AtomicWriteStep::BytesWritten;
            ASSERT_EQ(testsupport::runChild([&] {
                          // Set in the child, so the parent's own saves run without the probe.
                          platform::setAtomicWriteProbe(killAtStep, limit);
                          manager().save();
                      }),
                      SIGKILL);
            expectWhole(a, b, std::string("killed after byte ") += std::to_string(limit));
            // Stricter than the check above: before the rename even a complete B must not be
            // visible. It also means the next round finds A in place without writing it again.
            ASSERT_EQ(readBytes(file()), a) << "nothing replaced before the rename";
        }
        for (auto step : {platform::AtomicWriteStep::FileSynced, platform::AtomicWriteStep::Renamed,
                          platform::AtomicWriteStep::FolderSynced}) {
            // Needed for each step, because a kill after the rename may have left B in the file.
            // That is also why either tree is accepted here.
            writePlain(a);
            g_killAt = step;
            ASSERT_EQ(testsupport::runChild([&] {
                          platform::setAtomicWriteProbe(killAtStep, b.size());
                          manager().save();
                      }),
                      SIGKILL);
            expectWhole(a, b, std::string("killed at step ") += std::to_string(static_cast<int>(step)));
        }
    }
};

// Byte limits: the first and last few bytes (the byte-order mark, the
// closing root) and `inside` moments spread over the rest. Each kill costs a
// fork of the test program, so the sweep samples rather than visits every
// byte: a kill anywhere before the rename leaves the old file.
std::vector<std::size_t> limitsFor(std::size_t size, std::size_t edge, std::size_t inside)
{
    // For size 4000, edge 6 and inside 12 the list is 0 to 5, then 308, 617, 923 and so on, then
    // 3995 to 4000.
    std::vector<std::size_t> limits;
    for (std::size_t n = 0; n < edge && n <= size; ++n)
        limits.push_back(n);
    // Splits the size into inside + 1 equal parts and moves each cut on by 0 to 2 bytes, so the
    // cuts do not keep to one regular spacing.
    for (std::size_t i = 1; i <= inside; ++i)
        limits.push_back(size * i / (inside + 1) + i % 3);
    // The min keeps the subtraction from wrapping when the file is shorter than the edge. The edge
    // must be at least 1: edge 1 gives just the full size, while 0 would wrap and list each byte.
    for (std::size_t n = size - std::min(size, edge - 1); n <= size; ++n)
        limits.push_back(n);
    return limits;
}

} // namespace

TEST_F(ProfileCrashTest, KillDuringASmallSave)
{
    const std::string a = saveTree(3000, 1);
    // Saved second, so the manager holds B when the sweep starts.
    const std::string b = saveTree(4000, 2);
    ASSERT_NE(a, b);
    killSweep(a, b, limitsFor(b.size(), 6, 12));
    expectCleanSaveAfterwards();
}

TEST_F(ProfileCrashTest, KillDuringAMegabyteSave)
{
    const std::string a = saveTree(1000000, 3);
    const std::string b = saveTree(1000000, 4);
    ASSERT_GT(b.size(), 900000u);
    killSweep(a, b, limitsFor(b.size(), 2, 4));
    expectCleanSaveAfterwards();
}

// A child saves A and B in turns and is killed at a seeded series of
// moments.
TEST_F(ProfileCrashTest, KillAtRandomMoments)
{
    const std::string a = saveTree(20000, 5);
    const std::string b = saveTree(30000, 6);
    std::uint32_t state = 12345;
    // A fixed start value gives the same series of delays in each run of the test, from 0 to 3999
    // microseconds. The shift drops the lowest bits, which repeat after few steps in such a
    // generator.
    const auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 8) % 4000; };
    for (int run = 0; run < 40; ++run) {
        const pid_t child = testsupport::startChild([&] {
            // Has no end of its own; the parent's kill is what stops it.
            for (;;) {
                platform::writeFileAtomically(wide(file()), a);
                platform::writeFileAtomically(wide(file()), b);
            }
        });
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(next()));
        ::kill(child, SIGKILL);
        // Waits until the child is gone before the file is read, so no write can still be under
        // way during the comparison.
        testsupport::waitChild(child);
        expectWhole(a, b, std::string("run ") += std::to_string(run));
    }
    expectCleanSaveAfterwards();
}

TEST_F(ProfileCrashTest, KillDuringASaveOfEveryShippedVariant)
{
    const std::string a = saveEveryVariant(1, 9);
    const std::string b = saveEveryVariant(1, 10);
    ASSERT_NE(a, b);
    // Edge 1 and inside 1 give three limits: nothing written, just past the middle, and the full
    // size.
    killSweep(a, b, limitsFor(b.size(), 1, 1));
    expectCleanSaveAfterwards();
}

TEST_F(ProfileCrashTest, ADamagedFileOfEveryShippedVariantIsKeptAndReadAsFarAsItGoes)
{
    const std::string whole = saveEveryVariant(1, 11);
    // One cut loses a third of the file, the other just its last two bytes. Dividing before
    // doubling keeps the first cut even.
    for (const std::size_t cut : {whole.size() / 3 * 2, whole.size() - 2}) {
        const std::string damaged = whole.substr(0, cut);
        writePlain(damaged);
        // Clears away the copy kept for the previous cut, so the copy of this one is numbered 1
        // again.
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename() != "profile.prf")
                std::filesystem::remove(entry.path());
        ProfileManager::resetInstance();
        manager().setFilePath(wide(file()));
        manager().setLinks(&links);
        manager().load();
        ASSERT_FALSE(manager().getDamagedCopyPath().empty()) << cut;
        EXPECT_EQ(readBytes(dir.path() / "profile.prf.damaged-1"), damaged);
        ASSERT_GT(manager().getProfilCount(), 0u) << "what could be read is there";
        // The variant data comes early in the player's element, so even the shorter file must
        // still yield some of it.
        EXPECT_NE(manager().getProfil(0)->getStoredVariantData().getChild(L"VARIANT_DATA"), nullptr);
        ASSERT_TRUE(manager().save());
        // A new manager has to read the file from the disk; the old one would still remember the
        // damage it met.
        ProfileManager::resetInstance();
        manager().setFilePath(wide(file()));
        manager().setLinks(&links);
        manager().load();
        EXPECT_TRUE(manager().getDamagedCopyPath().empty()) << "the file written afterwards is whole";
    }
}

TEST_F(ProfileCrashTest, TwoGamesSavingAtOnce)
{
    const std::string a = saveTree(20000, 7);
    const std::string b = saveTree(20000, 8);
    // Each child holds its own tree in its manager.
    const auto game = [&](unsigned seed) {
        return testsupport::startChild([&, seed] {
            // Replaces the child's own copy of the manager and leaves the parent's alone. The same
            // size and seed as above give the same bytes, so the file can be compared with a and
            // b.
            saveTree(20000, seed);
            for (int i = 0; i < 100; ++i)
                if (!manager().save())
                    ::_exit(1);
        });
    };
    const pid_t first = game(7);
    // Both are started before either is waited for, so that their saves overlap.
    const pid_t second = game(8);
    EXPECT_EQ(testsupport::waitChild(first), 0);
    EXPECT_EQ(testsupport::waitChild(second), 0);
    expectWhole(a, b, "after both");
    expectCleanSaveAfterwards();
}
