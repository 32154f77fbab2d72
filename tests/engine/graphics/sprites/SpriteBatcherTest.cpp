/*
 * Drives the sprite drawers on a test device and checks them in two ways: by the trace of buffer
 * locks and draw calls, and by pixels read back from the target. Quads queued between Begin and
 * End gather in a 2D and a 3D list; End sorts or merges them, gives their textures slots, writes
 * them into a ring of vertices and draws. The fixture supplies the device, the default effect and
 * small textures that it releases itself. Expected counts hold only if the trace is switched on,
 * and cleared where older entries exist, just before the calls under test.
 */
#include "engine/graphics/EffectFixture.h"

#include "engine/core/file/FilePaths.h"
#include "engine/graphics/sprites/Sprite.h"
#include "engine/graphics/sprites/SpritePieces.h"
#include "platform/gl/Direct3DBuffer.h"

#include "platform/base/Image.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

using graphicstest::EffectDevice;
using graphicstest::nearColor;
using platform::D3DCOLOR;
using platform::RECT;
using platform::TraceEntry;
using platform::TraceKind;
using Vel3D::Sprite;

namespace {

// Inheriting the base's constructors lets a derived fixture choose another target size, as
// SpriteScene does further down. The tests that use this class directly count on a target of 64 x
// 48.
class SpriteBatcher : public EffectDevice {
protected:
    using EffectDevice::EffectDevice;
    // The base has to come first, since the device and the effect manager used here are its work.
    // The effect set on the batcher becomes its default: a test that passes a null effect to Begin
    // draws with this one, which takes one texture per draw call.
    void SetUp() override
    {
        EffectDevice::SetUp();
        Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
        Vel3D::XMLNode list;
        ASSERT_TRUE(Vel3D::parseXMLNode(list, L"data\\FX\\effecte.fxf"));
        manager().loadEffectList(list);
        effect = manager().findEffect(L"Sprite");
        ASSERT_NE(effect, nullptr);
        batcher = device->getSprites()->getSprite();
        batcher->SetEffect(effect);
        d = device->getDevice();
    }
    // The batcher lets go of the default effect and the textures are released while the device
    // still stands; the base takes its part down last.
    void TearDown() override
    {
        batcher->SetEffect(nullptr);
        for (platform::Direct3DTexture *t : textures)
            t->Release();
        EffectDevice::TearDown();
    }

    // A texture of one colour.
    platform::Direct3DTexture *solid(std::uint32_t width, std::uint32_t height, D3DCOLOR argb)
    {
        platform::Direct3DTexture *t = nullptr;
        // One mip level keeps filtering from bringing in other texels. Managed textures outlive a
        // device reset in Direct3D 9, so the reset test can go on drawing with a texture made
        // before it.
        EXPECT_TRUE(
            platform::D3DXCreateTexture(d, width, height, 1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED, &t));
        platform::D3DLOCKED_RECT locked;
        EXPECT_TRUE(t->LockRect(0, &locked, nullptr, 0));
        // Pitch is the length of a row in bytes and may exceed the visible width, so it is divided
        // by 4 to step through 32-bit texels.
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                static_cast<std::uint32_t *>(locked.pBits)[y * static_cast<std::uint32_t>(locked.Pitch) / 4 + x] = argb;
        EXPECT_TRUE(t->UnlockRect(0));
        // From here on TearDown owns the release, so tests must not release what they get from
        // this helper.
        textures.push_back(t);
        return t;
    }

    // Places the whole texture upright on a rectangle given in pixels. DrawSprite2D takes a factor
    // instead of a size, hence the division: 10 pixels from a texture of 4 texels make a scale of
    // 2.5. The result is the batcher's own answer, false for a quad it refused or culled.
    bool quad(platform::Direct3DTexture *texture, float x, float y, float w, float h, D3DCOLOR colour = 0xFFFFFFFFu)
    {
        const D3DXVECTOR2 scale(w / static_cast<float>(texture->width()), h / static_cast<float>(texture->height()));
        const D3DXVECTOR2 at(x, y);
        return batcher->DrawSprite2D(texture, nullptr, &scale, nullptr, nullptr, &at, colour);
    }

    // Picks the entries of one kind, in the order they happened, from all that the trace holds
    // since it was last cleared. For a draw, value is the number of triangles and detail the first
    // index; for a buffer lock, what holds the flags, detail the offset and value the length, both
    // in bytes.
    std::vector<TraceEntry> traced(TraceKind kind) const
    {
        std::vector<TraceEntry> out;
        for (const TraceEntry &e : d->trace())
            if (e.kind == kind)
                out.push_back(e);
        return out;
    }

    Vel3D::Effect *effect = nullptr;
    Sprite *batcher = nullptr;
    platform::Direct3DDevice *d = nullptr;
    std::vector<platform::Direct3DTexture *> textures;
};

// Opaque and clearly distinct, so a quad that samples the wrong texture slot shows up in the pixel
// checks.
constexpr D3DCOLOR kColours[5] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu};

} // namespace

TEST_F(SpriteBatcher, TexturesShareDrawCallsUpToTexCount)
{
    // Two triangles a quad explain the counts. With four slots A, B, C and D fill the first call
    // (8 triangles) and E opens a second one with slot 0, which the later A joins in slot 1 (4
    // triangles). An annotation of 0 is raised to 1 and gives six calls; 99 is cut to 8, so all
    // six quads share a call and the second A finds its texture in slot 0 again.
    struct Case {
        std::string texCount; // the annotation ("" none)
        int effective;
        std::vector<platform::DWORD> primitives; // per draw call
        std::vector<int> slots;
    };
    const Case cases[] = {
        {"4", 4, {8, 4}, {0, 1, 2, 3, 0, 1}},
        {"", 4, {8, 4}, {0, 1, 2, 3, 0, 1}},
        {"0", 1, {2, 2, 2, 2, 2, 2}, {0, 0, 0, 0, 0, 0}},
        {"99", 8, {12}, {0, 1, 2, 3, 4, 0}},
    };
    platform::Direct3DTexture *t[5];
    for (int i = 0; i < 5; ++i)
        t[i] = solid(4, 4, kColours[i]);
    for (const Case &c : cases) {
        Vel3D::Effect *fx = spriteEffectWithTexCount(c.texCount);
        ASSERT_NE(fx, nullptr) << c.texCount;
        // Both the target and the trace start afresh for each case, otherwise the pixels and draws
        // of the row before would count as this row's.
        d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        d->setTraceEnabled(true);
        d->clearTrace();
        ASSERT_TRUE(batcher->Begin(0, fx));
        // A B C D E side by side, then A again over the right half of E, so
        // it keeps its place after E.
        const int order[6] = {0, 1, 2, 3, 4, 0};
        const float xs[6] = {0, 10, 20, 30, 40, 45};
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(quad(t[order[i]], xs[i], 0, 10, 10));
        EXPECT_TRUE(batcher->End());
        d->setTraceEnabled(false);
        EXPECT_EQ(batcher->getTexCount(), c.effective) << c.texCount;
        std::vector<platform::DWORD> primitives;
        for (const TraceEntry &e : traced(TraceKind::Draw))
            primitives.push_back(e.value);
        EXPECT_EQ(primitives, c.primitives) << c.texCount;
        std::vector<int> slots;
        // The list can still be read after End, which is how the slots handed out during the flush
        // become visible.
        for (const Vel3D::SpriteQuad &q : batcher->getList2D())
            slots.push_back(q.slot);
        EXPECT_EQ(slots, c.slots) << c.texCount;
        // Samples lie 7 pixels into each quad, except for E at 40..50: its right half is covered
        // by the second A from 45 on, so 47 would show red. E is read at 42 instead.
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(nearColor(pixel(static_cast<int>(xs[i]) + (i == 4 ? 2 : 7), 5), kColours[order[i]]))
                << c.texCount << " quad " << i;
    }
}

TEST_F(SpriteBatcher, QuadsOfOneTextureShareADrawUnlessAnotherQuadLiesBetweenThem)
{
    // Three separate textures of the same white: only their identity matters here, as the test
    // counts draws and looks at no pixels.
    platform::Direct3DTexture *a = solid(4, 4, 0xFFFFFFFFu), *b = solid(4, 4, 0xFFFFFFFFu),
                              *c = solid(4, 4, 0xFFFFFFFFu);
    struct Placed {
        platform::Direct3DTexture *texture;
        float x, y, w, h;
    };
    struct Case {
        const char *what;
        std::vector<Placed> quads;
        std::vector<platform::DWORD> primitives; // per draw call
    };
    // A quad may move back to an earlier one of its texture as long as it overlaps none of the
    // quads it passes. In the first row the last quad passes b and joins the first, giving 4
    // triangles and then 2. At (25, 5) it would cover part of b's 20..30, so it stays last. Edges
    // that merely touch do not block, unlike in FRect::intersects. In "blocked further back" it
    // could pass c but not b, so it finds no partner.
    const Case cases[] = {
        {"apart", {{a, 0, 0, 10, 10}, {b, 20, 0, 10, 10}, {a, 40, 0, 10, 10}}, {4, 2}},
        {"over the quad between", {{a, 0, 0, 10, 10}, {b, 20, 0, 10, 10}, {a, 25, 5, 10, 10}}, {2, 2, 2}},
        {"edges touching", {{a, 0, 0, 10, 10}, {b, 10, 0, 10, 10}, {a, 20, 0, 10, 10}}, {4, 2}},
        {"over its own kind only", {{a, 0, 0, 10, 10}, {b, 20, 0, 10, 10}, {a, 5, 5, 10, 10}}, {4, 2}},
        {"blocked further back",
         {{a, 0, 0, 10, 10}, {b, 0, 20, 10, 10}, {c, 20, 0, 10, 10}, {a, 0, 25, 10, 10}},
         {2, 2, 2, 2}},
        {"behind a quad it passes", {{a, 0, 0, 10, 10}, {b, 20, 0, 10, 10}, {c, 40, 0, 10, 10}, {b, 60, 0, 10, 10},
                                     {a, 80, 0, 10, 10}}, {4, 4, 2}},
    };
    for (const Case &k : cases) {
        d->setTraceEnabled(true);
        d->clearTrace();
        // The null effect means the default one with a single texture per call; with more slots
        // the different textures would share a call and the counts would say nothing about
        // merging.
        ASSERT_TRUE(batcher->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr));
        for (const Placed &p : k.quads)
            ASSERT_TRUE(quad(p.texture, p.x, p.y, p.w, p.h));
        ASSERT_TRUE(batcher->End());
        d->setTraceEnabled(false);
        std::vector<platform::DWORD> primitives;
        for (const TraceEntry &e : traced(TraceKind::Draw))
            primitives.push_back(e.value);
        EXPECT_EQ(primitives, k.primitives) << k.what;
    }
}

TEST_F(SpriteBatcher, GatheredQuadsDrawThePictureOfQuadsDrawnOneByOne)
{
    // Translucent quads of three textures, some overlapping across kinds:
    // the blend shows whichever lies on top.
    platform::Direct3DTexture *kinds[3] = {solid(4, 4, 0x80FF0000u), solid(4, 4, 0x8000FF00u),
                                           solid(4, 4, 0x800000FFu)};
    struct Placed {
        int kind;
        float x, y, w, h;
    };
    std::vector<Placed> scene;
    // Fixed arithmetic in place of random numbers gives the same scene on each run. Quad 1, for
    // example, is of kind 1 at (37, 53) and measures 13 x 17. Some quads lie past the 64 x 48
    // target, but without the culling flag they are queued and drawn like the others.
    for (int i = 0; i < 40; ++i)
        scene.push_back({i % 3, static_cast<float>((i * 37) % 90), static_cast<float>((i * 53) % 70),
                         static_cast<float>(6 + (i * 7) % 15), static_cast<float>(6 + (i * 11) % 13)});
    // Clearing the trace on each call lets the caller count the draws of that pass alone
    // afterwards. The assertions leave only this lambda when they fail, not the test.
    const auto draw = [&](std::uint32_t flags, platform::Image &out) {
        d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        d->setTraceEnabled(true);
        d->clearTrace();
        ASSERT_TRUE(batcher->Begin(platform::D3DXSPRITE_ALPHABLEND | flags, nullptr));
        for (const Placed &p : scene)
            ASSERT_TRUE(quad(kinds[p.kind], p.x, p.y, p.w, p.h));
        ASSERT_TRUE(batcher->End());
        d->setTraceEnabled(false);
        ASSERT_TRUE(d->readBackBuffer(out));
    };
    platform::Image oneByOne, gathered;
    draw(Vel3D::SPRITE_FLUSH_EACH, oneByOne);
    // Flushing after each quad gives the reference: 40 quads, 40 draws, and an order on screen
    // that no merging has touched.
    ASSERT_EQ(traced(TraceKind::Draw).size(), scene.size());
    draw(0, gathered);
    const std::size_t draws = traced(TraceKind::Draw).size();
    EXPECT_LT(draws, scene.size() / 2) << "quads apart share draws";
    // Three draws would mean that each kind had been merged whole, regardless of the overlaps
    // between kinds.
    EXPECT_GT(draws, 3u) << "overlapping quads of other kinds keep their order";
    ASSERT_EQ(gathered.pixels.size(), oneByOne.pixels.size());
    int differing = 0;
    // Both passes run the same blending on the same device, so no tolerance is needed: a single
    // swapped overlap of translucent quads would leave a different pixel.
    for (std::size_t i = 0; i < gathered.pixels.size(); ++i)
        differing += gathered.pixels[i] != oneByOne.pixels[i];
    EXPECT_EQ(differing, 0);
}

// A quad that a later upright quad of an opaque picture at full alpha hides
// whole goes out empty, when the states let the later one write its own
// colour whatever lay under it; the picture is the one drawn quad by quad to
// the bit, and the draws and the frame digest are those of the whole list.
TEST_F(SpriteBatcher, AQuadHiddenWholeByALaterOpaqueQuadGoesOutEmpty)
{
    using namespace platform;
    // The covers share one colour and differ in their alpha alone, so a row's outcome hangs on
    // opacity and not on the picture.
    Direct3DTexture *under = solid(4, 4, 0xFFFF0000u), *opaque = solid(4, 4, 0xFF30A050u);
    Direct3DTexture *oneTexelTranslucent = solid(4, 4, 0xFF30A050u);
    D3DLOCKED_RECT locked;
    ASSERT_TRUE(oneTexelTranslucent->LockRect(0, &locked, nullptr, 0));
    // Texel 5 is the second one of the second row. Its alpha of 0xFE is one step short of opaque,
    // which is enough to let the quad below shine through.
    static_cast<std::uint32_t *>(locked.pBits)[5] = 0xFE30A050u;
    ASSERT_TRUE(oneTexelTranslucent->UnlockRect(0));
    Direct3DTexture *withoutAlpha = nullptr; // its fourth bytes 0, read as alpha 1
    ASSERT_TRUE(D3DXCreateTexture(d, 4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &withoutAlpha));
    textures.push_back(withoutAlpha);
    ASSERT_TRUE(withoutAlpha->LockRect(0, &locked, nullptr, 0));
    std::fill_n(static_cast<std::uint32_t *>(locked.pBits), 16, 0x0030A050u);
    ASSERT_TRUE(withoutAlpha->UnlockRect(0));

    using States = std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>>;
    // The draw helper clears the stencil to 1, so this test passes on the whole target. Only the
    // comparison is set, and the stencil values stay as they are.
    const States stencilTest = {{D3DRS_STENCILENABLE, 1}, {D3DRS_STENCILFUNC, D3DCMP_EQUAL}, {D3DRS_STENCILREF, 1}};
    // The quad below spans 10..30 both ways and the usual cover 6..36 by 7..35, so it is hidden
    // whole; a cover starting at 11 leaves the column at x 10 in sight. The later rows cover it
    // just as fully but keep some trace of it: alpha below 1, a turned outline, a stencil that
    // counts layers, an alpha test, or a destination alpha that is added to. In those the quad has
    // to be drawn.
    struct Case {
        const char *what;
        Direct3DTexture *cover;
        float x, y, w, h;  // the cover's place; the quad under it lies at 10, 10, 20 x 20
        D3DCOLOR colour;
        float turn;        // radians about the cover's top-left corner
        bool coverFirst;   // the cover queued before the quad
        DWORD flags;
        States states;     // set after Begin
        bool leftOut;
    };
    const DWORD blend = D3DXSPRITE_ALPHABLEND;
    const Case cases[] = {
        {"covered, blended", opaque, 6, 7, 30, 28, 0xFFFFFFFFu, 0, false, blend, {}, true},
        {"the same rectangle", opaque, 10, 10, 20, 20, 0xFF8080FFu, 0, false, blend, {}, true},
        {"covered, blending off", opaque, 6, 7, 30, 28, 0xFFFFFFFFu, 0, false, 0, {}, true},
        {"covered, a format without alpha", withoutAlpha, 6, 7, 30, 28, 0xFFFFFFFFu, 0, false, blend, {}, true},
        {"covered under a stencil test that writes nothing", opaque, 6, 7, 30, 28, 0xFFFFFFFFu, 0, false, blend,
         stencilTest, true},
        {"partly covered: a column sticks out", opaque, 11, 7, 30, 28, 0xFFFFFFFFu, 0, false, blend, {}, false},
        {"the cover lies under the quad", opaque, 6, 7, 30, 28, 0xFFFFFFFFu, 0, true, blend, {}, false},
        {"one texel of the cover translucent", oneTexelTranslucent, 6, 7, 30, 28, 0xFFFFFFFFu, 0, false, blend, {},
         false},
        {"the cover's colour translucent", opaque, 6, 7, 30, 28, 0xFEFFFFFFu, 0, false, blend, {}, false},
        {"the cover turned", opaque, 6, 7, 30, 28, 0xFFFFFFFFu, 0.05f, false, blend, {}, false},
        {"the stencil written", opaque, 6, 7, 30, 28, 0xFFFFFFFFu, 0, false, blend,
         {{D3DRS_STENCILENABLE, 1}, {D3DRS_STENCILFUNC, D3DCMP_ALWAYS}, {D3DRS_STENCILPASS, D3DSTENCILOP_INCR}},
         false},
        {"an alpha test", opaque, 6, 7, 30, 28, 0xFFFFFFFFu, 0, false, blend,
         {{D3DRS_ALPHATESTENABLE, 1}, {D3DRS_ALPHAFUNC, D3DCMP_GREATER}, {D3DRS_ALPHAREF, 0}}, false},
        {"alpha blended apart, keeping the destination's", opaque, 6, 7, 30, 28, 0xFFFFFFFFu, 0, false, blend,
         {{D3DRS_SEPARATEALPHABLENDENABLE, 1}, {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
          {D3DRS_DESTBLENDALPHA, D3DBLEND_ONE}},
         false},
    };
    const auto draw = [&](const Case &c, DWORD extra, Image &out) {
        d->clear(D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 1);
        ASSERT_TRUE(batcher->Begin(c.flags | extra, nullptr));
        // The states follow Begin, which sets its own, and they are the ones in force when the
        // quads go out. A decision to leave a quad out therefore has to look at them at flush
        // time, not at Begin.
        for (const auto &[state, value] : c.states)
            d->setRenderState(state, value);
        const auto coverQuad = [&] {
            // Dividing by 4 turns the size in pixels into a factor of the 4 x 4 covers. A centre
            // of (0, 0) makes the turn pivot on the top-left corner.
            const D3DXVECTOR2 scale(c.w / 4.0f, c.h / 4.0f), at(c.x, c.y), centre(0.0f, 0.0f);
            ASSERT_TRUE(batcher->DrawSprite2D(c.cover, nullptr, &scale, &centre, &c.turn, &at, c.colour));
        };
        if (c.coverFirst)
            coverQuad();
        ASSERT_TRUE(quad(under, 10, 10, 20, 20));
        if (!c.coverFirst)
            coverQuad();
        ASSERT_TRUE(batcher->End());
        ASSERT_TRUE(d->readBackBuffer(out));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Image oneByOne, batched;
        draw(c, Vel3D::SPRITE_FLUSH_EACH, oneByOne);
        draw(c, 0, batched);
        // The count belongs to the second pass. The one-by-one pass before it has nothing later in
        // the list to hide a quad.
        EXPECT_EQ(batcher->getHiddenCount(), c.leftOut ? 1u : 0u);
        ASSERT_EQ(batched.pixels.size(), oneByOne.pixels.size());
        // Pictures have to agree to the bit in both outcomes: where the quad was left out, and
        // where it had to stay.
        EXPECT_TRUE(batched.pixels == oneByOne.pixels) << "the picture of the quads drawn one by one";
    }

    // The frame digest is that of the whole list: a hidden quad that moves
    // makes another frame, and the same list again the same frame.
    const auto frame = [&](float underX) {
        d->clear(D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        ASSERT_TRUE(batcher->Begin(blend, nullptr));
        ASSERT_TRUE(quad(under, underX, 10, 20, 20));
        ASSERT_TRUE(quad(opaque, 6, 7, 30, 28));
        ASSERT_TRUE(batcher->End());
    };
    // The first frame is drawn and presented to have something to compare with; the two frames
    // after it are each measured against it through endFrameDigest.
    d->beginFrameDigest(false);
    d->setTraceEnabled(true);
    d->clearTrace();
    frame(10);
    d->setTraceEnabled(false);
    EXPECT_EQ(batcher->getHiddenCount(), 1u);
    // Under and cover have different textures and the default effect takes one per call, so the
    // list makes two draws whether or not the first shows anything.
    EXPECT_EQ(traced(TraceKind::Draw).size(), 2u) << "the hidden quad's draw still goes out";
    d->present();
    d->beginFrameDigest(true);
    frame(10);
    EXPECT_TRUE(d->endFrameDigest()) << "the same list";
    d->beginFrameDigest(true);
    // Moved to 12..32, the quad is still wholly under the cover at 6..36. The picture is the same,
    // and only the digest of the full list can tell the frames apart.
    frame(12);
    EXPECT_FALSE(d->endFrameDigest()) << "the hidden quad moved";
}

TEST_F(SpriteBatcher, TheRingWrapsWithADiscardAndSkipsFourQuadsAfterEachBatch)
{
    platform::Direct3DTexture *red = solid(2, 2, 0xFFFF0000u);
    const std::uint32_t ring = batcher->getRingQuads();
    EXPECT_EQ(ring, Sprite::kFirstRingQuads);
    // Positions count quads, not bytes. Four places are left before the end of the ring, so a list
    // of ten has to be split.
    batcher->setWritePosition(ring - 4);
    d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    d->setTraceEnabled(true);
    ASSERT_TRUE(batcher->Begin(0, nullptr));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(quad(red, static_cast<float>(i * 6), 10, 6, 6));
    ASSERT_TRUE(batcher->End());
    d->setTraceEnabled(false);
    // A quad takes 192 bytes and 6 indices. The first four quads fill the ring's end under
    // NOOVERWRITE, which promises to leave data still in use alone. The other six go behind a gap
    // of four at the head, under DISCARD, which asks for fresh memory so that the old quads need
    // not be waited for.
    const std::vector<TraceEntry> locks = traced(TraceKind::BufferLock);
    ASSERT_EQ(locks.size(), 2u);
    EXPECT_EQ(locks[0].what, platform::D3DLOCK_NOOVERWRITE);
    EXPECT_EQ(locks[0].detail, (ring - 4) * 192);
    EXPECT_EQ(locks[0].value, 4u * 192);
    EXPECT_EQ(locks[1].what, platform::D3DLOCK_DISCARD);
    EXPECT_EQ(locks[1].detail, 4u * 192);
    EXPECT_EQ(locks[1].value, 6u * 192);
    const std::vector<TraceEntry> draws = traced(TraceKind::Draw);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].detail, (ring - 4) * 6);
    EXPECT_EQ(draws[0].value, 8u);
    EXPECT_EQ(draws[1].detail, 4u * 6);
    EXPECT_EQ(draws[1].value, 12u);
    // Six quads written from place 4 end at 10, and the gap of four after a batch leads to 14.
    EXPECT_EQ(batcher->getWritePosition(), 14u);
    // Quad i spans 6 pixels from x 6i, so x + 3 is its middle. Checking all ten shows that the
    // split between the fourth and the fifth lost nothing.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(nearColor(pixel(i * 6 + 3, 13), 0xFFFF0000u)) << "quad " << i;

    // The next batch starts behind the last one, without a discard.
    d->setTraceEnabled(true);
    d->clearTrace();
    ASSERT_TRUE(batcher->Begin(0, nullptr));
    ASSERT_TRUE(quad(red, 0, 0, 4, 4));
    ASSERT_TRUE(batcher->End());
    d->setTraceEnabled(false);
    ASSERT_EQ(traced(TraceKind::BufferLock).size(), 1u);
    EXPECT_EQ(traced(TraceKind::BufferLock)[0].what, platform::D3DLOCK_NOOVERWRITE);
    EXPECT_EQ(traced(TraceKind::BufferLock)[0].detail, 14u * 192);

    // A list whose last batch wraps the ring leaves the discard to the
    // next list's first lock.
    batcher->setWritePosition(ring - 6);
    // Two quads from ring - 6 end at ring - 4, and the gap of four lands exactly on the end. The
    // position falls back to 0 with the discard still owed, and the second turn of this loop has
    // to pay it.
    for (const platform::DWORD expected : {platform::D3DLOCK_NOOVERWRITE, platform::D3DLOCK_DISCARD}) {
        d->setTraceEnabled(true);
        d->clearTrace();
        ASSERT_TRUE(batcher->Begin(0, nullptr));
        ASSERT_TRUE(quad(red, 0, 0, 4, 4));
        ASSERT_TRUE(quad(red, 0, 0, 4, 4));
        ASSERT_TRUE(batcher->End());
        d->setTraceEnabled(false);
        ASSERT_EQ(traced(TraceKind::BufferLock).size(), 1u);
        EXPECT_EQ(traced(TraceKind::BufferLock)[0].what, expected);
    }
    // The second list wrote two quads from the ring's head, and the gap of four was added: 0 + 2 +
    // 4.
    EXPECT_EQ(batcher->getWritePosition(), 6u);
}

// Each frame starts at the ring's head: a list that fills more than half
// the ring would otherwise split at the ring's end in every other frame,
// and a standing screen drawn again would differ from the frame before.
TEST_F(SpriteBatcher, EachFrameStartsAtTheRingsHeadSoTheSameListMakesTheSameDraws)
{
    platform::Direct3DTexture *red = solid(2, 2, 0xFFFF0000u);
    // Three fifths of the ring fit once but not twice, so the second list would be split if it
    // went on where the first had stopped.
    const std::uint32_t quads = batcher->getRingQuads() * 3 / 5;
    // Presenting is part of the frame, since that is what sends the write position back to the
    // head. The modulo keeps x at 0..49, so the quads stay on the target however many there are.
    const auto frame = [&] {
        d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        ASSERT_TRUE(batcher->Begin(0, nullptr));
        for (std::uint32_t q = 0; q < quads; ++q)
            ASSERT_TRUE(quad(red, static_cast<float>(q % 50), 10, 6, 6));
        ASSERT_TRUE(batcher->End());
        d->present();
    };
    for (int shown = 0; shown < 3; ++shown) {
        SCOPED_TRACE(testing::Message() << "frame " << shown);
        // Two passes per turn: the first is traced to check its lock and draw, the second repeats
        // it to show that the digest finds no difference.
        d->beginFrameDigest(false);
        d->setTraceEnabled(true);
        d->clearTrace();
        frame();
        d->setTraceEnabled(false);
        const std::vector<TraceEntry> locks = traced(TraceKind::BufferLock);
        ASSERT_EQ(locks.size(), 1u);
        EXPECT_EQ(locks[0].detail, 0u) << "the frame's first lock is at the ring's head";
        // The very first frame has no earlier quads in the ring to write over, so its lock flags
        // are left open.
        if (shown > 0) {
            EXPECT_EQ(locks[0].what, platform::D3DLOCK_DISCARD) << "over the frame before's quads";
        }
        EXPECT_EQ(traced(TraceKind::Draw).size(), 1u);
        // The same frame again is found unchanged.
        d->beginFrameDigest(true);
        frame();
        EXPECT_TRUE(d->endFrameDigest());
    }
}

// The ring starts small and grows when one list does not fit it whole, so
// the list still goes out in one call; a refused growth draws it all the
// same, in more calls.
TEST_F(SpriteBatcher, TheRingGrowsForAListItCannotHoldWhole)
{
    // A list fits when its quads and the gap of four do: kFirstRingQuads - 4 fills the ring
    // exactly, while one quad more doubles it. Three times the first size needs four times that
    // size, gap included. Growth ends at kRingQuads, so a list of 100 more than that goes out in
    // two calls with the ring at its limit.
    struct Case {
        std::uint32_t quads;
        bool refuse;
        std::uint32_t ring;
        std::size_t draws;
    };
    // In this order: the ring never shrinks.
    const Case cases[] = {
        {Sprite::kFirstRingQuads + 100, true, Sprite::kFirstRingQuads, 2},
        {Sprite::kFirstRingQuads - 4, false, Sprite::kFirstRingQuads, 1},
        {Sprite::kFirstRingQuads - 3, false, 2 * Sprite::kFirstRingQuads, 1},
        {3 * Sprite::kFirstRingQuads, false, 4 * Sprite::kFirstRingQuads, 1},
        {Sprite::kRingQuads + 100, false, Sprite::kRingQuads, 2},
    };
    platform::Direct3DTexture *white = solid(2, 2, 0xFFFFFFFFu);
    ASSERT_EQ(batcher->getRingQuads(), Sprite::kFirstRingQuads);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.quads << " quads" << (c.refuse ? ", growth refused" : ""));
        // Starting from 0 takes the remains of the case before out of the count, so a second draw
        // can come only from the ring's size.
        batcher->setWritePosition(0);
        d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        ASSERT_TRUE(batcher->Begin(0, nullptr));
        // All quads but the last lie on one spot in red. The last one is green and stands apart,
        // so the pixel checks notice if the tail of the list is dropped.
        for (std::uint32_t q = 0; q + 1 < c.quads; ++q)
            ASSERT_TRUE(quad(white, 0, 0, 4, 4, 0xFFFF0000u));
        ASSERT_TRUE(quad(white, 10, 0, 4, 4, 0xFF00FF00u));
        // One failure is armed just before End, where the growth takes place. The growth attempt
        // uses it up, so the vertex locks after it succeed and the list goes out through the old
        // ring in two parts.
        if (c.refuse)
            d->simulateFailingLocks(1); // the new index buffer's fill
        d->setTraceEnabled(true);
        d->clearTrace();
        ASSERT_TRUE(batcher->End());
        d->setTraceEnabled(false);
        EXPECT_EQ(batcher->getRingQuads(), c.ring);
        EXPECT_EQ(traced(TraceKind::Draw).size(), c.draws);
        EXPECT_TRUE(nearColor(pixel(2, 2), 0xFFFF0000u));
        EXPECT_TRUE(nearColor(pixel(12, 2), 0xFF00FF00u)) << "the list's last quad is drawn";
    }

    // A reset keeps the grown ring.
    device->deviceLost();
    device->deviceReset();
    EXPECT_EQ(batcher->getRingQuads(), Sprite::kRingQuads);
}

TEST_F(SpriteBatcher, AFailedLockSkipsOnlyItsBatch)
{
    // One texture per call puts red and green into separate batches with a lock each, so one
    // failure can hit the first and spare the second.
    Vel3D::Effect *fx = spriteEffectWithTexCount("1");
    ASSERT_NE(fx, nullptr);
    platform::Direct3DTexture *red = solid(2, 2, 0xFFFF0000u), *green = solid(2, 2, 0xFF00FF00u);
    d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    d->setTraceEnabled(true);
    ASSERT_TRUE(batcher->Begin(0, fx));
    ASSERT_TRUE(quad(red, 0, 0, 10, 10));
    ASSERT_TRUE(quad(green, 20, 0, 10, 10));
    // Armed after the quads are queued, since the vertices are written during End. End still
    // reports success although a batch was skipped.
    d->simulateFailingLocks(1);
    ASSERT_TRUE(batcher->End());
    d->setTraceEnabled(false);
    EXPECT_EQ(traced(TraceKind::Draw).size(), 1u);
    EXPECT_TRUE(nearColor(pixel(5, 5), 0xFF000000u)) << "the first batch is not drawn over stale vertices";
    EXPECT_TRUE(nearColor(pixel(25, 5), 0xFF00FF00u));
}

TEST_F(SpriteBatcher, BeginAndDrawRefusals)
{
    platform::Direct3DTexture *red = solid(2, 2, 0xFFFF0000u);
    EXPECT_FALSE(quad(red, 0, 0, 4, 4)) << "a 2D draw outside a batch";
    EXPECT_FALSE(batcher->End()) << "nothing open";

    ASSERT_TRUE(batcher->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr));
    ASSERT_TRUE(quad(red, 0, 0, 4, 4));
    Vel3D::Effect *other = spriteEffectWithTexCount("2");
    // A refused Begin must leave no mark: the batch stays open, its quad stays queued and the
    // effect it started with stays in use. The last point shows below, where the count of textures
    // is 1 and not the 2 of the refused effect.
    EXPECT_FALSE(batcher->Begin(0, other)) << "a second Begin";
    EXPECT_TRUE(batcher->IsOpen());
    EXPECT_EQ(batcher->getList2D().size(), 1u) << "keeps the open batch's quads";
    // Without a texture there is nothing to draw, even while a batch is open; the refusal leaves
    // the list as it was and the batch can still be ended.
    EXPECT_FALSE(batcher->DrawSprite2D(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(batcher->DrawTexture2D(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    ASSERT_TRUE(batcher->End());
    EXPECT_EQ(batcher->getTexCount(), 1) << "the batch drew with the shipped effect, not the refused one";
    EXPECT_EQ(batcher->getList2D().size(), 1u) << "the lists stay until the next Begin";

    const D3DXVECTOR3 at(0, 0, 5);
    // 2D and 3D draws differ here: a 2D quad outside a batch is refused at once, a 3D quad is
    // accepted. It is of use only to code that looks at the list before the next Begin, which
    // empties it.
    EXPECT_TRUE(batcher->DrawSprite3D(red, nullptr, nullptr, nullptr, &at, nullptr, 0xFFFFFFFFu))
        << "3D quads are queued outside a batch";
    ASSERT_TRUE(batcher->Begin(0, nullptr));
    EXPECT_TRUE(batcher->getList3D().empty()) << "and thrown away by the next Begin";
    ASSERT_TRUE(batcher->End());

    // With the default gone, Begin has to be given an effect. TearDown sets the default to null
    // once more, which does no harm.
    batcher->SetEffect(nullptr);
    EXPECT_FALSE(batcher->Begin(0, nullptr)) << "no effect at all";
    EXPECT_TRUE(batcher->Begin(0, effect)) << "a given effect serves without a default";
    ASSERT_TRUE(batcher->End());
}

TEST_F(SpriteBatcher, CullingDropsQuadsWhollyOutsideTheTarget)
{
    platform::Direct3DTexture *red = solid(2, 2, 0xFFFF0000u);
    // The target is 64 x 48 and its border counts as inside: a quad that starts at x 64 is kept,
    // one at 64.5 or at y 49 is dropped. A dropped quad makes the draw call return false.
    ASSERT_TRUE(batcher->Begin(Vel3D::SPRITE_CULLING, nullptr));
    EXPECT_TRUE(quad(red, 64, 10, 8, 8)) << "touches the right edge";
    EXPECT_TRUE(quad(red, -8, -8, 8, 8)) << "touches the top-left corner";
    EXPECT_FALSE(quad(red, 64.5f, 10, 8, 8)) << "wholly right of the target";
    EXPECT_FALSE(quad(red, 10, 49, 8, 8)) << "wholly below";
    // A long strip turned a quarter about its start reaches back into the target.
    const RECT strip{0, 0, 2, 1};
    // The strip of 2 x 1 texels becomes 40 x 2 pixels. A quarter turn about (70, 10) stands it
    // upright on x 68..70, so the test has to use the turned outline.
    const D3DXVECTOR2 scale(20, 2), at(70, 10);
    const float quarter = D3DX_PI / 2;
    EXPECT_FALSE(batcher->DrawSprite2D(red, &strip, &scale, nullptr, &quarter, &at, 0xFFFFFFFFu))
        << "turned onto x 68..70: outside";
    // Half a turn about (66, 10) makes the strip reach left to 26. Its anchor lies outside the
    // target, yet most of it is in sight.
    const D3DXVECTOR2 back(66, 10);
    const float half = D3DX_PI;
    EXPECT_TRUE(batcher->DrawSprite2D(red, &strip, &scale, nullptr, &half, &back, 0xFFFFFFFFu))
        << "turned back over x 26..66";
    ASSERT_TRUE(batcher->End());
    // Two quads that touch the border and the strip turned back were queued; the three refused
    // ones left nothing in the list.
    EXPECT_EQ(batcher->getList2D().size(), 3u);
}

TEST_F(SpriteBatcher, SortsTheListsAsTheFlagsSay)
{
    platform::Direct3DTexture *a = solid(2, 2, 0xFFFF0000u), *b = solid(2, 2, 0xFF00FF00u);
    // 3D: quads at distances 5, 20, 10 from the eye at the origin.
    const float zs[3] = {5, 20, 10};
    struct Case {
        std::uint32_t flags;
        std::vector<float> order;
    };
    // Quads keep the order of their calls unless a depth flag is set. With both depth flags, back
    // to front wins. Alpha test and alpha blending together switch the depth sort off, so the last
    // row comes out as it was queued.
    const Case cases[] = {
        {0, {5, 20, 10}},
        {platform::D3DXSPRITE_SORT_DEPTH_BACKTOFRONT, {20, 10, 5}},
        {platform::D3DXSPRITE_SORT_DEPTH_FRONTTOBACK, {5, 10, 20}},
        {platform::D3DXSPRITE_SORT_DEPTH_FRONTTOBACK | platform::D3DXSPRITE_SORT_DEPTH_BACKTOFRONT, {20, 10, 5}},
        {platform::D3DXSPRITE_SORT_DEPTH_BACKTOFRONT | Vel3D::SPRITE_ALPHATEST | platform::D3DXSPRITE_ALPHABLEND,
         {5, 20, 10}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(batcher->Begin(c.flags, nullptr));
        for (float z : zs) {
            const D3DXVECTOR3 at(-0.5f, -0.5f, z);
            ASSERT_TRUE(batcher->DrawSprite3D(a, nullptr, nullptr, nullptr, &at, nullptr, 0xFFFFFFFFu));
        }
        ASSERT_TRUE(batcher->End());
        std::vector<float> order;
        // The z of the quad's centre serves as its name, since the three quads differ in nothing
        // else.
        for (const Vel3D::SpriteQuad &q : batcher->getList3D())
            order.push_back(q.vertices[0].centre[2]);
        EXPECT_EQ(order, c.order) << "flags " << c.flags;
    }

    // 2D: quads of one texture keep their order among themselves.
    ASSERT_TRUE(batcher->Begin(platform::D3DXSPRITE_SORT_TEXTURE, nullptr));
    const platform::Direct3DTexture *drawn[5] = {a, b, a, b, a};
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(quad(const_cast<platform::Direct3DTexture *>(drawn[i]), static_cast<float>(i), 0, 1, 1));
    ASSERT_TRUE(batcher->End());
    // Each quad was placed at an x equal to its number, so the pair of texture and x shows both
    // the grouping and the order within a group.
    std::vector<std::pair<const platform::Direct3DTexture *, float>> sorted;
    for (const Vel3D::SpriteQuad &q : batcher->getList2D())
        sorted.emplace_back(q.texture, q.vertices[0].x);
    ASSERT_EQ(sorted.size(), 5u);
    // Which texture goes first is left open, so the expected list is put together to match the
    // group found in front. The order within each group is fixed.
    const bool aFirst = sorted[0].first == a;
    const std::vector<std::pair<const platform::Direct3DTexture *, float>> wantA = {{a, 0}, {a, 2}, {a, 4}};
    const std::vector<std::pair<const platform::Direct3DTexture *, float>> wantB = {{b, 1}, {b, 3}};
    std::vector<std::pair<const platform::Direct3DTexture *, float>> want = aFirst ? wantA : wantB;
    want.insert(want.end(), (aFirst ? wantB : wantA).begin(), (aFirst ? wantB : wantA).end());
    EXPECT_EQ(sorted, want);
}

TEST_F(SpriteBatcher, FlushEachDrawsEveryQuadAtOnce)
{
    platform::Direct3DTexture *red = solid(2, 2, 0xFFFF0000u);
    d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    d->setTraceEnabled(true);
    ASSERT_TRUE(batcher->Begin(Vel3D::SPRITE_FLUSH_EACH, nullptr));
    ASSERT_TRUE(quad(red, 0, 0, 8, 8));
    // The trace is read while the batch is still open, which proves that the draw came from the
    // call and not from End.
    EXPECT_EQ(traced(TraceKind::Draw).size(), 1u) << "drawn before End";
    EXPECT_TRUE(batcher->getList2D().empty());
    EXPECT_TRUE(nearColor(pixel(4, 4), 0xFFFF0000u));
    ASSERT_TRUE(quad(red, 10, 0, 8, 8));
    ASSERT_TRUE(batcher->End());
    d->setTraceEnabled(false);
    // Still one draw per quad: with the list already empty, End adds no call of its own.
    EXPECT_EQ(traced(TraceKind::Draw).size(), 2u) << "End finds nothing left";
}

TEST_F(SpriteBatcher, LostAndResetDeviceRebuildTheRing)
{
    platform::Direct3DTexture *red = solid(2, 2, 0xFFFF0000u);
    // A position other than 0 is set beforehand, so the check after the reset shows that it was
    // really put back.
    batcher->setWritePosition(100);
    ASSERT_TRUE(batcher->hasDeviceObjects());
    // Between the two signals the batcher has no buffers, and Begin has to fail instead of opening
    // a batch that cannot be drawn.
    device->deviceLost();
    EXPECT_FALSE(batcher->hasDeviceObjects());
    EXPECT_FALSE(batcher->Begin(0, nullptr)) << "no vertex buffer while lost";
    device->deviceReset();
    EXPECT_TRUE(batcher->hasDeviceObjects());
    EXPECT_EQ(batcher->getWritePosition(), 0u);
    d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    ASSERT_TRUE(batcher->Begin(0, nullptr));
    ASSERT_TRUE(quad(red, 0, 0, 8, 8));
    ASSERT_TRUE(batcher->End());
    EXPECT_TRUE(nearColor(pixel(4, 4), 0xFFFF0000u)) << "the index buffer was filled again";

    // A real reset of the device goes through the same signals.
    ASSERT_NE(device->resetDevice(device->getPresentParams()), nullptr);
    EXPECT_EQ(batcher->getWritePosition(), 0u);
    // An empty batch is valid: Begin and End succeed without a quad in between.
    ASSERT_TRUE(batcher->Begin(0, nullptr));
    ASSERT_TRUE(batcher->End());
}

TEST_F(SpriteBatcher, BlendsTintedQuadsAndRestoresTheDeviceState)
{
    platform::Direct3DTexture *white = solid(64, 64, 0xFFFFFFFFu);
    // Culling is set to a value that Begin changes, so the test can see both the change inside the
    // batch and the way back after End.
    d->setRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_CCW);
    d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    ASSERT_TRUE(batcher->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr));
    const D3DXVECTOR2 at(10, 10);
    // Without a scale the texture keeps its own size: 64 x 64 pixels from (10, 10), cut off by the
    // target. The tint turns the white red.
    ASSERT_TRUE(batcher->DrawSprite2D(white, nullptr, nullptr, nullptr, nullptr, &at, 0xFFFF0000u));
    ASSERT_TRUE(quad(white, 30, 30, 16, 16, 0x800000FFu));
    ASSERT_TRUE(quad(white, 0, 0, 8, 8, 0x00FFFFFFu)) << "alpha 0";
    platform::DWORD cull = 0;
    ASSERT_TRUE(d->getRenderState(platform::D3DRS_CULLMODE, cull));
    EXPECT_EQ(cull, platform::D3DCULL_NONE) << "Begin sets the sprite's states";
    ASSERT_TRUE(batcher->End());
    ASSERT_TRUE(d->getRenderState(platform::D3DRS_CULLMODE, cull));
    EXPECT_EQ(cull, platform::D3DCULL_CCW) << "End restores the captured state";
    EXPECT_TRUE(nearColor(pixel(20, 20), 0xFFFF0000u, 2));
    // Half-transparent blue over red: alpha 0x80 is 128 / 255, so blue comes to 128 and red keeps
    // 255 - 128 = 127.
    EXPECT_TRUE(nearColor(pixel(35, 35), platform::D3DCOLOR_ARGB(255, 127, 0, 128), 2));
    EXPECT_TRUE(nearColor(pixel(4, 4), 0xFF000000u, 2)) << "a transparent quad leaves the target alone";
}

TEST_F(SpriteBatcher, StencilShapesAreWrittenOnlyWhereOpaque)
{
    // A 2 x 1 texture: left texel opaque, right texel transparent.
    platform::Direct3DTexture *mask = nullptr;
    ASSERT_TRUE(platform::D3DXCreateTexture(d, 2, 1, 1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED, &mask));
    textures.push_back(mask);
    platform::D3DLOCKED_RECT locked;
    ASSERT_TRUE(mask->LockRect(0, &locked, nullptr, 0));
    static_cast<std::uint32_t *>(locked.pBits)[0] = 0xFFFFFFFFu;
    static_cast<std::uint32_t *>(locked.pBits)[1] = 0x00FFFFFFu;
    ASSERT_TRUE(mask->UnlockRect(0));
    platform::Direct3DTexture *green = solid(2, 2, 0xFF00FF00u);
    using namespace platform;
    // The rectangles name the full textures in texels: 2 x 1 for the mask, 2 x 2 for the green
    // one.
    const RECT whole{0, 0, 2, 1}, all{0, 0, 2, 2};
    // Both drawers, as the GUI uses them: alpha-blended batches whose
    // stencil states are set just after Begin.
    Vel3D::BaseSprite *drawers[] = {batcher, device->getSprites()};
    for (Vel3D::BaseSprite *drawer : drawers) {
        SCOPED_TRACE(drawer == batcher ? "own batcher" : "D3DX drawer");
        d->clear(D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
        ASSERT_TRUE(drawer->Begin(D3DXSPRITE_ALPHABLEND, nullptr));
        // First pass: colour writes are off and the mask replaces the stencil with 1 wherever its
        // pixels survive. That gives a shape only if transparent pixels are thrown away; blended
        // with no weight they would still mark the stencil.
        d->setRenderState(D3DRS_STENCILENABLE, 1);
        d->setRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        d->setRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
        d->setRenderState(D3DRS_STENCILREF, 1);
        d->setRenderState(D3DRS_COLORWRITEENABLE, 0);
        ASSERT_TRUE(drawer->DrawSpriteInRect(mask, &whole, Vel3D::FRect(0, 0, 64, 48), Vel3D::SDP_SCALE,
                                             Vel3D::SDP_SCALE, 0xFFFFFFFFu));
        ASSERT_TRUE(drawer->End());
        ASSERT_TRUE(drawer->Begin(D3DXSPRITE_ALPHABLEND, nullptr));
        // Second pass: green is offered to the whole target, but the comparison lets it through
        // only where the first pass left a 1. KEEP leaves the shape itself untouched.
        d->setRenderState(D3DRS_STENCILENABLE, 1);
        d->setRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        d->setRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        d->setRenderState(D3DRS_STENCILREF, 1);
        ASSERT_TRUE(drawer->DrawSpriteInRect(green, &all, Vel3D::FRect(0, 0, 64, 48), Vel3D::SDP_SCALE,
                                             Vel3D::SDP_SCALE, 0xFFFFFFFFu));
        ASSERT_TRUE(drawer->End());
        // The mask's two texels are stretched over 64 pixels, so they meet at x 32. The samples at
        // 8 and 56 keep well away from there, where filtering mixes the two.
        EXPECT_TRUE(nearColor(pixel(8, 24), 0xFF00FF00u)) << "under the opaque half";
        EXPECT_TRUE(nearColor(pixel(56, 24), 0xFF000000u)) << "under the transparent half";
        // It starts at 1, so a query that wrote nothing could not pass for a restored state.
        DWORD enabled = 1;
        ASSERT_TRUE(d->getRenderState(D3DRS_STENCILENABLE, enabled));
        EXPECT_EQ(enabled, 0u) << "End puts back the states Begin found";
    }
}

TEST_F(SpriteBatcher, BatchGoesOutWithTheStatesInForceAtItsEnd)
{
    platform::Direct3DTexture *red = solid(2, 2, 0xFFFF0000u);
    using namespace platform;
    const RECT all{0, 0, 2, 2};
    // Both drawers have to agree here, because code written against BaseSprite may set states at
    // any point before End.
    Vel3D::BaseSprite *drawers[] = {batcher, device->getSprites()};
    for (Vel3D::BaseSprite *drawer : drawers) {
        SCOPED_TRACE(drawer == batcher ? "own batcher" : "D3DX drawer");
        // Stencil 1 everywhere, 3 on the left half (bit 1 set there).
        d->clear(D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 1);
        ASSERT_TRUE(drawer->Begin(D3DXSPRITE_ALPHABLEND, nullptr));
        d->setRenderState(D3DRS_STENCILENABLE, 1);
        d->setRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        d->setRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
        d->setRenderState(D3DRS_STENCILREF, 3);
        d->setRenderState(D3DRS_COLORWRITEENABLE, 0);
        ASSERT_TRUE(drawer->DrawSpriteInRect(red, &all, Vel3D::FRect(0, 0, 32, 48), Vel3D::SDP_SCALE,
                                             Vel3D::SDP_SCALE, 0xFFFFFFFFu));
        ASSERT_TRUE(drawer->End());
        // The quad is queued first; the test on bit 1 is set before End.
        ASSERT_TRUE(drawer->Begin(D3DXSPRITE_ALPHABLEND, nullptr));
        ASSERT_TRUE(drawer->DrawSpriteInRect(red, &all, Vel3D::FRect(0, 0, 64, 48), Vel3D::SDP_SCALE,
                                             Vel3D::SDP_SCALE, 0xFFFFFFFFu));
        d->setRenderState(D3DRS_STENCILENABLE, 1);
        // The mask of 2 applies to both sides of the comparison. The reference becomes 2; on the
        // left 3 & 2 is 2 and passes, on the right 1 & 2 is 0 and fails. Comparing without the
        // mask would fail on both halves.
        d->setRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        d->setRenderState(D3DRS_STENCILREF, 0xFFFFFFFFu);
        d->setRenderState(D3DRS_STENCILMASK, 2);
        ASSERT_TRUE(drawer->End());
        EXPECT_TRUE(nearColor(pixel(16, 24), 0xFFFF0000u)) << "bit 1 set";
        EXPECT_TRUE(nearColor(pixel(48, 24), 0xFF000000u)) << "bit 1 clear: the End's test kept it out";
    }
}

TEST_F(SpriteBatcher, ThreeDimensionalQuadsLandWhereTheMathProjectsThem)
{
    platform::Direct3DTexture *green = solid(4, 4, 0xFF00FF00u);
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, -10), target(0, 0, 0), up(0, 1, 0);
    // The eye stands 10 units in front of the quad's plane. A field of view of 90 degrees makes a
    // height of 10 there reach from the middle of the screen to its edge.
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 64.0f / 48.0f, 1.0f, 100.0f);
    d->setTransform(platform::D3DTS_VIEW, view);
    d->setTransform(platform::D3DTS_PROJECTION, projection);
    d->clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    ASSERT_TRUE(batcher->Begin(0, nullptr));
    // A 4 x 2 world quad from (1, 1) to (5, 3) at z 0.
    const D3DXVECTOR3 size(4, 2, 1), at(1, 1, 0);
    // The position is the corner at the low x and y, and the size is taken in world units, so the
    // texture's 4 x 4 texels do not show in the extent.
    ASSERT_TRUE(batcher->DrawSprite3D(green, nullptr, &size, nullptr, &at, nullptr, 0xFFFFFFFFu));
    ASSERT_TRUE(batcher->End());
    // Where the corners land on the 64 x 48 target.
    D3DXMATRIX vp;
    D3DXMatrixMultiply(&vp, &view, &projection);
    // Repeats the projection by hand: clip x from -1..1 goes to 0..64, and clip y is flipped
    // because it grows upwards while rows count downwards. World (1, 3), for instance, lands at
    // about (34.4, 16.8).
    auto screen = [&](float x, float y) {
        const D3DXVECTOR3 world(x, y, 0);
        D3DXVECTOR3 clip;
        D3DXVec3TransformCoord(&clip, &world, &vp);
        return D3DXVECTOR2((clip.x + 1) * 32, (1 - clip.y) * 24);
    };
    // The flip makes world y 3 the top edge and y 1 the bottom one. The quad covers about 34.4..44
    // by 16.8..21.6 on screen.
    const D3DXVECTOR2 low = screen(1, 3), high = screen(5, 1); // top-left and bottom-right on screen
    const int mx = static_cast<int>((low.x + high.x) / 2), my = static_cast<int>((low.y + high.y) / 2);
    EXPECT_TRUE(nearColor(pixel(mx, my), 0xFF00FF00u)) << mx << "," << my;
    // Samples step one pixel inwards from the corners and two outwards from the sides, which
    // leaves room for rounding the edges to whole pixels.
    EXPECT_TRUE(nearColor(pixel(static_cast<int>(low.x) + 1, static_cast<int>(low.y) + 1), 0xFF00FF00u));
    EXPECT_TRUE(nearColor(pixel(static_cast<int>(high.x) - 1, static_cast<int>(high.y) - 1), 0xFF00FF00u));
    EXPECT_TRUE(nearColor(pixel(static_cast<int>(low.x) - 2, my), 0xFF000000u));
    EXPECT_TRUE(nearColor(pixel(static_cast<int>(high.x) + 2, my), 0xFF000000u));
    EXPECT_TRUE(nearColor(pixel(mx, static_cast<int>(low.y) - 2), 0xFF000000u));
    EXPECT_TRUE(nearColor(pixel(mx, static_cast<int>(high.y) + 2), 0xFF000000u));
}

TEST_F(SpriteBatcher, CompositeDrawsQueueTheirPieces)
{
    // A 4 x 4 texture: red left half, green right half.
    platform::Direct3DTexture *halves = solid(4, 4, 0xFFFF0000u);
    platform::D3DLOCKED_RECT locked;
    ASSERT_TRUE(halves->LockRect(0, &locked, nullptr, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            static_cast<std::uint32_t *>(locked.pBits)[y * locked.Pitch / 4 + x] = 0xFF00FF00u;
    ASSERT_TRUE(halves->UnlockRect(0));
    const RECT whole{0, 0, 4, 4}, empty{0, 0, 0, 4};
    d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    ASSERT_TRUE(batcher->Begin(0, nullptr));
    // Tiles of 4 texels across 0..10: two whole tiles and a cut one of 2.
    EXPECT_TRUE(batcher->drawDeviceTextureRect(halves, &whole, Vel3D::FRect(0, 0, 10, 4), Vel3D::SDP_REPEAT,
                                               Vel3D::SDP_SCALE, 0xFFFFFFFFu));
    // The pieces are 0..4, 4..8 and 8..10. The last tile is cropped, not squeezed: it shows the
    // first two texels, so x 9 is red where a squeezed tile would be green.
    EXPECT_EQ(batcher->getList2D().size(), 3u);
    // A placement turned half a turn about its middle mirrors the halves.
    const Vel3D::SpriteDrawParams turned(D3DXVECTOR2(20, 10), D3DXVECTOR2(16, 16), 180.0f, D3DXVECTOR2(0.5f, 0.5f),
                                         Vel3D::SpriteDrawParams::CENTRE_RELATIVE);
    // The centre is given as a fraction of the size, so (0.5, 0.5) puts the pivot at (28, 18). The
    // square keeps its place on 20..36 by 10..26 and only its picture is turned.
    EXPECT_TRUE(batcher->DrawSpriteParams(halves, &whole, turned, Vel3D::SDP_SCALE, Vel3D::SDP_SCALE, 0xFFFFFFFFu));
    EXPECT_FALSE(batcher->DrawSpriteParams(halves, &empty, turned, Vel3D::SDP_SCALE, Vel3D::SDP_SCALE, 0xFFFFFFFFu))
        << "an empty source gives no pieces";
    EXPECT_FALSE(batcher->drawDeviceTextureRect(halves, &empty, Vel3D::FRect(0, 0, 8, 8), Vel3D::SDP_SCALE,
                                                Vel3D::SDP_SCALE, 0xFFFFFFFFu));
    EXPECT_FALSE(batcher->drawDeviceTextureRect(halves, nullptr, Vel3D::FRect(0, 0, 8, 8), Vel3D::SDP_SCALE,
                                                Vel3D::SDP_SCALE, 0xFFFFFFFFu))
        << "a device texture needs its rectangle";
    EXPECT_FALSE(batcher->drawTexture(nullptr, nullptr, turned, Vel3D::SDP_SCALE, Vel3D::SDP_SCALE, 0xFFFFFFFFu));
    EXPECT_TRUE(batcher->drawDeviceTextureRect(halves, &whole, Vel3D::FRect(40, 0, 50, 10), Vel3D::SDP_ALIGN_FRONT,
                                               Vel3D::SDP_ALIGN_FRONT, 0xFFFFFFFFu))
        << "no rule fits: nothing drawn, and that is no failure";
    ASSERT_TRUE(batcher->End());
    // One sample for each colour field of the tiles, and one at x 11, past the end of the 10
    // pixels, where the background has to remain.
    const std::pair<int, D3DCOLOR> row[] = {{1, 0xFFFF0000u}, {3, 0xFF00FF00u}, {5, 0xFFFF0000u},
                                            {7, 0xFF00FF00u}, {9, 0xFFFF0000u}, {11, 0xFF000000u}};
    for (const auto &[x, colour] : row)
        EXPECT_TRUE(nearColor(pixel(x, 2), colour)) << "tile row at x " << x;
    EXPECT_TRUE(nearColor(pixel(22, 18), 0xFF00FF00u)) << "green on the left once turned";
    EXPECT_TRUE(nearColor(pixel(33, 18), 0xFFFF0000u));
    EXPECT_TRUE(nearColor(pixel(45, 5), 0xFF000000u));
}

TEST_F(SpriteBatcher, TheD3DXDrawerPlacesSpritesAboutTheirCentre)
{
    // The pair itself draws the D3DX way, and the batcher used elsewhere is what it hands out
    // through getSprite. Both share the BaseSprite calls.
    Vel3D::SpritePair &d3dx = *device->getSprites();
    platform::Direct3DTexture *green = solid(4, 4, 0xFF00FF00u);
    d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    ASSERT_TRUE(d3dx.Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr));
    // Three times the size, the texture's middle at (20, 20): x and y 14..26.
    const D3DXVECTOR3 scale(3, 3, 1), at(20, 20, 0), centre(2, 2, 0);
    // The centre is given in texels and scaled along with the sprite: 2 * 3 = 6 pixels, taken off
    // 20, gives the edge at 14.
    EXPECT_TRUE(d3dx.DrawSprite3D(green, nullptr, &scale, nullptr, &at, &centre, 0xFFFFFFFFu));
    // A quarter turn about z of a 4 x 1 strip whose top-left is the centre.
    const RECT strip{0, 0, 4, 1};
    D3DXQUATERNION quarter;
    // The third angle is the one about z. The strip measures 16 x 4 pixels; with y growing
    // downwards, its length turns from pointing right to pointing down and its width falls to the
    // left of x 50.
    D3DXQuaternionRotationYawPitchRoll(&quarter, 0, 0, D3DX_PI / 2);
    const D3DXVECTOR3 four(4, 4, 1), there(50, 10, 0);
    EXPECT_TRUE(d3dx.DrawSprite3D(green, &strip, &four, &quarter, &there, nullptr, 0xFFFFFFFFu));
    ASSERT_TRUE(d3dx.End());
    EXPECT_TRUE(nearColor(pixel(15, 15), 0xFF00FF00u));
    EXPECT_TRUE(nearColor(pixel(25, 25), 0xFF00FF00u));
    EXPECT_TRUE(nearColor(pixel(13, 20), 0xFF000000u));
    EXPECT_TRUE(nearColor(pixel(27, 20), 0xFF000000u));
    EXPECT_TRUE(nearColor(pixel(48, 12), 0xFF00FF00u)) << "the strip stands from (46..50, 10..26)";
    EXPECT_TRUE(nearColor(pixel(48, 24), 0xFF00FF00u));
    EXPECT_TRUE(nearColor(pixel(52, 12), 0xFF000000u));
    EXPECT_TRUE(nearColor(pixel(56, 11), 0xFF000000u)) << "not lying along x";
}

TEST_F(SpriteBatcher, BillboardsTurnToFaceTheCamera)
{
    platform::Direct3DTexture *green = solid(4, 4, 0xFF00FF00u);
    // The camera at the origin looks along +x; the quad stands in the x-y
    // plane ahead of it, so it is seen edge-on unless it turns.
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, 0), target(1, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 64.0f / 48.0f, 1.0f, 100.0f);
    d->setTransform(platform::D3DTS_VIEW, view);
    d->setTransform(platform::D3DTS_PROJECTION, projection);
    // The run without the flag is the control: it proves that the quad cannot be seen by itself,
    // so green pixels in the second run come from the turn.
    for (const bool billboard : {false, true}) {
        d->clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        ASSERT_TRUE(batcher->Begin(billboard ? platform::D3DXSPRITE_BILLBOARD : 0, nullptr));
        // The quad spans x 8..12 and y -2..2 at z 0, a plane that contains the eye, and so it
        // projects to a line. Its middle (10, 0, 0) lies on the line of sight, which is why the
        // turned quad appears around the middle of the screen.
        const D3DXVECTOR3 size(4, 4, 1), at(8, -2, 0);
        ASSERT_TRUE(batcher->DrawSprite3D(green, nullptr, &size, nullptr, &at, nullptr, 0xFFFFFFFFu));
        ASSERT_TRUE(batcher->End());
        // Turned, it is 4 x 4 at distance 10: x 25.6..38.4 and y 19.2..28.8 on screen.
        EXPECT_TRUE(nearColor(pixel(32, 24), billboard ? 0xFF00FF00u : 0xFF000000u)) << billboard;
        EXPECT_TRUE(nearColor(pixel(27, 20), billboard ? 0xFF00FF00u : 0xFF000000u)) << billboard;
        EXPECT_TRUE(nearColor(pixel(40, 24), 0xFF000000u)) << billboard;
    }
}

namespace {

// A bigger target for the scene drawn through both drawers.
class SpriteScene : public SpriteBatcher {
protected:
    // Sizes the target at 160 x 120 through the inherited constructor; the set-up and the helpers
    // stay the same.
    SpriteScene() : SpriteBatcher(160, 120) {}

    // A texture with a pattern, so that texture coordinates and filtering
    // show: a diagonal gradient of the colour with a transparent corner.
    platform::Direct3DTexture *pattern(D3DCOLOR base)
    {
        // Starting from solid also enters the texture for release in TearDown; its texels are then
        // written over.
        platform::Direct3DTexture *t = solid(16, 16, base);
        platform::D3DLOCKED_RECT locked;
        EXPECT_TRUE(t->LockRect(0, &locked, nullptr, 0));
        for (std::uint32_t y = 0; y < 16; ++y)
            for (std::uint32_t x = 0; x < 16; ++x) {
                // Runs from 128 at the top left to 128 + 30 * 4 = 248 at the bottom right. It
                // stays below 255, so the products below fit their byte and need no clamping.
                const std::uint32_t shade = 128 + (x + y) * 4;
                const std::uint32_t r = ((base >> 16) & 0xFF) * shade / 255, g = ((base >> 8) & 0xFF) * shade / 255,
                                    b = (base & 0xFF) * shade / 255;
                // Three levels of alpha: a clear corner of 4 x 4 texels, a half-clear strip in
                // columns 12..15 and opaque elsewhere. A flipped or shifted texture coordinate
                // therefore changes the outline too.
                const std::uint32_t a = (x < 4 && y < 4) ? 0 : (x > 11 ? 160 : 255);
                static_cast<std::uint32_t *>(locked.pBits)[y * static_cast<std::uint32_t>(locked.Pitch) / 4 + x] =
                    a << 24 | r << 16 | g << 8 | b;
            }
        EXPECT_TRUE(t->UnlockRect(0));
        return t;
    }

    // Rotated, scaled, tinted and blended quads of eight textures.
    void drawScene(Vel3D::BaseSprite &drawer, const std::vector<platform::Direct3DTexture *> &pictures)
    {
        // Position, scale, turn, tint and source part all follow from i, so any drawer gets
        // exactly the same 24 calls. Their order matters, because the quads overlap and blend.
        for (int i = 0; i < 24; ++i) {
            platform::Direct3DTexture *t = pictures[static_cast<std::size_t>(i % 8)];
            const float s = 1.0f + static_cast<float>(i % 3) * 0.75f;
            const D3DXVECTOR2 scale(s, s * (i % 2 ? 1.0f : 0.6f));
            // The centre is measured in scaled pixels here, not in texels: 8 is half the texture's
            // 16, multiplied by the scale.
            const D3DXVECTOR2 centre(8.0f * scale.x, 8.0f * scale.y);
            const D3DXVECTOR2 at(static_cast<float>((i * 29) % 140) - 4.0f, static_cast<float>((i * 41) % 100) - 4.0f);
            const float turn = static_cast<float>(i) * 0.4f;
            const D3DCOLOR tint = i % 4 == 0 ? 0xFFFFFFFFu : (i % 4 == 1 ? 0xC0FFFFFFu : 0xFFFFC0C0u);
            // Even quads leave out the first two columns and each third one the last four rows, so
            // parts of a texture are drawn and not only whole ones.
            const RECT part{i % 2 ? 0 : 2, 0, 16, i % 3 ? 16 : 12};
            EXPECT_TRUE(drawer.DrawSprite2D(t, &part, &scale, &centre, &turn, &at, tint)) << i;
        }
    }

    // Does nothing unless the folder is named in the environment, so normal runs write no files.
    // It gets an image already read back and has no effect on the comparison.
    static void save(const platform::Image &image, const char *name)
    {
        // Set SOL_PICTURE_DIR to look at what the scene draws.
        const char *dir = std::getenv("SOL_PICTURE_DIR");
        if (!dir)
            return;
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(platform::encodePng(image, bytes));
        std::ofstream(std::filesystem::path(dir) / name, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

} // namespace

TEST_F(SpriteScene, BothDrawersDrawTheSamePicture)
{
    const D3DCOLOR bases[8] = {0xFFFF4040u, 0xFF40FF40u, 0xFF4040FFu, 0xFFFFFF40u,
                               0xFF40FFFFu, 0xFFFF40FFu, 0xFFFFFFFFu, 0xFFFF8000u};
    std::vector<platform::Direct3DTexture *> pictures;
    for (D3DCOLOR base : bases)
        pictures.push_back(pattern(base));

    Vel3D::SpritePair &d3dx = *device->getSprites();
    // The D3DX picture is drawn first and serves as the reference for both runs of the batcher.
    // Each picture starts from the same grey, which also tells uncovered pixels from drawn ones.
    d->clear(platform::D3DCLEAR_TARGET, 0xFF202020u, 1.0f, 0);
    ASSERT_TRUE(d3dx.Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr));
    drawScene(d3dx, pictures);
    ASSERT_TRUE(d3dx.End());
    platform::Image viaD3dx;
    ASSERT_TRUE(d->readBackBuffer(viaD3dx));
    save(viaD3dx, "sprite-scene-d3dx.png");

    // The shipped effect (a texture per call) and its eight-texture build.
    Vel3D::Effect *eight = spriteEffectWithTexCount("8");
    ASSERT_NE(eight, nullptr);
    // Null selects the batcher's default effect. The loop variable hides the fixture's member of
    // the same name.
    for (Vel3D::Effect *effect : {static_cast<Vel3D::Effect *>(nullptr), eight}) {
        const char *build = effect ? "eight textures" : "shipped";
        d->clear(platform::D3DCLEAR_TARGET, 0xFF202020u, 1.0f, 0);
        d->setTraceEnabled(true);
        d->clearTrace();
        ASSERT_TRUE(batcher->Begin(platform::D3DXSPRITE_ALPHABLEND, effect));
        drawScene(*batcher, pictures);
        ASSERT_TRUE(batcher->End());
        d->setTraceEnabled(false);
        if (effect) {
            // Eight slots hold all the textures of the scene, so even overlapping quads can stay
            // in their order within a single call.
            EXPECT_EQ(traced(TraceKind::Draw).size(), 1u) << "eight textures in one call";
        }
        platform::Image own;
        ASSERT_TRUE(d->readBackBuffer(own));
        save(own, effect ? "sprite-scene-batcher-8.png" : "sprite-scene-batcher.png");

        ASSERT_EQ(own.pixels.size(), viaD3dx.pixels.size());
        int differing = 0, covered = 0;
        for (std::size_t i = 0; i < own.pixels.size(); ++i) {
            // The two drawers reach their pixels by different routes, so a small difference in
            // rounding is allowed, unlike in the tests that compare the batcher with itself.
            if (!nearColor(own.pixels[i], viaD3dx.pixels[i], 2))
                ++differing;
            if (own.pixels[i] != 0xFF202020u)
                ++covered;
        }
        EXPECT_EQ(differing, 0) << build;
        // Two blank pictures would be equal as well. More than a fifth of the 19200 pixels, 3840,
        // has to differ from the background for the comparison to mean something.
        EXPECT_GT(covered, static_cast<int>(own.pixels.size() / 5)) << "the scene covers much of the target";
    }
}
