// The shipped intro drawn on the off-screen device, step by step, as a new
// player sees it; each picture is written to the test's temporary folder
// (story_intro_<step>.png) and read at known places.
#include "StoryFixture.h"

#include "engine/graphics/GraphicsFixture.h"

#include "engine/core/file/ArchiveManager.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUILanguage.h"
#include "engine/gui/core/GUISystem.h"
#include "game/progress/story/StoryDrawer.h"
#include "platform/base/Image.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>

namespace {

// Size of the back buffer. The tests give places as fractions of it, so 0.25 and 0.55 become pixel
// (160, 264).
constexpr int kWidth = 640, kHeight = 480;

// Brings up the off-screen device, fonts, English texts and the shipped story, then lets a test
// draw a part and read single pixels. It does not build on StoryFixture, so it loads and destroys
// the story manager itself.
class StoryPicture : public graphicstest::OffscreenDevice, public sigslot::has_slots<> {
protected:
    StoryPicture() : OffscreenDevice(kWidth, kHeight) {}
    void SetUp() override
    {
        // The working directory belongs to the whole process, so the old one is kept for TearDown
        // to restore. The change has to come first, because the font, language and story files are
        // opened by paths relative to gamedata.
        m_before = std::filesystem::current_path();
        std::filesystem::current_path(testsupport::sourceDir() / "gamedata");
        Vel3D::ArchiveManager::resetInstance();
        OffscreenDevice::SetUp();
        Vel3D::D3DXFontInterface::resetForTesting();
        Vel3D::D3DXFontInterface::getInstance().initFonts();
        Vel3D::D3DXFontInterface::getInstance().loadFonts(std::wstring(L"data\\font.fnt"));
        Vel3D::XMLNode texts;
        // A failed ASSERT here ends SetUp and skips the test body, but TearDown still runs and has
        // to cope with a half-finished setup.
        ASSERT_TRUE(Vel3D::parseXMLNode(texts, L"data\\Story\\Story.lng"));
        languages.load(texts);
        const std::wstring english = L"ENG";
        languages.finishLoad(&english);
        // Hands out a pointer to a member of this fixture; TearDown takes it back before the
        // member is destroyed.
        Vel3D::setGUILanguageManager(&languages);
        ASSERT_TRUE(Solitaire::StoryManager::getInstance().loadFile());
    }
    void TearDown() override
    {
        // The story, animations and fonts are released while the device still exists, and the
        // device goes after them. The directory is restored last.
        Solitaire::StoryManager::destroyInstance();
        Vel3D::TextureManager::getInstance().releaseAnimations();
        Vel3D::setGUILanguageManager(nullptr);
        Vel3D::D3DXFontInterface::resetForTesting();
        OffscreenDevice::TearDown();
        Vel3D::ArchiveManager::resetInstance();
        std::filesystem::current_path(m_before);
    }

    // Draws the part over black into the whole back buffer and writes it.
    void drawAndSave(Solitaire::StoryPart &part, const std::string &name)
    {
        // Clears to opaque black first, so that nothing from the picture before shows through
        // where the part draws nothing.
        ASSERT_TRUE(device->getDevice()->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0));
        Vel3D::BaseSprite *sprite = Vel3D::GUISystem::currentSprite();
        ASSERT_NE(sprite, nullptr);
        // The part draws into a sprite batch that must already be open, and the batch must be
        // closed with End() before the back buffer is read.
        ASSERT_TRUE(sprite->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr));
        part.draw(Vel3D::FRect(0.0f, 0.0f, kWidth, kHeight), 1.0f, Solitaire::engineStoryDrawer());
        sprite->End();
        platform::Image image;
        std::vector<std::uint8_t> bytes;
        // The order matters: the left side fills the image that the right side encodes, and &&
        // skips the encoding when the read fails.
        ASSERT_TRUE(device->getDevice()->readBackBuffer(image) && platform::encodePng(image, bytes));
        std::ofstream(::testing::TempDir() + name, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Plays the part on for that many seconds in frames of 1/60 s.
    static void play(Solitaire::StoryPart &part, float seconds)
    {
        // The frame count is cut to a whole number: 0.5 s gives 30 frames and 2.5 s gives 150.
        // Each frame must return false, so a part that ends while it is being played on fails the
        // test.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame)
            ASSERT_FALSE(part.update(1.0f / 60.0f));
    }
    // A D3DCOLOR holds alpha, red, green and blue from the top byte down, so red is bits 16 to 23.
    // The shift binds tighter than the &.
    static int red(platform::D3DCOLOR c) { return static_cast<int>(c >> 16 & 0xFF); }
    static int green(platform::D3DCOLOR c) { return static_cast<int>(c >> 8 & 0xFF); }
    static int blue(platform::D3DCOLOR c) { return static_cast<int>(c & 0xFF); }

    Vel3D::LanguageManager languages;

private:
    std::filesystem::path m_before;
};

TEST_F(StoryPicture, TheIntroShowsItsSceneStepByStep)
{
    // The profile is given back with release() at the end of the test and not deleted.
    Solitaire::Profil *profile = new Solitaire::Profil(std::wstring(L"Player"));
    Solitaire::StoryPart *part = Solitaire::StoryManager::getInstance().startNextPart(profile);
    ASSERT_NE(part, nullptr);
    drawAndSave(*part, "story_intro_0.png");
    // The night sky from the first moment; the castle not yet there.
    const platform::D3DCOLOR sky = pixel(20, 20);
    // The colours are checked as differences and loose bounds, so that small changes in filtering
    // or blending do not fail the test.
    EXPECT_GT(blue(sky), red(sky) + 20);
    EXPECT_LT(red(sky), 60);
    const platform::D3DCOLOR castleWall = pixel(static_cast<int>(0.25 * kWidth), static_cast<int>(0.55 * kHeight));
    EXPECT_GT(blue(castleWall), red(castleWall) + 20) << "sky where the castle will stand";

    play(*part, 0.5f);
    // No click has happened, so it was the first step's timer that moved the part on within half a
    // second.
    EXPECT_EQ(part->currentSwitch, 1);
    // Gives the fades and movements of the new step time to finish before the picture is taken.
    play(*part, 2.5f);
    drawAndSave(*part, "story_intro_1.png");
    // The castle has faded in (its dark wall), the hills have risen and the
    // frame of the text has come.
    const platform::D3DCOLOR wall = pixel(static_cast<int>(0.25 * kWidth), static_cast<int>(0.55 * kHeight));
    // The same pixel was clearly blue in the first picture; now it has to be dark.
    EXPECT_LT(blue(wall), 80);
    EXPECT_LT(red(wall), 60);
    const platform::D3DCOLOR hill = pixel(static_cast<int>(0.08 * kWidth), static_cast<int>(0.7 * kHeight));
    EXPECT_GT(green(hill), red(hill) + 10) << "green hills";
    // 0.72 * 480 is cut to 345, and the 4 more pixels lead to row 349, onto the frame's edge.
    const platform::D3DCOLOR edge = pixel(static_cast<int>(0.5 * kWidth), static_cast<int>(0.72 * kHeight) + 4);
    EXPECT_GT(red(edge), 150) << "the frame's golden edge";
    EXPECT_GT(green(edge), 110);

    // A click that leads to a further step returns false; the third click below ends the part and
    // returns true.
    EXPECT_FALSE(part->onClick(0.5f, 0.5f));
    play(*part, 2.0f);
    drawAndSave(*part, "story_intro_2.png");
    // The wizard's robe right of the middle.
    const platform::D3DCOLOR robe = pixel(static_cast<int>(0.79 * kWidth), static_cast<int>(0.6 * kHeight));
    EXPECT_GT(blue(robe), green(robe) + 40) << "purple";
    EXPECT_GT(red(robe), green(robe) + 10);

    EXPECT_FALSE(part->onClick(0.5f, 0.5f));
    play(*part, 2.0f);
    drawAndSave(*part, "story_intro_3.png");
    // The god of hearts in the middle of the sky.
    const platform::D3DCOLOR heart = pixel(kWidth / 2, static_cast<int>(0.37 * kHeight));
    EXPECT_GT(red(heart), 200);
    EXPECT_LT(green(heart), 140);
    EXPECT_TRUE(part->onClick(0.5f, 0.5f));
    profile->release();
}

TEST_F(StoryPicture, TheLastPartCrownsTheWizardUnderTheFourGods)
{
    Solitaire::Profil *profile = new Solitaire::Profil(std::wstring(L"Player"));
    // Marks the earlier parts as reached and the third chapter as finished, all as permanent
    // unlocks, so that the search arrives at STORY_KAPITEL_3.
    for (const wchar_t *name : {L"STORY_INTRO", L"STORY_KAPITEL_0", L"STORY_KAPITEL_1", L"STORY_KAPITEL_2",
                                L"KAPITEL_3_FINISHED"})
        profile->addUnlock(name, false);
    Solitaire::StoryPart *part = Solitaire::StoryManager::getInstance().startNextPart(profile);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getName(), L"STORY_KAPITEL_3");
    play(*part, 0.5f);
    // The half second before and this click lead to the step with the crown; the two seconds after
    // it let the movement settle.
    EXPECT_FALSE(part->onClick(0.5f, 0.5f));
    play(*part, 2.0f);
    drawAndSave(*part, "story_last_2.png");
    // The crown sits on the wizard's hat; the four gods float in a row.
    const platform::D3DCOLOR crown = pixel(static_cast<int>(0.795 * kWidth), static_cast<int>(0.2 * kHeight));
    // Gold means high red and green with low blue, so all three are checked.
    EXPECT_GT(red(crown), 180) << "gold";
    EXPECT_GT(green(crown), 130);
    EXPECT_LT(blue(crown), 100);
    const platform::D3DCOLOR heartGod = pixel(static_cast<int>(0.1 * kWidth), static_cast<int>(0.14 * kHeight));
    EXPECT_GT(red(heartGod), green(heartGod) + 40) << "the first god's red emblem";
    profile->release();
}

} // namespace
