// The game's keys as SDL key events through the platform: F7's screenshots,
// F8's preview picture, the first key after a screen held back its
// tutorials, the hints every key puts away; and the preview's cropping.
#include "game/app/IngameFixture.h"

#include "engine/core/app/AppWindow.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "game/app/GamePictures.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "platform/input/DirectInput.h"
#include "platform/input/DirectInputKeys.h"
#include "platform/window/Window.h"
#include "platform/gl/Direct3DTexture.h"
#include "support/GoldenImage.h"

#include <fstream>
#include <iterator>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace {

using gametest::IngameScreen;
namespace fs = std::filesystem;

bool readPng(const std::filesystem::path &file, platform::Image &image)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !bytes.empty() && platform::decodeImage(bytes.data(), bytes.size(), image);
}

class Keys : public IngameScreen {
protected:
    void SetUp() override
    {
        // The preview needs the cards' pictures.
        withPictureFiles = true;
        IngameScreen::SetUp();
        oldFolder = fs::current_path();
        fs::create_directories(dir.path() / "work");
        fs::current_path(dir.path() / "work");
        ASSERT_TRUE(engine->startLoop());
        pass();
    }
    void TearDown() override
    {
        std::error_code error;
        fs::current_path(oldFolder, error);
        IngameScreen::TearDown();
    }
    // One pass of the main loop: messages, input, update, render (longer
    // than the keyboard's poll interval).
    void pass()
    {
        clock.advance(40);
        engine->runPass();
    }
    // A key goes down for one pass, then up.
    void press(unsigned char dik)
    {
        const platform::HWND window = engine->getWindow().getHandle();
        for (bool down : {true, false}) {
            ASSERT_TRUE(platform::pushKey(window, platform::sdlScancodeFromDik(dik), down));
            // A pass with a window message waiting handles only that.
            for (int i = 0; i < 3; ++i)
                pass();
        }
    }
    // The PNG files of the working folder.
    static std::set<std::string> pictures()
    {
        std::set<std::string> names;
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator("."))
            if (entry.path().extension() == ".png")
                names.insert(fs::relative(entry.path(), ".").generic_string());
        return names;
    }
    void becomePlayer(const wchar_t *name)
    {
        auto *player = new Solitaire::Profil(name);
        player->setShowTutorials(false);
        Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();
        profiles.addProfil(player);
        profiles.setActiveProfil(player);
    }
    // Klondike dealt on the table in the shipped style.
    void dealKlondike()
    {
        Vel3D::XMLNode styles;
        ASSERT_TRUE(Vel3D::parseXMLNode(styles, L"data\\Styles.sty"));
        Solitaire::StyleManager::getInstance().load(styles);
        Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
        ASSERT_TRUE(catalogue.select(L"KLONDIKE", L"KLONDIKE", L"Klondike_1"));
        Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
        ASSERT_TRUE(table.loadFile(L"data\\Level\\Klondike\\Klondike_1.def"));
        table.startGame(&game->getTableCamera(), L"1", true, {}, {}, 0.0f);
        // The cards settle.
        for (int i = 0; i < 5; ++i) {
            clock.advance(100);
            engine->runPass();
        }
    }

    fs::path oldFolder;
};

TEST_F(Keys, F7WritesTheNextFreeScreenshotOfTheFrame)
{
    struct Case {
        const char *what;
        std::set<std::string> before, after;
    };
    const Case cases[] = {
        {"an empty folder", {}, {"Screenshot_0.png", "Screenshot_1.png", "Screenshot_2.png"}},
        {"an earlier run's first picture",
         {"Screenshot_0.png"},
         {"Screenshot_0.png", "Screenshot_1.png", "Screenshot_2.png", "Screenshot_3.png"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string &name : pictures())
            fs::remove(name);
        for (const std::string &name : c.before)
            testsupport::writePng(platform::Image{1, 1, {0xFF000000u}}, name);
        open->screenshotCounter = 0;
        for (int i = 0; i < 3; ++i)
            press(platform::DIK_F7);
        EXPECT_EQ(pictures(), c.after);
    }
    // The last one holds the frame on screen, opaque.
    platform::Image shown;
    ASSERT_TRUE(engine->getD3DInterface()->getDevice()->readBackBuffer(shown));
    platform::Image written;
    ASSERT_TRUE(readPng("Screenshot_3.png", written));
    ASSERT_EQ(written.width, shown.width);
    ASSERT_EQ(written.height, shown.height);
    for (const auto &[x, y] : {std::pair{5, 5}, std::pair{500, 20}, std::pair{100, 700}, std::pair{1000, 760}}) {
        const std::uint32_t pixel = written.pixels[static_cast<std::size_t>(y) * written.width + x];
        EXPECT_EQ(pixel >> 24, 0xFFu) << x << "," << y;
        EXPECT_EQ(pixel & 0xFFFFFFu, shown.pixels[static_cast<std::size_t>(y) * shown.width + x] & 0xFFFFFFu)
            << x << "," << y;
    }
}

// The first key after a screen held back its tutorials only shows them,
// even F7.
TEST_F(Keys, TheFirstKeyAfterHeldBackTutorialsOnlyShowsThem)
{
    open->menuTutorialsSuppressed = true;
    press(platform::DIK_F7);
    EXPECT_FALSE(open->menuTutorialsSuppressed);
    EXPECT_TRUE(pictures().empty());
    press(platform::DIK_F7);
    EXPECT_EQ(pictures(), (std::set<std::string>{"Screenshot_0.png"}));
}

TEST_F(Keys, F8WritesThePreviewOnlyForTheDevelopersProfileInsideTheFolder)
{
    fs::create_directories("previews");
    dealKlondike();
    struct Case {
        const char *what;
        const wchar_t *player, *previewFile;
        std::set<std::string> written;
    };
    // The last case takes the cards away.
    const Case cases[] = {
        {"another player", L"Player 2", L"previews\\Klondike.png", {}},
        {"a name climbing out", L"PLORNUX", L"..\\Klondike.png", {}},
        {"an absolute name", L"PLORNUX", L"/tmp/Klondike.png", {}},
        {"the developers' profile", L"PLORNUX", L"previews\\Klondike.png", {"previews/Klondike.png"}},
        {"a table without cards", L"PLORNUX", L"previews\\Empty.png", {"previews/Klondike.png"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (&c == &cases[4])
            Solitaire::Kartenmanager::getInstance().reset();
        becomePlayer(c.player);
        Solitaire::SolitaireManager::getInstance().getCurrentVariant()->previewFile = c.previewFile;
        const bool renderedToTexture = game->getTableRenderer().isRenderToTexture();
        press(platform::DIK_F8);
        EXPECT_EQ(pictures(), c.written);
        EXPECT_EQ(game->getTableRenderer().isRenderToTexture(), renderedToTexture);
        EXPECT_FALSE(fs::exists(dir.path() / "Klondike.png"));
    }
    EXPECT_FALSE(fs::exists("/tmp/Klondike.png"));
    // The table with a margin around it, transparent around the cards.
    platform::Image preview;
    ASSERT_TRUE(readPng("previews/Klondike.png", preview));
    EXPECT_GT(preview.width, 100);
    EXPECT_GT(preview.height, 100);
    EXPECT_EQ(preview.pixels.front() >> 24, 0u) << "the margin is clear";
}

// Every key puts the game name away, and then the help hint shows when the
// help button should draw attention; the next key puts that away.
TEST_F(Keys, AnyKeyPutsTheHintsAway)
{
    open->help.gameNamePulse = D3DXVECTOR2(1.0f, 1.0f);
    open->help.helpAttention = true;
    press(platform::DIK_A);
    EXPECT_EQ(open->help.gameNamePulse.y, 0.0f);
    EXPECT_EQ(open->help.helpPulse.y, 1.0f) << "the help hint shows";
    press(platform::DIK_SPACE);
    EXPECT_EQ(open->help.helpPulse.y, 0.0f);
}

// The preview keeps 50 pixels around its opaque part, within the picture,
// its last opaque column and row included.
TEST(PreviewCrop, KeepsTheOpaquePartWithItsMargin)
{
    struct Case {
        const char *what;
        std::vector<std::pair<int, int>> opaque;
        bool cropped;
        int left, top, width, height;
    };
    const Case cases[] = {
        {"one pixel near the corner", {{10, 10}}, true, 0, 0, 61, 61},
        {"the last pixel", {{99, 99}}, true, 49, 49, 51, 51},
        {"two pixels", {{60, 20}, {70, 80}}, true, 10, 0, 90, 100},
        {"nothing opaque", {}, false, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        platform::Image picture{100, 100, std::vector<std::uint32_t>(100 * 100, 0x00FFFFFFu)};
        for (const auto &[x, y] : c.opaque)
            picture.pixels[static_cast<std::size_t>(y) * 100 + x] = 0xFF102030u;
        platform::Image cropped;
        ASSERT_EQ(Solitaire::cropToOpaque(picture, 50, cropped), c.cropped) << c.what;
        if (!c.cropped)
            continue;
        EXPECT_EQ(cropped.width, c.width) << c.what;
        EXPECT_EQ(cropped.height, c.height) << c.what;
        for (const auto &[x, y] : c.opaque)
            EXPECT_EQ(cropped.pixels[static_cast<std::size_t>(y - c.top) * cropped.width + (x - c.left)], 0xFF102030u)
                << c.what;
    }
}

} // namespace
