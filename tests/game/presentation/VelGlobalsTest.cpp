/*
 * Checks the settings object VelGlobals all the way from its XML block to the screen. The plain
 * tests load text through parsed(), save into a node and load again, looking at defaults, warnings
 * and volume limits. The sound tests run a sound system on loopback output and follow a volume on
 * to the sound variables and the music player. Frames are tested twice: with a drawer that records
 * the cells as numbers, and on the engine's device by reading pixels back. The sound system, the
 * archive manager and the current sprite are shared by the whole process, so the fixtures set them
 * before a test and clear them after it.
 */
#include "game/presentation/VelGlobals.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/ArchiveManager.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/runtime/EngineFixture.h"
#include "engine/runtime/VelEngineParams.h"
#include "engine/sound/MediaPlayer.h"
#include "engine/sound/OALSound.h"
#include "support/PixelCompare.h"
#include "support/RecordingDrawer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <string>

using GameDataEngine = runtimetest::EngineTest;
using Solitaire::VelGlobals;

namespace {

// A parse failure is reported with EXPECT, because ASSERT cannot be used in a function that
// returns a value. The test then goes on with whatever the node holds.
Vel3D::XMLNode parsed(const std::wstring &text)
{
    Vel3D::XMLNode node;
    EXPECT_TRUE(Vel3D::parseXMLNode(node, text, Vel3D::XML_SOURCE_TEXT));
    return node;
}

} // namespace

TEST(VelGlobals, ReadsItsBlockAndKeepsDefaultsForWhatIsMissing)
{
    VelGlobals globals;
    ASSERT_TRUE(globals.load(parsed(L"<API_PARAMS MOUSE_CURSOR=\"2\"><VOLUME MUSICVOLUME=\"12\"/>"
                                    L"<SOLITAIRE ACTUAL_STYLE=\"Holz\"/></API_PARAMS>")));
    EXPECT_EQ(globals.getMouseCursor(), 2);
    EXPECT_FLOAT_EQ(globals.getMusicVolume(), 12.0f);
    EXPECT_FLOAT_EQ(globals.getSoundVolume(), 75.0f) << "missing: the default";
    ASSERT_NE(globals.getSolitaireNode().getAttribute(L"ACTUAL_STYLE"), nullptr);
    EXPECT_EQ(globals.getSolitaireNode().getAttribute(L"ACTUAL_STYLE")->getValue(), L"Holz");

    {
        // The log is read back by index below, so the order counts: the root's attributes come
        // first, then the child elements in the order of the text. LANGUAGE is a known attribute
        // and adds no entry, and unknown names do not make load() fail.
        Vel3D::DataWarningLog log;
        VelGlobals strange;
        ASSERT_TRUE(strange.load(parsed(L"<API_PARAMS COLOUR=\"1\" LANGUAGE=\"GER\"><VOLUME LOUD=\"1\"/><OTHER/>"
                                        L"<SOLITAIRE ANYTHING=\"1\"/></API_PARAMS>")));
        const std::vector<std::wstring> warnings = log.texts();
        ASSERT_EQ(warnings.size(), 3u) << "the SOLITAIRE element's inside is the style manager's";
        EXPECT_NE(warnings[0].find(L"unknown attribute COLOUR"), std::wstring::npos) << warnings[0];
        EXPECT_NE(warnings[1].find(L"unknown attribute LOUD"), std::wstring::npos) << warnings[1];
        EXPECT_NE(warnings[2].find(L"unknown element OTHER"), std::wstring::npos) << warnings[2];
        EXPECT_EQ(strange.getLanguage(), L"GER");
    }

    VelGlobals empty;
    ASSERT_TRUE(empty.load(parsed(L"<API_PARAMS/>")));
    EXPECT_EQ(empty.getMouseCursor(), 3);
    EXPECT_EQ(empty.getLanguage(), L"") << "no choice: the locale decides";
    EXPECT_FLOAT_EQ(empty.getMusicVolume(), 50.0f);
    // Without a SOLITAIRE element the node still exists under its proper name, so callers can add
    // attributes to it without first testing for it.
    EXPECT_EQ(empty.getSolitaireNode().getName(), L"SOLITAIRE");
    EXPECT_TRUE(empty.getSolitaireNode().isEmpty());
}

TEST(VelGlobals, WrittenBlockReadsBackThroughText)
{
    // None of the values set here equals a default (75, 50 and 3), so a field that was lost on the
    // way cannot pass by accident. The 12.5 also shows that a fraction survives the text form.
    VelGlobals globals;
    globals.setSoundVolume(33.0f);
    globals.setMusicVolume(12.5f);
    globals.setMouseCursor(1);
    // A language the texts may not hold is kept as the player stored it.
    globals.setLanguage(L"FRE");
    // getSolitaireNode() gives access to the node inside the settings, not to a copy: the
    // attribute added here has to turn up in what save() writes.
    globals.getSolitaireNode().addAttribute(new Vel3D::XMLAttribute(L"ACTUAL_STYLE", L"Holz"));
    Vel3D::XMLNode block(L"API_PARAMS");
    ASSERT_TRUE(globals.save(block));
    std::wstring text;
    ASSERT_TRUE(block.writeText(text));

    VelGlobals again;
    ASSERT_TRUE(again.load(parsed(text)));
    EXPECT_FLOAT_EQ(again.getSoundVolume(), 33.0f);
    EXPECT_FLOAT_EQ(again.getMusicVolume(), 12.5f);
    EXPECT_EQ(again.getMouseCursor(), 1);
    EXPECT_EQ(again.getLanguage(), L"FRE");
    ASSERT_NE(again.getSolitaireNode().getAttribute(L"ACTUAL_STYLE"), nullptr);
    EXPECT_EQ(again.getSolitaireNode().getAttribute(L"ACTUAL_STYLE")->getValue(), L"Holz");
}

TEST(VelGlobals, VolumesStayWithinZeroToHundredAndSoundIsNotThreeD)
{
    // Pairs of the value set and the value expected back. Both limits appear as inputs too, to
    // show that 0 and 100 themselves are allowed.
    const float cases[][2] = {{-5.0f, 0.0f}, {0.0f, 0.0f}, {42.0f, 42.0f}, {100.0f, 100.0f}, {250.0f, 100.0f}};
    VelGlobals globals;
    for (const auto &c : cases) {
        globals.setMusicVolume(c[0]);
        globals.setSoundVolume(c[0]);
        EXPECT_FLOAT_EQ(globals.getMusicVolume(), c[1]) << c[0];
        EXPECT_FLOAT_EQ(globals.getSoundVolume(), c[1]) << c[0];
    }
    Vel3D::VelEngineParams params(nullptr);
    // The flag has to start as true, otherwise the check after beforeInit() would prove nothing.
    ASSERT_TRUE(params.sound.INIT_3D);
    EXPECT_TRUE(globals.beforeInit(params));
    EXPECT_FALSE(params.sound.INIT_3D);
}

TEST_F(GameDataEngine, AfterInitFindsTheFrameTextureOfTheGameData)
{
    // The search folder and the settings object must both be in place before initEngine(), since
    // the frame texture is looked up without any further call from the test.
    Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
    auto *globals = new Solitaire::VelGlobals();
    engine->setUserGlobals(globals);
    initEngine();
    Vel3D::Texture2D *rects = Vel3D::D3DInterface::getInstance().getTextureManager()->getTexture(L"RECTS");
    ASSERT_NE(rects, nullptr);
    // The same pointer is expected, not just an equal picture: the settings use the texture
    // manager's object for RECTS.
    EXPECT_EQ(globals->getFrameTexture(), rects);
    // Each style is 90 pixels wide, three cells of 30, and starts 100 after the one before: 8 *
    // 100 + 90 = 890. The three rows give 2 * 100 + 90 = 290.
    EXPECT_EQ(rects->getWidth(), 890u) << "nine columns of styles 100 pixels apart";
    EXPECT_EQ(rects->getHeight(), 290u) << "three rows";
    // Cells are numbered row by row, so cell 4 is column 1 of row 1 and spans 30 to 60 both ways.
    // Cell 8 is column 2 of row 2 and spans 60 to 90.
    const platform::RECT centre = globals->getFrameCells()[4];
    const platform::RECT bottomRight = globals->getFrameCells()[8];
    EXPECT_EQ(centre.left, 30);
    EXPECT_EQ(centre.bottom, 60);
    EXPECT_EQ(bottomRight.right, 90);
    EXPECT_EQ(bottomRight.top, 60);
}

// A missing texture file is no reason to stop the engine. The pointer stays null, and drawFrame()
// then draws nothing.
TEST_F(GameDataEngine, AfterInitWithoutTheFrameFileStillSucceeds)
{
    auto *globals = new Solitaire::VelGlobals();
    engine->setUserGlobals(globals);
    initEngine(); // the working folder holds no "Data\Menu\rects.tex"
    EXPECT_EQ(globals->getFrameTexture(), nullptr);
}

namespace {

// The sound system on the loopback output with the two volume variables of
// the game's sound definition, and the game's music player on a shipped
// piece of music.
class VelGlobalsSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        // The relative paths of the game data, such as the music file in givePlayer(), only
        // resolve from this folder. The archive manager and the sound system are dropped next, so
        // that neither carries state over from an earlier test.
        std::filesystem::current_path(testsupport::sourceDir() / "gamedata");
        Vel3D::ArchiveManager::resetInstance();
        Vel3DNew::OALSound::destroyInstance();
        // The output has to be chosen before init().
        sound().useLoopbackOutput(true);
        ASSERT_TRUE(sound().init(Vel3DNew::SoundInitParams()));
        ASSERT_TRUE(sound().loadDefinition(
            parsed(L"<SOUNDS SOUND_VOLUME_VARIABLE=\"SoundVolume\" MUSIC_VOLUME_VARIABLE=\"MusicVolume\">"
                   L"<GLOBAL_VARIABLE NAME=\"SoundVolume\" VAR_VALUE=\"33\"/>"
                   L"<GLOBAL_VARIABLE NAME=\"MusicVolume\" VAR_VALUE=\"33\"/></SOUNDS>")));
        // 33 differs from the default volumes of the settings (75 for sound, 50 for music), so a
        // default that reaches the sound system by mistake shows up in the tests.
        sound().setSoundVolume(33.0f);
        sound().setMusicVolume(33.0f);
    }
    void TearDown() override
    {
        Vel3DNew::OALSound::destroyInstance();
        std::filesystem::current_path(m_previous);
        Vel3D::ArchiveManager::resetInstance();
    }
    static Vel3DNew::OALSound &sound() { return Vel3DNew::OALSound::getInstance(); }
    // The result is used without a null check, so ask only for names that the loaded definition
    // declares.
    static float variable(const wchar_t *name) { return sound().getGlobalVariable(name)->getValue(); }
    // Gives the settings a music player on an open file.
    static Solitaire::MediaPlayer &givePlayer(VelGlobals &globals)
    {
        auto *player = new Solitaire::MediaPlayer();
        EXPECT_EQ(player->open(L"data\\Sounds\\music_menu.mp3"), Solitaire::MediaPlayer::S_OK);
        // The getter returns a reference to the settings' own pointer, which is how the player
        // gets in. From here on volume changes reach it.
        globals.getMusicPlayer() = player;
        return *player;
    }

private:
    std::filesystem::path m_previous;
};

} // namespace

TEST_F(VelGlobalsSound, SettersClampAndHandTheVolumesOn)
{
    // One input with the stored volume and the player's own value for it. The player's scale runs
    // from -10000 (silent) to 0 (full) and is not linear: the middle setting 50 gives -669, not
    // -5000. 130 is first cut to 100 and so gives 0.
    struct Case {
        float set, stored;
        long player;
    } cases[] = {{130.0f, 100.0f, 0}, {50.0f, 50.0f, -669}, {-5.0f, 0.0f, -10000}, {100.0f, 100.0f, 0}};
    VelGlobals globals;
    Solitaire::MediaPlayer &player = givePlayer(globals);
    for (const Case &c : cases) {
        globals.setMusicVolume(c.set);
        globals.setSoundVolume(c.set);
        EXPECT_FLOAT_EQ(globals.getMusicVolume(), c.stored) << c.set;
        EXPECT_EQ(player.getVolume(), c.player) << c.set;
        EXPECT_FLOAT_EQ(variable(L"MusicVolume"), c.stored) << c.set;
        EXPECT_FLOAT_EQ(variable(L"SoundVolume"), c.stored) << c.set;
    }
    // Changing the volume of an opened file does not start it.
    EXPECT_EQ(player.getState(), Solitaire::MediaPlayer::STOPPED);
}

TEST_F(VelGlobalsSound, OnlyABlockWithVolumeReachesTheSoundSystem)
{
    VelGlobals globals;
    ASSERT_TRUE(globals.load(parsed(L"<API_PARAMS MOUSE_CURSOR=\"1\"/>")));
    EXPECT_FLOAT_EQ(variable(L"SoundVolume"), 33.0f) << "without VOLUME nothing is applied";
    EXPECT_FLOAT_EQ(variable(L"MusicVolume"), 33.0f);

    // The player is attached before the second load, because load() itself passes the volumes on.
    Solitaire::MediaPlayer &player = givePlayer(globals);
    ASSERT_TRUE(globals.load(parsed(L"<API_PARAMS><VOLUME SOUNDVOLUME=\"nan\" MUSICVOLUME=\"-20\"/></API_PARAMS>")));
    EXPECT_FLOAT_EQ(variable(L"MusicVolume"), 0.0f) << "out of range: held to 0 to 100 on the way";
    EXPECT_FLOAT_EQ(variable(L"SoundVolume"), 0.0f) << "not a number: 0";
    EXPECT_EQ(player.getVolume(), -10000);
    // Loading differs from the setters here: setMusicVolume(-20) would store 0, while load() keeps
    // -20 and limits only what it hands to the sound system and the player.
    EXPECT_FLOAT_EQ(globals.getMusicVolume(), -20.0f) << "stored as read";
    Vel3D::XMLNode block(L"API_PARAMS");
    ASSERT_TRUE(globals.save(block));
    EXPECT_EQ(block.getChild(L"VOLUME")->getAttribute(L"MUSICVOLUME")->getValue(), L"-20")
        << "written back as it was read";

    // A definition read after the settings takes their volumes.
    ASSERT_TRUE(globals.load(parsed(L"<API_PARAMS><VOLUME SOUNDVOLUME=\"100\"/></API_PARAMS>")));
    // The sound system keeps its volume apart from the definition, so the 100 outlives unload()
    // and wins over the VAR_VALUE of 50 in the new one.
    sound().unload();
    ASSERT_TRUE(sound().loadDefinition(parsed(L"<SOUNDS SOUND_VOLUME_VARIABLE=\"SoundVolume\">"
                                              L"<GLOBAL_VARIABLE NAME=\"SoundVolume\" VAR_VALUE=\"50\"/></SOUNDS>")));
    EXPECT_FLOAT_EQ(variable(L"SoundVolume"), 100.0f);
}

TEST(VelGlobals, TheLanguageChoiceIsWrittenOnlyWhenOneWasMade)
{
    // The first block has no LANGUAGE but a nested element inside SOLITAIRE, to show that the
    // subtree is carried along whole. The second has a language.
    const wchar_t *const blocks[] = {
        L"<API_PARAMS MOUSE_CURSOR=\"2\"><SOLITAIRE ACTUAL_STYLE=\"Holz\" PARTIKEL_SPAWN_MULT=\"0.5\"><X A=\"1\"/>"
        L"</SOLITAIRE></API_PARAMS>",
        L"<API_PARAMS LANGUAGE=\"ENG\" MOUSE_CURSOR=\"2\"><SOLITAIRE ACTUAL_STYLE=\"Holz\"/></API_PARAMS>",
    };
    for (const wchar_t *text : blocks) {
        VelGlobals globals;
        ASSERT_TRUE(globals.load(parsed(text)));
        Vel3D::XMLNode block(L"API_PARAMS");
        ASSERT_TRUE(globals.save(block));
        // Parsed afresh, so nothing load() does can touch the reference. Both sides then go
        // through writeText(), which keeps differences of mere formatting out of the comparison.
        const Vel3D::XMLNode original = parsed(text);
        const Vel3D::XMLNode *solitaire = block.getChild(L"SOLITAIRE");
        ASSERT_NE(solitaire, nullptr);
        std::wstring written, read;
        ASSERT_TRUE(solitaire->writeText(written));
        ASSERT_TRUE(original.getChild(L"SOLITAIRE")->writeText(read));
        EXPECT_EQ(written, read) << "SOLITAIRE comes back unchanged";
        const Vel3D::XMLAttribute *language = block.getAttribute(L"LANGUAGE");
        const Vel3D::XMLAttribute *given = original.getAttribute(L"LANGUAGE");
        ASSERT_EQ(language == nullptr, given == nullptr) << "LANGUAGE only when the file had a choice";
        // The assert above ties the two pointers together, so language is not null whenever given
        // is not.
        if (given) {
            EXPECT_EQ(language->getValue(), L"ENG");
        }
    }
}

namespace {

// Records each frame cell as its source rectangle, the screen rectangle it
// fills and its colour.
class FrameDrawer : public graphicstest::RecordingDrawer {
public:
    struct Quad {
        platform::RECT source;
        float left, top, right, bottom;
        platform::D3DCOLOR colour;
    };
    // The screen rectangle is the translation plus the source size times the scaling: a 30 pixel
    // cell scaled by 25/30 at x 10 ends at 35. Source, scaling and translation must not be null;
    // the unnamed parameters are not recorded.
    bool DrawTexture2D(Vel3D::Texture2D *, const platform::RECT *source, const D3DXVECTOR2 *scaling,
                       const D3DXVECTOR2 *, const float *, const D3DXVECTOR2 *translation,
                       platform::D3DCOLOR colour) override
    {
        const platform::RECT s = *source;
        const float w = static_cast<float>(s.right - s.left) * scaling->x;
        const float h = static_cast<float>(s.bottom - s.top) * scaling->y;
        quads.push_back(Quad{s, translation->x, translation->y, translation->x + w, translation->y + h, colour});
        return true;
    }
    std::vector<Quad> quads;
};

// Puts the recording drawer in the place of the GUI's sprite, through which drawFrame() draws. The
// texture is an empty object that is only passed along. As globals is declared last it is
// destroyed first, before the texture it points to.
class DrawFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        Vel3D::GUISystem::setSprite(&drawer);
        globals.setFrameTexture(&texture);
    }
    void TearDown() override { Vel3D::GUISystem::setSprite(nullptr); }

    FrameDrawer drawer;
    Vel3D::Texture2D texture;
    VelGlobals globals;
};

} // namespace

TEST_F(DrawFrame, CornersFitTheRectangleAndEachLayerTakesItsColumn)
{
    // Reversed edges; 50 x 200 with corners of 40 gets corners of 25, which
    // leave the middle column without width (its cells are not drawn).
    globals.drawFrame(platform::RECT{60, 230, 10, 30}, 40, 0xFF000001u, 0xFF000003u, 0xFF000002u, 2, 1, 0, 2);
    // Three layers of six cells each. This is an assert because the checks below index up to quad
    // 17.
    ASSERT_EQ(drawer.quads.size(), 18u);
    const FrameDrawer::Quad &topLeft = drawer.quads[0], &left = drawer.quads[2], &bottomRight = drawer.quads[5];
    EXPECT_EQ(topLeft.left, 10.0f);
    EXPECT_EQ(topLeft.top, 30.0f);
    EXPECT_EQ(topLeft.right, 35.0f);
    EXPECT_EQ(topLeft.bottom, 55.0f);
    EXPECT_EQ(left.top, 55.0f);
    EXPECT_EQ(left.bottom, 205.0f);
    EXPECT_EQ(bottomRight.left, 35.0f);
    EXPECT_EQ(bottomRight.right, 60.0f);
    EXPECT_EQ(bottomRight.bottom, 230.0f);
    // The cells drawn: top-left, top-right, left, right, bottom-left,
    // bottom-right; the layers in the order first, second, third.
    const int cells[] = {0, 2, 3, 5, 6, 8};
    // Where a layer's six quads start, and the source x of its style. The second layer's column
    // counts from 3 and the third's from 6: columns 1, 2 and 0 become 1, 5 and 6, so x is 100, 500
    // and 600.
    struct Layer {
        std::size_t first;
        platform::D3DCOLOR colour;
        int left;
    } layers[] = {{0, 0xFF000001u, 100}, {6, 0xFF000002u, 500}, {12, 0xFF000003u, 600}};
    for (const Layer &l : layers)
        for (std::size_t i = 0; i < 6; ++i) {
            const FrameDrawer::Quad &q = drawer.quads[l.first + i];
            EXPECT_EQ(q.colour, l.colour) << "quad " << l.first + i;
            // Cell 5, for example, is column 2 of row 1: in the second layer its source starts at
            // x 500 + 60 and y 200 + 30.
            EXPECT_EQ(q.source.left, l.left + cells[i] % 3 * 30) << "quad " << l.first + i;
            EXPECT_EQ(q.source.top, 200 + cells[i] / 3 * 30) << "row 2 lies at y 200";
        }
}

TEST_F(DrawFrame, CornerZeroFillsWithTheCentreAndNoTextureDrawsNothing)
{
    globals.drawFrame(platform::RECT{0, 0, 1024, 768}, 0, 0xA0000000u, 0, 0, 0, 0, 0, 0);
    // Layers with colour 0 are still drawn; a fully transparent colour does not skip one.
    ASSERT_EQ(drawer.quads.size(), 3u) << "one centre cell per layer";
    EXPECT_EQ(drawer.quads[0].source, (platform::RECT{30, 30, 60, 60}));
    EXPECT_EQ(drawer.quads[0].right, 1024.0f);
    EXPECT_EQ(drawer.quads[0].bottom, 768.0f);
    EXPECT_EQ(drawer.quads[0].colour, 0xA0000000u);

    // The earlier quads must go first, or the check for an empty list could not tell old from new.
    drawer.quads.clear();
    globals.setFrameTexture(nullptr);
    globals.drawFrame(platform::RECT{0, 0, 100, 100}, 10, 0xFFFFFFFFu, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(drawer.quads.empty());
}

TEST_F(GameDataEngine, FramesOnTheDeviceShowEachLayerWhereItsCellsLie)
{
    Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
    auto *globals = new Solitaire::VelGlobals();
    engine->setUserGlobals(globals);
    initEngine(); // a back buffer of 64 x 48
    platform::Direct3DDevice *d = Vel3D::D3DInterface::getInstance().getDevice();
    Vel3D::BaseSprite *sprite = Vel3D::GUISystem::currentSprite();
    // Every picture starts from white, so the blended colours can be worked out by hand. The
    // sprite and the scene are ended before any pixel is read.
    const auto draw = [&](const std::function<void()> &frames) {
        d->clear(platform::D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
        d->beginScene();
        sprite->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr);
        frames();
        sprite->End();
        d->endScene();
    };
    const auto pixel = [&](int x, int y) {
        platform::D3DCOLOR c = 0;
        EXPECT_TRUE(d->readBackBufferPixel(x, y, c));
        return c;
    };
    // The pause dimmer: corner 0, black of alpha 160 over white.
    draw([&] { globals->drawFrame(platform::RECT{0, 0, 64, 48}, 0, 0xA0000000u, 0, 0, 0, 0, 0, 0); });
    // White under black of alpha 160 leaves 255 - 160 = 95 in each channel, which is 0x5F. Two
    // corners and the middle show that the one cell is stretched over the whole area.
    for (const auto &[x, y] : {std::pair{1, 1}, std::pair{32, 24}, std::pair{62, 46}})
        EXPECT_TRUE(testsupport::nearColor(pixel(x, y), 0xFF5F5F5Fu)) << x << "," << y;

    // Row 1: a red fill (column 0), a green rim (column 1 + 3) and a blue
    // glow (column 2 + 6), the third layer's colour and column passed first.
    draw([&] {
        // After the corner come the colours of the first, third and second layer, then the row,
        // then the columns in that same layer order. The sources therefore start at x 0, 400 and
        // 800.
        globals->drawFrame(platform::RECT{0, 0, 64, 48}, 16, 0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u, 1, 0, 2, 1);
    });
    EXPECT_TRUE(testsupport::nearColor(pixel(32, 24), 0xFFFF0000u)) << "the centre: the fill alone";
    // Both points lie in the top edge cell, which spans x 16 to 48 and y 0 to 16. Near the border
    // the rim shows, further in the glow.
    const platform::D3DCOLOR rim = pixel(32, 1), glow = pixel(32, 6);
    EXPECT_GT((rim >> 8) & 0xFF, rim & 0xFF) << std::hex << rim << ": the rim along the edge is green";
    EXPECT_LT((rim >> 16) & 0xFF, 16u) << std::hex << rim << ": the rim covers the fill";
    EXPECT_GT(glow & 0xFF, 200u) << std::hex << glow << ": the glow, drawn last, is blue";
}
