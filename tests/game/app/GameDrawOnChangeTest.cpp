// Drawing only what changed shows the player the same game: one play of the
// shipped screens (the start and main menus, a button pointed at, the
// free-game screen, a deal, the pause menu, the game left), run once drawing
// every frame and once as the program runs (a frame equal to the picture on
// screen is not drawn, one that differs only in known places is drawn there
// alone into the picture kept from the frame before, and after a standing
// frame the loop sleeps until the screen's next thing is due),
// presents the same picture wherever the second run presents, and the
// second run presents wherever the first run's picture changed.
#include "game/app/GameFixture.h"

#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/math/Random.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/progress/profile/Profil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

using gametest::Game;

namespace {

// The loop's longest standing sleep.
constexpr double kLongestStandingSleep = 0.25;

std::uint64_t pictureHash(const platform::Image &image)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const std::uint32_t pixel : image.pixels)
        h = (h ^ pixel) * 1099511628211ull;
    return h;
}

// Milliseconds of frame k at sixty frames a second.
std::uint32_t frameTime(int k) { return static_cast<std::uint32_t>(std::lround(k * 1000.0 / 60.0)); }

class DrawOnChange : public Game {
protected:
    void SetUp() override
    {
        Game::SetUp();
        Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
        engine->getD3DInterface()->getDevice()->setPresentHook([this] {
            platform::Image image;
            if (engine->getD3DInterface()->getDevice()->readBackBuffer(image))
                presented[frame] = pictureHash(image);
        });
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            startFiles.insert(entry.path().filename().string());
    }

    static Vel3D::GUIWindow *window(const wchar_t *name) { return Vel3D::GUISystem::getInstance().findWindow(name); }

    void pointAt(const wchar_t *name)
    {
        const Vel3D::GUIWindow *target = window(name);
        ASSERT_NE(target, nullptr) << "no window to point at";
        const Vel3D::FRect r = target->getScreenRect();
        Vel3D::MouseState &mouse = Vel3D::DirectInputInterface::getInputState().mouseState;
        mouse.x = (r.left + r.right) / 2.0f;
        mouse.y = (r.top + r.bottom) / 2.0f;
        game->onMouseMove(mouse, Vel3D::ACHSE_X);
    }
    void click(const wchar_t *name)
    {
        pointAt(name);
        Vel3D::MouseState &mouse = Vel3D::DirectInputInterface::getInputState().mouseState;
        game->onMouseButtonDown(mouse, Vel3D::VMB_LEFT);
        game->onMouseButtonUp(mouse, Vel3D::VMB_LEFT);
    }
    static void activate(const wchar_t *menu)
    {
        double speed = -1.0;
        Vel3D::GUIMenuManagerN::getInstance().activateMenu(menu, speed);
    }

    // One play from a new start: the frames at which the picture was
    // presented, with its hash.
    std::map<int, std::uint64_t> play(bool onChange)
    {
        // A new start: nothing of the last play is left, in memory or in
        // the player's files.
        game.reset();
        forgetGameState();
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            if (!startFiles.count(entry.path().filename().string()))
                std::filesystem::remove_all(entry.path());
        Solitaire::ProfileManager::getInstance().setFilePath((dir.path() / "profile.prf").wstring());
        Vel3D::resetRandomGenerators();
        clock.set(1000);
        frame = -1;
        game = std::make_unique<Solitaire::SolitaireGame2>();
        EXPECT_TRUE(game->isLoadingComplete());
        game->setSkipUnchangedFrames(onChange);
        engine->getTimer().update();
        presented.clear();
        const unsigned inPlaceBefore = engine->getD3DInterface()->getDevice()->presentsInPlace();

        // A player who has turned the tutorials off.
        auto *player = new Solitaire::Profil(L"Anna");
        player->setShowTutorials(false);
        Solitaire::ProfileManager::getInstance().addProfil(player);
        Solitaire::ProfileManager::getInstance().setActiveProfil(player);

        // What the player does, by frame.
        const std::map<int, std::function<void()>> actions = {
            {10, [this] { click(L"SM_StartScreen"); }},
            {60, [this] { pointAt(L"HM_FreeGame"); }},
            {100, [this] { click(L"HM_FreeGame"); }},
            {160, [this] { click(L"FG_StartButton"); }},
            {240,
             [] {
                 EXPECT_EQ(activeMenu(), L"INGAMEMENU") << "the game dealt";
                 activate(L"PAUSEMENU");
             }},
            {280, [this] { click(L"P_ENDE"); }},
        };
        const int frames = 340;
        int sleepUntil = 0;
        for (int k = 0; k < frames; ++k) {
            const auto action = actions.find(k);
            if (k < sleepUntil) {
                if (action == actions.end())
                    continue;
                // Input ends a sleep: the screen at rest takes the time
                // slept first, then the frame goes on as it would have.
                clock.set(1000 + frameTime(k - 1));
                engine->getTimer().update();
                game->update();
            }
            clock.set(1000 + frameTime(k));
            frame = k;
            if (action != actions.end())
                action->second();
            engine->getTimer().update();
            game->update();
            engine->setStandingFor(0.0);
            game->render();
            const double standing = std::min(engine->getStandingFor(), kLongestStandingSleep);
            sleepUntil = k + 1;
            while (standing > 0.0 && frameTime(sleepUntil) < frameTime(k) + std::ceil(standing * 1000.0))
                ++sleepUntil;
        }
        EXPECT_EQ(activeMenu(), L"FREIESSPIELMENU") << (onChange ? "on change" : "every frame");
        presentsInPlace = engine->getD3DInterface()->getDevice()->presentsInPlace() - inPlaceBefore;
        return presented;
    }

    int frame = -1;
    std::map<int, std::uint64_t> presented;
    // Of the last play's presents, those drawn only where the picture
    // changed, into the picture kept from the frame before.
    unsigned presentsInPlace = 0;
    std::set<std::string> startFiles;
};

TEST_F(DrawOnChange, ThePlayerSeesTheSamePicturesAsWhenEveryFrameIsDrawn)
{
    const std::map<int, std::uint64_t> every = play(false);
    EXPECT_EQ(presentsInPlace, 0u) << "every frame drawn whole";
    const std::map<int, std::uint64_t> onChange = play(true);
    // The highlight under the pointer and the play time's second were drawn
    // in their places alone; the pictures compared below include them.
    EXPECT_GT(presentsInPlace, 0u);
    ASSERT_FALSE(every.empty());
    EXPECT_EQ(every.rbegin()->first, 339) << "every frame drawn";

    for (const auto &[k, hash] : onChange) {
        const auto same = every.find(k);
        ASSERT_NE(same, every.end()) << "frame " << k;
        EXPECT_EQ(hash, same->second) << "the picture of frame " << k;
    }
    std::uint64_t before = 0;
    int changes = 0;
    for (const auto &[k, hash] : every) {
        if (hash != before) {
            ++changes;
            EXPECT_TRUE(onChange.count(k)) << "the picture changed at frame " << k << " but was not presented";
        }
        before = hash;
    }
    // Standing screens were not drawn again: the menus at rest, the main
    // menu under the pointer.
    EXPECT_LT(onChange.size(), every.size() * 3 / 4) << changes << " changes";
}

} // namespace
