// Drawing only what changed shows the player the same game: one play of the
// shipped screens (the loading screen's bar, the start and main menus, a button pointed at, the
// free-game screen, a deal with its flying cards and the help pop-up, the
// table standing while its clock runs, the resolution changed and back, the
// pop-up closed, a move dragged, particles, the game won and its results
// counting up), run once drawing every frame and once as the program runs (a
// frame equal to the picture on screen is not drawn, one that differs only
// in known places is drawn there alone into the picture kept from the frame
// before, and after a standing frame, or a frame that drew what such a sleep
// or standing frame waited for with nothing moving after it, the loop sleeps
// until the screen's next thing is due), presents the same picture wherever the second
// run presents, and the second run presents wherever the first run's picture
// changed.
#include "game/app/GameFixture.h"

#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/math/Random.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/cardtable/play/MovePlayer.h"
#include "game/cardtable/play/TableMouse.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/table/SolitaireRenderer.h"
#include "game/progress/profile/Profil.h"
#include "support/Displays.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using gametest::Game;

namespace {

// The frames of one play.
constexpr int kFrames = 700;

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
    // The display offers other resolutions.
    void prepareDisplay() override { testsupport::makeWideDesktop(smallDisplay.display); }
    void SetUp() override
    {
        Game::SetUp();
        Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
        engine->getD3DInterface()->getDevice()->setPresentHook([this] {
            platform::Image image;
            if (!engine->getD3DInterface()->getDevice()->readBackBuffer(image))
                return;
            if (frame < 0)
                loadingPictures.push_back(pictureHash(image));
            else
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
    void moveTo(const D3DXVECTOR2 &at)
    {
        Vel3D::MouseState &mouse = Vel3D::DirectInputInterface::getInputState().mouseState;
        mouse.x = at.x;
        mouse.y = at.y;
        game->onMouseMove(mouse, Vel3D::ACHSE_X);
    }
    void button(bool down)
    {
        Vel3D::MouseState &mouse = Vel3D::DirectInputInterface::getInputState().mouseState;
        mouse.raw.rgbButtons[0] = down ? 0x80 : 0;
        if (down)
            game->onMouseButtonDown(mouse, Vel3D::VMB_LEFT);
        else
            game->onMouseButtonUp(mouse, Vel3D::VMB_LEFT);
    }
    // The table's first action as the mouse makes it, at the window points
    // where the table picks its card and its target: where the cards lie is
    // the table's business.
    void findMove()
    {
        Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
        const std::vector<Solitaire::MoveCandidate> actions = Solitaire::listActions(table);
        const Solitaire::TableMouse finder(table, nullptr);
        D3DXVECTOR2 from, to;
        for (const Solitaire::MoveCandidate &action : actions) {
            if (!action.isMove || action.isEmptyPileClick || !action.card || !finder.pointOnCard(*action.card, from))
                continue;
            if (action.targetCard ? !finder.pointOnCard(*action.targetCard, to)
                                  : !(action.targetPile && finder.pointOnPile(*action.targetPile, to)))
                continue;
            game->getTableRenderer().virtualToWindow(dragFrom, from);
            game->getTableRenderer().virtualToWindow(dragTo, to);
            return;
        }
        ADD_FAILURE() << "no move to drag on the dealt table";
    }
    // The player picks another resolution on the options, windowed.
    void resize(std::uint32_t width, std::uint32_t height)
    {
        platform::D3DDISPLAYMODE mode{};
        mode.Width = width;
        mode.Height = height;
        mode.Format = platform::D3DFMT_X8R8G8B8;
        Vel3D::D3DInterface &d3d = *engine->getD3DInterface();
        ASSERT_TRUE(d3d.changeDisplayMode(mode, 0, false, false));
        ASSERT_EQ(d3d.getScreenWidth(), static_cast<int>(width));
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
        loadingPictures.clear();
        const unsigned loadingInPlaceBefore = engine->getD3DInterface()->getDevice()->presentsInPlace();
        game = std::make_unique<Solitaire::SolitaireGame2>(onChange);
        EXPECT_TRUE(game->isLoadingComplete());
        const unsigned inPlaceBefore = engine->getD3DInterface()->getDevice()->presentsInPlace();
        loadingPresentsInPlace = inPlaceBefore - loadingInPlaceBefore;
        engine->getTimer().update();
        presented.clear();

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
            // The deal flies in; the help pop-up comes (no tutorial
            // explains the game).
            {160, [this] { click(L"FG_StartButton"); }},
            {240, [] { EXPECT_EQ(activeMenu(), L"INGAMEMENU") << "the game dealt"; }},
            // The table stands while the play time's seconds turn; the
            // resolution changes and comes back.
            {330, [this] { resize(800, 600); }},
            {350, [this] { resize(1024, 768); }},
            // The first press only closes the pop-up.
            {380,
             [this] {
                 findMove();
                 moveTo(dragFrom);
                 button(true);
                 button(false);
             }},
            {420, [this] { button(true); }},
            {423, [this] { moveTo((dragFrom + dragTo) * 0.5f); }},
            {426, [this] { moveTo(dragTo); }},
            {429, [this] { button(false); }},
            {470,
             [this] {
                 const Vel3D::GUIWindow *button = window(L"I_TIPP");
                 ASSERT_NE(button, nullptr) << "no tip button";
                 const Vel3D::FRect r = button->getScreenRect();
                 const D3DXVECTOR2 tip((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
                 Solitaire::PartikelManager::getInstance().spawnAlongPath(L"TIPP_READY_EMITTER_ERINNERN", tip, tip,
                                                                          0.25f, 2);
             }},
            {540,
             [this] {
                 Solitaire::Kartenmanager &table = Solitaire::Kartenmanager::getInstance();
                 table.setScore(1250.0f, 0.0f);
                 game->onGameEnded(true, table.getScore(), 40.0f, 0ul, 0ul, 1.0f);
             }},
            // A press skips the wait for the results.
            {600, [this] { button(true); }},
            {601, [this] { button(false); }},
        };
        int sleepUntil = 0;
        // The last frame's sleep was a standing one (longer than a frame),
        // or the last frame found its picture unchanged.
        bool rested = false;
        for (int k = 0; k < kFrames; ++k) {
            const auto action = actions.find(k);
            // A frame that ends such a sleep by its time, or follows such a
            // frame, no input before it.
            const bool afterRest = rested && k == sleepUntil && action == actions.end();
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
            engine->setFrameStood(false);
            engine->setFrameAfterRest(afterRest);
            game->render();
            engine->setFrameAfterRest(false);
            // The loop's sleep after the frame, in whole milliseconds.
            const double standing = engine->standingWait(engine->getStandingFor());
            sleepUntil = k + 1;
            while (standing > 0.0 && frameTime(sleepUntil) < frameTime(k) + standing)
                ++sleepUntil;
            rested = sleepUntil > k + 1 || engine->hasFrameStood();
        }
        EXPECT_EQ(activeMenu(), L"AUSWERTUNGMENU") << (onChange ? "on change" : "every frame");
        presentsInPlace = engine->getD3DInterface()->getDevice()->presentsInPlace() - inPlaceBefore;
        return presented;
    }

    int frame = -1;
    std::map<int, std::uint64_t> presented;
    // The loading frames of the last play, in order, and of them those
    // drawn in place.
    std::vector<std::uint64_t> loadingPictures;
    unsigned loadingPresentsInPlace = 0;
    D3DXVECTOR2 dragFrom{0, 0}, dragTo{0, 0};
    // Of the last play's presents, those drawn only where the picture
    // changed, into the picture kept from the frame before.
    unsigned presentsInPlace = 0;
    std::set<std::string> startFiles;
};

TEST_F(DrawOnChange, ThePlayerSeesTheSamePicturesAsWhenEveryFrameIsDrawn)
{
    const std::map<int, std::uint64_t> every = play(false);
    EXPECT_EQ(presentsInPlace, 0u) << "every frame drawn whole";
    EXPECT_EQ(loadingPresentsInPlace, 0u) << "every loading frame drawn whole";
    const std::vector<std::uint64_t> everyLoading = loadingPictures;
    const std::map<int, std::uint64_t> onChange = play(true);
    // The loading bar grew in the same pictures; after the first, each
    // loading frame was drawn inside the bar's change alone.
    EXPECT_EQ(loadingPictures, everyLoading);
    ASSERT_GT(everyLoading.size(), 2u);
    EXPECT_EQ(loadingPresentsInPlace, everyLoading.size() - 1);
    // The highlight under the pointer and the play time's second were drawn
    // in their places alone; the pictures compared below include them.
    EXPECT_GT(presentsInPlace, 0u);
    ASSERT_FALSE(every.empty());
    EXPECT_EQ(every.rbegin()->first, kFrames - 1) << "every frame drawn";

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
