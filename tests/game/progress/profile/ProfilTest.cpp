/*
 * Checks how a player's profile takes its state from XML or from a bare name, changes it, and
 * gives it back. Each test makes a profile with new and hands it to a Held, whose destructor gives
 * up the count. The profile manager of the fixture is shared state behind this: its god count has
 * to be set before a profile is made. The campaign test first syncs a profile with a list of
 * chapter sizes, then acts on it, then turns the records into one string, so that a change to a
 * neighbouring level shows up as well.
 */
#include "game/progress/profile/Profil.h"

#include "ProfileFixture.h"

#include "engine/core/diagnostics/DataWarning.h"

#include <gtest/gtest.h>

#include <functional>

using Solitaire::Profil;
using namespace profiletest;

namespace {

// Holds a profile for one test (the profile starts with the caller's count).
struct Held {
    // Takes over the count that came with new and adds none of its own, so a Held must not be
    // copied or given a profile that somebody else will release.
    explicit Held(Profil *p) : profil(p) {}
    ~Held() { profil->release(); }
    Profil *operator->() const { return profil; }
    Profil *profil;
};

// Both strings go into the markup as they are, so the caller escapes what needs it. Passing other
// attributes replaces the default NAME rather than adding to it.
Vel3D::XMLNode profilNode(const std::wstring &inner, const std::wstring &attributes = L"NAME=\"P\"")
{
    return parseText(L"<PROFIL " + attributes + L">" + inner + L"</PROFIL>");
}

} // namespace

TEST_F(ProfileTest, PROFILDefaultsAndOddValues)
{
    // No TUTORIAL: tutorials shown. A bare WILDCARD is the ace of hearts.
    // Six god values into four gods: the surplus goes to the last one.
    Held p(new Profil(profilNode(LR"(<WILDCARD/><PERCENT_GODS>"|0|" "|1|" "|2|" "|3|" "|4|" "|5|"</PERCENT_GODS>)")));
    EXPECT_TRUE(p->getShowTutorials());
    ASSERT_EQ(p->getWildcards().size(), 1u);
    EXPECT_EQ(p->getWildcards()[0], (Profil::Card{3, 0}));
    ASSERT_EQ(p->getGodCount(), 4u);
    // Values 0, 1 and 2 keep their own places. Of the surplus 3, 4 and 5, the last one read stays
    // in place 3, which is why 5 is expected there.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(p->getPercentGods(i), static_cast<float>(i));
    EXPECT_EQ(p->getPercentGods(3), 5.0f);
    EXPECT_EQ(p->getPercentGods(99), 5.0f) << "past the end reads the last";
    // Writing past the end follows the same rule as reading: index 99 of four gods lands on index
    // 3.
    p->setPercentGods(99, 0.75f);
    EXPECT_EQ(p->getPercentGods(3), 0.75f);

    // The count is lowered before the second profile is made. With no gods there is no last entry
    // to fall back on, so the write is dropped and the read answers 0.
    manager().setGodCount(0);
    Held none(new Profil(L"nobody"));
    none->setPercentGods(0, 1.0f);
    EXPECT_EQ(none->getPercentGods(0), 0.0f);
}

TEST_F(ProfileTest, MisspeltKeyIsReportedOnceAndNothingElseIsLost)
{
    const Vel3D::XMLNode node = parseText(L"<PROFILE>\n<PROFIL NAME=\"P\" POINTS=\"7\">\n<TUTORIALS SHOW=\"0\"/>\n"
                                          L"<UNLOCKS>\"|A|\"</UNLOCKS>\n</PROFIL>\n</PROFILE>");
    // Opened after the parse and before the profile is made, so the one warning counted comes from
    // the profile reading its node.
    Vel3D::DataWarningLog log;
    Held p(new Profil(*node.getChild(L"PROFIL")));
    ASSERT_EQ(log.warnings().size(), 1u) << testing::PrintToString(log.texts());
    EXPECT_EQ(log.warnings()[0].place.line, 3);
    EXPECT_NE(log.warnings()[0].place.path.find(L"TUTORIALS"), std::wstring::npos);
    EXPECT_TRUE(p->getShowTutorials()) << "the misspelt element is not read";
    EXPECT_EQ(p->getPoints(), 7.0f);
    EXPECT_TRUE(p->isUnlocked(L"A"));
}

TEST_F(ProfileTest, TutorialsByNameSwitchAndSeenList)
{
    // A seen tutorial is not shown again, whatever its name. An unseen STORY_ name ignores the
    // switch, while the other names need it on. The last row shows that the prefix is compared
    // with case: story_1 is treated as an ordinary name and stays hidden.
    const struct {
        const wchar_t *name;
        bool switchOn;
        bool seen;
        bool shown;
    } cases[] = {
        {L"STORY_1", true, false, true},         {L"STORY_1", false, false, true},
        {L"STORY_1", true, true, false},         {L"SOLITAIRE_KLONDIKE", true, false, true},
        {L"SOLITAIRE_KLONDIKE", false, false, false}, {L"SOLITAIRE_KLONDIKE", true, true, false},
        {L"JOKER_FOUND", true, false, true},     {L"JOKER_FOUND", false, false, false},
        {L"JOKER_FOUND", true, true, false},     {L"story_1", false, false, false},
    };
    for (const auto &c : cases) {
        Held p(new Profil(L"P"));
        if (c.seen)
            p->markTutorialSeen(c.name);
        // Set after the marking, because a name outside the story list is not recorded while the
        // switch is off.
        p->setShowTutorials(c.switchOn);
        EXPECT_EQ(p->shouldShowTutorial(c.name), c.shown)
            << testing::PrintToString(std::wstring(c.name)) << " switch " << c.switchOn << " seen " << c.seen;
    }

    Held p(new Profil(L"P"));
    p->markTutorialSeen(L"JOKER_FOUND");
    p->markTutorialSeen(L"JOKER_FOUND");
    EXPECT_EQ(p->getSeenTutorials(), std::vector<std::wstring>{L"JOKER_FOUND"});
    EXPECT_TRUE(p->hasSeenTutorial(L"JOKER_FOUND"));
    p->setShowTutorials(false);
    p->markTutorialSeen(L"SOLITAIRE_X");
    p->markTutorialSeen(L"STORY_X");
    p->markTutorialSeen(L"STORY_X");
    EXPECT_TRUE(p->getSeenSolitaireTutorials().empty()) << "nothing recorded while the switch is off";
    EXPECT_EQ(p->getSeenStoryTutorials(), std::vector<std::wstring>{L"STORY_X"});
    // The switch is still off here. This question differs from shouldShowTutorial: a SOLITAIRE_
    // name counts as enabled, though the table above expects an unseen one not to be shown with
    // the switch off.
    EXPECT_TRUE(p->tutorialsEnabledFor(L"STORY_X"));
    EXPECT_TRUE(p->tutorialsEnabledFor(L"SOLITAIRE_X"));
    EXPECT_FALSE(p->tutorialsEnabledFor(L"JOKER_FOUND"));
    p->clearTutorials();
    EXPECT_FALSE(p->hasSeenTutorial(L"JOKER_FOUND"));
    EXPECT_EQ(p->getSeenStoryTutorials().size(), 1u) << "story tutorials are cleared apart";
    p->clearStoryTutorials();
    EXPECT_TRUE(p->getSeenStoryTutorials().empty());
}

namespace {

// Writes chapters and levels in stored order, without sorting, so the order of the records is
// compared too. Chapter 0 with result 1 and two levels, the first open, gives "K0=1[0:1 1:0 ]",
// with a space after each level.
std::wstring describe(Profil &p)
{
    std::wstring out;
    for (const Profil::Kapitel &k : p.getKampagne()) {
        out += L"K";
        out += std::to_wstring(k.kapitel);
        out += L"=";
        out += std::to_wstring(k.result);
        out += L"[";
        for (const Profil::Level &l : k.levels) {
            out += std::to_wstring(l.level);
            out += L":";
            out += std::to_wstring(l.result);
            out += L" ";
        }
        out += L"]";
    }
    return out;
}

} // namespace

TEST_F(ProfileTest, CampaignRecords)
{
    // Three chapters of 5, 4 and 6 levels. A new profile gets a record for each, with just chapter
    // 0 and its level 0 at result 1.
    const std::vector<std::vector<int>> campaign{std::vector<int>(5), std::vector<int>(4), std::vector<int>(6)};
    const auto fresh = [&] {
        auto *p = new Profil(L"P");
        p->syncKampagne(campaign);
        return p;
    };
    // Chapters from the file come first and keep the levels they have; the sync appends the
    // missing chapters. A file with chapter 1 alone therefore ends in the order 1, 0, 2, and
    // chapter 1 still has a single level.
    const auto fromFile = [&](const std::wstring &kampagne) {
        auto *p = new Profil(profilNode(L"<KAMPAGNE>" + kampagne + L"</KAMPAGNE>"));
        p->syncKampagne(campaign);
        return p;
    };
    // The lambdas below write these through references, so they must outlive the table.
    int outK = -1, outL = -1;
    const struct {
        const char *what;
        std::function<Profil *()> make;
        std::function<bool(Profil &)> act;
        bool answer;
        const wchar_t *records;
    } cases[] = {
        {"a new profile", fresh, [](Profil &) { return true; }, true,
         L"K0=1[0:1 1:0 2:0 3:0 4:0 ]K1=0[0:0 1:0 2:0 3:0 ]K2=0[0:0 1:0 2:0 3:0 4:0 5:0 ]"},
        {"only chapter 1 read", [&] { return fromFile(LR"(<KAPITEL KAPITEL="1"><LEVEL LEVEL="0"/></KAPITEL>)"); },
         [](Profil &) { return true; }, true, L"K1=1[0:1 ]K0=0[0:0 1:0 2:0 3:0 4:0 ]K2=0[0:0 1:0 2:0 3:0 4:0 5:0 ]"},
        {"next level in the chapter", fresh, [&](Profil &p) { return p.openNextLevel(0, 2, outK, outL, false); },
         true, L"K0=1[0:1 1:0 2:0 3:1 4:0 ]K1=0[0:0 1:0 2:0 3:0 ]K2=0[0:0 1:0 2:0 3:0 4:0 5:0 ]"},
        {"last level, next chapter allowed", fresh,
         [&](Profil &p) { return p.openNextLevel(0, 4, outK, outL, true) && outK == 1 && outL == 0; }, true,
         L"K0=1[0:1 1:0 2:0 3:0 4:0 ]K1=1[0:1 1:0 2:0 3:0 ]K2=0[0:0 1:0 2:0 3:0 4:0 5:0 ]"},
        {"last level, next chapter not allowed", fresh,
         [&](Profil &p) { return p.openNextLevel(0, 4, outK, outL, false); }, false,
         L"K0=1[0:1 1:0 2:0 3:0 4:0 ]K1=0[0:0 1:0 2:0 3:0 ]K2=0[0:0 1:0 2:0 3:0 4:0 5:0 ]"},
        {"a silver level stays silver",
         [&] { return fromFile(LR"(<KAPITEL KAPITEL="0" RESULT="2"><LEVEL LEVEL="0" RESULT="4"/><LEVEL LEVEL="1" RESULT="3"/></KAPITEL>)"); },
         [&](Profil &p) { return p.openNextLevel(0, 0, outK, outL, true); }, true,
         L"K0=2[0:4 1:3 ]K1=0[0:0 1:0 2:0 3:0 ]K2=0[0:0 1:0 2:0 3:0 4:0 5:0 ]"},
        {"next chapter of the last one", fresh, [&](Profil &p) { return p.openNextKapitel(2); }, false,
         L"K0=1[0:1 1:0 2:0 3:0 4:0 ]K1=0[0:0 1:0 2:0 3:0 ]K2=0[0:0 1:0 2:0 3:0 4:0 5:0 ]"},
        {"next chapter", fresh, [&](Profil &p) { return p.openNextKapitel(1); }, true,
         L"K0=1[0:1 1:0 2:0 3:0 4:0 ]K1=0[0:0 1:0 2:0 3:0 ]K2=1[0:1 1:0 2:0 3:0 4:0 5:0 ]"},
        {"everything", fresh, [](Profil &p) { return p.openAllKampagne(), true; }, true,
         L"K0=1[0:1 1:1 2:1 3:1 4:1 ]K1=1[0:1 1:1 2:1 3:1 ]K2=1[0:1 1:1 2:1 3:1 4:1 5:1 ]"},
    };
    // The profile is made inside the loop, so a case does not see what an earlier one opened.
    for (const auto &c : cases) {
        Held p(c.make());
        EXPECT_EQ(c.act(*p.profil), c.answer) << c.what;
        EXPECT_EQ(describe(*p.profil), c.records) << c.what;
    }

    Held p(fromFile(LR"(<KAPITEL KAPITEL="0"><LEVEL LEVEL="0" STARS_FOUND="1"/></KAPITEL>)"));
    Profil::Level *level = p->findKapitel(0)->findLevel(0);
    EXPECT_EQ(level->starsRunning, 1) << "reading sets both star counters";
    // The running counter can move ahead of the found one; settleStars copies it over, here
    // raising found from 1 to 3.
    level->starsRunning = 3;
    p->settleStars();
    EXPECT_EQ(level->starsFound, 3);
    EXPECT_EQ(level->starsRunning, 3);
}

TEST_F(ProfileTest, UnlockNames)
{
    Held p(new Profil(L"P"));
    p->addUnlock(L"X", true);
    EXPECT_TRUE(p->isUnlocked(L"X"));
    // The second argument chooses the list: true for temporary, false for permanent.
    p->addUnlock(L"X", false);
    EXPECT_EQ(p->getUnlocks(), std::vector<std::wstring>{L"X"});
    EXPECT_TRUE(p->getTemporaryUnlocks().empty()) << "made permanent, the temporary entry goes";
    p->addUnlock(L"Y", false);
    p->addUnlock(L"Y", true);
    EXPECT_EQ(p->getTemporaryUnlocks(), std::vector<std::wstring>{L"Y"}) << "permanent names are not consulted";
    p->addUnlock(L"Y", false);
    EXPECT_EQ(p->getUnlocks().size(), 2u);
    EXPECT_FALSE(p->isUnlocked(L"x"));

    Vel3D::XMLNode node(L"PROFIL");
    p->save(node);
    Held back(new Profil(node));
    EXPECT_EQ(back->getUnlocks(), (std::vector<std::wstring>{L"X", L"Y"}));
    EXPECT_TRUE(back->getTemporaryUnlocks().empty()) << "temporary names are never written";
}
