// The achievements screen on a small screen file of its own: the entries'
// medal pictures, progress and tooltips, the locked texts, the hidden label
// that feeds the shared text box, and the overall bars.
#include "game/app/ScreenFixture.h"

#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUITooltipParam.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "game/progress/Achivement.h"
#include "game/progress/AchivementManager.h"

#include <string>

namespace {

using gametest::parse;

// One entry per achievement (medal picture window and its label); the
// label of HIDDEN is not shown, so its text goes to the text box.
const wchar_t *kScreen = LR"(<GUI>
<WINDOW NAME="SCREEN">
 <WINDOW NAME="SILVER"><WINDOW_PARAMS><TOOLTIP NAME="DEF" TEXT_ID="ACH_SILVER"/></WINDOW_PARAMS></WINDOW>
 <WINDOW NAME="TEXT_SILVER" TYPE="LABEL"><LABEL_PARAMS TEXT_ID="ACH_PROGRESS"/></WINDOW>
 <WINDOW NAME="GOLD"><WINDOW_PARAMS><TOOLTIP NAME="DEF" TEXT_ID="ACH_GOLD"/></WINDOW_PARAMS></WINDOW>
 <WINDOW NAME="TEXT_GOLD" TYPE="LABEL"><LABEL_PARAMS TEXT_ID="ACH_PROGRESS"/></WINDOW>
 <WINDOW NAME="LOCKED"><WINDOW_PARAMS><TOOLTIP NAME="DEF" TEXT_ID="ACH_LOCKED"/></WINDOW_PARAMS></WINDOW>
 <WINDOW NAME="TEXT_LOCKED" TYPE="LABEL"><LABEL_PARAMS TEXT_ID="ACH_PROGRESS"/></WINDOW>
 <WINDOW NAME="NOGOAL"><WINDOW_PARAMS><TOOLTIP NAME="DEF" TEXT_ID="ACH_NOGOAL"/></WINDOW_PARAMS></WINDOW>
 <WINDOW NAME="HIDDEN"><WINDOW_PARAMS><TOOLTIP NAME="DEF" TEXT_ID="ACH_HIDDEN"/></WINDOW_PARAMS></WINDOW>
 <WINDOW NAME="TEXT_HIDDEN" TYPE="LABEL"><WINDOW_PARAMS><OPTIONS VISIBLE="0"/></WINDOW_PARAMS>
  <LABEL_PARAMS TEXT_ID="ACH_PROGRESS"/></WINDOW>
 <WINDOW NAME="ACHIVE_TEXT_BOX" TYPE="LABEL"><LABEL_PARAMS TEXT_ID="ACHIVE_TEXT_BOX"/></WINDOW>
 <WINDOW NAME="ACH_CUP_TOTAL" TYPE="PROGRESSBAR"><WINDOW_PARAMS><TOOLTIP NAME="DEF" TEXT_ID="ACH_CUP"/></WINDOW_PARAMS>
  <PROGRESSBAR_PARAMS MAX_WERT="100"/></WINDOW>
</WINDOW>
</GUI>)";

const wchar_t *kMenus = LR"(<GUIMENUFILE><GUIMENUS>
 <GUIMENU NAME="HAUPTMENU" MENU_ID="1"/>
 <GUIMENU NAME="ACHIVEMENTS_MENU" MENU_ID="1"/>
</GUIMENUS></GUIMENUFILE>)";

const wchar_t *kTexts = LR"(<TEXTE DEF_LANGUAGE="ENG">
 <TEXT NAME="ACH_PROGRESS" LANG="ENG"> "|%.0f %%|" </TEXT>
 <TEXT NAME="ACH_CUP" LANG="ENG"> "|All: %.0f %%|" </TEXT>
 <TEXT NAME="ACHIVE_TEXT_BOX" LANG="ENG"> "|Point at one|" </TEXT>
 <TEXT NAME="ACH_SILVER" LANG="ENG"> "|%.0f of %.0f undos|" </TEXT>
 <TEXT NAME="ACH_GOLD_DONE" LANG="ENG"> "|All %.0f done|" </TEXT>
 <TEXT NAME="ACH_LOCKED" LANG="ENG"> "|%.0f of %.0f|" </TEXT>
 <TEXT NAME="ACH_HIDDEN" LANG="ENG"> "|%.0f of %.0f hidden|" </TEXT>
 <TEXT NAME="ACHIVEMENTS_PRE_SILBER" LANG="ENG"> "|Silver: |" </TEXT>
 <TEXT NAME="ACHIVEMENTS_POST_SILBER" LANG="ENG"> "| (silver)|" </TEXT>
 <TEXT NAME="ACHIVEMENTS_PRE_GOLD" LANG="ENG"> "|Gold: |" </TEXT>
 <TEXT NAME="ACHIVEMENTS_POST_GOLD" LANG="ENG"> "| (gold)|" </TEXT>
 <TEXT NAME="ACHIVEMENTS_PRE_NIX" LANG="ENG"> "|None: |" </TEXT>
 <TEXT NAME="ACHIVEMENTS_LOCKED" LANG="ENG"> "|Locked|" </TEXT>
 <TEXT NAME="ACHIVEMENTS_LOCKED2" LANG="ENG"> "|Play on to unlock|" </TEXT>
</TEXTE>)";

// SILVER stands at 100 of 10/100/500 (silver, 20 % towards gold); GOLD has
// its own gold description and no general prefix; LOCKED has 5 of 10 but
// is not unlocked; NOGOAL's goals are all 0; HIDDEN at 1 of 4.
const wchar_t *kAchievements = LR"(<ACHIVEMENTS>
 <ACHIVEMENT NAME="SILVER" GOALS="10 100 500" UNLOCKED="1"/>
 <ACHIVEMENT NAME="GOLD" GOALS="1 2 4" UNLOCKED="1" ADD_PRE="0">
  <POST_TEXT_ID> "||" "||" "||" "|_DONE|" </POST_TEXT_ID>
 </ACHIVEMENT>
 <ACHIVEMENT NAME="LOCKED" GOALS="10 20 40" UNLOCKED="0"/>
 <ACHIVEMENT NAME="NOGOAL" GOALS="0" UNLOCKED="1"/>
 <ACHIVEMENT NAME="HIDDEN" GOALS="4 8 16" UNLOCKED="1" ADD_POST="0"/>
 <ACHIVEMENT NAME="NO_WINDOW" GOALS="10" UNLOCKED="1"/>
</ACHIVEMENTS>)";

class AchievementsScreen : public gametest::ScreenGame {
protected:
    // The game over these achievements, with the values above when they
    // are the fixture's own.
    void start(const wchar_t *achievementFile = kAchievements)
    {
        Solitaire::AchivementManager::resetInstance();
        Solitaire::AchivementManager::getInstance().load(parse(achievementFile));
        if (achievementFile == kAchievements) {
            set(L"SILVER", 100.0f);
            set(L"GOLD", 9.0f);
            set(L"LOCKED", 5.0f);
            set(L"HIDDEN", 1.0f);
        }
        startWith(nullptr, kTexts, kScreen, kMenus);
    }
    void TearDown() override
    {
        game.reset();
        Solitaire::AchivementManager::resetInstance();
        ScreenGame::TearDown();
    }
    static void set(const wchar_t *name, float value)
    {
        Solitaire::AchivementManager::getInstance().find(name)->setValue(value);
    }
    static std::wstring label(const wchar_t *name) { return dynamic_cast<Vel3D::GUILabel &>(*window(name)).getText(); }
    static std::wstring tooltip(const wchar_t *name)
    {
        std::wstring text;
        return window(name)->getFirstTooltip()->getText(text);
    }
};

TEST_F(AchievementsScreen, EntriesShowProgressTowardsTheNextMedalAndTheirDescriptions)
{
    start();
    open(L"ACHIVEMENTS_MENU");
    struct Case {
        const wchar_t *entry;
        const wchar_t *label;
        const wchar_t *tooltip;
    };
    const Case cases[] = {
        {L"SILVER", L"20 %", L"Silver: 100 of 500 undos (silver)"},
        // Gold counts towards the gold goal itself, with its own description
        // and without the prefix.
        {L"GOLD", L"100 %", L"All 9 done (gold)"},
        // Locked texts replace the progress, whatever it is.
        {L"LOCKED", L"Locked", L"Play on to unlock"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.entry, c.entry + std::wcslen(c.entry)));
        EXPECT_EQ(label((std::wstring(L"TEXT_") + c.entry).c_str()), c.label);
        EXPECT_EQ(tooltip(c.entry), c.tooltip);
    }
}

TEST_F(AchievementsScreen, AHiddenLabelFeedsTheTextBoxWhileItsEntryIsPointedAt)
{
    start();
    open(L"ACHIVEMENTS_MENU");
    EXPECT_EQ(tooltip(L"HIDDEN"), L"");
    EXPECT_EQ(label(L"TEXT_HIDDEN"), L"None: 1 of 4 hidden");
    Vel3D::GUIWindow &hidden = *window(L"HIDDEN");
    hidden.signalMouseEnter(hidden);
    EXPECT_EQ(label(L"ACHIVE_TEXT_BOX"), L"None: 1 of 4 hidden");
    hidden.signalMouseLeave(hidden);
    EXPECT_EQ(label(L"ACHIVE_TEXT_BOX"), L"Point at one");
    // Opening the screen again connects the entries once.
    open(L"HAUPTMENU");
    open(L"ACHIVEMENTS_MENU");
    EXPECT_EQ(hidden.signalMouseEnter.connection_count(), 1u);
}

TEST_F(AchievementsScreen, TheOverallBarsAverageTheEntriesTowardsGold)
{
    start();
    open(L"ACHIVEMENTS_MENU");
    // 20 (silver) + 100 (gold) + 12.5 (locked) + 0 (no goal) + 6.25
    // (hidden), over five entries; the achievement without a window is not
    // counted.
    auto &bar = dynamic_cast<Vel3D::GUIProgressBar &>(*window(L"ACH_CUP_TOTAL"));
    EXPECT_NEAR(bar.getValue(), 27.75f, 0.01f);
    EXPECT_EQ(tooltip(L"ACH_CUP_TOTAL"), L"All: 28 %");
}

TEST_F(AchievementsScreen, WithoutAnyEntriesTheOverallBarsShowAHundred)
{
    start(LR"(<ACHIVEMENTS><ACHIVEMENT NAME="NO_WINDOW" GOALS="10" UNLOCKED="1"/></ACHIVEMENTS>)");
    open(L"ACHIVEMENTS_MENU");
    EXPECT_NEAR(dynamic_cast<Vel3D::GUIProgressBar &>(*window(L"ACH_CUP_TOTAL")).getValue(), 100.0f, 0.01f);
    EXPECT_EQ(tooltip(L"ACH_CUP_TOTAL"), L"All: 100 %");
}

// Without the pop-up window nothing would ever take a medal off the queue:
// none is queued, though the game hears every medal.
TEST_F(AchievementsScreen, WithoutThePopUpWindowMedalsQueueNothing)
{
    start();
    ASSERT_EQ(window(L"SOLITAIRE_ACHIVEMENT"), nullptr);
    Solitaire::Achivement &silver = *Solitaire::AchivementManager::getInstance().find(L"SILVER");
    EXPECT_EQ(silver.medalChanged.connection_count(), 1u) << "the game listens";
    set(L"SILVER", 500.0f);
    set(L"HIDDEN", 16.0f);
    EXPECT_TRUE(game->getPopups().achievementQueue.empty());
}

} // namespace
