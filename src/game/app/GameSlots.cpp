// The slots whose screens are not wired yet: display modes, tutorials,
// menus, profiles, mini-games, the card table's events and the campaign
// map. Each does what it can without its windows; the screens' wiring
// fills them in.
#include "game/app/SolitaireGame2.h"

#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/minigames/MinispielManager.h"

namespace Solitaire {

void SolitaireGame2::onDisplayModeDegraded() {}
void SolitaireGame2::onModeChangePending() {}
void SolitaireGame2::onModeChangeConfirmed(const bool &) {}
void SolitaireGame2::onModeChangeSecondsLeft(const float &) {}

void SolitaireGame2::onTutorialShown() { engine->getTimer().setPaused(7, true); }
void SolitaireGame2::onTutorialHidden() { engine->getTimer().setPaused(7, false); }
void SolitaireGame2::onTutorialPositionRequest(D3DXVECTOR2 &position)
{
    position = tableCamera.tableToScreen(position);
}

void SolitaireGame2::onProfilesChanged() {}

// The achievements screen and pop-up, the variant's and the overall
// statistics fill themselves with their screens.
void SolitaireGame2::buildAchievementsScreen() {}
void SolitaireGame2::hideAchievementPopup()
{
    if (popups.achievementPopup)
        popups.achievementPopup->setAnimationGoal(L"AUS", 3.0, false);
    popups.achievementPopupTime = -1.0f;
}
void SolitaireGame2::buildVariantStatisticsScreen() {}
void SolitaireGame2::showOverallStatistics() {}

// The story and the campaign's levels start with the campaign screens:
// until then no story part runs and no level starts.
bool SolitaireGame2::startNextStoryPart() { return false; }
int SolitaireGame2::startCampaignLevel(int, int, bool) { return 0; }

void SolitaireGame2::onMinigameFinished(Minispiel *, const std::int32_t &, const bool &) { finishMinigame(); }
void SolitaireGame2::onMinigameCancelled(Minispiel *) { finishMinigame(); }
void SolitaireGame2::finishMinigame() { miniGames->setCurrent(nullptr); }

void SolitaireGame2::onGameEnded(bool const &, float const &, float const &, unsigned long const &,
                                 unsigned long const &, float const &)
{
}
void SolitaireGame2::onLockedCardsFound(D3DXVECTOR4 const &) {}
void SolitaireGame2::onCardsUnlocked(D3DXVECTOR4 const &) {}
void SolitaireGame2::onWildcardFound(Karte &) {}
void SolitaireGame2::onJokerFound(Karte &) {}
void SolitaireGame2::onExtraCardFound(Karte &, unsigned long, unsigned long) {}
void SolitaireGame2::onGodCardFound(Karte &) {}
void SolitaireGame2::onCardObjectUsed(KartenObjekt &, bool) {}
void SolitaireGame2::onCombo(unsigned long const &) {}
void SolitaireGame2::onOfferEndGame() {}
void SolitaireGame2::onPileOfferEndGame(Kartenstapel &) {}
void SolitaireGame2::onWithdrawEndGame(Kartenstapel &) {}
void SolitaireGame2::onClickModeChanged(ClickMode const &) {}

void SolitaireGame2::startTipCooldown()
{
    if (shop.tipButton)
        shop.tipButton->getOptions().ENABLED = false;
    shop.tipTimer.setProgress(0.0f);
}

void SolitaireGame2::refreshCampaignWindows()
{
    // Without an active profile the map stays as it is; the profiles join
    // here.
    applyChapterFlagGoals();
}

void SolitaireGame2::applyChapterFlagGoals()
{
    static constexpr const wchar_t *kGoals[] = {L"AUS", L"UNLOCKED", L"BRONZE", L"SILBER", L"GOLD"};
    for (const auto &[flag, result] : map.chapterFlags)
        if (flag && result >= 0 && result <= 4)
            flag->jumpToGoal(kGoals[result]);
}

void SolitaireGame2::refreshLevelSelect() {}
void SolitaireGame2::updateLevelInfo(int &, int &) {}

} // namespace Solitaire
