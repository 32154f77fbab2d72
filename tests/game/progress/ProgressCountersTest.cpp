/*
 * Counts directly through the two progress singletons: a counting call on the statistics manager
 * reaches the statistics registered at that moment, and raising an achievement adds to an entry
 * that was added beforehand. Each test resets its singleton first and last, so that no
 * registration or value passes from one test to another.
 */
#include "game/progress/AchivementManager.h"
#include "game/progress/StatistikManager.h"

#include <gtest/gtest.h>

using namespace Solitaire;

TEST(StatistikManager, CountsIntoEveryRegisteredStatistic)
{
    StatistikManager::resetInstance();
    StatistikManager &stats = StatistikManager::getInstance();
    Statistik profile, variant;
    stats.incClick(); // nobody registered: nothing to count into
    stats.registerStatistik(&profile);
    stats.registerStatistik(&variant);
    // A second registration must not count twice: clicks is still 1 after the next call.
    stats.registerStatistik(&profile);
    stats.incClick();
    stats.addMoved(3);
    stats.addTime(1.5f);
    stats.updateMaxCombo(4);
    stats.updateMaxCombo(2);
    stats.updateMaxMultiplier(1.5f);
    // variant leaves before incTipps, so it keeps its click but shows 0 tipps.
    stats.unregisterStatistik(&variant);
    stats.incTipps();
    EXPECT_EQ(profile.clicks, 1u);
    EXPECT_EQ(profile.moved, 3u);
    EXPECT_FLOAT_EQ(profile.time, 1.5f);
    EXPECT_EQ(profile.maxCombo, 4u);
    EXPECT_FLOAT_EQ(profile.maxMultiplier, 1.5f);
    EXPECT_EQ(profile.tipps, 1u);
    EXPECT_EQ(variant.clicks, 1u);
    EXPECT_EQ(variant.tipps, 0u);
    // profile is a local that is still registered, so the registry is reset before it goes out of
    // scope.
    StatistikManager::resetInstance();
}

TEST(AchivementManager, RaisesOnlyAchievementsThatExist)
{
    AchivementManager::resetInstance();
    AchivementManager::getInstance().add(L"KARTEN_MOVED");
    raiseAchivement(L"KARTEN_MOVED", 1.0f);
    raiseAchivement(L"KARTEN_MOVED", 2.0f);
    raiseAchivement(L"SCORE_CHANGED", 5.0f);
    EXPECT_FLOAT_EQ(AchivementManager::getInstance().find(L"KARTEN_MOVED")->getValue(), 3.0f);
    EXPECT_EQ(AchivementManager::getInstance().find(L"SCORE_CHANGED"), nullptr);
    AchivementManager::resetInstance();
}
