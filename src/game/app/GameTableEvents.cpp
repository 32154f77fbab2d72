// What the game makes of the card table's signals: hints at locks, keys
// and finds, the scripted tutorial's next card, combos counted into the
// achievements, the end-game offer, and the end of a game rated, recorded
// in the player's profile and handed to the results sequence.
#include "game/app/SolitaireGame2.h"

#include "engine/gui/core/GUIWindow.h"
#include "game/app/GameScreenText.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/Achivement.h"
#include "game/progress/AchivementManager.h"
#include "game/progress/Statistik.h"
#include "game/progress/catalogue/SolSolitaire.h"
#include "game/progress/catalogue/SolVariant.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/ProfileManager.h"
#include "game/progress/tutorial/ExtendedTutorial.h"
#include "game/progress/tutorial/SolTutorialManager.h"

#include <algorithm>

namespace Solitaire {

namespace {

// Copies each pair in order, duplicates included, into the profile's own card type; an empty list
// gives an empty stock.
std::vector<Profil::Card> profileCards(const std::vector<CardPair> &cards)
{
    std::vector<Profil::Card> stock;
    for (const CardPair &card : cards)
        stock.emplace_back(static_cast<std::int32_t>(card.first), static_cast<std::int32_t>(card.second));
    return stock;
}

} // namespace

// Null in a free game, without an active profile, or when the profile has no record of the
// chapter, so callers must check it. A record that is not null therefore also proves that there is
// an active profile.
Profil::Kapitel *SolitaireGame2::currentKapitelRecord() const
{
    Profil *profile = campaignMode ? profileManager->getActiveProfil() : nullptr;
    return profile ? profile->findKapitel(play.currentChapter) : nullptr;
}

// Goes through the chapter's record, so it is null in every case where that one is, and also when
// the chapter has no record of the level.
Profil::Level *SolitaireGame2::currentLevelRecord() const
{
    Profil::Kapitel *chapter = currentKapitelRecord();
    return chapter ? chapter->findLevel(play.currentLevel) : nullptr;
}

Vel3D::FRect SolitaireGame2::cardTableRect(const Karte &card)
{
    const ScreenRect table = card.getScreenRect(nullptr, false).hull();
    return Vel3D::FRect(table.left, table.top, table.right, table.bottom);
}

// Shows at most one tutorial per call. The components x, y, z and w are channels 0 to 3, and a
// zero one is passed over. With (0, 1, 0, 1) and the prefix CARD_UNLOCKED_, CARD_UNLOCKED_1 is
// tried first, and CARD_UNLOCKED_3 only if showTutorial returned false for it.
void SolitaireGame2::showChannelTutorial(const D3DXVECTOR4 &channels, const wchar_t *prefix)
{
    const float values[] = {channels.x, channels.y, channels.z, channels.w};
    for (int channel = 0; channel < 4; ++channel)
        if (values[channel] != 0.0f &&
            SolTutorialManager::getInstance().showTutorial(prefix + std::to_wstring(channel), false))
            return;
}

void SolitaireGame2::onLockedCardsFound(D3DXVECTOR4 const &channels)
{
    showChannelTutorial(channels, L"LOCKED_CARDS_FOUND_");
}

void SolitaireGame2::onCardsUnlocked(D3DXVECTOR4 const &channels) { showChannelTutorial(channels, L"CARD_UNLOCKED_"); }

void SolitaireGame2::onWildcardFound(Karte &card)
{
    SolTutorialManager::getInstance().showTutorialBeside(L"WILDCARD_FOUND", cardTableRect(card));
}

void SolitaireGame2::onJokerFound(Karte &card)
{
    SolTutorialManager::getInstance().showTutorialBeside(L"JOKER_FOUND", cardTableRect(card));
}

// The hint is asked for in free games too, but the find is counted only where the campaign has a
// record of the level.
void SolitaireGame2::onExtraCardFound(Karte &card, unsigned long, unsigned long)
{
    SolTutorialManager::getInstance().showTutorialBeside(L"EXTRACARD_FOUND", cardTableRect(card));
    if (Profil::Level *level = currentLevelRecord()) {
        // This is the count of the game in progress; onGameEnded sets it to the best count once
        // the game is over.
        ++level->starsRunning;
        updateChapterProgress();
    }
}

void SolitaireGame2::onCardObjectUsed(KartenObjekt &object, bool flag)
{
    ExtendedTutorialManager::getInstance().onCard(object.getUserName(), flag);
}

// MAX_COMBO keeps the highest length reported. COMBOS goes up only at length 2, so a combo
// reported at 2, 3 and 4 counts once there, while MAX_COMBO rises to 4 if it was lower.
void SolitaireGame2::onCombo(unsigned long const &length)
{
    if (Achivement *longest = achievements->find(L"MAX_COMBO"))
        longest->setValue(std::max(longest->getValue(), static_cast<float>(length)));
    if (length == 2)
        countAchievement(L"COMBOS");
}

// Only the campaign moves the button. An offer is dropped once the game is over, but a withdrawal
// still goes through, so the button can be put away at any time.
void SolitaireGame2::offerEndGame(bool offer)
{
    Vel3D::GUIWindow *button = decorations.endGameButton;
    if (!button || !campaignMode || (offer && cardTable->isGameOver()))
        return;
    button->setAnimationGoal(offer ? L"AN" : L"AUS", 1.0, false);
}

void SolitaireGame2::onOfferEndGame() { offerEndGame(true); }
void SolitaireGame2::onPileOfferEndGame(Kartenstapel &) { offerEndGame(true); }
void SolitaireGame2::onWithdrawEndGame(Kartenstapel &) { offerEndGame(false); }

// The order matters: the rating and the records read the catalogue's current variant and
// statistics before endGame closes the game, and the profile is saved last so that the file holds
// everything changed here.
void SolitaireGame2::onGameEnded(bool const &won, float const &score, float const &time, unsigned long const &stars,
                                 unsigned long const &cardsLeft, float const &progress)
{
    SolitaireManager &catalogue = SolitaireManager::getInstance();
    Profil *profile = profileManager->getActiveProfil();
    const SolVariant *variant = catalogue.getCurrentVariant();

    // 1.
    updateHud();
    if (decorations.endGameButton)
        decorations.endGameButton->jumpToGoal(L"AUS");
    // 2. The wildcards and jokers left on the table stay in the stock.
    if (profile) {
        profile->setWildcards(profileCards(cardTable->getWildcards()));
        profile->setJokers(profileCards(cardTable->getJokers()));
        // A free game leaves the profile's points as they were.
        if (campaignMode)
            profile->setPoints(cardTable->getCredit());
    }
    // 3.
    screens.nextLevelOpened = false;
    play.nextLevelKnown = false;
    // The level just played stands as the next one until a passed level gets to openNextLevel
    // below.
    screens.nextChapter = play.currentChapter;
    screens.nextLevel = play.currentLevel;
    play.pointsMissed = play.comboMissed = play.starsMissed = false;

    // 4. The result: a won game is perfect; a lost level earns what its
    // thresholds give.
    int result = won ? 5 : 1;
    // A lost free game, or a lost level without a variant, keeps the result 1.
    if (campaignMode && !won && variant) {
        const Statistik *game = catalogue.getVariantStatistik();
        const auto starCount = static_cast<std::uint32_t>(stars);
        result = variant->rateResult(score, time, starCount, static_cast<std::uint32_t>(cardsLeft), progress, game);
        if (result < 2) {
            const VariantThresholds &bronze = variant->thresholds;
            // Reaching a threshold exactly is enough: with 500 points asked for, 500 is no miss
            // and 499 is one.
            play.pointsMissed = bronze.points[MEDAL_BRONZE] > score;
            play.starsMissed = starCount < bronze.stars[MEDAL_BRONZE];
            // Without statistics the best combo counts as 0.
            play.comboMissed = (game ? game->maxCombo : 0u) < bronze.combo[MEDAL_BRONZE];
        }
    }
    if (campaignMode) {
        // 5.
        if (won)
            countAchievement(L"LEVEL_PERFECT");
        countAchievement(L"LEVEL_PLAYED");
        // 6-10. The player's records of the level and its chapter.
        Profil::Kapitel *chapter = currentKapitelRecord();
        Profil::Level *level = chapter ? chapter->findLevel(play.currentLevel) : nullptr;
        const SolSolitaire *game = catalogue.getCurrentSolitaire();
        // A level record comes only from an active profile, so the profile needs no check of its
        // own inside this block.
        if (level && game) {
            // Replays never lower a record: a best result of 4 stays 4 after a game rated 2.
            level->result = std::max(level->result, result);
            level->starsFound = std::max(level->starsFound, static_cast<std::int32_t>(stars));
            level->starsRunning = level->starsFound;
            // The chapter is rated after its level's record has been raised, so that this game
            // already counts.
            chapter->result = game->rateKapitel(*chapter);
            if (const wchar_t *goal = medalGoal(chapter->result); goal && map.levelSelectScore)
                map.levelSelectScore->jumpToGoal(goal);
            const std::wstring number = std::to_wstring(play.currentChapter);
            if (chapter->result > 1)
                profile->addUnlock(L"KAPITEL_" + number + L"_FINISHED", false);
            // This tests the best result, not today's: a level passed before goes through here
            // again even when this game was rated 1.
            if (level->result > 1) {
                screens.nextLevelOpened = profile->openNextLevel(play.currentChapter, play.currentLevel,
                                                                 screens.nextChapter, screens.nextLevel,
                                                                 chapter->result > 1);
                play.nextLevelKnown = true;
                if (variant && !variant->unlocks.empty())
                    profile->addUnlock(variant->unlocks, false);
                const float found = static_cast<float>(stars);
                // The accumulating achievements add every game's finds, so 3 and then 2 make 5;
                // the chapter total below is worked out from the records and only ever rises.
                if (Achivement *accumulated = achievements->find(L"EXTRACARDS_CPT_ACCUM_" + number))
                    accumulated->setValue(accumulated->getValue() + found);
                if (Achivement *total = achievements->find(L"EXTRACARDS_CPT_" + number)) {
                    SolSolitaire::MedalProgress medal{4};
                    game->getMissingForMedal(*chapter, medal, true);
                    total->setValue(std::max(total->getValue(), static_cast<float>(medal.starsFound)));
                }
                if (Achivement *all = achievements->find(L"EXTRACARDS"))
                    all->setValue(all->getValue() + found);
            }
        }
    }
    // 11.
    refreshLevelSelect();
    // 12-14. The cards fly off for a medal; the results follow.
    results.gameEndState = won ? 1 : -1;
    float flight = 0.0f;
    if (result >= 2) {
        // Result 5 takes the winning path and 2 to 4 the losing one, with fixed path names when
        // there is no style. Below 2 no cards fly and the flight stays 0.
        const Style *style = StyleManager::getInstance().getStyle();
        const std::wstring path = result == 5 ? (style ? style->flyWin : L"KARTEN_FLY_WIN")
                                              : (style ? style->flyLose : L"KARTEN_FLY_LOSE");
        flight = cardTable->flyCards(path);
    }
    // The flight is added to the mode's delay, so the results wait for the cards: a delay of 1 and
    // a flight of 2.5 give 3.5.
    results.resultCountdown = (campaignMode ? results.campaignResultDelay : results.freeGameResultDelay) + flight;
    results.skipResultWait = false;
    // 15.
    fillResultsScreen(result, campaignMode || won, !campaignMode, play.pointsMissed, play.comboMissed,
                      play.starsMissed);
    // 16. The highscore, the statistics and the profile file.
    if (profile)
        catalogue.addHighscore();
    // The game is closed in the catalogue with or without a profile, and after the highscore has
    // been taken.
    catalogue.endGame(won);
    if (profile)
        saveProfiles();
}

void SolitaireGame2::saveProfiles() { profileManager->save(); }

} // namespace Solitaire
