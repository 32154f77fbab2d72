// The frame's picture: grey clear, the running mini-game, the GUI with the
// table inside its windows, the pause dimmer and the cursors.
#include "game/app/SolitaireGame2.h"

#include "engine/core/input/DirectInputInterface.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/sprites/FRect.h"
#include "engine/graphics/sprites/Sprite.h"
#include "engine/graphics/sprites/SpriteDrawParams.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/minigames/MinispielCursor.h"
#include "game/minigames/MinispielManager.h"
#include "game/presentation/VelGlobals.h"
#include "platform/gl/Direct3D.h"
#include "platform/window/Shell.h"

#include <algorithm>
#include <vector>

namespace Solitaire {

namespace {

constexpr platform::D3DCOLOR kWhite = platform::D3DCOLOR_ARGB(255, 255, 255, 255);
// The pause dimmer: black at 160 of 255.
constexpr platform::D3DCOLOR kDimmer = platform::D3DCOLOR_ARGB(160, 0, 0, 0);
constexpr std::uint32_t kCentred = 5;

} // namespace

int SolitaireGame2::effectiveCursorChoice() const
{
    const int choice = settings ? settings->getMouseCursor() : 3;
    // Only 0 to 3 are choices; anything else read from the settings file is
    // the system arrow.
    return choice >= 0 && choice <= 3 ? choice : 3;
}

void SolitaireGame2::render()
{
    platform::Direct3DDevice *d3d = device->getDevice();
    if (!d3d)
        return;
    if (skipUnchangedFrames) {
        // A standing screen is drawn once, not sixty times a second.
        d3d->beginFrameDigest(true);
        drawFrame(d3d);
        if (d3d->endFrameDigest()) {
            // The loop may sleep until the next thing is due; the frame
            // after this one draws only what was due.
            engine->setFrameStood(true);
            const double standing = standingSeconds();
            engine->setStandingFor(standing);
            noteScreenStanding(standing);
            if (!(standing > 0.0))
                askForTheNextTableStep();
            return;
        }
        // What changed in known places alone (the clock's second, the
        // score, a blinking cursor, a sparkle) is drawn again there into the
        // picture kept from the last frame, a pass for each place apart from
        // the others; the last pass shows them all.
        std::vector<platform::RECT> changed;
        if (!d3d->changedAreas(changed))
            changed.clear();
        const std::size_t passes = std::max<std::size_t>(changed.size(), 1);
        for (std::size_t pass = 0; pass < passes; ++pass) {
            d3d->beginFrameDigest(false);
            d3d->setFrameClip(changed.empty() ? nullptr : &changed[pass], pass + 1 < passes);
            drawFrame(d3d);
        }
        d3d->setFrameClip(nullptr);
        // What a sleep, or the standing frame before, waited for (the play
        // time's turn) is drawn; when nothing moves now the loop sleeps
        // again at once, without a frame that would only find this picture.
        const bool afterRest = engine->isFrameAfterRest();
        const bool marked = engine->getStartUpLog().isStandingWritten();
        const double standing = afterRest || !marked ? standingSeconds() : 0.0;
        if (afterRest && standing > 0.0)
            engine->setStandingFor(standing);
        if (!marked)
            noteScreenStanding(standing);
        return;
    }
    drawFrame(d3d);
}

void SolitaireGame2::askForTheNextTableStep()
{
    // The table moves in fixed steps counted from its own start, and this
    // frame's update came before the next was due: the loop's next frame
    // comes when it is, not a whole frame later.
    if (!appActive || !isMenuActive(L"INGAMEMENU"))
        return;
    const Vel3D::PerfTimer &timer = engine->getTimer();
    const double speed = timer.getUserTimeFactor();
    if (timer.isPaused() || !(speed > 0.0) || !(fixedStepAccumulator < fixedStep))
        return;
    engine->setNextFrameIn((fixedStep - fixedStepAccumulator) / speed);
}

void SolitaireGame2::drawFrame(platform::Direct3DDevice *d3d)
{
    // 1. This frame's mouse (read, not copied: the state carries its
    // signals and click history, and nothing moves it while a frame draws).
    const Vel3D::MouseState &mouse = Vel3D::DirectInputInterface::getInputState().mouseState;
    // 2. Grey.
    d3d->clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, platform::D3DCOLOR_ARGB(255, 128, 128, 128),
               1.0f, 0);
    // 3. A mini-game that draws by itself.
    miniGames->render();
    // 4. Everything of the table is drawn.
    tableRenderer.setRenderFlags(-1);
    // 5. The GUI; the table windows draw the table.
    d3d->beginScene();
    guiSystem->draw();
    // 6. The game's own layer.
    Vel3D::BaseSprite *sprite = drawer;
    sprite->Begin(16, nullptr);
    const platform::RECT screen = device->getScreenRect();
    // 7. The pause dimmer.
    if (!appActive) {
        Vel3D::Texture2D *plain = device->getPlainTexture();
        sprite->drawTextureInRect(plain, nullptr, Vel3D::FRect(screen), Vel3D::SDP_SCALE, Vel3D::SDP_SCALE, kDimmer);
        // The text draws at once: the dimmer goes to the screen first, or
        // it would cover the text.
        sprite->End();
        sprite->Begin(16, nullptr);
        platform::RECT textRect = screen;
        Vel3D::D3DXFontInterface::getInstance().drawTextNamed(
            L"PauseFont", engine->getLanguageManager().getString(L"PAUSE"), textRect, kCentred, L"PauseText");
    }
    // 8. The cursors, while the system's is hidden.
    if (engine->getDirectInputInterface() && engine->getDirectInputInterface()->isSystemCursorHidden())
        drawCursors(mouse);
    // 9.
    sprite->End();
    d3d->endScene();
    d3d->present();
}

void SolitaireGame2::drawCursors(const Vel3D::MouseState &mouse)
{
    Vel3D::BaseSprite *sprite = drawer;
    const platform::RECT screen = device->getScreenRect();
    const float w = static_cast<float>(screen.right - screen.left);
    const float h = static_cast<float>(screen.bottom - screen.top);
    const float s = w / 32.0f;
    const D3DXVECTOR2 at(mouse.x, mouse.y);
    const MinispielCursor &mini = minispielCursor();
    const int choice = effectiveCursorChoice();

    // 1. The main cursor.
    const Vel3D::Texture2DAnimation *main = nullptr;
    Vel3D::SpriteDrawParams placement(at, D3DXVECTOR2(s, s), 0.0f, D3DXVECTOR2(0.5f, 0.5f),
                                      Vel3D::SpriteDrawParams::CENTRE_RELATIVE |
                                          Vel3D::SpriteDrawParams::POSITION_AT_CENTRE);
    std::uint32_t yType = 0;
    if (mini.animation && !mini.secondCursor) {
        main = mini.animation;
        if (mini.drawScaled) {
            placement = Vel3D::SpriteDrawParams(at, D3DXVECTOR2(w * mini.size.x / 1024.0f, h * mini.size.y / 768.0f),
                                                0.0f, mini.hotspot,
                                                Vel3D::SpriteDrawParams::CENTRE_RELATIVE |
                                                    Vel3D::SpriteDrawParams::POSITION_AT_CENTRE);
            yType = 12;
        }
    } else if (choice != 3) {
        main = cursorAnimations[kMouseCursors + static_cast<std::size_t>(choice)];
    }
    if (main)
        main->draw(sprite, placement, 12, yType, kWhite);

    // 2. The second cursor of a mini-game.
    if (mini.animation && mini.secondCursor)
        mini.animation->draw(sprite,
                             Vel3D::SpriteDrawParams(mini.secondPosition,
                                                     D3DXVECTOR2(w * 50.0f / 1024.0f, h * 50.0f / 768.0f), 0.0f,
                                                     D3DXVECTOR2(0.5f, 0.5f),
                                                     Vel3D::SpriteDrawParams::CENTRE_RELATIVE |
                                                         Vel3D::SpriteDrawParams::POSITION_AT_CENTRE),
                             12, 12, kWhite);

    // 3. The edge-scroll arrow beside the cursor.
    if (edgeScrollDirections != 0) {
        const int column = (edgeScrollDirections & SolitaireCamera::EDGE_LEFT)    ? 0
                           : (edgeScrollDirections & SolitaireCamera::EDGE_RIGHT) ? 2
                                                                                  : 1;
        const int row = (edgeScrollDirections & SolitaireCamera::EDGE_TOP)      ? 0
                        : (edgeScrollDirections & SolitaireCamera::EDGE_BOTTOM) ? 2
                                                                                : 1;
        if (Vel3D::Texture2DAnimation *arrow = cursorAnimations[kArrowCursors + static_cast<std::size_t>(column + 3 * row)]) {
            Vel3D::FRect box(at.x + s, at.y + s, at.x + 2.0f * s, at.y + 2.0f * s);
            box.moveInside(Vel3D::FRect(screen));
            arrow->draw(sprite, Vel3D::SpriteDrawParams(box, 0.0f, D3DXVECTOR2(0.0f, 0.0f), 0), Vel3D::SDP_SCALE,
                        Vel3D::SDP_SCALE, kWhite);
        }
    }

    // 4. The click mode's cursor on the game screen.
    const int mode = cardTable->getClickMode();
    if (isMenuActive(L"INGAMEMENU") && mode >= 1 && mode <= 4) {
        if (Vel3D::Texture2DAnimation *god = cursorAnimations[kGodCursors - 1 + static_cast<std::size_t>(mode)]) {
            const float t = w * 50.0f / 1024.0f;
            const D3DXVECTOR2 offset = choice == 3 ? D3DXVECTOR2(15.0f, 20.0f) : D3DXVECTOR2(s, s);
            god->draw(sprite,
                      Vel3D::SpriteDrawParams(Vel3D::FRect(at.x + offset.x, at.y + offset.y, at.x + offset.x + t,
                                                           at.y + offset.y + t),
                                              0.0f, D3DXVECTOR2(0.0f, 0.0f), 0),
                      12, 12, kWhite);
        }
    }
}

void SolitaireGame2::applyMouseCursor()
{
    const bool system = effectiveCursorChoice() == 3;
    engine->getWindow().setUseHardwareCursor(system);
    if (system)
        while (platform::showCursor(true) < 0) {
        }
    else
        while (platform::showCursor(false) >= 0) {
        }
}

} // namespace Solitaire
