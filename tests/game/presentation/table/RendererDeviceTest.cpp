// The table renderer on the real off-screen device: the table drawn into
// its texture and shown from there, the texture's life through flags,
// switches and a device reset, and a texture pass asked for in the middle
// of the GUI's draw.
#include "engine/graphics/GraphicsFixture.h"

#include "TableRendererFixture.h"

#include "engine/graphics/TextureFixture.h"
#include "engine/graphics/device/RenderToTexture.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/sprites/Sprite.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "game/cardtable/model/Karte.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/presentation/table/SolitaireRenderer.h"
#include "support/GoldenImage.h"

#include <functional>
#include <set>
#include <string>

using namespace Solitaire;
using graphicstest::nearColor;

namespace {

// Four clearly different colours, one for each picture, so that a single pixel tells which picture
// was drawn there.
constexpr platform::D3DCOLOR kFace = 0xFFC02020u, kBack = 0xFF20A040u, kFelt = 0xFF2040C0u, kWhite = 0xFFFFFFFFu;

// The test's slots on the windows' self-drawn signals.
struct Calls : sigslot::has_slots<> {
    // The call is counted before the function runs. The function has to be set before the signal
    // fires, since calling an empty std::function throws.
    void onBefore(Vel3D::GUIWindow &, const bool &) { ++count, before(); }
    void onAfter(Vel3D::GUIWindow &, const bool &) { ++count, after(); }
    std::function<void()> before, after;
    int count = 0;
};

// Counts the target's passes.
struct Passes : sigslot::has_slots<> {
    void onRender(Vel3D::RenderToTexture &) { ++count; }
    int count = 0;
};

// Builds a small table of two cards, a background and a style on a 128 x 96 device. Tests draw it
// through the table window's signal with frame(), or look into the renderer's texture with
// targetPicture().
class RendererDevice : public graphicstest::OffscreenDevice {
protected:
    RendererDevice() : OffscreenDevice(128, 96) {}
    void SetUp() override
    {
        OffscreenDevice::SetUp();
        // The managers are singletons and may still hold cards or styles from before; they are
        // emptied before this table is built.
        Kartenmanager::resetInstance();
        StyleManager::resetInstance();
        Vel3D::TextureSettings::reset();
        Vel3D::addSearchFolder(dir.path().wstring());
        // Written before the card set and the background are loaded, because both look these files
        // up by name in the temporary folder.
        texturetest::writePicture(dir, "face.png", 8, 8, kFace);
        texturetest::writePicture(dir, "back.png", 8, 8, kBack);
        texturetest::writePicture(dir, "white.png", 8, 8, kWhite);
        texturetest::writePicture(dir, "felt.png", 8, 8, kFelt);
        Vel3D::XMLNode root;
        ASSERT_TRUE(Vel3D::parseXMLNode(root,
                                        L"<KARTENSET DEFAULT_SIZE=\"20 28\"><TEXTUR2D NAME=\"KREUZ_ASS\"><FILE "
                                        L"FILENAME=\"face.png\"/></TEXTUR2D><TEXTUR2D NAME=\"BACK_1\"><FILE "
                                        L"FILENAME=\"back.png\"/></TEXTUR2D><TEXTUR2D NAME=\"STAPEL_TABLEAU\"><FILE "
                                        L"FILENAME=\"white.png\"/></TEXTUR2D></KARTENSET>",
                                        Vel3D::XML_SOURCE_TEXT));
        set = loadKartenset(root);
        // The manager takes its reference before the test gives up its own. The member still
        // points to the set and is valid as long as the set stays current.
        StyleManager::getInstance().setKartenset(set);
        set->release();
        ASSERT_TRUE(Vel3D::parseXMLNode(root,
                                        L"<BACKGROUND NAME=\"FELT\"><TEXTUR2D NAME=\"FELT_BACKGROUND\"><FILE "
                                        L"FILENAME=\"felt.png\"/></TEXTUR2D></BACKGROUND>",
                                        Vel3D::XML_SOURCE_TEXT));
        Background *background = loadBackground(root);
        StyleManager::getInstance().addBackground(background);
        background->release();
        auto *style = new Style(L"S");
        style->abschattung[0] = D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f);
        // A plain shadow: half transparent black, moved by 4, 4, with one sample, one ring and no
        // blur, so it has no soft edge that could reach the points the tests sample.
        style->shadowColor[0] = D3DXCOLOR(0.0f, 0.0f, 0.0f, 0.5f);
        style->shadowDist[0] = D3DXVECTOR2(4.0f, 4.0f);
        style->shadowSamples[0] = 1;
        style->shadowRings[0] = 1;
        style->shadowBlur[0] = 0.0f;
        StyleManager::getInstance().setStyle(style);
        style->release();
        // One card face up and one face down, so the face and the back picture both appear, at
        // places the tests can sample by the cards' centres.
        addCard(D3DXVECTOR2(30, 30), true);
        addCard(D3DXVECTOR2(90, 50), false);
        tableWindow = renderertest::placedWindow(L"I_DRAW", 0, 0, 128, 96);
        renderer = std::make_unique<SolitaireRenderer>(device->getSprites(), nullptr);
        // The virtual screen is as large as the device and the window, so a position on the table
        // is also the pixel to look at.
        renderer->setVirtualRect(platform::RECT{0, 0, 128, 96}, false);
        renderer->setWindows(tableWindow);
    }
    void TearDown() override
    {
        // The renderer goes first, while the window and the device it was given still exist.
        renderer.reset();
        // An ASSERT in SetUp returns early and leaves the window null; TearDown runs all the same.
        if (tableWindow)
            tableWindow->release();
        Vel3D::GUISystem::destroyInstance();
        Kartenmanager::resetInstance();
        StyleManager::resetInstance();
        Vel3D::EffectManager::destroyInstance();
        Vel3D::clearSearchFolders();
        // The device goes last, after the managers have let go of the sets, backgrounds and
        // effects whose resources lie on it.
        OffscreenDevice::TearDown();
    }

    void addCard(const D3DXVECTOR2 &at, bool faceUp)
    {
        // The number of cards so far serves as the new card's index, so the two cards get 0 and 1.
        auto *card = new Karte(0, 0, static_cast<std::int32_t>(Kartenmanager::getInstance().getCards().size()), 0);
        // The manager takes the card over; the test does not release it.
        Kartenmanager::getInstance().adoptCard(card);
        card->setPositionNow(at);
        card->setFaceUpNow(faceUp);
    }
    // The frame as the GUI draws it: the table window's pass inside an open
    // batch of the D3DX drawer, read back.
    platform::Image frame()
    {
        platform::Direct3DDevice *d = device->getDevice();
        d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        d->beginScene();
        device->getSprites()->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr);
        // The signal is sent by hand, without the GUI system, so only what is connected to this
        // window draws.
        tableWindow->signalSelfDrawn.emit(*tableWindow, true);
        device->getSprites()->End();
        d->endScene();
        platform::Image image;
        // The picture is read after the scene has ended, when the batch has been flushed to the
        // back buffer.
        EXPECT_TRUE(d->readBackBuffer(image));
        return image;
    }
    // Reads the renderer's texture itself and not the screen. Rendering to a texture has to be
    // switched on, or there is no target to read.
    platform::Image targetPicture()
    {
        platform::Image image;
        EXPECT_TRUE(device->getDevice()->readRenderTarget(*renderer->getRenderTarget()->getSurface(), image));
        return image;
    }
    // Pixels lie row by row, so 30, 30 in a picture 128 wide is number 30 * 128 + 30 = 3870. The
    // position must lie inside the picture; it is not checked.
    static platform::D3DCOLOR at(const platform::Image &image, int x, int y)
    {
        return image.pixels[static_cast<std::size_t>(y * image.width + x)];
    }

    testsupport::TempDir dir;
    Kartenset *set = nullptr;
    Vel3D::GUIWindow *tableWindow = nullptr;
    std::unique_ptr<SolitaireRenderer> renderer;
};

} // namespace

// A background file's pictures are its textures with "BACKGROUND" in the
// name (case counts); a new pick makes one current and suspends the last.
TEST_F(RendererDevice, APickedBackgroundPictureIsCurrentAndTheOneBeforeIsSuspended)
{
    Vel3D::XMLNode root;
    ASSERT_TRUE(Vel3D::parseXMLNode(
        root,
        L"<BACKGROUND NAME=\"TWO\"><TEXTUR2D NAME=\"BACKGROUND_1\"><FILE FILENAME=\"felt.png\"/></TEXTUR2D>"
        L"<TEXTUR2D NAME=\"Background\"><FILE FILENAME=\"face.png\"/></TEXTUR2D>"
        L"<TEXTUR2D NAME=\"NIGHT_BACKGROUND\"><FILE FILENAME=\"felt.png\"/></TEXTUR2D></BACKGROUND>",
        Vel3D::XML_SOURCE_TEXT));
    Background *background = loadBackground(root);
    Vel3D::BaseTexture *first = background->getTexture();
    ASSERT_NE(first, nullptr) << "loading picks one";
    std::set<std::wstring> picked{first->getName()};
    Vel3D::BaseTexture *last = first;
    // Enough repetitions that both pictures should turn up.
    for (int i = 0; i < 64; ++i) {
        background->pickRandomTexture();
        Vel3D::BaseTexture *now = background->getTexture();
        ASSERT_NE(now, nullptr);
        // A pick may return the picture that is already current. That one must not be suspended,
        // so only a change is checked.
        if (now != last) {
            EXPECT_TRUE(last->isSuspended()) << "the picture before is suspended";
        }
        last = now;
        picked.insert(now->getName());
    }
    // Both names have to turn up, and the texture named "Background" must not: its small letters
    // keep it out of the choice.
    EXPECT_EQ(picked, (std::set<std::wstring>{L"BACKGROUND_1", L"NIGHT_BACKGROUND"}));
    background->release();
}

// The shipped backgrounds lie on the device as DXT1 blocks: 384 KiB for a
// 1024 x 768 picture whose decoded pixels would take 3 MiB, and no copy.
TEST_F(RendererDevice, TheShippedBackgroundsLieOnTheDeviceAsBlocks)
{
    Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
    struct Shipped {
        const wchar_t *file;
        std::int64_t pictures; // made on the device as the file loads
    };
    for (const auto &[file, pictures] : {Shipped{L"data\\Backgrounds\\Gruen.bg", 2},
                                         Shipped{L"data\\Backgrounds\\Blau.bg", 1},
                                         Shipped{L"data\\Backgrounds\\Holz.bg", 1}}) {
        // The counters cover the whole process, including the fixture's own textures, so each file
        // is measured as a difference from the state just before it is loaded.
        const platform::TextureMemory before = platform::textureMemory();
        Background *background = loadBackgroundFile(file);
        ASSERT_NE(background, nullptr) << file;
        auto *picture = dynamic_cast<Vel3D::Texture2D *>(background->getTexture());
        ASSERT_NE(picture, nullptr) << file;
        const platform::Direct3DTexture *texture = picture->getD3DTexture();
        ASSERT_NE(texture, nullptr) << file;
        EXPECT_EQ(texture->format(), platform::format::DXT1) << file;
        EXPECT_EQ(texture->width(), 1024u) << file;
        const platform::TextureMemory now = platform::textureMemory();
        // DXT1 stores a block of 4 x 4 pixels in 8 bytes, half a byte for each pixel: 1024 * 768 /
        // 2 = 393216 bytes. Gruen has two pictures and needs 786432. The exact match leaves no
        // room for further mip levels.
        EXPECT_EQ(now.deviceTextures - before.deviceTextures, pictures * 1024 * 768 / 2) << file;
        EXPECT_EQ(now.processorCopies, before.processorCopies) << file;
        // Released before the next file is loaded, so one background is alive at a time besides
        // the fixture's.
        background->release();
    }
}

TEST_F(RendererDevice, TheTableThroughItsTextureMatchesTheTableDrawnDirectly)
{
    // Taken before the switch, while the renderer still draws straight to the screen; this picture
    // is the standard for the one below.
    const platform::Image direct = frame();
    EXPECT_TRUE(nearColor(at(direct, 30, 30), kFace));
    EXPECT_TRUE(nearColor(at(direct, 90, 50), kBack));
    // A point far from both cards and their shadows, where only the background shows.
    EXPECT_TRUE(nearColor(at(direct, 5, 90), kFelt));
    renderer->setRenderToTexture(true);
    ASSERT_TRUE(renderer->isRenderToTexture());
    EXPECT_TRUE(testsupport::picturesAgree(frame(), direct, 2, 0.0));
}

TEST_F(RendererDevice, TheTargetLivesWhileSwitchedOnAndIsDrawnAnewWhenNeeded)
{
    renderer->setRenderToTexture(true);
    Vel3D::RenderToTexture *target = renderer->getRenderTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getWidth(), 128);
    Passes passes;
    // Connected after the target was made, so the count covers only the passes from here on.
    target->renderSignal.connect(&passes, &Passes::onRender);
    renderer->setRenderToTexture(true);
    EXPECT_EQ(renderer->getRenderTarget(), target) << "switched on twice: one target";
    // The second switch neither makes a new target nor draws into the old one.
    EXPECT_EQ(passes.count, 0);

    // Only the card pass is left on, so a picture with cards but no background shows that the
    // flags reached the texture.
    renderer->setRenderFlags(RenderContext::PASS_CARDS);
    EXPECT_EQ(passes.count, 1) << "new flags draw the texture at once";
    EXPECT_TRUE(nearColor(at(targetPicture(), 30, 30), kFace));
    // An exact comparison: alpha has to be 0 as well, not just the colour black.
    EXPECT_EQ(at(targetPicture(), 5, 90), 0x00000000u) << "without the background: transparent black";

    // Lost and reset come as a pair in this order. The reset makes the target again, and its
    // content has to be drawn anew.
    device->deviceLost();
    device->deviceReset();
    EXPECT_EQ(passes.count, 2) << "the target made again is drawn again";
    // -1 has every bit set. The reset drops the narrower flags chosen above and asks for all
    // passes.
    EXPECT_EQ(renderer->getRenderFlags(), -1);
    EXPECT_TRUE(nearColor(at(targetPicture(), 5, 90), kFelt)) << "with every flag, the background is back";
    EXPECT_TRUE(nearColor(at(frame(), 90, 50), kBack)) << "and the table window shows it";

    // Switching off gives the target up, so the pointer taken at the start must not be used after
    // this.
    renderer->setRenderToTexture(false);
    EXPECT_EQ(renderer->getRenderTarget(), nullptr);
    EXPECT_FALSE(renderer->isRenderToTexture());
}

TEST_F(RendererDevice, TheTexturePassInsideTheGuisDrawKeepsItsBatch)
{
    Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
    Vel3D::XMLNode list;
    ASSERT_TRUE(Vel3D::parseXMLNode(list, L"data\\FX\\effecte.fxf"));
    Vel3D::EffectManager::getInstance().loadEffectList(list);
    Vel3D::Effect *effect = Vel3D::EffectManager::getInstance().findEffect(L"Sprite");
    ASSERT_NE(effect, nullptr);
    Vel3D::Sprite *own = device->getSprites()->getSprite();
    own->SetEffect(effect);
    // The GUI and the renderer get the same sprite object, so a texture pass started in the middle
    // of the GUI's draw meets a batch that is already open on it.
    Vel3D::GUISystem::setSprite(own);
    renderer->setSprite(own);
    renderer->setRenderToTexture(true);

    // A window before the table asks for the texture between two quads of
    // its own; a window after the table draws one more.
    auto *white = dynamic_cast<Vel3D::Texture2D *>(set->getTexture(L"STAPEL_TABLEAU"));
    ASSERT_NE(white, nullptr);
    // The white 8 x 8 picture takes on the given colour and is doubled to 16 x 16. A quad at 0, 0
    // thus covers 0 to 16, and its middle is the pixel 8, 8 checked later; the other quads are
    // sampled at their middles too.
    const auto quad = [&](float x, float y, platform::D3DCOLOR colour) {
        const D3DXVECTOR2 scaling(2.0f, 2.0f), place(x, y);
        Vel3D::GUISystem::currentSprite()->DrawTexture2D(white, nullptr, &scaling, nullptr, nullptr, &place, colour);
    };
    Vel3D::GUIWindow *before = renderertest::placedWindow(L"BEFORE", 0, 0, 10, 10), *table = renderertest::placedWindow(L"I_DRAW", 40, 0, 88, 96),
                     *after = renderertest::placedWindow(L"AFTER", 0, 0, 10, 10);
    // From here the table is drawn into the narrower window, 88 wide and starting at x = 40,
    // instead of the fixture's full-screen one.
    renderer->setWindows(table);
    Calls calls;
    calls.before = [&] {
        quad(0, 0, 0xFFFF0000u);
        // New flags draw the texture at once, here between two quads of an open batch. The first
        // quad must not be lost or land in the texture, and the second must still reach the
        // screen.
        renderer->setRenderFlags(-1);
        quad(0, 20, 0xFFFFFF00u);
    };
    calls.after = [&] { quad(100, 70, 0xFF00FF00u); };
    before->signalSelfDrawn.connect(&calls, &Calls::onBefore);
    after->signalSelfDrawn.connect(&calls, &Calls::onAfter);
    Vel3D::GUISystem &gui = Vel3D::GUISystem::getInstance();
    // The windows are added in the order the test needs them drawn: the table in the middle, with
    // a drawing window before and after it.
    for (Vel3D::GUIWindow *w : {before, table, after})
        gui.addWindow(w);

    platform::Direct3DDevice *d = device->getDevice();
    d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    d->beginScene();
    gui.draw();
    d->endScene();
    // Two calls in all, one for each of the two connected windows: the pass in between did not
    // make a window draw again.
    EXPECT_EQ(calls.count, 2);
    EXPECT_TRUE(nearColor(pixel(8, 8), 0xFFFF0000u)) << "queued before the texture pass";
    EXPECT_TRUE(nearColor(pixel(8, 28), 0xFFFFFF00u)) << "queued after it, in the same batch";
    EXPECT_TRUE(nearColor(pixel(108, 78), 0xFF00FF00u)) << "the window after the table";
    // The window starts at 40 and shows 128 virtual units in 88 pixels, so x = 45 is about 7 on
    // the table, clear of the cards.
    EXPECT_TRUE(nearColor(pixel(45, 90), kFelt)) << "the table's texture in its window";
    // 40 + 30 * 88 / 128 is about 60.6, hence x = 61. The height of 96 is not squeezed, so y stays
    // near 30.
    EXPECT_TRUE(nearColor(pixel(61, 31), kFace)) << "the card at 30, 30 of the virtual screen, squeezed to 88 wide";
    EXPECT_TRUE(nearColor(pixel(20, 60), 0xFF000000u)) << "nothing left of the table window";
    // The renderer lets go of the window before the GUI system that draws it is destroyed.
    renderer->setWindows(nullptr);
    Vel3D::GUISystem::destroyInstance();
    // The renderer goes back to the device's own drawer, and the effect is taken off the sprite
    // here, before TearDown destroys the effect manager that loaded it.
    renderer->setSprite(device->getSprites());
    own->SetEffect(nullptr);
    Vel3D::GUISystem::setSprite(nullptr);
}
