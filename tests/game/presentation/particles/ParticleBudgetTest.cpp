// Particle files that ask for far more than the running effects may hold:
// the rate is held and reported, the manager's budgets hold after every
// update (by its own counters), each budget is reported once with the
// emitter's file and line, and the spawns stay deterministic.
#include "ParticleFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/math/Random.h"
#include "engine/core/spline/Spline.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using Solitaire::PartikelManager;
using Solitaire::SolPartikel;
using Solitaire::SolPartikelEmitter;

namespace {

class ParticleBudgets : public particletest::ParticleFixture {
protected:
    // The points of the running objects' paths, counted afresh.
    std::size_t countedPathPoints()
    {
        std::size_t points = 0;
        for (const SolPartikel *p : manager().getRunningParticles())
            points += p->path ? p->path->getControlPoints().size() : 0;
        for (const SolPartikelEmitter *e : manager().getRunningEmitters())
            points += e->path ? e->path->getControlPoints().size() : 0;
        return points;
    }

    // The warnings that contain `word`.
    static std::vector<std::wstring> warningsWith(const Vel3D::DataWarningLog &log, const std::wstring &word)
    {
        std::vector<std::wstring> found;
        for (const std::wstring &text : log.texts())
            if (text.find(word) != std::wstring::npos)
                found.push_back(text);
        return found;
    }
};

struct Shape {
    const char *name;
    const wchar_t *text; // the emitter "E" stands on line 2 of "runaway.par"
    int emitters;        // how many are started
    std::wstring budget; // words of the warning of the budget it reaches
};

const std::wstring kPathBudget = std::to_wstring(PartikelManager::kMaxPathPoints) + L" points";

const Shape kShapes[] = {
    {"every particle on a wave path of 65 points",
     L"<PARTIKEL_VORLAGE NAME=\"P\" LIFETIME=\"9\"/>\n"
     L"<EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"9\" PPS=\"1e30\"><VORLAGE NAME=\"P\"><SPLINE START=\"0 0 50 50\" "
     L"END=\"300 200 20 20\" AMP=\"0.5\" FREQ=\"8\"/></VORLAGE></EMITTER_VORLAGE>",
     1, kPathBudget},
    {"particles that end as they start, from three emitters",
     L"<PARTIKEL_VORLAGE NAME=\"P\" LIFETIME=\"0\"/>\n"
     L"<EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"9\" PPS=\"1e30\"><PARTIKEL> \"|P|\" </PARTIKEL></EMITTER_VORLAGE>",
     3, std::to_wstring(PartikelManager::kMaxSpawnsPerUpdate) + L" in one update"},
    {"emitters that spawn themselves",
     L"<PARTIKEL_VORLAGE NAME=\"P\" LIFETIME=\"9\"/>\n"
     L"<EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"9\" PPS=\"1e30\"><PARTIKEL> \"|E|\" \"|P|\" </PARTIKEL>"
     L"</EMITTER_VORLAGE>",
     1, std::to_wstring(PartikelManager::kMaxRunning) + L" particles"},
};

} // namespace

TEST_F(ParticleBudgets, RunawayFilesStayWithinTheBudgetsAndSayWhere)
{
    for (const Shape &shape : kShapes) {
        SCOPED_TRACE(shape.name);
        PartikelManager::destroyInstance();
        Vel3D::DataWarningLog log;
        load(shape.text, L"runaway.par");
        const std::vector<std::wstring> rate = warningsWith(log, L"PPS");
        ASSERT_EQ(rate.size(), 1u);
        EXPECT_NE(rate[0].find(L"runaway.par:2"), std::wstring::npos) << rate[0];
        EXPECT_EQ(manager().findEmitterTemplate(L"E")->ppsMin, SolPartikelEmitter::kMaxParticlesPerSecond);

        for (int i = 0; i < shape.emitters; ++i)
            manager().spawnAt(L"E", D3DXVECTOR2(100, 100));
        std::size_t mostRunning = 0, mostPoints = 0, mostSpawns = 0;
        for (int step = 0; step < 20; ++step) {
            manager().update(1.0f / 60.0f);
            ASSERT_LE(manager().getRunningCount(), PartikelManager::kMaxRunning) << "update " << step;
            ASSERT_EQ(manager().getRunningPathPoints(), countedPathPoints()) << "update " << step;
            ASSERT_LE(manager().getRunningPathPoints(), PartikelManager::kMaxPathPoints) << "update " << step;
            ASSERT_LE(manager().getSpawnsThisUpdate(), PartikelManager::kMaxSpawnsPerUpdate) << "update " << step;
            mostRunning = std::max(mostRunning, manager().getRunningCount());
            mostPoints = std::max(mostPoints, manager().getRunningPathPoints());
            mostSpawns = std::max(mostSpawns, manager().getSpawnsThisUpdate());
        }
        const std::vector<std::wstring> budget = warningsWith(log, shape.budget);
        ASSERT_EQ(budget.size(), 1u) << "one warning, however often the budget stops a spawn";
        EXPECT_NE(budget[0].find(L"runaway.par:2"), std::wstring::npos) << budget[0];
        EXPECT_NE(budget[0].find(L"EMITTER_VORLAGE[E]"), std::wstring::npos) << budget[0];
        for (const Shape &other : kShapes)
            EXPECT_LE(warningsWith(log, other.budget).size(), 1u) << "each budget is reported once";
        // Each file does reach its budget (else the shape shows nothing).
        EXPECT_TRUE(mostPoints > PartikelManager::kMaxPathPoints - 65 ||
                    mostSpawns == PartikelManager::kMaxSpawnsPerUpdate || mostRunning == PartikelManager::kMaxRunning);
    }
}

TEST_F(ParticleBudgets, HeldSpawnsStayDeterministic)
{
    // Two runs from the same generator states end with the same particles
    // at the same places, the budget stopping the same slots.
    std::vector<std::wstring> runs;
    for (int run = 0; run < 2; ++run) {
        PartikelManager::destroyInstance();
        Vel3D::resetRandomGenerators();
        load(kShapes[0].text, L"runaway.par");
        manager().spawnAt(L"E", D3DXVECTOR2(100, 100));
        for (int step = 0; step < 3; ++step)
            manager().update(1.0f / 60.0f);
        std::wstring seen = std::to_wstring(particleCount()) + L":";
        for (const SolPartikel *p : manager().getRunningParticles())
            seen += std::to_wstring(std::lround(p->position.x * 100)) + L"," +
                    std::to_wstring(std::lround(p->position.y * 100)) + L" ";
        runs.push_back(seen);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_GT(runs[0].size(), 1000u) << "the runs spawned something";
}

TEST_F(ParticleBudgets, PathsAtTheirBudgetLeaveOtherEffectsRunning)
{
    // One effect fills the paths' budget; another without paths keeps its
    // rate, and paths fit again once the first ones end.
    Vel3D::DataWarningLog log;
    load(L"<PARTIKEL_VORLAGE NAME=\"P\" LIFETIME=\"0.05\"/><PARTIKEL_VORLAGE NAME=\"Q\" LIFETIME=\"9\"/>"
         L"<EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"9\" PPS=\"30000\"><VORLAGE NAME=\"P\"><SPLINE START=\"0\" "
         L"END=\"300\" FREQ=\"8\"/></VORLAGE></EMITTER_VORLAGE>"
         L"<EMITTER_VORLAGE NAME=\"F\" LIFETIME=\"9\" PPS=\"60\"><PARTIKEL> \"|Q|\" </PARTIKEL></EMITTER_VORLAGE>",
         L"mixed.par");
    manager().spawnAt(L"E", D3DXVECTOR2(0, 0));
    manager().spawnAt(L"F", D3DXVECTOR2(0, 0));
    std::size_t mostOnPaths = 0;
    bool refilled = false;
    for (int step = 0; step < 12; ++step) {
        manager().update(1.0f / 60.0f + 1e-4f);
        std::size_t onPaths = 0;
        for (const SolPartikel *p : manager().getRunningParticles())
            onPaths += p->path ? 1 : 0;
        mostOnPaths = std::max(mostOnPaths, onPaths);
        // The first paths end in the third update and make room again.
        refilled = refilled || (step >= 3 && onPaths > 0);
        EXPECT_EQ(particleCount() - onPaths, static_cast<std::size_t>(step + 1)) << "update " << step;
    }
    EXPECT_LE(mostOnPaths, PartikelManager::kMaxPathPoints / 65);
    EXPECT_TRUE(refilled);
    EXPECT_EQ(warningsWith(log, kPathBudget).size(), 1u);
    EXPECT_EQ(warningsWith(log, L"EMITTER_VORLAGE[F]").size(), 0u);
}
