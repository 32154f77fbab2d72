// The end of a game on the game screen: after the cards' flight the medal
// banner comes in with its sound, all banners leave a second before the
// results screen opens with the count-up's sound. A press during the wait
// skips it.
#include "game/app/SolitaireGame2.h"

#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/PlaySound.h"

namespace Solitaire {

namespace {

// The banner (index into the result banners) and the game style's sound
// event of a result: 2 bronze, 3 silver, 4 gold, 5 perfect, else none.
std::pair<std::size_t, const wchar_t *> bannerOf(int result)
{
    switch (result) {
    case 2: return {1, L"BRONZE"};
    case 3: return {2, L"SILBER"};
    case 4: return {3, L"GOLD"};
    case 5: return {4, L"PERFEKT"};
    default: return {0, L"LOSE"};
    }
}

} // namespace

void SolitaireGame2::updateResultsSequence(float realDt)
{
    if (results.gameEndState == 0)
        return;
    const float before = results.resultCountdown;
    results.resultCountdown = results.skipResultWait ? -1.0f : before - realDt;
    const float after = results.resultCountdown;
    // The banner belongs to a campaign level only: a free game's wait
    // (2 s plus a long flight) may pass the campaign's delay too, and
    // would otherwise show one.
    if (campaignMode && before >= results.campaignResultDelay && results.campaignResultDelay > after) {
        const auto [banner, event] = bannerOf(results.lastResult);
        if (Vel3D::GUIWindow *window = results.medalWindows[banner])
            window->setAnimationGoal(L"AN", 1.0, false);
        const GameStyle *style = StyleManager::getInstance().getGameStyle();
        playSound(style ? style->getSoundName(event) : std::wstring(event));
    }
    if (before > 1.0f && after <= 1.0f)
        for (Vel3D::GUIWindow *window : results.medalWindows)
            if (window)
                window->setAnimationGoal(L"WEG", 1.0, false);
    if (after <= 0.0f) {
        playSound(L"COUNT_POINTS");
        menuManager->activateMenu(L"AUSWERTUNGMENU", -1.0);
        results.gameEndState = 0;
    }
}

} // namespace Solitaire
