// The table renderer's passes, recorded: which objects each window's pass
// draws and in which order, the particle groups, the window connections and
// the mappings between the table window and the virtual screen.
#include "TableRendererFixture.h"

#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUIWindow.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/table/SolitaireRenderer.h"
#include "support/RecordingDrawer.h"

using namespace Solitaire;
using renderertest::Dots;
using Call = graphicstest::RecordingDrawer::Call;

namespace {

// Each dot has its own colour because an untextured draw has nothing else to tell it apart. Two
// dots of one colour would hide a swapped order.
constexpr platform::D3DCOLOR kLow = 0xFF000001u, kEqualFirst = 0xFF000002u, kEqualSecond = 0xFF000003u,
                             kOverlay = 0xFF000004u, kOwnGroup = 0xFF000005u;

class SolitaireRendererTest : public CardTableTest {
protected:
    // Windows and renderer come last, once screen size, card set, style and pile exist. The pile's
    // RENDER_INDEX of 5 deliberately equals the key that some tests give their dots.
    void SetUp() override
    {
        CardTableTest::SetUp();
        // An interface left by an earlier test would carry its state into this one. The new one
        // gets the address of a fixture member, so TearDown destroys it while that member still
        // exists.
        Vel3D::D3DInterface::destroyInstance();
        screen.desiredMode.Width = 1024;
        screen.desiredMode.Height = 768;
        Vel3D::D3DInterface::getInstance().setInitParams(&screen);
        set = renderertest::installWhiteCardSet(dir);
        auto *style = new Style(L"S");
        StyleManager::getInstance().setStyle(style);
        style->release();
        loadText(L"<SPIEL><STAPEL NAME=\"P\" RENDER_INDEX=\"5\"><ANORDNUNG/></STAPEL></SPIEL>");
        table = renderertest::placedWindow(L"I_DRAW", 100, 50, 512, 384);
        back = renderertest::placedWindow(L"I_RenderWindow", 0, 0, 1024, 768);
        overlay = renderertest::placedWindow(L"I_RenderWindowOverlay", 0, 0, 1024, 768);
        renderer = std::make_unique<SolitaireRenderer>(&drawer, nullptr);
        renderer->setParticles(&dots);
    }
    void TearDown() override
    {
        // The renderer holds a reference and a connection for each window it was given, so it goes
        // first. The releases below then drop the fixture's own references.
        renderer.reset();
        for (Vel3D::GUIWindow *window : {table, back, overlay})
            window->release();
        Vel3D::clearSearchFolders();
        Vel3D::D3DInterface::destroyInstance();
        CardTableTest::TearDown();
    }

    // What one window's self-drawn signal makes the renderer draw.
    std::vector<Call> drawnBy(Vel3D::GUIWindow &window, bool drawn = true)
    {
        // Clearing first limits the result to this one pass. The Begin and End issued here do not
        // show up in draws(), so a pass that draws nothing gives an empty list.
        drawer.calls.clear();
        drawer.Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr); // the GUI's open batch
        window.signalSelfDrawn.emit(window, drawn);
        drawer.End();
        return drawer.draws();
    }
    // Gives the device texture, which is what the recorder notes for a draw. The name must be one
    // of the set's loaded pictures, because the cast result is used unchecked.
    const void *picture(const wchar_t *name)
    {
        return dynamic_cast<Vel3D::Texture2D *>(set->getTexture(name))->getD3DTexture();
    }
    // Reduces each draw to one comparable value, keeping the order: the texture if there is one,
    // otherwise the colour cast to a pointer. A kLow dot thus equals dot(kLow). These pointers are
    // only compared, never followed.
    std::vector<const void *> textures(const std::vector<Call> &draws)
    {
        std::vector<const void *> out;
        for (const Call &c : draws)
            out.push_back(c.texture ? c.texture : reinterpret_cast<const void *>(std::uintptr_t{c.color}));
        return out;
    }
    static const void *dot(platform::D3DCOLOR colour) { return reinterpret_cast<const void *>(std::uintptr_t{colour}); }

    Vel3D::D3DInitParams screen{nullptr};
    testsupport::TempDir dir;
    // Borrowed: installWhiteCardSet has already released its own reference, and the StyleManager
    // keeps the set alive.
    Kartenset *set = nullptr;
    graphicstest::RecordingDrawer drawer;
    // Declared before the renderer, which is given its address, so it also outlives the renderer
    // when members are destroyed.
    Dots dots;
    Vel3D::GUIWindow *table = nullptr, *back = nullptr, *overlay = nullptr;
    std::unique_ptr<SolitaireRenderer> renderer;
};

} // namespace

TEST_F(SolitaireRendererTest, TheTablePassDrawsInKeyOrderAndEqualKeysInTheOrderAdded)
{
    // Added out of key order on purpose: the keys 5, 1, 5 must come out as 1, 5, 5, with the pile
    // of key 5 ahead of both equal dots.
    dots.add(5.0f, 0, kEqualFirst);
    dots.add(1.0f, 0, kLow);
    dots.add(5.0f, 0, kEqualSecond);
    // Key 0 would put this dot ahead of the others if the table pass took group 1, so its absence
    // below shows that the pass leaves that group out.
    dots.add(0.0f, 1, kOverlay);
    renderer->setWindows(table);
    const void *felt = picture(L"BACK_1"), *pile = picture(L"STAPEL_TABLEAU");
    EXPECT_EQ(textures(drawnBy(*table)),
              (std::vector<const void *>{felt, dot(kLow), pile, dot(kEqualFirst), dot(kEqualSecond)}))
        << "the background first, then by key; the pile (RENDER_INDEX 5) was added before the particles of key 5";
    EXPECT_TRUE(drawnBy(*table, false).empty()) << "a window that was not drawn draws no table";

    // Without the background bit the felt goes and the rest keeps its order. Dropping the particle
    // bit as well leaves just the pile.
    renderer->setRenderFlags(RenderContext::PASS_PILES | RenderContext::PASS_PARTICLES);
    EXPECT_EQ(textures(drawnBy(*table)), (std::vector<const void *>{dot(kLow), pile, dot(kEqualFirst), dot(kEqualSecond)}));
    renderer->setRenderFlags(RenderContext::PASS_PILES);
    EXPECT_EQ(textures(drawnBy(*table)), std::vector<const void *>{pile});
}

TEST_F(SolitaireRendererTest, WithABackgroundWindowOnlyThatWindowDrawsTheBackground)
{
    dots.add(1.0f, 0, kLow);
    renderer->setWindows(table, back);
    // With all bits set the background is asked for, so its absence from the table pass is due to
    // the separate window and not to the flags.
    renderer->setRenderFlags(-1);
    const void *felt = picture(L"BACK_1"), *pile = picture(L"STAPEL_TABLEAU");
    EXPECT_EQ(textures(drawnBy(*table)), (std::vector<const void *>{dot(kLow), pile}))
        << "flag 8 is left out of the table pass";
    const std::vector<Call> behind = drawnBy(*back);
    ASSERT_EQ(textures(behind), std::vector<const void *>{felt}) << "the background alone, no particles";

    renderer->setWindows(table);
    EXPECT_EQ(textures(drawnBy(*table)).front(), felt) << "without the window the table pass draws it again";
    EXPECT_TRUE(drawnBy(*back).empty()) << "the old background window is let go";
}

TEST_F(SolitaireRendererTest, ParticleGroupsGoToTheirPasses)
{
    dots.add(1.0f, 0, kLow);
    dots.add(2.0f, 1, kOverlay);
    dots.add(3.0f, 2, kOwnGroup);
    renderer->setWindows(table);
    renderer->setParticleWindow(overlay);
    EXPECT_EQ(textures(drawnBy(*overlay)), std::vector<const void *>{dot(kOverlay)});
    // Dots::render notes a context per call, while the table pass collects dots through
    // addToRenderList. One entry therefore means one direct particle pass, the overlay's.
    ASSERT_EQ(dots.rendered.size(), 1u);
    EXPECT_EQ(dots.rendered[0].group, 1);
    EXPECT_EQ(dots.rendered[0].flags, -1);
    EXPECT_EQ(dots.rendered[0].shift, D3DXVECTOR2(0, 0));

    drawer.calls.clear();
    // drawParticles is called here without a window signal, so the test has to open the batch that
    // drawnBy otherwise opens.
    drawer.Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr);
    renderer->drawParticles(2, D3DXVECTOR2(30, -4));
    drawer.End();
    EXPECT_EQ(textures(drawer.draws()), std::vector<const void *>{dot(kOwnGroup)});
    ASSERT_EQ(dots.rendered.size(), 2u);
    EXPECT_EQ(dots.rendered[1].shift, D3DXVECTOR2(30, -4));

    // A draw without a texture can only be a dot here, so the loop looks for null textures. The
    // count staying at 2 afterwards shows that neither the overlay pass nor the direct call
    // reached Dots::render.
    StyleManager::getInstance().setParticleSpawnMultiplier(0.0f);
    for (Vel3D::GUIWindow *window : {table, overlay})
        for (const Call &c : drawnBy(*window))
            EXPECT_NE(c.texture, nullptr) << "spawn multiplier 0: no particle in " << (window == table ? "the table" : "the overlay");
    renderer->drawParticles(2, D3DXVECTOR2(0, 0));
    EXPECT_EQ(dots.rendered.size(), 2u) << "nor in a pass of its own group";
}

TEST_F(SolitaireRendererTest, ReplacedWindowsKeepOneConnectionAndOneReferenceEach)
{
    Vel3D::GUIWindow *other = renderertest::placedWindow(L"I_DRAW", 0, 0, 10, 10);
    // The second round hands over the same windows again. A renderer that connected or added a
    // reference without dropping the old one would show 2 connections and a count of 3.
    for (int round = 0; round < 2; ++round) {
        renderer->setWindows(table, back);
        renderer->setParticleWindow(overlay);
    }
    for (Vel3D::GUIWindow *window : {table, back, overlay}) {
        EXPECT_EQ(window->signalSelfDrawn.connection_count(), 1u);
        // One reference is the fixture's and one the renderer's.
        EXPECT_EQ(window->getRefCount(), 2);
    }
    renderer->setWindows(other, nullptr);
    // Repeating the call checks that an already empty background slot and an unchanged table
    // window are handled without a second release or connection.
    renderer->setWindows(other, nullptr);
    renderer->setParticleWindow(nullptr);
    for (Vel3D::GUIWindow *window : {table, back, overlay}) {
        EXPECT_EQ(window->signalSelfDrawn.connection_count(), 0u);
        EXPECT_EQ(window->getRefCount(), 1);
    }
    EXPECT_EQ(other->signalSelfDrawn.connection_count(), 1u);
    EXPECT_EQ(renderer->getWindowRect().right, 10.0f);
    renderer.reset();
    EXPECT_EQ(other->signalSelfDrawn.connection_count(), 0u) << "the renderer lets go when it goes";
    EXPECT_EQ(other->getRefCount(), 1);
    other->release();
}

TEST_F(SolitaireRendererTest, TheMappingsAreInverseAndSafeWithoutAWindow)
{
    // Starts at 7, 7 so that a result of 0, 0 proves the call wrote to it. Without a window both
    // mappings give zero, while normalizedToWindow passes its input through.
    D3DXVECTOR2 out(7, 7);
    renderer->windowToVirtual(out, D3DXVECTOR2(300, 200));
    EXPECT_EQ(out, D3DXVECTOR2(0, 0)) << "no table window";
    renderer->virtualToWindow(out, D3DXVECTOR2(300, 200));
    EXPECT_EQ(out, D3DXVECTOR2(0, 0));
    renderer->normalizedToWindow(out, D3DXVECTOR2(0.25f, 0.5f));
    EXPECT_EQ(out, D3DXVECTOR2(0.25f, 0.5f));
    EXPECT_EQ(renderer->getWindowRect().right, 1024.0f) << "the virtual rectangle stands in";

    // The window's corner stays fixed and distances from it double: x 612 gives 100 + (612 - 100)
    // * 2 = 1124. Points outside are not clamped, so 0 gives 100 - 200 = -100.
    renderer->setWindows(table); // 100, 50 to 612, 434: half the virtual size
    struct Case {
        D3DXVECTOR2 window, virt;
    } cases[] = {{{100, 50}, {100, 50}}, {{612, 434}, {1124, 818}}, {{356, 242}, {612, 434}}, {{0, 0}, {-100, -50}}};
    for (const Case &c : cases) {
        renderer->windowToVirtual(out, c.window);
        EXPECT_EQ(out, c.virt) << c.window.x << "," << c.window.y;
        D3DXVECTOR2 back;
        renderer->virtualToWindow(back, out);
        EXPECT_EQ(back, c.window) << "and back";
    }
    // Fractions of the window's size are added to its corner: 100 + 0.5 * 512 = 356 and 50 + 1 *
    // 384 = 434.
    renderer->normalizedToWindow(out, D3DXVECTOR2(0.5f, 1.0f));
    EXPECT_EQ(out, D3DXVECTOR2(356, 434));

    renderer->setVirtualRect(platform::RECT{0, 0, 0, 768}, false);
    renderer->windowToVirtual(out, D3DXVECTOR2(300, 200));
    EXPECT_EQ(out, D3DXVECTOR2(300, 200)) << "a virtual rectangle of no width leaves the point";
    // The normal rectangle returns first, so that the next check depends on the window's zero
    // width alone.
    renderer->setVirtualRect(platform::RECT{0, 0, 1024, 768}, false);
    Vel3D::GUIWindow *flat = renderertest::placedWindow(L"I_DRAW", 10, 10, 0, 100);
    renderer->setWindows(flat);
    renderer->virtualToWindow(out, D3DXVECTOR2(300, 200));
    EXPECT_EQ(out, D3DXVECTOR2(300, 200)) << "a window of no width leaves the point";
    // Gives up the test's reference only; the renderer still holds the window until TearDown
    // destroys it.
    flat->release();
}

TEST_F(SolitaireRendererTest, WithoutADeviceRenderToTextureStaysOff)
{
    // The request is refused rather than remembered as on, and the table pass must still draw
    // straight into the open batch.
    renderer->setRenderToTexture(true);
    EXPECT_FALSE(renderer->isRenderToTexture());
    EXPECT_EQ(renderer->getRenderTarget(), nullptr);
    renderer->setWindows(table);
    EXPECT_FALSE(drawnBy(*table).empty()) << "the table is drawn directly";
}
