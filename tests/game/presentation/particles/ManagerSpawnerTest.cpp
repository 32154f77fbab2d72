// The card table's effects through the particle manager: kept effects live
// until they are finished, and a recorded win played with the manager as the
// table's spawner starts effects that all end once the table has settled.
#include "game/cardtable/MouseFixture.h"
#include "game/cardtable/play/RecordedWins.h"

#include "game/presentation/particles/ManagerSpawner.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/particles/SolPartikelEmitter.h"

#include "engine/core/math/Random.h"
#include "engine/core/spline/Spline.h"
#include "engine/graphics/textures/TextureManager.h"
#include "game/presentation/table/TableParticles.h"

#include <gtest/gtest.h>

#include <sstream>

using Solitaire::PartikelManager;

namespace {

// A card table whose effects go to the real particle manager. The manager is created anew for each
// test, so the counts start from zero.
class SpawnerTest : public MouseTest {
protected:
    // The random generators are reset so that each test draws the same numbers.
    void SetUp() override
    {
        MouseTest::SetUp();
        PartikelManager::destroyInstance();
        Vel3D::resetRandomGenerators();
        manager().loadGameFiles();
        Solitaire::setParticleSpawner(&spawner);
    }
    // The spawner is a member of the fixture, so the table has to let go of it first. The manager
    // goes before the table does, because emitters keep pointers to the cards they were spawned
    // on.
    void TearDown() override
    {
        Solitaire::setParticleSpawner(nullptr);
        PartikelManager::destroyInstance();
        Vel3D::TextureManager::getInstance().releaseAnimations();
        MouseTest::TearDown();
    }
    PartikelManager &manager() { return PartikelManager::getInstance(); }
    // Steps of a sixtieth of a second, about 300 updates for 5 seconds.
    void run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f)
            manager().update(1.0f / 60.0f);
    }

    Solitaire::ManagerSpawner spawner;
};

} // namespace

TEST_F(SpawnerTest, KeptEffectsLiveUntilFinished)
{
    deal(L"data\\Level\\Klondike\\Klondike_1.def", L"55");
    Solitaire::Karte *card = top(L"T7");
    ASSERT_NE(card, nullptr);
    // An unknown emitter name gives the number 0, which therefore never stands for a started
    // effect.
    EXPECT_EQ(spawner.spawnOn(L"NO_SUCH_EMITTER", *card, true), 0u);
    const std::uint32_t kept = spawner.spawnOn(L"MOVE_EMITTER", *card, true);
    const std::uint32_t loose = spawner.spawnOn(L"MOVED_EMITTER", *card, false);
    ASSERT_NE(kept, 0u);
    ASSERT_NE(loose, 0u);
    EXPECT_NE(kept, loose);
    EXPECT_EQ(manager().getRunningEmitters().front()->getSpawnedOn(), card);
    run(5.0f);
    ASSERT_EQ(manager().getRunningEmitters().size(), 1u) << "the kept one outlives its life";
    EXPECT_FALSE(manager().getRunningParticles().empty()) << "and keeps sparkling";
    // Finishing the same number twice must do no harm.
    spawner.finish(kept);
    spawner.finish(kept);
    EXPECT_EQ(spawner.keptCount(), 0u);
    // No time passes in this update, so the emitter goes because it was finished and not because
    // of its age.
    manager().update(0.0f);
    EXPECT_TRUE(manager().getRunningEmitters().empty()) << "finished at the next update";

    spawner.spawnAlongPath(L"ADDPOINTS_EMITTER", D3DXVECTOR2(100, 50), D3DXVECTOR2(300, 50), 0.25f, 2);
    ASSERT_EQ(manager().getRunningEmitters().size(), 1u);
    const Solitaire::SolPartikelEmitter *along = manager().getRunningEmitters().front();
    ASSERT_NE(along->path, nullptr);
    // Eight control points for each half wave and one to close the path: 2 * 8 + 1 = 17.
    EXPECT_EQ(along->path->getControlPoints().size(), 17u) << "two half waves";
    EXPECT_EQ(along->pathMode, 0);
}

TEST_F(SpawnerTest, ARecordedWinStartsEffectsThatAllEnd)
{
    const std::string script = readWinFile("FortyThieves_185.txt");
    ASSERT_FALSE(script.empty());
    dealOnly(L"data\\Level\\FortyThieves\\FortyThieves.def", L"185");
    std::istringstream in(script);
    std::string output, error;
    std::size_t most = 0;
    ASSERT_TRUE(Solitaire::runTableScript(in, table(), *m_mouse, output, error)) << error;
    // Counted before settle(), while effects of the last moves can still be running.
    most = std::max(most, manager().getRunningCount());
    m_mouse->settle();
    ASSERT_EQ(table().getGameStatus(), 1);
    EXPECT_GT(most, 0u) << "the win started effects";
    run(5.0f);
    // Both counts matter: a kept effect that was never finished would go on running however long
    // the test waits.
    EXPECT_EQ(manager().getRunningCount(), 0u);
    EXPECT_EQ(spawner.keptCount(), 0u) << "the drag effect was let go";
}
