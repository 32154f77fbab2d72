// The game object on the off-screen device, over small data folders of its
// own, on a fake clock.
#include "game/app/GameFixture.h"

#include "engine/core/file/FilePaths.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/SoundVariable.h"
#include "game/app/SolitaireGame2.h"
#include "game/progress/story/StoryManager.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/minigames/MinispielManager.h"
#include "game/presentation/VelGlobals.h"
#include "game/presentation/table/PlaySound.h"
#include "engine/core/input/TastaturLayout.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/render/RenderManager.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/style/FlySpline.h"
#include "game/presentation/style/Style.h"
#include "game/progress/Achivement.h"
#include "game/progress/catalogue/SolVariant.h"
#include "support/GoldenImage.h"

#include <algorithm>
#include <functional>

namespace {

using gametest::Game;

TEST_F(Game, LoadsAnEmptyDataFolderAndRuns)
{
    frames.keepPictures();
    game = std::make_unique<Solitaire::SolitaireGame2>();
    EXPECT_TRUE(game->isLoadingComplete());
    const std::vector<float> expected = {0.1f,  0.15f, 0.4f,  0.45f, 0.5f,   0.55f, 0.55f, 0.7f, 0.75f,
                                         0.75f, 0.75f, 0.75f, 0.8f,  0.825f, 0.85f, 0.9f,  1.0f};
    EXPECT_EQ(game->getLoadingSteps(), expected);
    // No loading screen: the steps neither pump nor draw.
    EXPECT_TRUE(frames.empty());
    ASSERT_TRUE(engine->startLoop());
    engine->runPass();
    game->update();
    game->render();
    ASSERT_FALSE(frames.empty());
    platform::D3DCOLOR centre = frames.back().pixels[384 * 1024 + 512];
    EXPECT_TRUE(testsupport::nearColor(centre, 0xFF808080u, 2)) << std::hex << centre;
    game.reset();
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "profile.prf")) << "written after a whole load";
}

TEST_F(Game, LoadingFramesShowTheBarGrowing)
{
    frames.keepPictures();
    withLoadingScreen();
    game = std::make_unique<Solitaire::SolitaireGame2>();
    // One loading frame per value of the bar: the steps that leave it where
    // it stands (0.55 twice, 0.75 four times in a row) would present the
    // picture already shown.
    EXPECT_EQ(game->getLoadingSteps().size(), 17u);
    ASSERT_EQ(frames.size(), 13u) << "one loading frame per value of the bar";
    keep(frames.front(), "loading_0.1.png");
    keep(frames[11], "loading_0.9.png");
    // Along the bar's row, more of it is filled at 0.9 than at 0.1, and every
    // frame shows more than the one before.
    const int row = static_cast<int>(768 * 0.8) + 12;
    auto differing = [&](const platform::Image &a, const platform::Image &b) {
        int count = 0;
        for (int x = 0; x < 1024; ++x)
            if (a.pixels[static_cast<std::size_t>(row * 1024 + x)] != b.pixels[static_cast<std::size_t>(row * 1024 + x)])
                ++count;
        return count;
    };
    EXPECT_GT(differing(frames.front(), frames[11]), 400);
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_GT(differing(frames[i - 1], frames[i]), 0) << "frame " << i << " shows what the one before showed";
    // After loading the backdrop is hidden: the frame is the grey clear.
    frames.clear();
    game->render();
    ASSERT_EQ(frames.size(), 1u);
    keep(frames.front(), "after_loading.png");
    EXPECT_TRUE(testsupport::nearColor(frames.front().pixels[100 * 1024 + 100], 0xFF808080u, 2));
}

TEST_F(Game, InactiveFrameIsDimmed)
{
    frames.keepPictures();
    game = std::make_unique<Solitaire::SolitaireGame2>();
    game->onAppActiveChanged(false);
    game->render();
    ASSERT_EQ(frames.size(), 1u);
    keep(frames.front(), "paused.png");
    // Grey 128 under black at 160/255.
    const int dimmed = 128 * (255 - 160) / 255;
    EXPECT_TRUE(testsupport::nearColor(frames.front().pixels[10 * 1024 + 10],
                                       platform::D3DCOLOR_ARGB(255, dimmed, dimmed, dimmed), 3))
        << std::hex << frames.front().pixels[10 * 1024 + 10];
    game->onAppActiveChanged(true);
    frames.clear();
    game->render();
    EXPECT_TRUE(testsupport::nearColor(frames.front().pixels[10 * 1024 + 10], 0xFF808080u, 2));
}

TEST_F(Game, QuitDuringLoadingStopsTheSteps)
{
    withLoadingScreen();
    platform::postQuitMessage(0);
    game = std::make_unique<Solitaire::SolitaireGame2>();
    EXPECT_FALSE(game->isLoadingComplete());
    EXPECT_EQ(game->getLoadingSteps().size(), 1u);
    EXPECT_EQ(engine->run(), 0xFFFFFFFFu) << "the loop returns at once with -1";
    game.reset();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "profile.prf")) << "a half-loaded list is never saved";
}

// Whether the pixel shows the loading bar's gold fill (the well and the
// backdrop around it are dark).
bool isBarFill(platform::D3DCOLOR pixel)
{
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r > 150 && g > 110 && b < 120 && r > b + 80;
}

// The shipped data: the bar of the shipped loading screen grows over its
// backdrop step by step, every manager holds what the file it read says,
// and once loaded no frame shows the loading screen again.
TEST_F(Game, StartsOnTheShippedData)
{
    const gametest::ScopedLocale english;
    frames.keepPictures();
    Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
    game = std::make_unique<Solitaire::SolitaireGame2>();
    EXPECT_TRUE(game->isLoadingComplete());
    const std::vector<float> expected = {0.1f,  0.15f, 0.4f,  0.45f, 0.5f,   0.55f, 0.55f, 0.7f, 0.75f,
                                         0.75f, 0.75f, 0.75f, 0.8f,  0.825f, 0.85f, 0.9f,  1.0f};
    EXPECT_EQ(game->getLoadingSteps(), expected);
    ASSERT_EQ(frames.size(), 13u) << "one loading frame per value of the bar";
    keep(frames.front(), "shipped_loading_0.1.png");
    keep(frames[11], "shipped_loading_0.9.png");

    // The bar: 480 px wide, its middle row 49 px above the bottom. At 0.1
    // its first tenth is filled and its middle is not; at 0.9 the middle is
    // filled and its last twentieth is not.
    const int barLeft = 512 - 240, barRow = 768 - 49;
    auto probe = [&](const platform::Image &frame, double along) {
        return frame.pixels[static_cast<std::size_t>(barRow * 1024 + barLeft + static_cast<int>(480 * along))];
    };
    const struct {
        std::size_t frame;
        double along;
        bool filled;
    } probes[] = {{0, 0.05, true}, {0, 0.5, false}, {11, 0.05, true}, {11, 0.5, true}, {11, 0.95, false}};
    for (const auto &p : probes)
        EXPECT_EQ(isBarFill(probe(frames[p.frame], p.along)), p.filled)
            << "frame " << p.frame << " at " << p.along << " of the bar: " << std::hex
            << probe(frames[p.frame], p.along);

    // Each manager holds the content of the shipped file it read.
    Vel3D::LanguageManager &languages = engine->getLanguageManager();
    const Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
    const struct {
        const char *file;
        std::function<bool()> holds;
    } contents[] = {
        {"data/FX/effecte.fxf", [] { return Vel3D::EffectManager::getInstance().findEffect(L"PostBlurH") != nullptr; }},
        {"tastaturlayout.lay",
         [] {
             const Vel3D::TastaturLayout *layout = Vel3D::TastaturLayoutManager::getInstance().getActiveLayout();
             return layout && layout->getMouseButtonName(0) == L"Linke Maustaste";
         }},
        {"data/GUI/renderpass.rp",
         [this] { return engine->getRenderManager()->findPostEffect(L"GlowBlurH") != nullptr; }},
        {"data/GUI/Loadscreen.gui",
         [] { return Vel3D::GUISystem::getInstance().findWindow(L"LS_SplashProgress") != nullptr; }},
        {"data/texte.lng", [&] { return languages.getString(L"SM_HINT") == L"Click or press a key"; }},
        {"data/font.fnt",
         [] {
             return Vel3D::D3DXFontInterface::getInstance().findFont(L"ScreenBody") != nullptr &&
                    Vel3D::D3DXFontInterface::getInstance().findFontStyle(L"ScreenHint") != nullptr;
         }},
        {"data/GUI/menus.mnu", [] { return Vel3D::GUIMenuManagerN::getInstance().findMenu(L"HAUPTMENU") != nullptr; }},
        {"data/tutorial.tut",
         [] { return Vel3D::TutorialManager::getInstance().findStripTemplate(L"SCR_StripT") != nullptr; }},
        {"data/exttutorial.tut",
         [] {
             for (const Solitaire::ExtendedTutorial *tutorial :
                  Solitaire::ExtendedTutorialManager::getInstance().getTutorials())
                 if (tutorial->getName() == L"LERNEN_KLONDIKE")
                     return tutorial->getStartPage() == L"ZIEHEN";
             return false;
         }},
        {"data/loctutorials.tut",
         [] {
             const Solitaire::SolTutorialManager &tutorials = Solitaire::SolTutorialManager::getInstance();
             return tutorials.getTutorialMenu() == L"TUTORIALMENU" &&
                    tutorials.getNextOnClick() == std::vector<std::wstring>{L"T_WEITER"};
         }},
        {"data/Menu/mouse.ani",
         [] { return Vel3D::TextureManager::getInstance().findAnimation(L"MOUSE_CURSOR1") != nullptr; }},
        {"data/Menu/dot.tex",
         [this] { return engine->getD3DInterface()->getTextureManager()->getTexture(L"DOT") != nullptr; }},
        {"data/Styles.sty",
         [] {
             const std::vector<Solitaire::Style *> &styles = Solitaire::StyleManager::getInstance().getStyles();
             return std::any_of(styles.begin(), styles.end(),
                                [](const Solitaire::Style *style) { return style->getName() == L"LEBHAFT"; });
         }},
        {"data/Level/Level.dat",
         [&] {
             for (const Solitaire::SolVariant *variant : catalogue.getAllVariants())
                 if (variant->getName() == L"Klondike_1")
                     return languages.getString(L"VAR_Klondike_1") == L"Klondike (draw one)";
             return false;
         }},
        {"data/Level/Partikel.par",
         [] { return Solitaire::PartikelManager::getInstance().findParticleTemplate(L"FW_TRAIL") != nullptr; }},
        {"data/Partikel.par",
         [] { return Solitaire::PartikelManager::getInstance().findParticleTemplate(L"SPARK") != nullptr; }},
        {"data/FlySplines.fsp", [] { return Solitaire::FlySpline::find(L"WIN_ARC") != nullptr; }},
        {"data/Story/Story.str",
         [] { return Solitaire::StoryManager::getInstance().findPart(L"STORY_INTRO") != nullptr; }},
        {"data/achivement.acv",
         [] {
             const Solitaire::Achivement *undo = Solitaire::AchivementManager::getInstance().find(L"UNDO_USED");
             return undo && undo->getGoal(1) == 10.0f && undo->getGoal(3) == 500.0f;
         }},
        {"data/Sounds/sounds.snd",
         [this] {
             return engine->getSound()->getWavebank(L"Soundbank_Effekte") != nullptr &&
                    engine->getSound()->getGlobalVariable(L"SoundVolume") != nullptr;
         }},
    };
    for (const auto &content : contents)
        EXPECT_TRUE(content.holds()) << content.file;

    // The story's German quotation mark stands in no text of "texte.lng",
    // only in "Story.lng", which the catalogue's step reads: the menus'
    // atlas holds it all the same.
    {
        Vel3D::LanguageManager first;
        Vel3D::XMLNode texts;
        ASSERT_TRUE(Vel3D::parseXMLNode(texts, L"data\\texte.lng"));
        first.load(texts);
        const std::vector<wchar_t> early = first.getCharacterSet();
        ASSERT_EQ(std::count(early.begin(), early.end(), L'\u201E'), 0);
    }
    auto *menuFont = dynamic_cast<Vel3D::BitmapFont *>(Vel3D::D3DXFontInterface::getInstance().findFont(L"Menu"));
    ASSERT_NE(menuFont, nullptr);
    const Vel3D::BitmapFontData *atlas = menuFont->getData();
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas->glyphTable[0x201E], atlas->glyphTable[0x4E00]) << "the quotation mark has a letter of its own";
    EXPECT_NE(atlas->glyphTable[L'A'], atlas->glyphTable[0x4E00]);

    // The running game: the loading screen's window stays hidden and its
    // bar is drawn in no frame.
    frames.clear();
    ASSERT_TRUE(engine->startLoop());
    Vel3D::GUIWindow *splash = Vel3D::GUISystem::getInstance().findWindow(L"L_SplashScreen");
    ASSERT_NE(splash, nullptr);
    for (int i = 0; i < 30; ++i) {
        clock.advance(17);
        engine->runPass();
        EXPECT_FALSE(splash->getOptions().VISIBLE) << "pass " << i;
    }
    ASSERT_FALSE(frames.empty());
    keep(frames.back(), "shipped_after_loading.png");
    for (std::size_t i = 0; i < frames.size(); ++i)
        for (double along : {0.02, 0.05, 0.5})
            EXPECT_FALSE(isBarFill(probe(frames[i], along))) << "frame " << i << " at " << along;
    // Focus lost: the start menu dimmed under the pause text.
    game->onAppActiveChanged(false);
    frames.clear();
    game->render();
    ASSERT_EQ(frames.size(), 1u);
    keep(frames.front(), "shipped_paused.png");
}

} // namespace

namespace {

// Every file the start reads, damaged in one way at a time: the start
// completes and the frame runs.
TEST_F(Game, DamagedDataFilesNeverStopTheStart)
{
    const char *files[] = {"data/FX/effecte.fxf",     "data/textures/publisher.tex", "tastaturlayout.lay",
                           "data/GUI/renderpass.rp",  "data/GUI/Loadscreen.gui",     "data/texte.lng",
                           "data/font.fnt",           "data/GUI/menus.mnu",          "data/tutorial.tut",
                           "data/menu/mouse.ani",     "data/menu/dot.tex",           "data/Games/minigames.min",
                           "data/Sounds/sounds.snd"};
    struct Damage {
        const char *what;
        std::string bytes;
    };
    const Damage damages[] = {
        {"empty", ""},
        {"cut in half", "\xEF\xBB\xBF<GUI><WINDOW NAME=\"LoadingScreens\"><WINDOW_PARAMS><GUIRE"},
        {"random bytes", std::string("\x00\xff\x13\x88<<\x01>>\"\xfe\x7f", 12)},
    };
    for (const Damage &damage : damages) {
        for (const char *file : files)
            dir.write(file, damage.bytes);
        game = std::make_unique<Solitaire::SolitaireGame2>();
        EXPECT_TRUE(game->isLoadingComplete()) << damage.what;
        game->update();
        game->render();
        game.reset();
    }
}

// A window under the mouse takes the press and the release: the GUI's
// click sounds play; on bare screen they do not.
TEST_F(Game, TheGuiTakesTheMouseFirst)
{
    dir.write("data/GUI/Loadscreen.gui", "\xEF\xBB\xBF<GUI><WINDOW NAME=\"PANEL\"><WINDOW_PARAMS><GUIRECT><POS_TL "
                                         "X_OFF=\"100\" Y_OFF=\"100\"/><SIZE X_OFF=\"200\" Y_OFF=\"100\"/></GUIRECT>"
                                         "</WINDOW_PARAMS></WINDOW></GUI>\n");
    std::vector<std::wstring> cues;
    Solitaire::setCuePlayer([&cues](const std::wstring &cue) { cues.push_back(cue); });
    game = std::make_unique<Solitaire::SolitaireGame2>();
    Vel3D::MouseState mouse;
    const Vel3D::Vel3DMouseButton left = Vel3D::VMB_LEFT;
    struct Case {
        const char *what;
        float x, y;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {{"over the window", 150, 150, {L"KLICK2", L"KLICK"}}, {"bare screen", 600, 600, {}}};
    for (const Case &c : cases) {
        cues.clear();
        mouse.x = c.x;
        mouse.y = c.y;
        game->onMouseMove(mouse, Vel3D::ACHSE_X);
        game->onMouseButtonDown(mouse, left);
        game->onMouseButtonUp(mouse, left);
        EXPECT_EQ(cues, c.expected) << c.what;
    }
    Solitaire::setCuePlayer(nullptr);
}

} // namespace

namespace {

// A cursor choice outside 0 to 3 in "config.cfg" is drawn as the system
// arrow and stays stored as read.
TEST_F(Game, CursorChoicesOutsideTheListAreTheSystemArrow)
{
    auto *settings = new Solitaire::VelGlobals();
    engine->setUserGlobals(settings);
    game = std::make_unique<Solitaire::SolitaireGame2>();
    const int cases[][2] = {{0, 0}, {2, 2}, {3, 3}, {7, 3}, {-1, 3}, {13, 3}};
    for (const auto &c : cases) {
        settings->setMouseCursor(c[0]);
        EXPECT_EQ(game->effectiveCursorChoice(), c[1]) << c[0];
        EXPECT_EQ(settings->getMouseCursor(), c[0]);
    }
}

} // namespace

namespace {

// With skipping on, a frame equal to the picture on screen is neither drawn
// nor presented; any change draws it again.
TEST_F(Game, AStandingScreenIsDrawnOnce)
{
    game = std::make_unique<Solitaire::SolitaireGame2>();
    game->setSkipUnchangedFrames(true);
    struct Step {
        const char *what;
        bool active;
        bool drawn;
    };
    const Step steps[] = {{"the first frame", true, true},  {"nothing changed", true, false},
                          {"focus lost: the dimmer", false, true}, {"still paused", false, false},
                          {"focus back", true, true},       {"standing again", true, false}};
    for (const Step &step : steps) {
        if (game->isAppActive() != step.active)
            game->onAppActiveChanged(step.active);
        frames.clear();
        game->render();
        EXPECT_EQ(frames.size(), step.drawn ? 1u : 0u) << step.what;
    }
    // The picture left standing is the last one drawn.
    platform::Image shown;
    ASSERT_TRUE(engine->getD3DInterface()->getDevice()->readBackBuffer(shown));
    EXPECT_TRUE(testsupport::nearColor(shown.pixels[10 * 1024 + 10], 0xFF808080u, 2));
}

} // namespace

namespace {

// The music's set-up: with every crossfade variable the three looping cues
// are made and the variables start silent; without "STDMusikVolume" no cue
// is made and each variable keeps the value it was defined with.
TEST_F(Game, MusicSetUpNeedsEveryCrossfadeVariable)
{
    std::filesystem::create_directories(dir.path() / "data/Sounds");
    for (const char *track : {"music_menu.mp3", "music_selection.mp3", "music_ingame.mp3"})
        std::filesystem::copy_file(testsupport::sourceDir() / "gamedata/data/Sounds" / track,
                                   dir.path() / "data/Sounds" / track);
    const char *names[] = {"IngameMusikVolume", "AuswahlMusikVolume", "MenuMusikVolume", "STDMusikVolume"};
    const std::wstring wideNames[] = {L"IngameMusikVolume", L"AuswahlMusikVolume", L"MenuMusikVolume",
                                      L"STDMusikVolume"};
    for (const bool standard : {false, true}) {
        std::string file = "<SOUNDS><WAVE_BANK NAME=\"Soundbank_Music\">";
        for (const char *track : {"menu", "selection", "ingame"})
            file += std::string("<STREAM_WAVE_ENTRY NAME=\"") + track + "\" FILENAME=\"data\\Sounds\\music_" + track +
                    ".mp3\"/>";
        for (const auto &[cue, wave] : {std::pair{"MENU", "menu"}, {"AUSWAHL", "selection"}, {"INGAME", "ingame"}})
            file += std::string("<CUE_ENTRY NAME=\"") + cue + "\" LOOP=\"-1\"><WAVES_TO_PLAY><WAVE WAVE=\"" + wave +
                    "\" WAVEBANK=\"Soundbank_Music\"/></WAVES_TO_PLAY></CUE_ENTRY>";
        file += "</WAVE_BANK>";
        for (const char *name : names)
            if (standard || std::string(name) != "STDMusikVolume")
                file += std::string("<GLOBAL_VARIABLE NAME=\"") + name + "\" VAR_VALUE=\"7\"/>";
        file += "</SOUNDS>\n";
        dir.write("data/Sounds/sounds.snd", file);
        game = std::make_unique<Solitaire::SolitaireGame2>();
        const Solitaire::GameMusic &music = game->getMusic();
        EXPECT_EQ(music.crossfade, standard);
        EXPECT_EQ(music.menuCue != nullptr, standard);
        EXPECT_EQ(music.ingameCue != nullptr, standard);
        EXPECT_EQ(music.selectionCue != nullptr, standard);
        for (const std::wstring &name : wideNames) {
            if (Vel3DNew::IGlobalSoundVariable *variable = engine->getSound()->getGlobalVariable(name)) {
                EXPECT_EQ(variable->getValue(), standard ? 0.0f : 7.0f) << standard;
            }
        }
        game.reset();
    }
}

// The story's music requests: its own cue swells and dies away with the
// story fade, and the standard music fades out while a scene pauses it.
TEST_F(Game, TheStoryAsksForItsMusicAndPausesTheStandardMusic)
{
    std::filesystem::create_directories(dir.path() / "data/Sounds");
    for (const char *track : {"music_menu.mp3", "music_story.mp3"})
        std::filesystem::copy_file(testsupport::sourceDir() / "gamedata/data/Sounds" / track,
                                   dir.path() / "data/Sounds" / track);
    std::string file = "<SOUNDS><WAVE_BANK NAME=\"Soundbank_Music\">";
    for (const auto &[cue, wave] : {std::pair{"MENU", "menu"}, {"STORY", "story"}})
        file.append("<STREAM_WAVE_ENTRY NAME=\"").append(wave).append("\" FILENAME=\"data\\Sounds\\music_")
            .append(wave).append(".mp3\"/><CUE_ENTRY NAME=\"").append(cue)
            .append("\" LOOP=\"-1\"><WAVES_TO_PLAY><WAVE WAVE=\"").append(wave)
            .append("\" WAVEBANK=\"Soundbank_Music\"/></WAVES_TO_PLAY></CUE_ENTRY>");
    file += "</WAVE_BANK>";
    for (const char *name :
         {"IngameMusikVolume", "AuswahlMusikVolume", "MenuMusikVolume", "STDMusikVolume", "StoryMusikVolume"})
        file.append("<GLOBAL_VARIABLE NAME=\"").append(name).append("\" VAR_VALUE=\"0\"/>");
    dir.write("data/Sounds/sounds.snd", file + "</SOUNDS>\n");
    game = std::make_unique<Solitaire::SolitaireGame2>();
    const Solitaire::GameMusic &music = game->getMusic();
    ASSERT_TRUE(music.crossfade);
    Solitaire::StoryManager &story = Solitaire::StoryManager::getInstance();

    story.standardMusicPaused.emit();
    story.musicRequested.emit(L"STORY");
    EXPECT_FALSE(music.enabled);
    EXPECT_EQ(music.fades[Solitaire::GameMusic::STANDARD].end, 0.0f);
    ASSERT_NE(music.storyCue, nullptr);
    EXPECT_EQ(music.fades[Solitaire::GameMusic::STORY].end, 100.0f);
    // A cue the bank lacks plays nothing, and the fade rises all the same.
    story.musicRequested.emit(L"NO_SUCH_CUE");
    EXPECT_EQ(music.storyCue, nullptr);
    story.musicRequested.emit(L"STORY");

    // The end of a part: the story's cue stops, the standard music returns.
    story.musicStopped.emit();
    story.standardMusicResumed.emit();
    EXPECT_EQ(music.storyCue, nullptr);
    EXPECT_EQ(music.fades[Solitaire::GameMusic::STORY].end, 0.0f);
    EXPECT_TRUE(music.enabled);
    EXPECT_EQ(music.fades[Solitaire::GameMusic::STANDARD].end, 100.0f);
}

// Focus lost and regained: the time spent away is not one long frame for
// the game clock.
TEST_F(Game, TimeAwayIsNotOneFrame)
{
    game = std::make_unique<Solitaire::SolitaireGame2>();
    Vel3D::PerfTimer &timer = engine->getTimer();
    clock.advance(17);
    timer.update();
    game->onAppActiveChanged(false);
    clock.advance(5000);
    game->onAppActiveChanged(true);
    EXPECT_EQ(timer.getRealDelta(), 0.0) << "two clock steps on return";
    clock.advance(17);
    timer.update();
    EXPECT_NEAR(timer.getRealDelta(), 0.017, 1e-6);
}

} // namespace
