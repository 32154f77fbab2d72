// The game screen's head-up display on the shipped screens and texts: the
// labels read back as the running game's numbers in either language, and
// the medal windows show the medal the player plays for.
#include "game/app/IngameFixture.h"

#include "engine/core/text/LanguageManager.h"
#include "game/app/GameScreenText.h"
#include "game/progress/Statistik.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"

#include <string>

namespace {

using gametest::IngameScreen;

class Hud : public IngameScreen {
protected:
    // Klondike running, with medal thresholds for points and combos.
    void startKlondike(bool withThresholds)
    {
        Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
        ASSERT_TRUE(catalogue.select(L"KLONDIKE", L"KLONDIKE", L"Klondike_1"));
        Solitaire::SolVariant *variant = catalogue.getCurrentVariant();
        variant->thresholds = {};
        if (withThresholds) {
            variant->thresholds.points = {3000.0f, 2000.0f, 1000.0f};
            variant->thresholds.combo = {5u, 4u, 3u};
        }
        ASSERT_TRUE(catalogue.startVariant());
        statistic = catalogue.getVariantStatistik();
        ASSERT_NE(statistic, nullptr);
        Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
        table.setCredit(12345.0f, true);
        statistic->time = 61.6f;
        statistic->maxCombo = 3;
    }

    Solitaire::Statistik *statistic = nullptr;
};

TEST_F(Hud, TheLabelsShowTheGamesNumbersInEitherLanguage)
{
    startKlondike(true);
    struct Case {
        const wchar_t *language;
        const wchar_t *points, *credit, *time;
        const wchar_t *comboPrefix;
    };
    // The shown score starts at 1000: bronze is reached, silver is next.
    const Case cases[] = {
        {L"ENG", L"1000 / 2000 points", L"12.345 coins", L"62 s", L"Combo "},
        {L"GER", L"1000 / 2000 Punkte", L"12.345 Taler", L"62 s", L"Kombo "},
    };
    for (const Case &c : cases) {
        useLanguage(c.language);
        game->updateHud();
        EXPECT_EQ(textOf(L"I_Points"), c.points) << c.language;
        EXPECT_EQ(textOf(L"I_Points2"), c.credit) << c.language;
        EXPECT_EQ(textOf(L"I_Time"), c.time) << c.language;
        const std::wstring combo = textOf(L"I_Combo");
        EXPECT_EQ(combo.substr(0, std::wcslen(c.comboPrefix)), c.comboPrefix) << c.language;
        EXPECT_EQ(combo.substr(combo.size() - 4), L" / 4") << "the next combo goal above 3";
        const std::wstring multiplier = textOf(L"I_Multiplier");
        ASSERT_GE(multiplier.size(), 2u);
        EXPECT_EQ(multiplier[0], L'x');
        EXPECT_TRUE(std::iswdigit(multiplier[1])) << multiplier;
        for (const wchar_t *name : {L"I_Points", L"I_Points2", L"I_Time", L"I_Combo", L"I_Multiplier"})
            EXPECT_EQ(textOf(name).find(L'%'), std::wstring::npos) << c.language << " " << textOf(name);
    }
    EXPECT_EQ(goalOf(L"I_PointsANI"), L"BRONZE");
    EXPECT_EQ(goalOf(L"I_ComboANI"), L"BRONZE");
    EXPECT_EQ(goalOf(L"I_GesMed"), L"BRONZE") << "the game as it stands";
}

// Without thresholds the points show once and the medal windows show no
// medal; past gold they show gold, below bronze none yet.
TEST_F(Hud, TheMedalWindowsFollowTheThresholds)
{
    startKlondike(false);
    game->updateHud();
    EXPECT_EQ(textOf(L"I_Points"), L"1000 points");
    // A criterion the level does not rate has its medal window sent away.
    for (const wchar_t *name : {L"I_PointsANI", L"I_ComboANI", L"I_ItemANI"}) {
        EXPECT_EQ(goalOf(name), L"WEG") << name;
        EXPECT_FALSE(window(name)->getOptions().VISIBLE) << name;
    }

    Solitaire::SolitaireManager::getInstance().getCurrentVariant()->thresholds.points = {900.0f, 800.0f, 700.0f};
    game->updateHud();
    EXPECT_EQ(textOf(L"I_Points"), L"1000 points");
    EXPECT_EQ(goalOf(L"I_PointsANI"), L"GOLD");

    Solitaire::SolitaireManager::getInstance().getCurrentVariant()->thresholds.points = {3000.0f, 2000.0f, 1500.0f};
    game->updateHud();
    EXPECT_EQ(textOf(L"I_Points"), L"1000 / 1500 points");
    EXPECT_EQ(goalOf(L"I_PointsANI"), L"NIX");
    EXPECT_TRUE(window(L"I_PointsANI")->getOptions().VISIBLE) << "back from \"WEG\"";
}

// The star picture's count: the stars found and the next goal.
TEST_F(Hud, TheStarCountShowsBesideTheStarPicture)
{
    startKlondike(false);
    Solitaire::SolitaireManager::getInstance().getCurrentVariant()->thresholds.stars = {3u, 2u, 1u};
    game->updateHud();
    EXPECT_EQ(textOf(L"I_Item"), L"0 / 1");
    EXPECT_EQ(goalOf(L"I_ItemANI"), L"NIX");
    EXPECT_TRUE(window(L"I_ItemANI")->getOptions().VISIBLE);
}

// Without a running game's statistic the time keeps what it showed.
TEST_F(Hud, WithoutARunningGameTheTimeIsLeftAlone)
{
    const std::wstring before = textOf(L"I_Time");
    game->updateHud();
    EXPECT_EQ(textOf(L"I_Time"), before);
    EXPECT_EQ(textOf(L"I_Points"), L"1000 points");
}

} // namespace

// A standing table sleeps through the half points that its score label does
// not show: a pattern that cuts to whole units writes both halves of a unit
// alike, one that rounds or writes decimals does not. The label's other
// numbers take the same value (the goal pattern's threshold).
TEST(HudLabelTurns, APatternTurnsAtTheHalfWhereItRoundsAndNotWhereItCuts)
{
    struct Case {
        const wchar_t *pattern;
        double whole;
        bool turns;
    };
    const Case cases[] = {
        {L"%d Punkte", 988.0, false},
        {L"%d / %d points", 988.0, false},
        {L"%i %u %x", 41.0, false},
        {L"%d points", -2.0, false},
        {L"%.0f s", 988.0, true},
        {L"%.0f s", -2.0, true},
        {L"%5.1f", 3.0, true},
        {L"%g", 3.0, true},
        {L"%d / %.0f", 10.0, true},
        {L"%s coins", 7.0, false},
        {L"no number", 7.0, false},
    };
    for (const Case &c : cases) {
        Vel3D::Text text(L"I_TEST", L"ENG", "");
        text.addLine(c.pattern);
        EXPECT_EQ(Solitaire::turnsAtTheHalf(text, c.whole), c.turns) << c.pattern << " after " << c.whole;
    }
}
