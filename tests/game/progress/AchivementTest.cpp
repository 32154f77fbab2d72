/*
 * Loads achievement definitions from short XML texts into the AchivementManager and checks medals,
 * lookup, profile data and warnings. A value, set directly or raised by name, is compared with the
 * goals to give a medal, and medalChanged fires when that medal changes. Definitions come from
 * load and a player's values and unlock flags from loadProfileData, while reset returns entries to
 * the state the definitions gave them. The manager is a shared singleton, so the fixture resets it
 * before and after each test.
 */
#include "ParseText.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "game/progress/AchivementManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Solitaire;

namespace {

// The second argument is the file name that warnings quote in front of the line number.
Vel3D::XMLNode parse(const std::wstring &text) { return progresstest::parse(text, L"achivement.acv"); }

// The medals an achievement announced.
struct Medals : sigslot::has_slots<> {
    void on(Achivement &, const AchivementMedal &medal) { seen.push_back(medal); }
    std::vector<int> seen;
};

class Achievements : public ::testing::Test {
protected:
    void SetUp() override { AchivementManager::resetInstance(); }
    void TearDown() override { AchivementManager::resetInstance(); }
    AchivementManager &manager() { return AchivementManager::getInstance(); }

    // load appends its entries, so the one just read is the last, even when others were loaded
    // before.
    Achivement &loadOne(const std::wstring &element)
    {
        manager().load(parse(L"<ACHIVEMENTS>" + element + L"</ACHIVEMENTS>"));
        return *manager().getAll().back();
    }
};

} // namespace

TEST_F(Achievements, MedalsFollowTheGoalsFromTheThirdDown)
{
    struct Case {
        const wchar_t *element;
        std::vector<std::pair<float, int>> values; // value set, medal then
        std::vector<int> signals;
    };
    // Missing goals act as if the last one given were repeated: with "5 10" the medal goes from 1
    // straight to 3 at 10, and a single goal gives 3 at once. A fourth goal is ignored, so 3
    // already earns the third medal with "1 2 3 4".
    const Case cases[] = {
        {LR"(<ACHIVEMENT NAME="A" GOALS="10" UNLOCKED="1"/>)", {{9, 0}, {10, 3}}, {3}},
        {LR"(<ACHIVEMENT NAME="A" GOALS="5 10" UNLOCKED="1"/>)", {{5, 1}, {9, 1}, {10, 3}}, {1, 3}},
        {LR"(<ACHIVEMENT NAME="A" GOALS="1 5 10" UNLOCKED="1"/>)", {{1, 1}, {5, 2}, {12, 3}, {4, 1}}, {1, 2, 3, 1}},
        // Goals out of order: the third goal is tested first.
        {LR"(<ACHIVEMENT NAME="A" GOALS="10 5 1" UNLOCKED="1"/>)", {{1, 3}, {0, 0}}, {3, 0}},
        {LR"(<ACHIVEMENT NAME="A" GOALS="1 2 3 4" UNLOCKED="1"/>)", {{3, 3}}, {3}},
        // Without goals every value of 0 or more is the third medal.
        {LR"(<ACHIVEMENT NAME="A" UNLOCKED="1"/>)", {{0, 3}, {7, 3}, {-1, 0}}, {0}},
        // Not enabled: it counts but shows no medal and says nothing.
        {LR"(<ACHIVEMENT NAME="A" GOALS="1"/>)", {{5, 0}, {50, 0}}, {}},
    };
    for (const Case &c : cases) {
        AchivementManager::resetInstance();
        Achivement &a = loadOne(c.element);
        // Lives for one round only, so the listener is gone before the next round resets the
        // manager and its achievements.
        Medals medals;
        a.medalChanged.connect(&medals, &Medals::on);
        for (const auto &[value, medal] : c.values) {
            // The values are set in sequence on one object, since signals depend on the medal
            // before. For 5, 9, 10 the medals are 1, 1, 3 but only 1 and 3 are signalled; a
            // falling value signals too, as 12 then 4 gives 3 then 1.
            a.setValue(value);
            EXPECT_EQ(a.getValue(), value);
            EXPECT_EQ(a.getMedal(), medal) << "case " << (&c - cases) << " at " << value;
        }
        EXPECT_EQ(medals.seen, c.signals) << "goals of case " << &c - cases;
    }
}

TEST_F(Achievements, AFileEntryReadsEveryKey)
{
    Vel3D::DataWarningLog log;
    Achivement &a = loadOne(LR"(<ACHIVEMENT NAME="COMBOS" GOALS="3 6 9" UNLOCKED="1" ADD_PRE="0">
        <NAMEN> "|COMBO|" "|KOMBI|" </NAMEN>
        <POST_TEXT_ID> "||" "|_1|" "|_2|" "|_3|" </POST_TEXT_ID></ACHIVEMENT>)");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(a.getName(), L"COMBOS");
    EXPECT_EQ(a.getGoal(1), 3.0f);
    EXPECT_EQ(a.getGoal(3), 9.0f);
    EXPECT_TRUE(a.isEnabled());
    EXPECT_FALSE(a.hasPrefix());
    EXPECT_TRUE(a.hasSuffix());
    EXPECT_EQ(a.getAliases(), (std::vector<std::wstring>{L"COMBO", L"KOMBI"}));
    // The four suffixes are listed in medal order starting with no medal, so the first belongs to
    // ACHIVEMENT_MEDAL_NONE.
    EXPECT_EQ(a.getPostTextId(ACHIVEMENT_MEDAL_NONE), L"") << "an empty value is an empty suffix";
    EXPECT_EQ(a.getPostTextId(ACHIVEMENT_MEDAL_SECOND), L"_2");
    EXPECT_EQ(a.getPostTextId(ACHIVEMENT_MEDAL_THIRD), L"_3");

    // Only the name is given, which shows the defaults: locked, prefix on, goals of 0 and empty
    // suffixes.
    Achivement &plain = loadOne(LR"(<ACHIVEMENT NAME="PLAIN"/>)");
    EXPECT_FALSE(plain.isEnabled());
    EXPECT_TRUE(plain.hasPrefix());
    EXPECT_EQ(plain.getGoal(2), 0.0f);
    EXPECT_EQ(plain.getPostTextId(ACHIVEMENT_MEDAL_THIRD), L"");
}

TEST_F(Achievements, FindTriesNamesBeforeAliases)
{
    manager().load(parse(LR"(<ACHIVEMENTS>
        <ACHIVEMENT NAME="FIRST"><NAMEN> "|SECOND|" </NAMEN></ACHIVEMENT>
        <ACHIVEMENT NAME="SECOND"/>
        <ACHIVEMENT NAME="THIRD"><NAMEN> "|FIRST|" "|OLD|" </NAMEN></ACHIVEMENT>
    </ACHIVEMENTS>)"));
    // A copy of the pointers, taken before the second load. They must stay valid when more entries
    // are appended, as the last check compares against them.
    const std::vector<Achivement *> all = manager().getAll();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(manager().find(L"SECOND"), all[1]) << "a name wins over an earlier alias";
    EXPECT_EQ(manager().find(L"FIRST"), all[0]);
    EXPECT_EQ(manager().find(L"OLD"), all[2]);
    // Lookup is case-sensitive, for aliases as well.
    EXPECT_EQ(manager().find(L"old"), nullptr);

    // Loading again appends copies; the lookup keeps finding the first.
    manager().load(parse(LR"(<ACHIVEMENTS><ACHIVEMENT NAME="FIRST"/><ACHIVEMENT NAME="SECOND"/></ACHIVEMENTS>)"));
    EXPECT_EQ(manager().getAll().size(), 5u);
    EXPECT_EQ(manager().find(L"SECOND"), all[1]);
}

TEST_F(Achievements, ProfileDataComesBackWithoutSignals)
{
    manager().load(parse(LR"(<ACHIVEMENTS>
        <ACHIVEMENT NAME="AC_TIME" GOALS="60 600 6000" UNLOCKED="1"/>
        <ACHIVEMENT NAME="SECRET" GOALS="1 2 3"><NAMEN> "|HIDDEN|" </NAMEN></ACHIVEMENT>
    </ACHIVEMENTS>)"));
    Achivement &time = *manager().find(L"AC_TIME");
    Achivement &secret = *manager().find(L"SECRET");
    Medals medals;
    time.medalChanged.connect(&medals, &Medals::on);
    secret.medalChanged.connect(&medals, &Medals::on);

    // A float holds this value exactly, and it has more digits than a six-digit text form would
    // keep, so a shortened VALUE would fail the comparisons below.
    time.setValue(2000000.5f);
    secret.setValue(2.0f);
    // The value 2 reaches the second goal, but a locked entry shows no medal and sends no signal.
    // The single 3 recorded below is from AC_TIME.
    EXPECT_EQ(secret.getMedal(), ACHIVEMENT_MEDAL_NONE) << "not unlocked";
    EXPECT_EQ(medals.seen, std::vector<int>{3});
    Vel3D::XMLNode data(L"ACHIVEMENT_DATA");
    manager().saveProfileData(data);
    std::wstring text;
    data.writeText(text);
    EXPECT_NE(text.find(L"<ACHIVEMENT NAME=\"AC_TIME\" VALUE=\"2000000.5\" UNLOCKED=\"1\"/>"), std::wstring::npos)
        << std::string(text.begin(), text.end());

    // Another player: reset, then a profile that unlocked the secret one
    // under its old name.
    medals.seen.clear();
    manager().reset();
    EXPECT_EQ(time.getValue(), 0.0f);
    // HIDDEN is found through the alias of SECRET, and its UNLOCKED flag overrides the definition.
    // The unknown name and the entry without a name are passed over.
    manager().loadProfileData(parse(LR"(<ACHIVEMENT_DATA>
        <ACHIVEMENT NAME="HIDDEN" VALUE="2" UNLOCKED="1"/>
        <ACHIVEMENT NAME="GONE" VALUE="9"/>
        <ACHIVEMENT VALUE="9"/>
    </ACHIVEMENT_DATA>)"));
    EXPECT_EQ(secret.getMedal(), ACHIVEMENT_MEDAL_SECOND);
    EXPECT_TRUE(medals.seen.empty()) << "profile data and reset never signal";

    // The first player's data restores value and flag.
    manager().reset();
    EXPECT_FALSE(secret.isEnabled()) << "a reset restores the file's flag";
    // This data was saved while SECRET was still locked with value 2, so the value returns without
    // the unlock.
    manager().loadProfileData(data);
    EXPECT_EQ(time.getValue(), 2000000.5f);
    EXPECT_EQ(secret.getValue(), 2.0f);
    EXPECT_FALSE(secret.isEnabled());
    EXPECT_TRUE(medals.seen.empty());
}

TEST_F(Achievements, RaisingCountsOnlyWhatTheFileDefines)
{
    loadOne(LR"(<ACHIVEMENT NAME="KARTEN_MOVED" GOALS="2" UNLOCKED="1"/>)");
    Medals medals;
    manager().find(L"KARTEN_MOVED")->medalChanged.connect(&medals, &Medals::on);
    // Raising adds to the value: 1 stays below the goal of 2, then 1 + 2 = 3 passes it. That makes
    // one signal, for medal 3 because the only goal counts as the third.
    raiseAchivement(L"KARTEN_MOVED", 1.0f);
    raiseAchivement(L"KARTEN_MOVED", 2.0f);
    // Raising an undefined name has no effect and creates no entry.
    raiseAchivement(L"SCORE_CHANGED", 5.0f);
    EXPECT_EQ(manager().find(L"KARTEN_MOVED")->getValue(), 3.0f);
    EXPECT_EQ(medals.seen, std::vector<int>{3});
    EXPECT_EQ(manager().find(L"SCORE_CHANGED"), nullptr);
}

TEST_F(Achievements, WhatTheFileCannotSayIsReportedWithItsPlace)
{
    // The log has to exist before load runs in order to collect its warnings.
    Vel3D::DataWarningLog log;
    manager().load(parse(L"<ACHIVEMENTS>\n<ACHIVEMENT NAME=\"A\" GOLAS=\"3\"/>\n<ACHIEVEMENT NAME=\"B\"/>\n"
                         L"<ACHIVEMENT NAME=\"C\" GOALS=\"1 x\"><POST_TEXT_ID> \"|a|\" \"|b|\" \"|c|\" \"|d|\" "
                         L"\"|e|\" </POST_TEXT_ID></ACHIVEMENT>\n</ACHIVEMENTS>"));
    EXPECT_EQ(log.texts(), (std::vector<std::wstring>{
                               L"achivement.acv:2: ACHIVEMENTS/ACHIVEMENT[A]: unknown attribute GOLAS",
                               L"achivement.acv:3: ACHIVEMENTS/ACHIEVEMENT[B]: unknown element ACHIEVEMENT",
                               L"achivement.acv:4: ACHIVEMENTS/ACHIVEMENT[C]: GOALS: \"x\" is no number; read as 0",
                               L"achivement.acv:4: ACHIVEMENTS/ACHIVEMENT[C]/POST_TEXT_ID: more than four "
                               L"suffixes; the rest is left out",
                           }));
    // Only the unknown element is dropped. A and C are kept in spite of their warnings.
    EXPECT_EQ(manager().getAll().size(), 2u);
}
