// The medals: a game rated against its variant's thresholds, a chapter
// against its levels, and what a chapter still lacks for a medal.
#include "CatalogueFixture.h"

#include "game/progress/Statistik.h"
#include "game/progress/profile/Profil.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace Solitaire;
using cataloguetest::CatalogueTest;

namespace {

// Arguments for one rateResult() call, with defaults for what a row leaves out. The tables fill it
// by position, so the order of the fields matters: {0.0f, 10.0f, 0, 1} is score 0, time 10, no
// stars and one card left. A field inserted in the middle would shift the numbers of the existing
// rows.
struct Game {
    float score = 0.0f, time = 0.0f;
    std::uint32_t stars = 0, cardsLeft = 0;
    float progress = 1.0f;
    std::uint32_t maxCombo = 0;
    // With false the rating gets a null Statistik and the combo cannot reach it: against
    // thresholds 5 4 0 a combo of 9 still ends at 2, the one grade that asks for no combo.
    bool withStatistik = true;
};

// Takes pairs of level result and stars. The stars go into the running and the found count alike,
// so it makes no difference which one the code under test reads; the last test sets them apart by
// hand.
Profil::Kapitel chapterOf(std::int32_t result, std::vector<std::pair<std::int32_t, std::int32_t>> levels)
{
    // The constructor gets the level count because the loop below writes by index and adds no
    // levels.
    Profil::Kapitel kapitel(0, levels.size());
    kapitel.result = result;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        kapitel.levels[i].result = levels[i].first;
        kapitel.levels[i].starsRunning = levels[i].second;
        kapitel.levels[i].starsFound = levels[i].second;
    }
    return kapitel;
}

} // namespace

// Grades are 4 for gold, 3 for silver, 2 for bronze and 1 for no medal, tried from the top down.
// In the first unordered row, 200 points in a time of 100 fail gold on the time 60, silver on 500
// points and bronze on the time 10, which leaves 1.
TEST_F(CatalogueTest, AGameEarnsTheFirstMedalWhoseConditionsItMeets)
{
    // Comparisons with NaN are false, so a rating that merely rejected scores below the threshold
    // would let this one through as gold.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const wchar_t *variant;
        Game game;
        int expected;
    };
    // Score thresholds are inclusive: against 1000 800 600, 900 earns silver, 600 bronze and 599
    // nothing. The time limit is exclusive: with 300, a time of 300 fails and 299.9 passes. A
    // single TIME value holds for the lower grades too, or 300 would still have earned silver. A
    // combo of 0 or a card limit of -1 sets no condition, which is how those rows reach silver.
    const Case cases[] = {
        {LR"(<VARIANTE NAME="V"/>)", {0.0f, 1.0e30f}, 4},
        {LR"(<VARIANTE NAME="V"/>)", {-1.0f, 10.0f}, 1},
        {LR"(<VARIANTE NAME="V"/>)", {0.0f, 10.0f, 0, 0, -0.5f}, 1},
        {LR"(<VARIANTE NAME="V"/>)", {0.0f, 3.4028235e38f}, 1},
        {LR"(<VARIANTE NAME="V"/>)", {nan, 10.0f}, 1},
        {LR"(<VARIANTE NAME="V" TIME="300"/>)", {0.0f, 300.0f}, 1},
        {LR"(<VARIANTE NAME="V" TIME="300"/>)", {0.0f, 299.9f}, 4},
        {LR"(<VARIANTE NAME="V" PUNKTE="1000 800 600"/>)", {900.0f, 10.0f}, 3},
        {LR"(<VARIANTE NAME="V" PUNKTE="1000 800 600"/>)", {600.0f, 10.0f}, 2},
        {LR"(<VARIANTE NAME="V" PUNKTE="1000 800 600"/>)", {599.0f, 10.0f}, 1},
        {LR"(<VARIANTE NAME="V" REST_CARDS="0 -1"/>)", {0.0f, 10.0f, 0, 1}, 3},
        {LR"(<VARIANTE NAME="V" REST_CARDS="0 -1"/>)", {0.0f, 10.0f, 0, 0}, 4},
        {LR"(<VARIANTE NAME="V" COMBO="5 0"/>)", {0.0f, 10.0f, 0, 0, 1.0f, 4}, 3},
        {LR"(<VARIANTE NAME="V" COMBO="5 0"/>)", {0.0f, 10.0f, 0, 0, 1.0f, 5}, 4},
        {LR"(<VARIANTE NAME="V" COMBO="5 4 3"/>)", {0.0f, 10.0f, 0, 0, 1.0f, 4, false}, 1},
        {LR"(<VARIANTE NAME="V" COMBO="5 4 0"/>)", {0.0f, 10.0f, 0, 0, 1.0f, 9, false}, 2},
        {LR"(<VARIANTE NAME="V" EXTRA_CARDS="3 2 1"/>)", {0.0f, 10.0f, 2}, 3},
        {LR"(<VARIANTE NAME="V" VERH="0.9 0.5 0.1"/>)", {0.0f, 10.0f, 0, 0, 0.5f}, 3},
        // Unordered thresholds: failing gold on time still tries silver.
        {LR"(<VARIANTE NAME="V" PUNKTE="100 500 50" TIME="60 600 10"/>)", {200.0f, 100.0f}, 1},
        {LR"(<VARIANTE NAME="V" PUNKTE="100 50 500" TIME="60 600 600"/>)", {200.0f, 100.0f}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(cataloguetest::narrow(c.variant) + " score " + std::to_string(c.game.score) + " time " +
                     std::to_string(c.game.time));
        SolVariant variant(cataloguetest::parse(c.variant));
        Statistik statistik(L"STATS");
        statistik.maxCombo = c.game.maxCombo;
        // The combo travels inside the Statistik, while the other figures are passed directly.
        EXPECT_EQ(variant.rateResult(c.game.score, c.game.time, c.game.stars, c.game.cardsLeft, c.game.progress,
                                     c.game.withStatistik ? &statistik : nullptr),
                  c.expected);
    }
}

TEST_F(CatalogueTest, UsedCriteriaAreTheThresholdsThatDifferFromTheirDefaults)
{
    struct Case {
        const wchar_t *variant;
        bool points, time, stars, cardsLeft, combo;
    };
    // One deviating grade is enough: 0 0 10 marks points as used although gold and silver keep the
    // default 0. For cards left the default is -1, so -1 -1 4 counts because of its last value.
    const Case cases[] = {
        {LR"(<VARIANTE NAME="V"/>)", false, false, false, false, false},
        {LR"(<VARIANTE NAME="V" PUNKTE="0 0 10"/>)", true, false, false, false, false},
        {LR"(<VARIANTE NAME="V" TIME="300"/>)", false, true, false, false, false},
        {LR"(<VARIANTE NAME="V" EXTRA_CARDS="0 0 1"/>)", false, false, true, false, false},
        {LR"(<VARIANTE NAME="V" REST_CARDS="-1 -1 4"/>)", false, false, false, true, false},
        {LR"(<VARIANTE NAME="V" COMBO="3" PUNKTE="5"/>)", true, false, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(cataloguetest::narrow(c.variant));
        SolVariant variant(cataloguetest::parse(c.variant));
        // Starting from true shows that the call also writes false for unused criteria instead of
        // leaving them untouched.
        bool points = true, time = true, stars = true, cardsLeft = true, combo = true;
        variant.getUsedCriteria(points, time, stars, cardsLeft, combo);
        EXPECT_EQ(points, c.points);
        EXPECT_EQ(time, c.time);
        EXPECT_EQ(stars, c.stars);
        EXPECT_EQ(cardsLeft, c.cardsLeft);
        EXPECT_EQ(combo, c.combo);
    }
}

TEST_F(CatalogueTest, AChapterIsRatedByItsLevelsAndTheirStars)
{
    // Each attribute lists what the gold, silver and bronze medal of the chapter need, in that
    // order. GOLD="2 1 0" asks for two gold levels for gold, one for silver and none for bronze.
    const wchar_t *const requirements = LR"(GOLD="2 1 0" SILVER="2 2 1" BRONZE="3 3 3")";
    struct Case {
        std::wstring game;
        Profil::Kapitel kapitel;
        int expected;
    };
    // Better levels count for the lower grades as well. Results 5, 4 and 2 make two gold, two
    // silver and three bronze levels, enough for gold; with 4 stars where gold wants 6 and silver
    // 3, the chapter drops to silver.
    const Case cases[] = {
        {requirements, chapterOf(1, {{5, 0}, {4, 0}, {2, 0}}), 4},
        {std::wstring(requirements) + L" EXTRA_CARDS=\"6 3 0\"", chapterOf(1, {{5, 2}, {4, 2}, {2, 0}}), 3},
        {std::wstring(requirements) + L" EXTRA_CARDS=\"6 5 0\"", chapterOf(1, {{5, 2}, {4, 2}, {2, 0}}), 2},
        // A level without a medal ends the rating: 1, or 0 for a locked chapter.
        {requirements, chapterOf(1, {{5, 0}, {1, 0}, {4, 0}}), 1},
        {requirements, chapterOf(0, {{5, 0}, {1, 0}, {4, 0}}), 0},
        {requirements, chapterOf(3, {{5, 0}, {0, 0}}), 1},
        {requirements, chapterOf(2, {{3, 0}, {2, 0}, {2, 0}}), 2},
        // Bronze requirements not met fall to the no-medal value.
        {requirements, chapterOf(1, {{4, 0}, {4, 0}}), 1},
        {L"", chapterOf(1, {}), 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(cataloguetest::narrow(c.game) + " levels " + std::to_string(c.kapitel.levels.size()));
        SolSolitaire game(cataloguetest::parse(L"<GAME NAME=\"K\" " + c.game + L"/>"));
        EXPECT_EQ(game.rateKapitel(c.kapitel), c.expected);
    }
}

TEST_F(CatalogueTest, WhatAChapterLacksForAMedal)
{
    using P = SolSolitaire::MedalProgress;
    struct Case {
        const wchar_t *name;
        const wchar_t *game;
        Profil::Kapitel kapitel;
        std::int32_t wanted;
        int answer;
        P expected;
    };
    // In the first row silver needs 1 gold, 3 silver and 5 bronze levels and the chapter has 0, 2
    // and 4. The missing gold level would also fill the silver and bronze gaps, so those stay 0.
    const Case cases[] = {
        {L"better levels count for the lower grades",
         LR"(<GAME NAME="K" GOLD="9 1 0" SILVER="9 3 0" BRONZE="9 5 0"/>)",
         chapterOf(1, {{3, 0}, {3, 0}, {2, 0}, {2, 0}, {1, 0}}),
         3,
         0,
         {3, 1, 0, 0, 0, 0, 2, 4, 0, 0}},
        {L"held already: the counts are still filled",
         LR"(<GAME NAME="K" GOLD="1 0 0" EXTRA_CARDS="4 0 0"><VARIANTE NAME="L0" EXTRA_CARDS="0 0 0 3"/>
             <VARIANTE NAME="L1" EXTRA_CARDS="0 0 0 1"/></GAME>)",
         chapterOf(1, {{5, 2}, {2, 1}}),
         2,
         2,
         {2, -7, -7, -7, -7, 1, 1, 2, 3, 4}},
        {L"a level without a medal is left out of the counts",
         LR"(<GAME NAME="K" GOLD="2 1 1" SILVER="2 1 1" BRONZE="4 3 3" EXTRA_CARDS="6 3 0"/>)",
         chapterOf(1, {{4, 1}, {1, 0}, {3, 2}}),
         4,
         0,
         {4, 1, 0, 1, 3, 1, 2, 2, 3, 0}},
        {L"no medal wanted",
         LR"(<GAME NAME="K" BRONZE="3 3 3"/>)",
         chapterOf(0, {{1, 0}}),
         1,
         1,
         {1, -7, -7, -7, -7, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(cataloguetest::narrow(c.name));
        SolSolitaire game(cataloguetest::parse(c.game));
        // The -7 marks fields the call leaves alone: where the medal is held or none is wanted,
        // the four missing counts keep it.
        P progress{c.wanted, -7, -7, -7, -7, -7, -7, -7, -7, -7};
        EXPECT_EQ(game.getMissingForMedal(c.kapitel, progress, true), c.answer);
        // Both arrays follow the field order of MedalProgress, so the number in a failure message,
        // counted from 1, points to the field.
        const std::int32_t got[] = {progress.wanted,      progress.missingGold,  progress.missingSilver,
                                    progress.missingBronze, progress.missingStars, progress.goldLevels,
                                    progress.silverLevels, progress.bronzeLevels, progress.starsFound,
                                    progress.starsAvailable};
        const P &e = c.expected;
        const std::int32_t want[] = {e.wanted,      e.missingGold,  e.missingSilver, e.missingBronze, e.missingStars,
                                     e.goldLevels, e.silverLevels, e.bronzeLevels,  e.starsFound,     e.starsAvailable};
        for (std::size_t i = 0; i < 10; ++i)
            EXPECT_EQ(got[i], want[i]) << "field " << i + 1;
    }
}

TEST_F(CatalogueTest, StarsComeFromTheStoredCountOrTheRunningAttempt)
{
    SolSolitaire game(cataloguetest::parse(LR"(<GAME NAME="K" EXTRA_CARDS="5 3 1"/>)"));
    Profil::Kapitel kapitel = chapterOf(1, {{2, 0}, {2, 0}});
    // Found stars now total 4 and running stars 1, on different levels, so mixing up the two
    // counts changes the sums.
    kapitel.levels[0].starsFound = 4;
    kapitel.levels[1].starsRunning = 1;
    SolSolitaire::MedalProgress stored{4};
    SolSolitaire::MedalProgress running{4};
    // The last argument picks the count: true sums the found stars, 5 - 4 = 1 missing; false sums
    // the running ones, 5 - 1 = 4 missing.
    EXPECT_EQ(game.getMissingForMedal(kapitel, stored, true), 0);
    EXPECT_EQ(game.getMissingForMedal(kapitel, running, false), 0);
    EXPECT_EQ(stored.starsFound, 4);
    EXPECT_EQ(stored.missingStars, 1);
    EXPECT_EQ(running.starsFound, 1);
    EXPECT_EQ(running.missingStars, 4);
}
