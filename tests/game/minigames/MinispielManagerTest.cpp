/*
 * Checks the manager of the minigames: reading their list, running only the current game, and
 * shuffling their order by a seed. The manager is a single shared instance, so the fixture resets
 * it after each test and no games carry over into the next.
 */
#include "game/minigames/Minispiel.h"
#include "game/minigames/MinispielManager.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/math/Random.h"
#include "engine/core/property/XMLNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Solitaire::Minispiel;
using Solitaire::MinispielManager;

// Adds up the time it is given, so a test can tell which game was updated and for how long.
class Counting : public Minispiel {
public:
    using Minispiel::Minispiel;
    void update(double dt) override { time += dt; }
    double time = 0.0;
};

class Minigames : public ::testing::Test {
protected:
    void TearDown() override { MinispielManager::resetInstance(); }
    MinispielManager &manager = MinispielManager::getInstance();
};

TEST_F(Minigames, AListItCannotReadIsNamedOnceAndLeavesNoGames)
{
    struct Case {
        const wchar_t *text;
        std::size_t warnings;
    };
    // The second list has a named entry and one without a name. It gives one warning, and not even
    // the named entry is found afterwards.
    const Case cases[] = {{L"<MINIGAMES/>", 0}, {L"<MINIGAMES><GAME NAME=\"MINIGAME_1\"/><GAME/></MINIGAMES>", 1}};
    for (const Case &c : cases) {
        Vel3D::XMLNode node;
        ASSERT_TRUE(Vel3D::parseXMLNode(node, c.text, Vel3D::XML_SOURCE_TEXT));
        // One log per case, so that the count starts at zero.
        Vel3D::DataWarningLog log;
        manager.load(node);
        EXPECT_EQ(log.warnings().size(), c.warnings) << c.text;
        EXPECT_TRUE(manager.getOrder().empty());
        EXPECT_EQ(manager.find(L"MINIGAME_1"), nullptr);
    }
    // Without games every frame call does nothing.
    manager.update(0.5);
    manager.render();
    manager.shuffle();
}

TEST_F(Minigames, OnlyTheCurrentGameRunsAndShows)
{
    // The manager takes over the game and hands back a plain pointer. The cast holds because the
    // object passed in is a Counting.
    auto *a = static_cast<Counting *>(manager.add(std::make_unique<Counting>(L"MINIGAME_1")));
    auto *b = static_cast<Counting *>(manager.add(std::make_unique<Counting>(L"MINIGAME_2")));
    EXPECT_EQ(manager.find(L"MINIGAME_2"), b);
    manager.setCurrent(a);
    manager.update(0.25);
    manager.setCurrent(b);
    manager.update(0.5);
    EXPECT_FALSE(a->isShown());
    EXPECT_TRUE(b->isShown());
    // a ran only in the first update and b only in the second; a manager that updated all its
    // games would give 0.75 for a.
    EXPECT_DOUBLE_EQ(a->time, 0.25);
    EXPECT_DOUBLE_EQ(b->time, 0.5);
    manager.setCurrent(nullptr);
    EXPECT_FALSE(b->isShown());
}

TEST_F(Minigames, TheShuffleFollowsTheSeed)
{
    for (int i = 0; i < 8; ++i)
        manager.add(std::make_unique<Minispiel>(L"MINIGAME_" + std::to_wstring(i)));
    auto orderFor = [&](std::uint32_t seed) {
        // The seed is set right before the shuffle, so no other random draw can come between them.
        Vel3D::runtimeSrand(seed);
        manager.shuffle();
        std::vector<std::wstring> names;
        for (const Minispiel *game : manager.getOrder())
            names.push_back(game->getName());
        return names;
    };
    const std::vector<std::wstring> first = orderFor(7);
    // A second shuffle of the same manager would start from the order the first one left. A new
    // instance filled in the same sequence gives both runs the same start. The fixture's reference
    // belongs to the old instance, so getInstance() is asked again from here on.
    MinispielManager::resetInstance();
    for (int i = 0; i < 8; ++i)
        MinispielManager::getInstance().add(std::make_unique<Minispiel>(L"MINIGAME_" + std::to_wstring(i)));
    std::vector<std::wstring> again;
    Vel3D::runtimeSrand(7);
    MinispielManager::getInstance().shuffle();
    for (const Minispiel *game : MinispielManager::getInstance().getOrder())
        again.push_back(game->getName());
    EXPECT_EQ(first, again);
    std::vector<std::wstring> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    // Without this check a shuffle that does nothing would pass too, since the names sort into the
    // order in which they were added.
    EXPECT_NE(first, sorted) << "eight games keep their order only by chance";
}

} // namespace
