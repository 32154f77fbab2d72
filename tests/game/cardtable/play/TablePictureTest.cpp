// A dealt table drawn on the off-screen device through both sprite drawers:
// golden pictures of a dealt Klondike (the two drawers agreeing) and of a
// Spider table with a run held by the mouse, the table emptied by the
// end-of-game flight and the background under the whole screen.
#include "../GamedataDir.h"
#include "engine/graphics/GraphicsFixture.h"

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/play/TableMouse.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/presentation/table/TableDrawing.h"
#include "game/presentation/table/TextureCardPictures.h"
#include "game/presentation/style/FlySpline.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/style/StyleManager.h"
#include "platform/base/TickSource.h"
#include "support/GoldenImage.h"

#include <algorithm>
#include <vector>

using namespace Solitaire;

namespace {

constexpr int kWidth = 512, kHeight = 384;
constexpr platform::D3DCOLOR kFelt = 0xFF1E5A32u;

class TablePicture : public graphicstest::OffscreenDevice {
protected:
    TablePicture() : OffscreenDevice(kWidth, kHeight) {}
    void SetUp() override
    {
        OffscreenDevice::SetUp();
        Kartenmanager::resetInstance();
        StyleManager::resetInstance();
        FlySpline::resetList();
        Vel3D::XMLNode list;
        ASSERT_TRUE(Vel3D::parseXMLNode(list, L"data\\FX\\effecte.fxf"));
        Vel3D::EffectManager::getInstance().loadEffectList(list);
        effect = Vel3D::EffectManager::getInstance().findEffect(L"Sprite");
        ASSERT_NE(effect, nullptr);
        // The shipped styles: "STANDARD" with the classic cards on felt.
        installPictureReaders();
        Vel3D::XMLNode styles;
        ASSERT_TRUE(Vel3D::parseXMLNode(styles, L"data\\Styles.sty"));
        StyleManager::getInstance().load(styles);
        ASSERT_NE(StyleManager::getInstance().getBackground(), nullptr);
    }
    // Deals a shipped layout as solcli does: the camera of the game's table
    // screen fitted to the picture, zoomed out when the table is larger.
    void deal(const wchar_t *definition, const wchar_t *number)
    {
        fitTableCamera(camera, kWidth, kHeight);
        Kartenmanager &table = Kartenmanager::getInstance();
        ASSERT_TRUE(table.loadFile(definition));
        table.startGame(&camera, number, true, {}, {}, 0.0f);
        showWholeTable(camera, table);
    }
    void TearDown() override
    {
        Kartenmanager::resetInstance();
        StyleManager::resetInstance();
        FlySpline::resetList();
        device->getSprites()->getSprite()->SetEffect(nullptr);
        Vel3D::EffectManager::destroyInstance();
        OffscreenDevice::TearDown();
    }

    // The table through the own batcher (with the "Sprite" effect) or the
    // D3DX drawer, read back.
    platform::Image draw(bool own, std::uint32_t passes = RenderContext::PASS_CARDS | RenderContext::PASS_PILES,
                         platform::D3DCOLOR clear = kFelt)
    {
        platform::Direct3DDevice *d = device->getDevice();
        d->clear(platform::D3DCLEAR_TARGET, clear, 1.0f, 0);
        d->beginScene();
        Vel3D::SpritePair *pair = device->getSprites();
        if (own)
            drawTablePass(Kartenmanager::getInstance(), *pair->getSprite(), effect, &camera, passes);
        else
            drawTablePass(Kartenmanager::getInstance(), *pair, nullptr, &camera, passes);
        d->endScene();
        platform::Image image;
        EXPECT_TRUE(d->readBackBuffer(image));
        return image;
    }

    GamedataDir gamedata;
    platform::FakeTickSource clock{100000};
    platform::ScopedTickSource useClock{clock};
    SolitaireCamera camera;
    Vel3D::Effect *effect = nullptr;
};

std::filesystem::path golden(const char *name)
{
    return testsupport::sourceDir() / "tests/game/cardtable/play/data" / name;
}

} // namespace

TEST_F(TablePicture, ADealtKlondikeThroughEitherDrawer)
{
    deal(L"data\\Level\\Klondike\\Klondike_1.def", L"7");
    const platform::Image own = draw(true);
    const platform::Image d3dx = draw(false);
    EXPECT_TRUE(testsupport::matchesGolden(own, golden("klondike7_own.png"), 4, 0.0025));
    EXPECT_TRUE(testsupport::matchesGolden(d3dx, golden("klondike7_d3dx.png"), 4, 0.0025));
    EXPECT_TRUE(testsupport::picturesAgree(own, d3dx, 4, 0.0025)) << "the own batcher and the D3DX drawer agree";
}

TEST_F(TablePicture, ASpiderRunHeldByTheMouse)
{
    deal(L"data\\Level\\Spider\\Spider_1.def", L"7");
    Kartenmanager &table = Kartenmanager::getInstance();
    TableMouse mouse(table, &clock);
    // The first move of a card onto another builds a run of two on the
    // target pile; the mouse then lifts that run by its lower card and
    // carries it down and to the right without letting go.
    table.findCandidateMoves();
    const std::vector<MoveCandidate> &listed = table.getCandidates();
    const auto move = std::find_if(listed.begin(), listed.end(),
                                   [](const MoveCandidate &c) { return c.isMove && c.targetCard; });
    ASSERT_NE(move, listed.end());
    Karte *const lower = move->targetCard;
    Karte *const upper = move->card;
    ASSERT_TRUE(mouse.play(*move));
    mouse.settle();
    D3DXVECTOR2 point;
    ASSERT_TRUE(mouse.pointOnCard(*lower, point));
    mouse.advance(1000);
    mouse.press(point);
    mouse.move(point + D3DXVECTOR2(70.0f, 90.0f));
    ASSERT_EQ(table.getPointer().heldCard, lower);
    ASSERT_EQ(upper->getLifted(), 2) << "the run of two is held";
    for (int i = 0; i < 60; ++i)
        mouse.input().update(1.0f / 60.0f, 1.0f / 60.0f, mouse.pointer());
    EXPECT_TRUE(testsupport::matchesGolden(draw(true), golden("spider7_held_own.png"), 4, 0.0025));
}

TEST_F(TablePicture, AfterTheWinFlightOnlyTheFeltIsLeft)
{
    deal(L"data\\Level\\Klondike\\Klondike_1.def", L"7");
    Vel3D::XMLNode flights;
    ASSERT_TRUE(Vel3D::parseXMLNode(flights, L"data\\FlySplines.fsp"));
    FlySpline::loadList(flights);
    const auto covered = [](const platform::Image &picture) {
        std::size_t count = 0;
        for (const std::uint32_t pixel : picture.pixels)
            count += pixel != kFelt ? 1u : 0u;
        return count;
    };
    ASSERT_GT(covered(draw(true, RenderContext::PASS_CARDS)), 0u) << "the dealt cards cover the felt";
    Kartenmanager &table = Kartenmanager::getInstance();
    const float time = table.flyCards(L"WIN_ARC");
    ASSERT_GT(time, 0.0f);
    const float frame = 1.0f / 60.0f;
    for (float t = 0.0f; t < time + frame; t += frame)
        table.frameUpdate(frame, frame, nullptr);
    EXPECT_EQ(covered(draw(true, RenderContext::PASS_CARDS)), 0u)
        << "no card is left in the view: the table reads the clear colour";
}

TEST_F(TablePicture, TheBackgroundCoversTheWholeScreen)
{
    deal(L"data\\Level\\Klondike\\Klondike_1.def", L"7");
    constexpr platform::D3DCOLOR kClear = 0xFFFF00FFu;
    const platform::Image picture =
        draw(true, RenderContext::PASS_BACKGROUND | RenderContext::PASS_CARDS | RenderContext::PASS_PILES, kClear);
    // The corners lie outside the table's view (the head-up bars' place);
    // the felt is there too, as under the table's middle.
    const int probes[][2] = {{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}, {kWidth / 2, 300}};
    for (const auto &p : probes) {
        const std::uint32_t pixel = picture.pixels[static_cast<std::size_t>(p[1] * kWidth + p[0])];
        const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        EXPECT_NE(pixel, kClear) << p[0] << "," << p[1];
        EXPECT_TRUE(g > r && g > b) << "green felt at " << p[0] << "," << p[1] << ": " << std::hex << pixel;
    }
}

// Hint on the shipped table: the card to move and the pile it goes to carry
// the hint mark, still there half a second later, and the picture shows it.
TEST_F(TablePicture, AHintStaysOnItsCardLongEnoughToBeSeen)
{
    deal(L"data\\Level\\Klondike\\Klondike_1.def", L"7");
    const platform::Image before = draw(true);
    Kartenmanager &table = Kartenmanager::getInstance();
    table.findCandidateMoves();
    ASSERT_FALSE(table.getCandidates().empty());
    const MoveCandidate first = table.getCandidates().front();
    ASSERT_NE(first.card, nullptr);
    table.showTip(false);
    const float frame = 1.0f / 60.0f;
    for (float t = 0.0f; t < 0.5f; t += frame)
        table.frameUpdate(frame, frame, nullptr);
    EXPECT_NE(first.card->getMark(), 0);
    EXPECT_GT(first.card->getMarkTime(), 0.0f);
    if (first.targetPile) {
        EXPECT_NE(first.targetPile->getMark(), 0);
    }
    EXPECT_FALSE(testsupport::picturesAgree(before, draw(true), 4, 0.0025)) << "the marks are drawn";
}
