// Input routing: every mouse event reaches the GUI first; the table camera
// and the card table get it only where no window takes input, and the card
// table only on the game screen. A release still reaches the card table
// when the card table had the press, so held cards are always dropped.
#include "game/app/SolitaireGame2.h"

#include "engine/core/input/DirectInputInterface.h"
#include "engine/gui/core/GUIShown.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/runtime/Vel3DEngine.h"
#include "engine/sound/MediaPlayer.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/VelGlobals.h"
#include "game/presentation/table/PlaySound.h"

namespace Solitaire {

namespace {

D3DXVECTOR2 mousePoint(const Vel3D::MouseState &mouse) { return D3DXVECTOR2(mouse.x, mouse.y); }

} // namespace

void SolitaireGame2::pollInput()
{
    if (Vel3D::DirectInputInterface *input = engine->getDirectInputInterface())
        input->poll();
}

// Step 4 of a press: an open pop-up of the game screen takes it. True when
// it did.
bool SolitaireGame2::closeOpenPopup()
{
    if (help.gameNameLabel && help.gameNamePulse.y > 0.5f) {
        help.gameNamePulse.y = 0.0f;
        help.gameNameLabel->setAnimationGoal(L"AUS", 1.0, false);
        if (help.helpAttention)
            showHelpPopup();
        return true;
    }
    if (help.helpButton && help.helpPulse.y > 0.5f) {
        help.helpPulse.y = 0.0f;
        help.helpButton->setAnimationGoal(L"AUS", 1.0, false);
        return true;
    }
    return false;
}

bool SolitaireGame2::isOverOpenPopup(const D3DXVECTOR2 &point) const
{
    // A pop-up whose screen another menu hid is not open on the screen.
    auto over = [&point](const Vel3D::GUIWindow *window) {
        if (!Vel3D::isShownWithAncestors(window))
            return false;
        const Vel3D::FRect r = window->getScreenRect();
        return point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom;
    };
    return (help.gameNamePulse.y > 0.5f && over(help.gameNameLabel)) ||
           (help.helpPulse.y > 0.5f && over(help.helpButton));
}

bool SolitaireGame2::endMenuTutorialSuppression()
{
    if (!menuTutorialsSuppressed)
        return false;
    menuTutorialsSuppressed = false;
    if (Vel3D::GUIMenuN *menu = menuManager->getActiveMenu())
        onMenuChanged(*menu, menu);
    return true;
}

void SolitaireGame2::onMouseButtonDown(Vel3D::MouseState &mouse, const Vel3D::Vel3DMouseButton &button)
{
    if (endMenuTutorialSuppression())
        return;
    if (results.gameEndState != 0 && results.resultCountdown > 0.0f)
        results.skipResultWait = true;
    // The pop-ups let the mouse through: a press on one is kept from the
    // GUI, whose release would click the button under it as well.
    if (!isOverOpenPopup(mousePoint(mouse)))
        guiSystem->onMouseButtonDown(mouse, button);
    if (closeOpenPopup())
        return;
    cardTableHasPress = false;
    if (isMouseOverGui()) {
        playSound(L"KLICK2");
        return;
    }
    // The table camera never zooms or drags here: its press hook has
    // nothing to take.
    if (!isMenuActive(L"INGAMEMENU"))
        return;
    if (cardTable->getClickMode() != CLICK_NORMAL && static_cast<int>(button) != 0) {
        cardTable->setClickMode(CLICK_NORMAL);
        return;
    }
    tableInput.onMouseButton(mouse, button, windowToVirtual(mousePoint(mouse)));
    cardTableHasPress = true;
}

void SolitaireGame2::onMouseDoubleClick(Vel3D::MouseState &mouse, const Vel3D::Vel3DMouseButton &button)
{
    if (endMenuTutorialSuppression())
        return;
    if (closeOpenPopup())
        return;
    if (isMouseOverGui()) {
        playSound(L"KLICK2");
        return;
    }
    if (isMenuActive(L"INGAMEMENU"))
        tableInput.onMouseDown(mouse, button, windowToVirtual(mousePoint(mouse)));
}

void SolitaireGame2::onMouseMove(Vel3D::MouseState &mouse, const Vel3D::Vel3DAchse &axis)
{
    guiSystem->onMouseMove(mouse, axis);
    if (isMouseOverGui())
        return;
    if (isMenuActive(L"INGAMEMENU"))
        tableInput.onMouseMove(mouse, axis, windowToVirtual(mousePoint(mouse)));
}

void SolitaireGame2::onMouseButtonUp(Vel3D::MouseState &mouse, const Vel3D::Vel3DMouseButton &button)
{
    guiSystem->onMouseButtonUp(mouse, button);
    if (isMouseOverGui()) {
        playSound(L"KLICK");
        if (!cardTableHasPress)
            return;
    }
    if (isMenuActive(L"INGAMEMENU")) {
        tableInput.onMouseUp(mouse, button, windowToVirtual(mousePoint(mouse)));
        cardTableHasPress = false;
    }
}

void SolitaireGame2::onAppActiveChanged(const bool &active)
{
    appActive = active;
    if (active) {
        // The time spent away is not one long frame.
        engine->getTimer().update();
        engine->getTimer().update();
    }
    // A music file pauses with the window and plays on where it stopped; one
    // the story holds paused waits for the story.
    MediaPlayer *player = settings ? settings->getMusicPlayer() : nullptr;
    if (!active) {
        music.pausedWithWindow = player && player->getState() == MediaPlayer::RUNNING;
        if (music.pausedWithWindow)
            player->pause();
    } else {
        if (music.pausedWithWindow && player && player->getState() == MediaPlayer::PAUSED)
            player->run();
        music.pausedWithWindow = false;
    }
}

void SolitaireGame2::onCardTooltipChanged(const std::wstring &text, const bool &shown)
{
    if (!cardTooltip.carrier)
        return;
    cardTooltip.text = text;
    // Card tooltips never show during a campaign level.
    cardTooltip.shown = shown && !text.empty() && !campaignMode;
    if (!cardTooltip.shown)
        placeAbsolute(*cardTooltip.carrier, D3DXVECTOR2(-1000.0f, -1000.0f),
                      D3DXVECTOR2(cardTooltip.carrier->getScreenRect().right - cardTooltip.carrier->getScreenRect().left,
                                  cardTooltip.carrier->getScreenRect().bottom - cardTooltip.carrier->getScreenRect().top));
}

} // namespace Solitaire
