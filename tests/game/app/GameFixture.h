// The game object on the off-screen device, over a small data folder of
// its own, on a fake clock: what the game tests share.
#pragma once

#include "engine/runtime/EngineFixture.h"
#include "engine/runtime/StartUp.h"

#include "engine/core/file/FilePaths.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/sound/OALSound.h"
#include "game/app/SolitaireGame2.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/minigames/MinispielManager.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/AchivementManager.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"
#include "game/progress/story/StoryManager.h"
#include "game/progress/tutorial/ExtendedTutorial.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "platform/base/Image.h"
#include "support/GoldenImage.h"
#include "support/PixelCompare.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <stdexcept>
#include <utility>
#include <vector>

namespace gametest {

// The loading screen: a dark backdrop, hidden but while a loading frame
// draws, with the bar along its bottom.
inline const char *const kLoadScreen = "\xEF\xBB\xBF<GUI>\n"
                          "<TEXTURE_2DFILES><TEXTURE_2D_FILE FILENAME=\"data\\GUI\\Demo\\demo.tex\"/></TEXTURE_2DFILES>\n"
                          "<WINDOW NAME=\"LoadingScreens\">\n"
                          " <WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_REL=\"1\" Y_REL=\"1\"/></GUIRECT></WINDOW_PARAMS>\n"
                          " <WINDOW NAME=\"L_SplashScreen\">\n"
                          "  <WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_REL=\"1\" Y_REL=\"1\"/></GUIRECT>\n"
                          "   <OPTIONS VISIBLE=\"0\"/><DRAWOPTIONS TEX_NORMAL=\"Co_White\" MODULATE_COLOR=\"FF203048\"/>\n"
                          "  </WINDOW_PARAMS>\n"
                          "  <WINDOW NAME=\"LS_SplashProgress\" TYPE=\"PROGRESSBAR\">\n"
                          "   <WINDOW_PARAMS><GUIRECT><POS_TL X_REL=\"0.1\" Y_REL=\"0.8\"/><SIZE X_REL=\"0.8\" Y_OFF=\"24\"/></GUIRECT>\n"
                          "    <DRAWOPTIONS TEX_NORMAL=\"DEMO_PROGRESS_WELL\"/></WINDOW_PARAMS>\n"
                          "   <PROGRESSBAR_PARAMS TYP=\"LEFT_RIGHT\" MAX_WERT=\"1\" AKT_WERT=\"0\">\n"
                          "    <TEXTURES_2D_PROGRESS TEX_NORMAL=\"DEMO_PROGRESS_FILL\"/></PROGRESSBAR_PARAMS>\n"
                          "  </WINDOW>\n"
                          " </WINDOW>\n"
                          "</WINDOW>\n"
                          "</GUI>\n";

// What a game left behind in the process: its screens, menus, tables,
// catalogue, players and their progress.
inline void forgetGameState()
{
    Solitaire::SolTutorialManager::destroyInstance();
    Solitaire::ExtendedTutorialManager::destroyInstance();
    Vel3D::TutorialManager::destroyInstance();
    Vel3D::GUIMenuManagerN::destroyInstance();
    Vel3D::TastaturLayoutManager::destroyInstance();
    Solitaire::MinispielManager::resetInstance();
    Solitaire::Kartenmanager::resetInstance();
    Solitaire::ProfileManager::resetInstance();
    Solitaire::SolitaireManager::destroyInstance();
    Solitaire::StoryManager::destroyInstance();
    Solitaire::AchivementManager::resetInstance();
    Solitaire::StyleManager::resetInstance();
    Vel3D::GUISystem::destroyInstance();
}

// The demo pictures and the loading screen's file, in the data folder.
inline void withLoadingScreen(const testsupport::TempDir &dir)
{
    const std::filesystem::path demo = testsupport::sourceDir() / "gamedata/data/GUI/Demo";
    std::filesystem::create_directories(dir.path() / "data/GUI/Demo");
    std::filesystem::copy(demo, dir.path() / "data/GUI/Demo", std::filesystem::copy_options::recursive);
    dir.write("data/GUI/Loadscreen.gui", kLoadScreen);
}

// The locale variables a language follows, set (a value) or unset (null)
// for the life of the object, and put back as they were after it.
class ScopedLocale {
public:
    ScopedLocale(const char *lcAll, const char *lcMessages, const char *lang)
    {
        const char *values[] = {lcAll, lcMessages, lang};
        for (std::size_t i = 0; i < 3; ++i) {
            const char *old = std::getenv(kNames[i]);
            m_old[i] = old ? std::optional<std::string>(old) : std::nullopt;
            set(kNames[i], values[i]);
        }
    }
    // English whatever the machine says.
    ScopedLocale() : ScopedLocale(nullptr, nullptr, "en_US.UTF-8") {}
    ~ScopedLocale()
    {
        for (std::size_t i = 0; i < 3; ++i)
            set(kNames[i], m_old[i] ? m_old[i]->c_str() : nullptr);
    }
    ScopedLocale(const ScopedLocale &) = delete;
    ScopedLocale &operator=(const ScopedLocale &) = delete;

private:
    static void set(const char *name, const char *value)
    {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    static constexpr const char *kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> m_old[3];
};

// The frames the device presented since the last clear: each one counted,
// its picture read back and kept only while a test asks for pictures (a
// 1024 x 768 frame read back costs about as much as drawing it). A picture
// asked for that was not kept throws, so that a test cannot pass by looking
// at no picture.
class PresentedFrames {
public:
    // From now on each frame's picture is kept (or, with false, no longer).
    void keepPictures(bool keep = true) { m_keep = keep; }
    bool keepsPictures() const { return m_keep; }
    void add() { ++m_count; }
    void add(platform::Image picture)
    {
        m_pictures.push_back(std::move(picture));
        ++m_count;
    }
    void clear()
    {
        m_count = 0;
        m_pictures.clear();
    }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const platform::Image &operator[](std::size_t i) const
    {
        if (m_pictures.size() != m_count)
            throw std::logic_error("a frame's picture was asked for, but not every frame since the clear was kept "
                                   "(frames.keepPictures() before they are drawn)");
        return m_pictures.at(i);
    }
    const platform::Image &front() const { return (*this)[0]; }
    const platform::Image &back() const { return (*this)[m_count - 1]; }

private:
    bool m_keep = false;
    std::size_t m_count = 0;
    std::vector<platform::Image> m_pictures;
};

class Game : public runtimetest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The pictures as the program treats them: decoded when first
        // drawn, and let go again when long unused.
        Vel3D::VelEngineParams programDefaults(nullptr);
        Vel3D::applyConfigDefaults(programDefaults);
        engine->getParams().textures = programDefaults.textures;
        Vel3D::D3DInitParams &d3d = engine->getParams().d3d;
        d3d.desiredMode.Width = 1024;
        d3d.desiredMode.Height = 768;
        oldAppFolder = Vel3D::getAppFolder();
        Vel3D::setAppFolder(dir.path().wstring());
        Vel3D::addSearchFolder(dir.path().wstring());
        clockScope = std::make_unique<platform::ScopedTickSource>(clock);
        Solitaire::ProfileManager::getInstance().setFilePath((dir.path() / "profile.prf").wstring());
        // The sound plays on the silent output, as on a machine without a
        // sound device: its sources move with the engine's updates, so a cue
        // lasts its length on the test's clock, and no mixing thread of
        // OpenAL's runs in real time beside the test's frames. A test that
        // listens asks for the loopback output in prepareDisplay.
        Vel3DNew::OALSound::getInstance().simulateMissingOutput(true, false);
        prepareDisplay();
        initEngine();
        engine->getD3DInterface()->getDevice()->setPresentHook([this] { onPresent(); });
    }
    // Runs before the engine starts: a test may offer other display modes.
    virtual void prepareDisplay() {}
    // The game on the shipped data, loaded, its loop started and half a
    // second run, with a new player of that name made active.
    void startShippedGame(const wchar_t *playerName, Solitaire::Profil *&player)
    {
        Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
        game = std::make_unique<Solitaire::SolitaireGame2>();
        ASSERT_TRUE(game->isLoadingComplete());
        ASSERT_TRUE(engine->startLoop());
        Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();
        player = new Solitaire::Profil(playerName);
        profiles.addProfil(player);
        profiles.setActiveProfil(player);
        run(0.5);
    }
    // The main loop's frames of that many seconds, twenty a second (the
    // screens blend in a third of a second).
    void run(double seconds)
    {
        for (double t = 0.0; t < seconds; t += 0.05) {
            clock.advance(50);
            engine->runPass();
        }
    }
    // The main loop's passes, 5 ms apart: each takes one waiting window
    // message, the others run the input, the frame and the screens' blends.
    void passes(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock.advance(5);
            engine->runPass();
        }
    }
    static std::wstring activeMenu()
    {
        const Vel3D::GUIMenuN *menu = Vel3D::GUIMenuManagerN::getInstance().getActiveMenu();
        return menu ? menu->getName() : L"(none)";
    }
    void TearDown() override
    {
        game.reset();
        engine->getD3DInterface()->getDevice()->setPresentHook(nullptr);
        forgetGameState();
        Vel3D::D3DXFontInterface::resetForTesting();
        Vel3D::EffectManager::destroyInstance();
        clockScope.reset();
        Vel3D::setAppFolder(oldAppFolder);
        EngineTest::TearDown();
    }
    static void forgetGameState() { gametest::forgetGameState(); }
    // The demo pictures and the loading screen's file.
    void withLoadingScreen() { gametest::withLoadingScreen(dir); }
    void onPresent()
    {
        platform::Image image;
        if (!frames.keepsPictures())
            frames.add();
        else if (engine->getD3DInterface()->getDevice()->readBackBuffer(image))
            frames.add(std::move(image));
    }
    // The frames of `seconds` of the main loop, their pictures kept.
    void runKeepingPictures(double seconds)
    {
        frames.clear();
        frames.keepPictures();
        run(seconds);
        frames.keepPictures(false);
    }
    // Writes the frame for a person to look at, under the build folder.
    void keep(const platform::Image &image, const char *name)
    {
        const char *folder = std::getenv("SOL_PICTURES");
        if (folder)
            testsupport::writePng(image, std::filesystem::path(folder) / name);
    }

    testsupport::TempDir dir;
    std::wstring oldAppFolder;
    platform::FakeTickSource clock{1000};
    std::unique_ptr<platform::ScopedTickSource> clockScope;
    PresentedFrames frames;
    std::unique_ptr<Solitaire::SolitaireGame2> game;
};

} // namespace gametest
