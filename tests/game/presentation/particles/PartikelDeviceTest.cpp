// Effects on the real off-screen device: a particle drawn by the engine's
// own batcher with its colour and size at half its life, through the camera
// or shifted, and particles started on the visible pixels of an object's
// picture.
#include "ParticleFixture.h"

#include "engine/core/file/FilePaths.h"
#include "engine/graphics/EffectFixture.h"
#include "engine/graphics/TextureFixture.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/sprites/Sprite.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUIWindow.h"
#include "game/presentation/particles/ParticleSurface.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/table/RenderContext.h"
#include "platform/base/Image.h"

using Solitaire::PartikelManager;
using Solitaire::SolPartikel;

namespace {

// An object of 30 x 30 table units at (100, 50) showing a picture.
class PictureObject : public Solitaire::RenderObjekt, public Solitaire::ParticleSurface {
public:
    void addToRenderList(Solitaire::RenderList &) override {}
    Solitaire::TableBounds getBounds() override
    {
        // The sides are 30 units for a picture of 3 x 3 pixels, so one pixel covers 10 units and
        // the expected start points come out as whole numbers.
        Solitaire::TableBounds b;
        b.left = 100;
        b.top = 50;
        b.right = 130;
        b.bottom = 80;
        return b;
    }
    // A key that is neither 0 nor the default, so that the 8 expected of the particles can come
    // from nothing but this object: 7 + 1.
    float getSortKey() override { return 7.0f; }
    Vel3D::Texture2D *getParticleTexture() override { return picture; }
    // Borrowed from the texture manager, with no reference taken or released here.
    Vel3D::Texture2D *picture = nullptr;
};

// Repeats the resets of ParticleFixture instead of deriving from it, since the base here has to be
// the one with the real device. Cues are not recorded in these tests.
class ParticleDevice : public graphicstest::EffectDevice {
protected:
    void SetUp() override
    {
        // Comes first: the code below takes the batcher from the device that the base creates.
        EffectDevice::SetUp();
        PartikelManager::destroyInstance();
        Vel3D::resetRandomGenerators();
        Solitaire::StyleManager::getInstance().setParticleSpawnMultiplier(1.0f);
        // The effect list is named by a path relative to gamedata, so this folder has to be known
        // before the list is parsed.
        Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
        Vel3D::XMLNode list;
        ASSERT_TRUE(Vel3D::parseXMLNode(list, L"data\\FX\\effecte.fxf"));
        Vel3D::EffectManager::getInstance().loadEffectList(list);
        Vel3D::Effect *effect = Vel3D::EffectManager::getInstance().findEffect(L"Sprite");
        ASSERT_NE(effect, nullptr);
        batcher = device->getSprites()->getSprite();
        // The batcher belongs to the device and the effect to the effect manager. The fixture
        // merely joins them for one test, and TearDown parts them again.
        batcher->SetEffect(effect);
    }
    void TearDown() override
    {
        // Users go before what they use: the effect leaves the batcher first, then go the
        // particles with their templates, the animations, the textures and, at the very end, the
        // device.
        batcher->SetEffect(nullptr);
        PartikelManager::destroyInstance();
        Vel3D::TextureManager::getInstance().releaseAnimations();
        Vel3D::TextureManager::getInstance().releaseAll();
        // Drops the style manager and with it the spawn multiplier set in SetUp, so that a later
        // test does not inherit it.
        Solitaire::StyleManager::resetInstance();
        EffectDevice::TearDown();
    }
    // Textures and animations of a resource text, then particle templates.
    void load(const std::wstring &resources, const std::wstring &particles)
    {
        // Resources come before templates, because a template names its animation and the
        // animation names its texture. In the other order those names would have nothing to refer
        // to yet.
        Vel3D::XMLNode node;
        ASSERT_TRUE(Vel3D::parseXMLText(node, L"<R>" + resources + L"</R>", L"resources.ani"));
        Vel3D::TextureManager::getInstance().loadResources(node);
        Vel3D::XMLNode root;
        ASSERT_TRUE(Vel3D::parseXMLText(root, L"<PARTIKEL>" + particles + L"</PARTIKEL>", L"test.par"));
        PartikelManager::getInstance().load(root);
    }

    Vel3D::Sprite *batcher = nullptr;
};

} // namespace

TEST_F(ParticleDevice, HalfLifeColourAndSizeLandWhereTheyShould)
{
    // Plain white, so that a drawn pixel shows the particle's own colour and nothing of the
    // picture.
    texturetest::writePicture(data, "white.png", 8, 8, 0xFFFFFFFFu);
    load(L"<TEXTURES><TEXTUR2D NAME=\"PT_WHITE\"><FILE FILENAME=\"white.png\"/></TEXTUR2D></TEXTURES>"
         L"<ANIMATION_2D NAME=\"PT_WHITE\"><FRAMES TEXTUR=\"PT_WHITE\"/></ANIMATION_2D>",
         L"<PARTIKEL_VORLAGE NAME=\"P\" ANIMATION=\"PT_WHITE\" LIFETIME=\"2\" SIZE=\"8 8\">"
         L"<COLOR_AT_LIFE><VALUE_DELTATIME VALUE=\"FFFF0000\"/><VALUE_DELTATIME VALUE=\"FF0000FF\" DELTA_TIME=\"1\"/>"
         L"</COLOR_AT_LIFE><SCALE_AT_LIFE><VALUE_DELTATIME VALUE=\"1\"/><VALUE_DELTATIME VALUE=\"3\" DELTA_TIME=\"1\"/>"
         L"</SCALE_AT_LIFE></PARTIKEL_VORLAGE><PARTIKEL_VORLAGE NAME=\"Q\" VORLAGE=\"P\" IGNORE_CAMERA=\"1\"/>");
    PartikelManager &manager = PartikelManager::getInstance();
    // Q takes everything from P but IGNORE_CAMERA, which puts it in group 1. Any difference
    // between the two on the target therefore comes from the placement.
    for (const auto &[name, at] : {std::pair{L"P", D3DXVECTOR2(40, 40)}, std::pair{L"Q", D3DXVECTOR2(10, 10)}}) {
        SolPartikel *p = manager.findParticleTemplate(name)->clone();
        p->start(at);
        // The running list takes over the clone's reference, so there is no release here.
        manager.addRunning(p);
    }
    // One second of a life of 2. DELTA_TIME 1 spans the whole life and not a second: measured in
    // seconds, the curves would already be at pure blue and three times the size.
    manager.update(1.0f);
    Solitaire::SolitaireCamera camera;
    // The probes are worked out from exactly this zoom and pan, so the camera's bounds are
    // switched off before they are set.
    camera.setBounded(false);
    camera.setZoom(0.5f, 0.0f);
    camera.setPanX(10.0f, 0.0f);
    camera.setPanY(6.0f, 0.0f);
    platform::Direct3DDevice *d = device->getDevice();
    // Opaque black is what the probes beside the particles expect to find, so it has to cover the
    // target before anything is drawn.
    d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    d->beginScene();
    ASSERT_TRUE(batcher->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr));
    // The group keeps its default here, and both particles are expected from the one render call.
    // Camera and shift are both filled in, as group 0 needs the first and group 1 the second.
    Solitaire::RenderContext context;
    context.sprite = batcher;
    context.camera = &camera;
    context.shift = D3DXVECTOR2(5, 5);
    manager.render(context);
    batcher->End();
    d->endScene();
    // Halfway from red to blue; twice the size. Group 0 through the camera:
    // (10, 6) + (40, 40) x 0.5 = (30, 26), 16 x 0.5 = 8 wide. Group 1 with
    // the shift: (15, 15), 16 wide.
    struct Probe {
        int x, y;
        platform::D3DCOLOR colour;
    };
    // Group 0 covers x 26 to 34 and y 22 to 30: (27, 23) and (33, 29) lie just inside two corners,
    // x 24 and 36 just outside. Group 1 covers 7 to 23 both ways: (8, 8) and (22, 22) are inside,
    // x 5 and 24 outside. The two squares do not touch, so no probe sees a blend of both.
    const Probe probes[] = {{30, 26, 0xFF800080u}, {27, 23, 0xFF800080u}, {33, 29, 0xFF800080u},
                            {24, 26, 0xFF000000u}, {36, 26, 0xFF000000u}, {15, 15, 0xFF800080u},
                            {8, 8, 0xFF800080u},   {22, 22, 0xFF800080u}, {24, 15, 0xFF000000u},
                            {5, 15, 0xFF000000u}};
    for (const Probe &p : probes)
        EXPECT_TRUE(graphicstest::nearColor(pixel(p.x, p.y), p.colour, 1))
            << p.x << "," << p.y << ": " << std::hex << pixel(p.x, p.y);
}

// A 3 x 3 picture whose only opaque pixel is (2, 1), as the texture PT_DOT.
void writeDot(const testsupport::TempDir &data)
{
    platform::Image image;
    image.width = 3;
    image.height = 3;
    // The other pixels are white as well and differ in alpha alone, so a search that looked at
    // colour instead of alpha would find nine candidates.
    image.pixels.assign(9, 0x00FFFFFFu);
    // Pixels are stored row by row: row 1 x width 3 + column 2 = index 5.
    image.pixels[1 * 3 + 2] = 0xFFFFFFFFu;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::encodePng(image, bytes));
    data.write("dot.png", std::string(bytes.begin(), bytes.end()));
}

TEST_F(ParticleDevice, ParticlesStartOnTheVisiblePixelsOfAnObject)
{
    writeDot(data);
    load(L"<TEXTURES><TEXTUR2D NAME=\"PT_DOT\"><FILE FILENAME=\"dot.png\"/></TEXTUR2D></TEXTURES>",
         L"<PARTIKEL_VORLAGE NAME=\"P\" LIFETIME=\"5\" SPEED=\"5\"/>"
         L"<EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"5\" PPS=\"10\" MAXPARTIKEL=\"2\"><PARTIKEL> \"|P|\" </PARTIKEL>"
         L"</EMITTER_VORLAGE>");
    // A local object, destroyed before TearDown ends the manager. The emitter must therefore have
    // dropped its reference by the end of the test, which the last check confirms.
    PictureObject object;
    object.picture = Vel3D::TextureManager::getInstance().getTexture(L"PT_DOT");
    ASSERT_NE(object.picture, nullptr);
    PartikelManager &manager = PartikelManager::getInstance();
    ASSERT_NE(manager.spawnOn(L"E", &object), nullptr);
    EXPECT_EQ(object.getRefCount(), 2) << "the emitter holds the object";
    // At 10 per second, 0.25 s gives two slots (0.25 > 0.1, 0.15 > 0.1, 0.05 remains), which is
    // also the MAXPARTIKEL of 2.
    manager.update(0.25f);
    ASSERT_EQ(manager.getRunningParticles().size(), 2u);
    // The start pixel is picked at random, but with one visible pixel there is no choice, so both
    // particles must meet the same values.
    for (const SolPartikel *p : manager.getRunningParticles()) {
        // The picture is 10 units a pixel: pixel (2, 1) is at (120, 60),
        // right of the centre (110, 60), so the particle moves right.
        EXPECT_EQ(p->position, D3DXVECTOR2(120, 60) + p->velocity * p->age);
        // Speed 5 along the way from the centre to the pixel, (10, 0) brought to length 1. The
        // template gives no direction of its own.
        EXPECT_EQ(p->startVelocity, D3DXVECTOR2(5, 0));
        EXPECT_EQ(p->sortKey, 8.0f) << "just above the object";
    }
    // A step of 0 adds no age, so the emitter, at 0.25 of 5 seconds, ends because its maximum is
    // reached.
    manager.update(0.0f);
    EXPECT_TRUE(manager.getRunningEmitters().empty());
    EXPECT_EQ(object.getRefCount(), 1) << "and lets it go when it ends";
}

TEST_F(ParticleDevice, ParticlesStartOnTheVisiblePixelsOfAWindow)
{
    writeDot(data);
    load(L"<TEXTURES><TEXTUR2D NAME=\"PT_DOT\"><FILE FILENAME=\"dot.png\"/></TEXTUR2D></TEXTURES>",
         L"<PARTIKEL_VORLAGE NAME=\"P\" LIFETIME=\"5\"/>"
         L"<EMITTER_VORLAGE NAME=\"E\" LIFETIME=\"5\" PPS=\"10\"><PARTIKEL> \"|P|\" </PARTIKEL></EMITTER_VORLAGE>");
    auto *window = new Vel3D::GUIWindow(L"W");
    Vel3D::GUIRect &rect = window->getRect();
    rect.pos.X_OFF = 200;
    rect.pos.Y_OFF = 100;
    rect.size.X_OFF = 64;
    rect.size.Y_OFF = 32;
    // The layout is worked out after the offsets are in place, so that the window really covers
    // (200, 100) to (264, 132) when particles are placed on it.
    window->storeDefaultGoal();
    window->updateLayout();
    window->getDrawOptions().setNormalTexture(Vel3D::TextureManager::getInstance().getTexture(L"PT_DOT"));
    // The whole picture over the window, then only its columns 1 to 3.
    struct Case {
        bool part;
        D3DXVECTOR2 at;
    };
    // Whole picture: 3 columns share 64 units, so column 2 starts at 2 x 64 / 3 = 42.67. With the
    // part, 2 columns share them at 32 each and the visible pixel is the second, so it starts at
    // 32. Row 1 starts at 32 / 3 = 10.67 both times.
    const Case cases[] = {{false, {200 + 2 * 64 / 3.0f, 100 + 32 / 3.0f}}, {true, {200 + 32, 100 + 32 / 3.0f}}};
    PartikelManager &manager = PartikelManager::getInstance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        // The emitter of the case before would live for 5 seconds and spawn again, which would
        // spoil the count of one particle below.
        manager.clearRunning();
        // The same rectangle is set in both cases; with the flag false it must have no effect.
        window->getDrawOptions().setNormalPart(Vel3D::FRect(1, 0, 3, 3), c.part);
        Solitaire::SolPartikelEmitter *emitter = manager.spawnAt(L"E", D3DXVECTOR2(0, 0));
        // Attached before the first update, so the particle starts on the window and not at the
        // (0, 0) given to spawnAt.
        emitter->attachToWindow(window);
        // Enough for one slot: 0.15 > 0.1, then 0.05 remains.
        manager.update(0.15f);
        ASSERT_EQ(manager.getRunningParticles().size(), 1u);
        const SolPartikel &p = *manager.getRunningParticles()[0];
        EXPECT_NEAR(p.position.x, c.at.x, 1e-3f);
        EXPECT_NEAR(p.position.y, c.at.y, 1e-3f);
        // A window gives no sort key of its own as an object does; its particles get this fixed
        // one.
        EXPECT_EQ(p.sortKey, 10000.0f);
    }
    // Both emitters held the window; once the last is gone, the remaining reference is the test's
    // own, given up below.
    manager.clearRunning();
    EXPECT_EQ(window->getRefCount(), 1) << "the emitters let the window go";
    window->release();
}
