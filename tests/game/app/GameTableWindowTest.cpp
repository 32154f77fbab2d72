// A dealt four-suit Spider on the game screen of the shipped data: the
// table is drawn inside the table window, over the background.
#include "game/app/GameFixture.h"

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"
#include "platform/gl/Direct3D.h"
#include "support/Displays.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace {

using gametest::Game;

struct Size {
    int width, height;
};

class IngameSpider : public Game, public ::testing::WithParamInterface<Size> {
protected:
    void prepareDisplay() override
    {
        testsupport::makeWideDesktop(smallDisplay.display);
        Vel3D::D3DInitParams &d3d = engine->getParams().d3d;
        d3d.desiredMode.Width = static_cast<std::uint32_t>(GetParam().width);
        d3d.desiredMode.Height = static_cast<std::uint32_t>(GetParam().height);
    }

    // The dealt table on the game screen, standing after two seconds.
    void openTable()
    {
        Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
        Solitaire::installPictureReaders();
        game = std::make_unique<Solitaire::SolitaireGame2>();
        ASSERT_TRUE(game->isLoadingComplete());
        Vel3D::XMLNode styles;
        ASSERT_TRUE(Vel3D::parseXMLNode(styles, L"data\\Styles.sty"));
        Solitaire::StyleManager::getInstance().load(styles);
        Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
        ASSERT_TRUE(table.loadFile(L"data\\Level\\Spider\\Spider_4.def"));
        table.startGame(&game->getTableCamera(), L"1", true, {}, {}, 0.0f);
        // A player who has turned the tutorials off reaches the game
        // screen past the start and the main menu (the start menu sends a
        // game without players to the new-profile screen).
        auto *player = new Solitaire::Profil(L"Player");
        player->setShowTutorials(false);
        Solitaire::ProfileManager::getInstance().addProfil(player);
        Vel3D::GUIMenuManagerN &menus = Vel3D::GUIMenuManagerN::getInstance();
        menus.activateMenu(L"HAUPTMENU", 0.0);
        ASSERT_TRUE(menus.activateMenu(L"INGAMEMENU", -1.0));
        ASSERT_TRUE(engine->startLoop());
        // Two seconds for the screen to come in.
        for (int i = 0; i < 20; ++i) {
            clock.advance(100);
            engine->runPass();
        }
    }
};

TEST_P(IngameSpider, TheTableLiesInsideItsWindowOverTheBackground)
{
    const int w = GetParam().width, h = GetParam().height;
    ASSERT_NO_FATAL_FAILURE(openTable());
    frames.clear();
    frames.keepPictures();
    game->render();
    ASSERT_EQ(frames.size(), 1u);
    const platform::Image &frame = frames.front();
    ASSERT_EQ(frame.width, w);
    keep(frame, ("ingame_spider_" + std::to_string(w) + "x" + std::to_string(h) + ".png").c_str());

    // The felt between the bars and the border.
    const Vel3D::FRect r = Vel3D::GUISystem::getInstance().findWindow(L"R_RANDCENTER")->getScreenRect();
    auto pixel = [&](float x, float y) {
        return frame.pixels[static_cast<std::size_t>(static_cast<int>(y) * w + static_cast<int>(x))];
    };
    auto channels = [](platform::D3DCOLOR c) {
        return std::array<int, 3>{static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                  static_cast<int>(c & 0xFF)};
    };
    auto felt = [&](platform::D3DCOLOR c) {
        const auto [red, green, blue] = channels(c);
        return green > red + 30 && green > blue + 30;
    };
    auto cardWhite = [&](platform::D3DCOLOR c) {
        const auto [red, green, blue] = channels(c);
        return red > 220 && green > 220 && blue > 200;
    };
    // The background fills the window: felt at its corners and its lower middle.
    for (const auto &[x, y] : {std::pair{r.left + 4, r.top + 4}, std::pair{r.right - 5, r.bottom - 5},
                               std::pair{(r.left + r.right) / 2, r.bottom - 20}})
        EXPECT_TRUE(felt(pixel(x, y))) << x << "," << y << " " << std::hex << pixel(x, y);
    // Below the window the game screen's panel shows, not the table.
    EXPECT_FALSE(felt(pixel((r.left + r.right) / 2, std::min(r.bottom + 10, h - 1.0f))));
    // The dealt cards: card faces in the window's upper half, none in its
    // empty lower part.
    int faces = 0, lowFaces = 0;
    for (int y = static_cast<int>(r.top); y < static_cast<int>(r.bottom); ++y)
        for (int x = static_cast<int>(r.left); x < static_cast<int>(r.right); ++x)
            if (cardWhite(pixel(static_cast<float>(x), static_cast<float>(y))))
                ++(y < (r.top + r.bottom) / 2 ? faces : lowFaces);
    EXPECT_GT(faces, static_cast<int>((r.right - r.left) * (r.bottom - r.top) / 50)) << "ten columns of cards";
    EXPECT_EQ(lowFaces, 0);
    // The wooden border fills both sides from the screen's edges up to the
    // table, without a gap at the table's edge.
    auto wood = [&](platform::D3DCOLOR c) {
        const auto [red, green, blue] = channels(c);
        return red > green && red > blue + 10;
    };
    const float middle = (r.top + r.bottom) / 2;
    for (const float x : {1.0f, r.left / 2, r.left - 1, r.right + 1, (r.right + w) / 2, w - 2.0f})
        EXPECT_TRUE(wood(pixel(x, middle))) << x << "," << middle << " " << std::hex << pixel(x, middle);
    EXPECT_TRUE(felt(pixel(r.left + 2, middle))) << "the table starts right after the border";
}

// A standing frame of the game screen goes out in few draw calls: quads of
// one picture share a call wherever nothing drawn between them overlaps
// them. What stays apart: the stencil shapes of the clipping windows, the
// three background layers, a call per run of the two decks' backs down the
// stock (they alternate and overlap), one per face-up card with its shadow,
// the pile places, and the GUI's batch ended before each label's text with
// that text. Drawn quad by quad in order it took 147 calls.
TEST_P(IngameSpider, AStandingFrameGoesOutInFewDrawCalls)
{
    ASSERT_NO_FATAL_FAILURE(openTable());
    platform::Direct3DDevice *device = Vel3D::D3DInterface::getInstance().getDevice();
    ASSERT_NE(device, nullptr);
    device->clearTrace();
    device->setTraceEnabled(true);
    game->render();
    device->setTraceEnabled(false);
    int draws = 0;
    for (const platform::TraceEntry &e : device->trace())
        draws += e.kind == platform::TraceKind::Draw;
    EXPECT_LE(draws, 100);
    EXPECT_GE(draws, 40) << "the layers above are drawn";
}

INSTANTIATE_TEST_SUITE_P(Sizes, IngameSpider, ::testing::Values(Size{1024, 768}, Size{1920, 1080}),
                         [](const ::testing::TestParamInfo<Size> &info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
