// What ended particles leave behind is used again: their wave paths are
// filled again for later spawns, their memory goes to the next particles,
// and clones share their template's path. A reused path must be the one a
// fresh build gives, and nothing still held is ever reused.
#include "ParticleFixture.h"

#include "game/presentation/particles/SpareBlocks.h"

#include "engine/core/spline/Spline.h"

#include <set>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

using Solitaire::PartikelManager;
using Solitaire::SolPartikel;
using Solitaire::SolPartikelEmitter;
using Solitaire::SpareBlocks;

namespace {

class ParticleReuse : public particletest::ParticleFixture {
protected:
    // Runs an effect whose particles end in the update that spawns them,
    // each on a wave path of 65 points, so that their paths are kept.
    void leaveSparePaths()
    {
        load(L"<PARTIKEL_VORLAGE NAME=\"P\" LIFETIME=\"0\"/>"
             L"<EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"9\" PPS=\"600\"><VORLAGE NAME=\"P\"><SPLINE START=\"0 0 50 50\" "
             L"END=\"300 200 20 20\" AMP=\"0.5\" FREQ=\"8\"/></VORLAGE></EMITTER_VORLAGE>");
        manager().spawnAt(L"E", D3DXVECTOR2(0, 0));
        for (int step = 0; step < 3; ++step)
            manager().update(1.0f / 60.0f);
        ASSERT_EQ(particleCount(), 0u);
    }
};

void expectSamePath(const Vel3D::Spline &fresh, const Vel3D::Spline &reused)
{
    const auto &a = fresh.getControlPoints();
    const auto &b = reused.getControlPoints();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position) << "point " << i;
        EXPECT_EQ(a[i].direction, b[i].direction) << "point " << i;
        EXPECT_EQ(a[i].normal, b[i].normal) << "point " << i;
        EXPECT_EQ(a[i].interpolationType, b[i].interpolationType) << "point " << i;
    }
    EXPECT_EQ(fresh.getLength(), reused.getLength());
    EXPECT_EQ(fresh.isLooped(), reused.isLooped());
    for (float f = 0.0f; f <= 1.0f; f += 0.125f) {
        const float u = reused.getParamAtDistance(f * reused.getLength());
        EXPECT_EQ(fresh.getParamAtDistance(f * fresh.getLength()), u) << "at " << f;
        EXPECT_EQ(fresh.getPoint(u).position, reused.getPoint(u).position) << "at " << f;
    }
}

} // namespace

TEST_F(ParticleReuse, AWavePathFilledAgainIsAFreshOne)
{
    leaveSparePaths();
    ASSERT_GT(manager().getSpareWavePaths(), 4u) << "the ended particles' paths are kept";
    EXPECT_LE(manager().getSparePathPoints(), PartikelManager::kMaxPathPoints);
    struct Case {
        D3DXVECTOR2 from, to;
        float amplitude;
        int halfWaves;
    };
    // Fewer points than the kept path had, as many, more than the most, a
    // path without length and a negative count.
    const Case cases[] = {{{10, 20}, {110, 20}, 0.25f, 1},
                          {{400, 300}, {-50, 20}, 0.5f, 8},
                          {{0, 0}, {300, 200}, 2.0f, 1000},
                          {{5, 5}, {5, 5}, 1.0f, 3},
                          {{0, 0}, {100, 50}, 0.3f, -2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.halfWaves);
        const std::size_t spare = manager().getSpareWavePaths();
        Vel3D::Spline *fresh = PartikelManager::buildWavePath(c.from, c.to, c.amplitude, c.halfWaves);
        Vel3D::Spline *reused = manager().makeWavePath(c.from, c.to, c.amplitude, c.halfWaves);
        EXPECT_EQ(manager().getSpareWavePaths(), spare - 1) << "a kept path was taken";
        EXPECT_EQ(reused->getRefCount(), 1);
        expectSamePath(*fresh, *reused);
        fresh->release();
        reused->release();
    }
}

TEST_F(ParticleReuse, APathSomeoneHoldsIsNeverFilledAgain)
{
    load(L"<PARTIKEL_VORLAGE NAME=\"P\" LIFETIME=\"0.05\"/>"
         L"<EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"0.02\" PPS=\"600\"><VORLAGE NAME=\"P\"><SPLINE START=\"0 0 50 50\" "
         L"END=\"300 200 20 20\" FREQ=\"2\"/></VORLAGE></EMITTER_VORLAGE>");
    manager().spawnAt(L"E", D3DXVECTOR2(0, 0));
    manager().update(1.0f / 60.0f);
    ASSERT_GT(particleCount(), 1u);
    SolPartikel *kept = manager().getRunningParticles()[0];
    Vel3D::Spline *held = manager().getRunningParticles()[1]->path;
    kept->addRef();
    held->addRef();
    const Vel3D::Spline keptCopy(*kept->path), heldCopy(*held);
    for (int step = 0; step < 10; ++step)
        manager().update(1.0f / 60.0f);
    ASSERT_EQ(particleCount(), 0u);
    // Take every kept path and more, each filled with another way.
    std::vector<Vel3D::Spline *> made;
    const std::size_t spare = manager().getSpareWavePaths();
    for (std::size_t i = 0; i <= spare; ++i)
        made.push_back(manager().makeWavePath(D3DXVECTOR2(0, 0), D3DXVECTOR2(-500, static_cast<float>(i)), 1.0f, 8));
    for (const Vel3D::Spline *path : made) {
        EXPECT_NE(path, held);
        EXPECT_NE(path, kept->path);
    }
    expectSamePath(heldCopy, *held);
    expectSamePath(keptCopy, *kept->path);
    for (Vel3D::Spline *path : made)
        path->release();
    held->release();
    kept->release();
}

TEST_F(ParticleReuse, ClonesShareTheTemplatesPath)
{
    load(L"<PARTIKEL_VORLAGE NAME=\"P\" LIFETIME=\"0.05\"><SPLINE><CONTROLPOINT><POSITION X=\"0\"/></CONTROLPOINT>"
         L"<CONTROLPOINT><POSITION X=\"80\" Y=\"40\"/></CONTROLPOINT></SPLINE></PARTIKEL_VORLAGE>"
         L"<PARTIKEL_VORLAGE NAME=\"Q\" VORLAGE=\"P\"/>"
         L"<EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"0.1\" PPS=\"300\"><PARTIKEL> \"|Q|\" </PARTIKEL></EMITTER_VORLAGE>");
    SolPartikel *p = manager().findParticleTemplate(L"P");
    SolPartikel *q = manager().findParticleTemplate(L"Q");
    ASSERT_NE(p->path, nullptr);
    EXPECT_EQ(q->path, p->path) << "a template made from another shares its path";
    const Vel3D::Spline copy(*p->path);
    manager().spawnAt(L"E", D3DXVECTOR2(0, 0));
    manager().update(1.0f / 60.0f);
    ASSERT_GT(particleCount(), 0u);
    for (const SolPartikel *running : manager().getRunningParticles())
        EXPECT_EQ(running->path, p->path);
    EXPECT_EQ(p->path->getRefCount(), static_cast<std::int32_t>(2 + particleCount()));
    const float x = manager().getRunningParticles()[0]->position.x;
    manager().update(0.02f);
    EXPECT_GT(manager().getRunningParticles()[0]->position.x, x) << "it still moves along the path";

    // Once they end, the template keeps its path as it was: a path read
    // from a file is never taken for a wave path.
    for (int step = 0; step < 20; ++step)
        manager().update(1.0f / 60.0f);
    ASSERT_EQ(manager().getRunningCount(), 0u);
    EXPECT_EQ(p->path->getRefCount(), 2);
    Vel3D::Spline *wave = manager().makeWavePath(D3DXVECTOR2(0, 0), D3DXVECTOR2(9, 9), 1.0f, 8);
    EXPECT_NE(wave, p->path);
    wave->release();
    expectSamePath(copy, *p->path);

    // A clone given a path of its own leaves the template's alone.
    SolPartikel *clone = q->clone();
    clone->setPath(PartikelManager::buildWavePath(D3DXVECTOR2(0, 0), D3DXVECTOR2(1, 1), 0.0f, 1), 0);
    EXPECT_EQ(p->path->getRefCount(), 2);
    clone->release();
    expectSamePath(copy, *p->path);
}

TEST_F(ParticleReuse, AnEndedParticlesMemoryGoesToTheNext)
{
    load(L"<PARTIKEL_VORLAGE NAME=\"P\" LIFETIME=\"1\"/><EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"1\"/>");
    SpareBlocks &store = SpareBlocks::particles();
    for (const wchar_t *name : {L"P", L"E"}) {
        SCOPED_TRACE(name);
        const SolPartikel *source = manager().findTemplate(name);
        SolPartikel *first = source->clone();
        const std::size_t size = name[0] == L'P' ? sizeof(SolPartikel) : sizeof(SolPartikelEmitter);
        // Room for one more (earlier runaway effects may have filled it).
        std::vector<void *> taken;
        while (store.keptOf(size) >= SpareBlocks::kMostKept)
            taken.push_back(store.take(size));
        const std::size_t kept = store.keptOf(size);
        const void *block = first;
        first->release();
        EXPECT_EQ(store.keptOf(size), kept + 1);
        SolPartikel *second = source->clone();
        EXPECT_EQ(static_cast<const void *>(second), block);
        EXPECT_EQ(store.keptOf(size), kept);
        EXPECT_EQ(second->getName(), name) << "a whole new object";
        second->release();
        for (void *block : taken)
            store.give(block, size);
    }
}

TEST(SpareBlocks, KeepsBlocksOfAFewSizesUpToTheMost)
{
    SpareBlocks store;
    // A block given back comes out again for its size, not for another.
    void *a = store.take(100);
    store.give(a, 100);
    EXPECT_EQ(store.keptOf(100), 1u);
    void *other = store.take(200);
    EXPECT_NE(other, a);
    EXPECT_EQ(store.take(100), a);
    store.give(a, 100);
    store.give(other, 200);

#if defined(__SANITIZE_ADDRESS__)
    // A kept block is out of bounds but for the link to the next.
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char *>(a) + sizeof(void *)));
    void *again = store.take(100);
    EXPECT_FALSE(__asan_address_is_poisoned(static_cast<char *>(again) + 99));
    store.give(again, 100);
#endif

    // Sizes past the first kSizes go back to the heap.
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < SpareBlocks::kSizes + 2; ++i)
        sizes.push_back(300 + 16 * i);
    for (std::size_t size : sizes)
        store.give(store.take(size), size);
    std::size_t keptSizes = 0;
    for (std::size_t size : sizes)
        keptSizes += store.keptOf(size) > 0 ? 1 : 0;
    EXPECT_EQ(keptSizes, SpareBlocks::kSizes - 2) << "100 and 200 hold two of the sizes";

    // No more than the most of one size are kept.
    std::vector<void *> blocks;
    for (std::size_t i = 0; i < SpareBlocks::kMostKept + 5; ++i)
        blocks.push_back(store.take(100));
    for (void *block : blocks)
        store.give(block, 100);
    EXPECT_EQ(store.keptOf(100), SpareBlocks::kMostKept);
}
