// The simulation of running particles and emitters: spawn slots and their
// timing, entries and their windows, placement, paths and the finish
// override, with both random generators at their start.
#include "ParticleFixture.h"

#include "engine/core/spline/Spline.h"

#include <cmath>

using Solitaire::PartikelManager;
using Solitaire::SolPartikel;
using Solitaire::SolPartikelEmitter;

namespace {

class ParticleSimulation : public particletest::ParticleFixture {};

// A life longer than the runs that use it, so that the number of living particles equals the
// number created.
const wchar_t *const kDot = L"<PARTIKEL_VORLAGE NAME=\"DOT\" LIFETIME=\"5\"/>";

} // namespace

TEST_F(ParticleSimulation, SlotsFollowTheRateAndTheMaximum)
{
    struct Case {
        const wchar_t *emitter;
        // The whole time passes in a single update, so one update has to serve several slots.
        float step;
        std::uint32_t slots;
        bool finished;
    };
    // A slot needs strictly more time than its interval of 1 / PPS. What is left over waits for
    // the next update.
    const Case cases[] = {
        // 0.35 > 0.1, 0.25 > 0.1, 0.15 > 0.1, then 0.05 remains.
        {L"<EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"10\" PPS=\"10\"><PARTIKEL> \"|DOT|\" </PARTIKEL></EMITTER_VORLAGE>", 0.35f,
         3u, false},
        {L"<EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"10\" PPS=\"10\" MAXPARTIKEL=\"3\"><PARTIKEL> \"|DOT|\" </PARTIKEL>"
         L"</EMITTER_VORLAGE>",
         1.0f, 3u, true},
        // A rate of 0 never uses a slot; the emitter still ages.
        {L"<EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"10\" PPS=\"0\"><PARTIKEL> \"|DOT|\" </PARTIKEL></EMITTER_VORLAGE>", 1.0f,
         0u, false},
        // A life of 0 finishes in the first update, before spawning.
        {L"<EMITTER_VORLAGE NAME=\"E\" PPS=\"10\"><PARTIKEL> \"|DOT|\" </PARTIKEL></EMITTER_VORLAGE>", 0.35f, 0u, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.emitter);
        // Each case defines DOT and E anew, so it gets a manager without the templates and running
        // objects of the one before.
        PartikelManager::destroyInstance();
        load(std::wstring(kDot) + c.emitter);
        SolPartikelEmitter *e = manager().spawnAt(L"E", D3DXVECTOR2(0, 0));
        ASSERT_NE(e, nullptr);
        // The update drops finished emitters from the list and releases them. Without this
        // reference the checks below would read a deleted object.
        e->addRef();
        manager().update(c.step);
        EXPECT_EQ(e->spawnedCount, c.slots);
        EXPECT_EQ(particleCount(), c.slots);
        EXPECT_EQ(e->isFinished(), c.finished);
        EXPECT_EQ(manager().getRunningEmitters().size(), c.finished ? 0u : 1u) << "finished emitters leave the list";
        e->release();
    }
}

TEST_F(ParticleSimulation, MultiplierThinsRealSpawnsButNotTheTiming)
{
    // Times in sixteenths of a second, so that the sums are exact.
    load(std::wstring(kDot) + L"<EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"10\" PPS=\"8\"><PARTIKEL> \"|DOT|\" "
                              L"</PARTIKEL></EMITTER_VORLAGE>");
    SolPartikelEmitter *e = manager().spawnAt(L"E", D3DXVECTOR2(0, 0));
    // Set on this emitter after its creation, so the style's value of 1 does not matter here.
    e->spawnMultiplier = 0.5f;
    // Slots every 0.125 s; a real one only once the real accumulator has
    // passed 0.25 s.
    std::vector<std::size_t> created;
    // Nominal slots per update are 1, 1, 2 and 1. The real accumulator goes 0.1875, then 0.375
    // (one particle, 0.125 left), 0.3125 (one, 0.0625 left) and 0.25, which is not more than 0.25
    // and so creates nothing.
    for (int i = 0; i < 4; ++i) {
        manager().update(0.1875f);
        created.push_back(particleCount());
    }
    EXPECT_EQ(e->spawnedCount, 5u) << "0.75 s at 8 per second: the nominal rate";
    EXPECT_EQ(created, (std::vector<std::size_t>{0u, 1u, 2u, 2u}));
    // Clears the particles so far, so that the count of 0 below speaks for the second emitter
    // alone.
    manager().clearRunning();

    Solitaire::StyleManager::getInstance().setParticleSpawnMultiplier(0.0f);
    SolPartikelEmitter *none = manager().spawnAt(L"E", D3DXVECTOR2(0, 0));
    EXPECT_EQ(none->spawnMultiplier, 0.0f) << "the style's multiplier reaches new emitters";
    for (int i = 0; i < 8; ++i)
        manager().update(0.125f);
    // The first update brings exactly 0.125, which is not more than the interval. From the second
    // on there is one slot per update, so 8 updates give 7.
    EXPECT_EQ(none->spawnedCount, 7u);
    EXPECT_EQ(particleCount(), 0u) << "multiplier 0 creates nothing";
}

TEST_F(ParticleSimulation, EntryWindowsWeightsAndRemoveOthers)
{
    // START and ENDE are parts of the emitter's life; LATE lives for 1 second, so they read as
    // seconds here. PROP is a weight: 3 for A and 1 for B make B one spawn in four on average.
    load(L"<PARTIKEL_VORLAGE NAME=\"A\" LIFETIME=\"9\"/><PARTIKEL_VORLAGE NAME=\"B\" LIFETIME=\"9\"/>"
         L"<EMITTER_VORLAGE NAME=\"LATE\" LIFETIME=\"1\" PPS=\"20\"><VORLAGE NAME=\"A\" START=\"0.5\" ENDE=\"1\"/>"
         L"</EMITTER_VORLAGE>"
         L"<EMITTER_VORLAGE NAME=\"SOLE\" LIFETIME=\"1000\" PPS=\"10\"><VORLAGE NAME=\"A\" PROP=\"3\"/>"
         L"<VORLAGE NAME=\"B\" PROP=\"1\" REMOVE_OTHERS=\"1\"/></EMITTER_VORLAGE>");
    manager().spawnAt(L"LATE", D3DXVECTOR2(0, 0));
    // Stops at 0.45 s, short of the window at 0.5. Slots come due at 20 per second, but no entry
    // may use them. The next step reaches 0.55.
    for (int i = 0; i < 9; ++i)
        manager().update(0.05f);
    EXPECT_EQ(particleCount(), 0u) << "nothing before half the life";
    manager().update(0.1f);
    EXPECT_GT(particleCount(), 0u);
    manager().clearRunning();

    SolPartikelEmitter *sole = manager().spawnAt(L"SOLE", D3DXVECTOR2(0, 0));
    // Ends with the first B. The limit of 400 stops a run in which B never comes, and the life of
    // 1000 seconds keeps the emitter, and so the pointer, valid throughout.
    for (int i = 0; i < 400 && sole->entries[1].count == 0; ++i)
        manager().update(0.1f);
    ASSERT_EQ(sole->entries[1].count, 1u) << "B spawns now and then at a quarter of the weight";
    // The entries count what they have spawned, so A's count standing still means no new A, even
    // while earlier ones live on.
    const std::uint32_t a = sole->entries[0].count;
    for (int i = 0; i < 5; ++i)
        manager().update(0.1f);
    EXPECT_EQ(sole->entries[0].count, a) << "once B has spawned it is the only candidate";
    // The first B and one for each of the five updates.
    EXPECT_EQ(sole->entries[1].count, 6u);
}

TEST_F(ParticleSimulation, CircleEntryStartsAroundTheCircle)
{
    // 0.1 s at 100 per second offers more than four slots, so it is MAX_ANZ that stops the entry.
    // The same number divides the circle: 360 / 4 = 90 degrees apart.
    load(L"<PARTIKEL_VORLAGE NAME=\"RAY\" LIFETIME=\"5\" SPEED=\"10\"/>"
         L"<EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"5\" PPS=\"100\"><VORLAGE NAME=\"RAY\" MAX_ANZ=\"4\" CIRCLE=\"1\"/>"
         L"</EMITTER_VORLAGE>");
    manager().spawnAt(L"E", D3DXVECTOR2(0, 0));
    manager().update(0.1f);
    const auto &particles = manager().getRunningParticles();
    ASSERT_EQ(particles.size(), 4u);
    // In spawn order, with the first particle one step round and the last at the full circle.
    const float expected[4][2] = {{0, 10}, {-10, 0}, {0, -10}, {10, 0}}; // 90, 180, 270, 360 degrees
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(particles[static_cast<std::size_t>(i)]->startVelocity.x, expected[i][0], 1e-4f) << i;
        EXPECT_NEAR(particles[static_cast<std::size_t>(i)]->startVelocity.y, expected[i][1], 1e-4f) << i;
    }
}

TEST_F(ParticleSimulation, WavePathRunsFromStartToEnd)
{
    for (int n : {1, 3}) {
        Vel3D::Spline *path =
            PartikelManager::buildWavePath(D3DXVECTOR2(10, 20), D3DXVECTOR2(110, 20), 0.25f, n);
        const auto &points = path->getControlPoints();
        // Eight steps per half wave and one closing point: 9 points for n = 1, 25 for n = 3.
        ASSERT_EQ(points.size(), static_cast<std::size_t>(8 * n + 1));
        EXPECT_EQ(points.front().position, D3DXVECTOR3(10, 20, 0));
        EXPECT_EQ(points.back().position, D3DXVECTOR3(110, 20, 0));
        // A quarter of the first half wave, swung to the right of the way.
        const D3DXVECTOR3 &swing = points[2].position;
        // The third point always lies a quarter into the first half wave, where the sine is 0.707.
        // For n = 1, t is 0.25 and the swing 0.707 x 0.75 x 25 = 13.26, so y is 6.74. For n = 3, t
        // is 1/12, the swing 16.2 and y 3.8.
        const float t = 2.0f / static_cast<float>(8 * n);
        EXPECT_NEAR(swing.x, 10 + 100 * t, 1e-3f);
        // The amplitude is a share of the path's length, here 0.25 x 100. The factor 1 - t lets
        // the swing die away towards the end.
        EXPECT_NEAR(swing.y, 20 - std::sin(t * 3.14159265f * static_cast<float>(n)) * (1 - t) * 0.25f * 100, 1e-3f);
        EXPECT_EQ(points[0].interpolationType[0], Vel3D::SplineControlPoint::INTERPOLATION_CATMULL);
        path->release();
    }
    // Start and end coincide, so there is no direction to swing across. A division by the length
    // would give NaN, which equals nothing and would fail the comparison.
    Vel3D::Spline *still = PartikelManager::buildWavePath(D3DXVECTOR2(5, 5), D3DXVECTOR2(5, 5), 1.0f, 1);
    for (const Vel3D::SplineControlPoint &p : still->getControlPoints())
        EXPECT_EQ(p.position, D3DXVECTOR3(5, 5, 0)) << "no length, no swing";
    still->release();
}

TEST_F(ParticleSimulation, PathModesMoveTheParticle)
{
    load(L"<PARTIKEL_VORLAGE NAME=\"P\" LIFETIME=\"1\" SPEED=\"10\" DIRECTION=\"0\"/>");
    // Not handed to the manager: the test drives the updates itself and releases the clone at the
    // end.
    SolPartikel *p = manager().findParticleTemplate(L"P")->clone();
    p->start(D3DXVECTOR2(0, 0));
    // The particle takes over the path's reference, so the test does not release it. Amplitude 0
    // makes a straight line, on which x is 100 times the part of the life gone by.
    p->setPath(PartikelManager::buildWavePath(D3DXVECTOR2(0, 0), D3DXVECTOR2(100, 0), 0.0f, 1), 0);
    p->update(0.5f);
    EXPECT_NEAR(p->position.x, 0.0f, 1e-3f) << "mode 0 takes the point of the age before the step";
    // The age before this step is 0.5 of a life of 1, so the point is halfway along, at 50,
    // although the age is 0.75 afterwards.
    p->update(0.25f);
    EXPECT_NEAR(p->position.x, 50.0f, 1e-2f);
    // Starting again puts age and position back to the beginning, so the second mode is measured
    // from 0 too.
    p->start(D3DXVECTOR2(0, 0));
    p->setPath(PartikelManager::buildWavePath(D3DXVECTOR2(0, 0), D3DXVECTOR2(100, 0), 0.0f, 1), 2);
    p->update(0.5f);
    // 10 per second for 0.5 s. The path's point at age 0 is (0, 0), so no gravitation adds to it
    // yet.
    EXPECT_NEAR(p->position.x, 5.0f, 1e-3f) << "mode 2 keeps the velocity";
    p->update(0.25f);
    EXPECT_NEAR(p->gravitation.x, 50.0f, 1e-2f) << "and takes the gravitation from the path";
    p->release();
}

TEST_F(ParticleSimulation, FinishOverrideEndsOrKeepsObjects)
{
    load(L"<PARTIKEL_VORLAGE NAME=\"P\" LIFETIME=\"0.1\"/><EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"10\" PPS=\"1\"/>");
    SolPartikelEmitter *e = manager().spawnAt(L"E", D3DXVECTOR2(0, 0));
    e->setFinishOverride(1);
    // A step of 0 leaves the age at 0 of 10 seconds, so nothing but the override can end the
    // emitter. The pointer is not used after this.
    manager().update(0.0f);
    EXPECT_TRUE(manager().getRunningEmitters().empty()) << "override 1 ends it at the next update";

    SolPartikel *p = manager().findParticleTemplate(L"P")->clone();
    p->start(D3DXVECTOR2(0, 0));
    p->setFinishOverride(-1);
    manager().addRunning(p);
    // One second in all, ten times the particle's life.
    for (int i = 0; i < 10; ++i)
        manager().update(0.1f);
    ASSERT_EQ(particleCount(), 1u) << "override -1 keeps it past its life";
    // With 0 the age decides again, and it is long past the life, so the next update removes the
    // particle.
    p->setFinishOverride(0);
    manager().update(0.1f);
    EXPECT_EQ(particleCount(), 0u);
}

TEST_F(ParticleSimulation, GroupsAreUpdatedApart)
{
    // The value of IGNORE_CAMERA is the group number. 65537 is 65536 + 1, whose low 16 bits are 1,
    // so WRAPPED lands in the same group as ONE.
    load(L"<PARTIKEL_VORLAGE NAME=\"ZERO\" LIFETIME=\"1\"/><PARTIKEL_VORLAGE NAME=\"ONE\" LIFETIME=\"1\" "
         L"IGNORE_CAMERA=\"1\"/><PARTIKEL_VORLAGE NAME=\"WRAPPED\" LIFETIME=\"1\" IGNORE_CAMERA=\"65537\"/>");
    for (const wchar_t *name : {L"ZERO", L"ONE", L"WRAPPED"}) {
        SolPartikel *p = manager().findParticleTemplate(name)->clone();
        p->start(D3DXVECTOR2(0, 0));
        manager().addRunning(p);
    }
    manager().update(0.5f, 1);
    // The list keeps the order of adding, so index 0 is ZERO, 1 is ONE and 2 is WRAPPED.
    const auto &running = manager().getRunningParticles();
    EXPECT_EQ(running[0]->age, 0.0f);
    EXPECT_EQ(running[1]->age, 0.5f);
    EXPECT_EQ(running[2]->age, 0.5f) << "groups compare as 16-bit values";
    manager().update(0.5f, -1);
    // ONE and WRAPPED reach an age of 1.0, their whole life, and end. ZERO missed the first
    // update, stands at 0.5 and stays.
    EXPECT_EQ(particleCount(), 1u) << "-1 updates every group";
}

TEST_F(ParticleSimulation, SeededEmitterGivesPinnedPositions)
{
    // A change of the order of draws shows here.
    load(L"<PARTIKEL_VORLAGE NAME=\"S\" LIFETIME=\"1 2\" SPEED=\"10 50\" DIRECTION=\"0 360\" POSITION=\"-5 -5 5 5\" "
         L"GRAVITATION=\"0 10 0 40\" SIZE=\"4 4 8 8\"/>"
         L"<EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"1\" PPS=\"10 20\"><PARTIKEL> \"|S|\" </PARTIKEL></EMITTER_VORLAGE>");
    // The numbers below hold just for generators at their start, which SetUp sees to. A draw taken
    // before this line would shift them.
    manager().spawnAt(L"E", D3DXVECTOR2(100, 100));
    // Two steps, so that the particles of the first one also move on during the second and the
    // text covers motion as well as spawning.
    manager().update(0.25f);
    manager().update(0.25f);
    std::wstring seen;
    // Positions are written in tenths, rounded to whole numbers: 1063 stands for about 106.3. Tiny
    // rounding differences are thus mostly hidden, while another order of particles or draws is
    // not.
    for (const SolPartikel *p : manager().getRunningParticles())
        seen += std::to_wstring(static_cast<int>(std::lround(p->position.x * 10))) + L"," +
                std::to_wstring(static_cast<int>(std::lround(p->position.y * 10))) + L" ";
    EXPECT_EQ(seen, L"1063,1007 1176,1200 997,1074 946,933 973,913 978,1088 1021,1129 ");
}
