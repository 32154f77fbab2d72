// The frame update: the GUI and its clocks every frame, the table in fixed
// steps of 1/60 s while a game is shown, then the timed sequences.
#include "game/app/SolitaireGame2.h"

#include "engine/core/input/DirectInputInterface.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/textures/TextureClock.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/GameScreenText.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/progress/AchivementManager.h"
#include "game/minigames/MinispielManager.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/progress/profile/ProfileManager.h"
#include "game/progress/story/StoryPart.h"
#include "game/progress/tutorial/ExtendedTutorial.h"

#include <algorithm>
#include <cmath>

namespace Solitaire {

double takeFixedSteps(double &accumulator, double gameDt, double step)
{
    accumulator += gameDt;
    if (!(accumulator > step))
        return 0.0;
    const double dt = std::min(std::floor(accumulator / step) * step, 1.0);
    accumulator = std::fmod(accumulator, step);
    return dt;
}

void SolitaireGame2::placeAbsolute(Vel3D::GUIWindow &window, const D3DXVECTOR2 &position, const D3DXVECTOR2 &size)
{
    Vel3D::GUIRect &rect = window.getRect();
    rect.pos = Vel3D::GUICoord(D3DXVECTOR2(0.0f, 0.0f), position, D3DXVECTOR2(0.0f, 0.0f));
    rect.size = Vel3D::GUICoord(D3DXVECTOR2(0.0f, 0.0f), size, D3DXVECTOR2(0.0f, 0.0f));
    window.updateLayout();
}

bool SolitaireGame2::isMenuActive(const std::wstring &name) const
{
    const Vel3D::GUIMenuN *menu = menuManager ? menuManager->getActiveMenu() : nullptr;
    return menu && menu->getName() == name;
}

bool SolitaireGame2::isMouseOverGui() const
{
    const Vel3D::GUIWindow *hover = guiSystem->getHoverWindow();
    return hover && hover->getOptions().INPUT_IGNORE == 0 && hover != cardTooltip.carrier;
}

D3DXVECTOR2 SolitaireGame2::windowToVirtual(const D3DXVECTOR2 &point) const
{
    if (tableRenderer.getTableWindow()) {
        D3DXVECTOR2 mapped;
        tableRenderer.windowToVirtual(mapped, point);
        return mapped;
    }
    const float w = static_cast<float>(tableWindowRect.right - tableWindowRect.left);
    const float h = static_cast<float>(tableWindowRect.bottom - tableWindowRect.top);
    if (w <= 0.0f || h <= 0.0f)
        return point;
    const float vw = static_cast<float>(tableVirtualRect.right - tableVirtualRect.left);
    const float vh = static_cast<float>(tableVirtualRect.bottom - tableVirtualRect.top);
    return D3DXVECTOR2(static_cast<float>(tableVirtualRect.left) + (point.x - static_cast<float>(tableWindowRect.left)) * vw / w,
                       static_cast<float>(tableVirtualRect.top) + (point.y - static_cast<float>(tableWindowRect.top)) * vh / h);
}

void SolitaireGame2::updateCardTable(double gameStep, double realStep)
{
    const Vel3D::MouseState &mouse = Vel3D::DirectInputInterface::getInputState().mouseState;
    tableInput.update(static_cast<float>(gameStep), static_cast<float>(realStep),
                      windowToVirtual(D3DXVECTOR2(mouse.x, mouse.y)));
}

void SolitaireGame2::updatePausedCardTable(double realDt)
{
    // The page of a found star shows over the game screen: the menu it
    // opens is then the active one, not the game's. The table stands still
    // under it, so the star stays where the page points.
    const Vel3D::TutorialStrip *strip = tutorialOverlay->getActiveStrip();
    const bool starPage = isMenuActive(L"TUTORIALMENU") && strip && strip->getName() == L"EXTRACARD_FOUND";
    if (starPage) {
        updateCardTable(0.0, 0.0);
        return;
    }
    // A new deal's view may still be on its way (the deal's own finds change
    // the table it fits) when a page comes up over it: the page stands for
    // the view the camera comes to rest at, and the table gets there under
    // it rather than after it closes.
    tableCamera.update(realDt, nullptr, false);
    updateCardTable(0.0, realDt);
}

void SolitaireGame2::update()
{
    const Vel3D::PerfTimer &timer = engine->getTimer();
    const double gameDt = timer.getGameDelta();
    const double realDt = timer.getRealDelta();
    const Vel3D::MouseState &mouse = Vel3D::DirectInputInterface::getInputState().mouseState;

    // 1. GUI, menus, tutorial overlay, mini-games.
    guiSystem->update(realDt);
    menuManager->update(realDt);
    tutorialOverlay->update(realDt);
    miniGames->update(realDt);

    // 2. The texture clock and, about once a second, maintenance.
    textureMaintenance.update(realDt);

    // 3. Nothing else moves while the window is inactive.
    if (!appActive)
        return;

    // 4. The new profile's name shows whether it is free.
    if (isMenuActive(L"NEUESPROFIL"))
        updateProfileNameStyle();

    // 5. The game screen.
    ExtendedTutorialManager &scripted = ExtendedTutorialManager::getInstance();
    if (isMenuActive(L"INGAMEMENU")) {
        scripted.update(gameDt);
        const double dt = takeFixedSteps(fixedStepAccumulator, gameDt, fixedStep);
        if (dt > 0.0)
            fixedStepUpdate(dt, realDt);
        if (gameDt == 0.0) {
            // A paused clock still lets a scripted tutorial's effects run.
            if (scripted.isRunning())
                PartikelManager::getInstance().update(static_cast<float>(realDt));
            updatePausedCardTable(realDt);
        }
        if (popups.playTimeAchievement)
            popups.playTimeAchievement->setValue(popups.playTimeAchievement->getValue() +
                                                 static_cast<float>(gameDt));
    } else {
        // 6. Other screens: the table stands, its cues and easing go on;
        // of the effects only those over the screens (group 2) run, all of
        // them while a scripted tutorial runs.
        edgeScrollDirections = 0;
        PartikelManager::getInstance().update(static_cast<float>(realDt), scripted.isRunning() ? -1 : 2);
        updatePausedCardTable(realDt);
    }

    // 7. The results sequence.
    updateResultsSequence(static_cast<float>(realDt));

    // 8. The results' count-up.
    updatePointsCountUp(static_cast<float>(realDt));

    // 9. The card tooltip's carrier follows the mouse.
    if (cardTooltip.carrier && cardTooltip.shown) {
        D3DXVECTOR2 corner(0.0f, 0.0f);
        if (const Vel3D::GUIWindow *parent = cardTooltip.carrier->getParent())
            corner = D3DXVECTOR2(parent->getScreenRect().left, parent->getScreenRect().top);
        placeAbsolute(*cardTooltip.carrier, D3DXVECTOR2(mouse.x - 4.0f - corner.x, mouse.y - 4.0f - corner.y),
                      D3DXVECTOR2(8.0f, 8.0f));
    }

    // 10. Music.
    float step = static_cast<float>(realDt);
    updateMusic(step);

    // 11. The level-select pulse.
    map.selectedLevelPulse -= static_cast<float>(gameDt);
    if (map.selectedLevelPulse <= -0.8f)
        map.selectedLevelPulse = 0.0f;

    // 12. The story part that plays; its end carries out its actions.
    if (map.runningStoryPart && map.runningStoryPart->update(static_cast<float>(realDt)))
        finishStoryPart();

    // 13. One pop-up pair moves.
    auto move = [&](D3DXVECTOR2 &pair) {
        if (pair.y > pair.x)
            pair.x += static_cast<float>(realDt);
        if (pair.x > pair.y)
            pair.x -= static_cast<float>(realDt);
        pair.x = std::clamp(pair.x, 0.0f, 1.0f);
    };
    if (help.gameNamePulse.x != help.gameNamePulse.y)
        move(help.gameNamePulse);
    else if (help.helpPulse.x != help.helpPulse.y)
        move(help.helpPulse);

    // 14. Animations; the mouse cursors play forward while the left button
    // is held and back when it is released.
    for (Vel3D::Texture2DAnimation *animation : map.mapObjectAnimations)
        if (animation)
            animation->update(realDt);
    const double cursorStep = mouse.isButtonDown(Vel3D::Vel3DMouseButton(0)) ? realDt : -realDt;
    for (std::size_t i = kMouseCursors; i < kGodCursors; ++i)
        if (cursorAnimations[i])
            cursorAnimations[i]->update(cursorStep);
    for (std::size_t i = kArrowCursors; i < kMouseCursors; ++i)
        if (cursorAnimations[i])
            cursorAnimations[i]->update(realDt);
    for (Vel3D::Texture2DAnimation *animation : {popups.tutorialArrowAnimation, popups.medalStarAnimation})
        if (animation)
            animation->update(realDt);

    // 15. The revealed buildings' wobble.
    updateCampaignPulses(static_cast<float>(realDt));

    // 16. The achievement pop-up.
    updateAchievementPopup(static_cast<float>(realDt));
}

void SolitaireGame2::updateProfileNameStyle()
{
    Vel3D::GUILabel *label = labelOf(guiSystem->findWindow(L"NP_ProfilName_LABEL"));
    if (!label)
        return;
    const wchar_t *style = profileManager->findProfil(label->getText()) ? L"NP_FontStyle_ERR" : L"NP_FontStyle_OK";
    for (int index : {Vel3D::GUI_STYLE_NORMAL, Vel3D::GUI_STYLE_MARK})
        if (label->getStyleName(index) != style)
            label->setFontStyle(style, index);
}

void SolitaireGame2::updateCampaignPulses(float realDt)
{
    const std::size_t count =
        std::min({map.campaignWindowPulses.size(), map.campaignWindows.size(), map.campaignWindowGoals.size()});
    for (std::size_t i = 0; i < count; ++i) {
        GameMap::Pulse &pulse = map.campaignWindowPulses[i];
        Vel3D::GUIWindow *window = map.campaignWindows[i];
        const std::wstring &goal = map.campaignWindowGoals[i];
        if (pulse.timeLeft < 0.0f || goal.empty() || !window)
            continue;
        pulse.timeLeft -= realDt * pulse.speed;
        window->jumpToGoal(goal);
        // Each step starts from the window's own rectangle, so the wobble
        // never builds on the one before.
        if (!pulse.rest)
            pulse.rest = window->getRect();
        window->getRect() = *pulse.rest;
        window->updateLayout();
        if (pulse.timeLeft > 0.0f) {
            // A triangle wave between 0 and 1, its amplitude fading with the
            // time left: wider while flatter, around the bottom centre.
            float p = std::fmod(pulse.timeLeft + 0.5f, 2.0f);
            if (p > 1.0f)
                p = 2.0f - p;
            const float s = pulse.duration > 0.0f ? pulse.timeLeft / pulse.duration * pulse.amplitude : 0.0f;
            const Vel3D::FRect r = window->getScreenRect();
            const float width = (r.right - r.left) * ((1.0f + s) - 2.0f * s * p);
            const float height = (r.bottom - r.top) * ((1.0f - s) + 2.0f * s * p);
            D3DXVECTOR2 corner(0.0f, 0.0f);
            if (const Vel3D::GUIWindow *parent = window->getParent())
                corner = D3DXVECTOR2(parent->getScreenRect().left, parent->getScreenRect().top);
            window->getRect().setAnchor(Vel3D::GUI_ANCHOR_BOTTOM | Vel3D::GUI_ANCHOR_HCENTER);
            placeAbsolute(*window,
                          D3DXVECTOR2((r.left + r.right) * 0.5f - width * 0.5f - corner.x, r.bottom - height - corner.y),
                          D3DXVECTOR2(width, height));
        } else {
            // At rest again, on its own rectangle.
            pulse.timeLeft = -1.0f;
            pulse.rest.reset();
        }
    }
}

void SolitaireGame2::fixedStepUpdate(double dt, double realDt)
{
    const Vel3D::MouseState &mouse = Vel3D::DirectInputInterface::getInputState().mouseState;
    // 1. The mouse is free unless a window takes it or a card from a
    // dynamic pile is held.
    const bool mouseFree = !isMouseOverGui() && !tableInput.isHoldingDynamicPileCard();
    // 2. The camera scrolls at the edges.
    const D3DXVECTOR2 point(mouse.x, mouse.y);
    edgeScrollDirections = tableCamera.update(dt, &point, mouseFree);
    // 3. The card table.
    updateCardTable(dt, dt);
    // 4. The effects, every group.
    PartikelManager::getInstance().update(static_cast<float>(dt));
    // 5. The tip button's refill.
    shop.tipTimer.update(static_cast<float>(dt));
    // 6. The head-up display.
    updateHud();
    // 7, 8. The full god bars' and tip button's reminders.
    updateReminders(static_cast<float>(realDt));
}

} // namespace Solitaire
