// The judgement of the table after a change: scheduling, locks and keys,
// stars, free wildcards and jokers, goal points with the combo multiplier,
// score decay, time, the win and loss tests and the game end.
#include "engine/core/text/NumberText.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/rules/MoveLegality.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/table/PileUpdate.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/AchivementManager.h"
#include "game/progress/StatistikManager.h"

#include <algorithm>
#include <string>

namespace Solitaire {

namespace {

constexpr float kWildcardDelay = 2.0f;
constexpr float kStarDelay = 1.0f;

bool isOnPile(const Karte &card)
{
    const Kartenstapel *pile = card.getPile();
    return pile && pile->findAnordnungOf(&card);
}

// A wildcard (joker) that lies free on a pile of another kind.
bool isFreeSpecialCard(const Karte &card, bool wildcard)
{
    // The cheap tests first: this runs for every card of the table.
    if (!(wildcard ? card.isWildcard() : card.isJoker()) || !card.getCardsAbove().empty() || !isOnPile(card))
        return false;
    const Kartenstapel &pile = *card.getPile();
    const std::int32_t own = wildcard ? STAPEL_WILDCARD : STAPEL_JOKER;
    if (pile.pileType == own || pile.pileType == STAPEL_WILDCARD_JOKER)
        return false;
    return canPickUp(pile, card);
}

bool anyKey(const D3DXVECTOR4 &v) { return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f || v.w != 0.0f; }

float channel(const D3DXVECTOR4 &v, int n) { return n == 0 ? v.x : n == 1 ? v.y : n == 2 ? v.z : v.w; }

void setChannel(D3DXVECTOR4 &v, int n, float value)
{
    (n == 0 ? v.x : n == 1 ? v.y : n == 2 ? v.z : v.w) = value;
}

const Style *currentStyle() { return StyleManager::getInstance().getStyle(); }

float fadeoutSpeed()
{
    const Style *style = currentStyle();
    return style ? style->fadeoutSpeed : 1.0f;
}

// Takes the card out of its pile's slots and moves it onto `target`.
void moveToPile(Karte &card, Kartenstapel &target)
{
    transferCard(card, card.getPile(), target);
    const Style *style = currentStyle();
    target.layout(style ? style->anordnenSpeedAufdecken : 1.0f, {});
}

} // namespace

// ---- score ----

void Kartenmanager::addPoints(float amount)
{
    score.plus = std::max(score.plus + amount, 0.0f);
    score.credit = std::max(score.credit + amount, 0.0f);
    raiseAchivement(L"SCORE_CHANGED", amount);
}

void Kartenmanager::chargePenalty(float amount)
{
    addPoints(amount);
    emitFeedback(Feedback::effectAt(L"REMOVEPOINTS_EMITTER", scorePoint));
}

float Kartenmanager::takeComboFactor()
{
    if (!gameStyle)
        return 1.0f;
    const std::uint32_t steps = gameStyle->getStepCount();
    float m = 0.0f;
    if (steps >= gameStyle->minMultipliersForBonus)
        m = static_cast<float>(std::min(steps, gameStyle->maxMultipliersForBonus)) * gameStyle->multiplierBonus;
    if (gameStyle->autoMultiplier)
        gameStyle->advanceMultiplier();
    return 1.0f + m;
}

void Kartenmanager::setCredit(float value, bool alsoShown)
{
    score.credit = value;
    if (alsoShown)
        score.shownCredit = value;
}

std::uint32_t Kartenmanager::countCardsOnGoalKind(std::int32_t goalKind) const
{
    std::uint32_t count = 0;
    for (const Kartenstapel *pile : piles)
        if (pile->isGoal == goalKind)
            count += static_cast<std::uint32_t>(pile->countCards());
    return count;
}

// ---- scheduling ----

void Kartenmanager::scheduleResolve()
{
    frameUpdate(0.0f, 0.0f);
    bool star = false;
    for (const Kartenstapel *pile : piles)
        if (pile->collectStars(false)) {
            star = true;
            break;
        }
    bool special = false;
    for (const Karte *card : cards)
        if (isFreeSpecialCard(*card, true) || isFreeSpecialCard(*card, false)) {
            special = true;
            break;
        }
    consequencesPending = true;
    const Style *style = StyleManager::getInstance().getStyle();
    if (special) {
        if (consequenceDelay < 1.0f)
            consequenceDelay = kWildcardDelay;
    } else if (star) {
        if (consequenceDelay < 0.5f)
            consequenceDelay = kStarDelay;
    } else if (autoMoveCount != -1 && style && style->useAutoCheckAutoFinish) {
        consequenceDelay = static_cast<float>(autoMoveCount) * style->aufdeckenWaitTimer;
    } else {
        consequenceDelay = -1.0f;
    }
}

// ---- resolution ----

void Kartenmanager::resolveMove(bool countGoals)
{
    for (int pass = 0; pass < kMaxResolvePasses; ++pass) {
        bool changed = false;

        // Stars.
        for (Kartenstapel *pile : std::vector<Kartenstapel *>(piles)) {
            std::vector<Karte *> stars;
            pile->collectStars(true, &stars);
            for (Karte *star : stars) {
                pile->removeCard(star);
                pile->rebuildLinks();
                star->detach(true, true, true);
                star->setPile(nullptr);
                const Style *style = currentStyle();
                star->setDelay(1.0f, -1);
                star->moveTo(starPoint, fadeoutSpeed(), 0.0f);
                star->setAlpha(0.0f, style ? style->makeAlpha0Speed : 1.0f, 0.0f);
                star->rotateTo(style ? style->fadeoutRotation : 450.0f, fadeoutSpeed(), 0.0f, false);
                star->setScale(style ? style->fadeoutScale : 10.0f, fadeoutSpeed(), 0.0f);
                emitFeedback(Feedback::effectOn(L"EXTRACARD_EXPOSED_EMITTER", *star));
                star->setChainIndex(100000);
                ++starsFound;
                signalStarFound.emit(*star, starsFound, m_keys.starCount);
                emitFeedback(Feedback::cue(L"EXTRACARD"));
                changed = true;
            }
        }

        // Keys on goal piles are used up; the keys left in play.
        D3DXVECTOR4 keysLeft(0, 0, 0, 0);
        for (Karte *card : cards) {
            const D3DXVECTOR4 key = card->getKey();
            if (anyKey(key) && isOnPile(*card) && card->getPile()->isGoal != 0) {
                emitFeedback(Feedback::cue(L"UNKEYED"));
                for (int n = 0; n < 4; ++n)
                    if (channel(key, n) != 0.0f)
                        emitFeedback(Feedback::cue(L"UNKEYED" + Vel3D::intToText(n + 1)));
                card->setKey(D3DXVECTOR4(0, 0, 0, 0), fadeoutSpeed(), 0.0f);
            }
        }
        for (const Karte *card : cards) {
            const D3DXVECTOR4 key = card->getKey();
            for (int n = 0; n < 4; ++n)
                setChannel(keysLeft, n, std::max(channel(keysLeft, n), channel(key, n)));
        }

        // Locks only drop to the keys left.
        bool unlocked = false;
        bool channelChanged[4] = {false, false, false, false};
        for (Karte *card : cards) {
            D3DXVECTOR4 lock = card->getLock();
            if (!anyKey(lock))
                continue;
            bool any = false;
            for (int n = 0; n < 4; ++n)
                if (channel(lock, n) > channel(keysLeft, n)) {
                    setChannel(lock, n, channel(keysLeft, n));
                    channelChanged[n] = any = true;
                }
            if (!any)
                continue;
            card->setLock(lock, fadeoutSpeed(), 0.0f);
            if (!anyKey(lock))
                unlocked = changed = true;
        }
        if (unlocked) {
            emitFeedback(Feedback::cue(L"UNLOCKED"));
            D3DXVECTOR4 flags(0, 0, 0, 0);
            for (int n = 0; n < 4; ++n)
                if (channelChanged[n]) {
                    emitFeedback(Feedback::cue(L"UNLOCKED" + Vel3D::intToText(n + 1)));
                    setChannel(flags, n, 1.0f);
                }
            signalUnlocked.emit(flags);
        }

        // Free wildcards and jokers go to their piles.
        for (Karte *card : std::vector<Karte *>(cards)) {
            if (isFreeSpecialCard(*card, true)) {
                if (Kartenstapel *target = findWildcardPile()) {
                    moveToPile(*card, *target);
                    changed = true;
                    emitFeedback(Feedback::cue(L"WILDCARD_FOUND"));
                    signalWildcardFound.emit(*card);
                    continue;
                }
            }
            if (isFreeSpecialCard(*card, false)) {
                if (Kartenstapel *target = findJokerPile()) {
                    moveToPile(*card, *target);
                    changed = true;
                    emitFeedback(Feedback::cue(L"JOKER_FOUND"));
                    signalJokerFound.emit(*card);
                }
            }
        }

        if (!changed)
            break;
        frameUpdate(0.0f, 0.0f);
    }

    // Arrivals on goal piles.
    for (Karte *card : cards) {
        if (!isOnPile(*card))
            continue;
        const Kartenstapel &pile = *card->getPile();
        const std::int32_t before = card->goalMarker;
        card->goalMarker = pile.isGoal;
        const bool special = pile.pileType == STAPEL_WILDCARD || pile.pileType == STAPEL_JOKER ||
                             pile.pileType == STAPEL_WILDCARD_JOKER;
        if (countGoals && before != 1 && pile.isGoal == 1 && !special) {
            emitFeedback(Feedback::effectOn(L"TO_ZIEL_EMITTER", *card));
            const D3DXVECTOR2 at = card->getPosition(true);
            emitFeedback(Feedback::effectAlongPath(L"ADDPOINTS_EMITTER",
                                                   tableCamera ? tableCamera->tableToScreen(at) : at, scorePoint));
            signalCardToGoal.emit(*card);
        }
    }

    const std::uint32_t scored = countCardsOnGoalKind(1);
    const std::uint32_t unscored = countCardsOnGoalKind(2);
    if (countGoals && scored != goalCardsScored && !gameEndSent) {
        if (scored > goalCardsScored) {
            const std::uint32_t arrived = scored - goalCardsScored;
            emitFeedback(Feedback::cue(L"TO_ZIEL"));
            const float base = gameStyle ? gameStyle->moveOnZiel : 0.0f;
            for (std::uint32_t i = 0; i < arrived; ++i)
                addPoints(takeComboFactor() * base);
            signalCardsToGoal.emit(arrived);
            raiseAchivement(L"KARTEN_MOVE_TO_ZIEL", static_cast<float>(arrived));
        } else {
            const std::uint32_t left = goalCardsScored - scored;
            if (gameStyle && gameStyle->autoMultiplier)
                gameStyle->resetMultiplier();
            const float penalty = gameStyle ? gameStyle->moveFromZielPenalty : 0.0f;
            if (penalty != 0.0f)
                chargePenalty(static_cast<float>(left) * penalty);
        }
    }
    goalCardsScored = scored;
    goalCardsUnscored = unscored;
    goalCards = scored + unscored;
}

std::int32_t Kartenmanager::countCandidateMoves()
{
    return candidateMoves ? candidateMoves() : findCandidateMoves();
}

// ---- end of game ----

bool Kartenmanager::checkWin()
{
    if (gameStatus != 0)
        return true;
    std::uint32_t outside = 0;
    for (const Kartenstapel *pile : piles)
        if (pile->isGoal == 0)
            outside += static_cast<std::uint32_t>(pile->countCards());
    if (static_cast<std::int64_t>(outside) != m_keys.notInGoalCount)
        return false;
    emitFeedback(Feedback::cue(L"WIN"));
    const float onZiel = gameStyle ? gameStyle->moveOnZiel : 0.0f;
    addPoints(static_cast<float>(goalCardsUnscored) * takeComboFactor() * onZiel);
    addPoints(takeComboFactor() * (gameStyle ? gameStyle->win : 0.0f));
    gameStatus = 1;
    if (!gameEndSent) {
        gameEndSent = true;
        signalGameEnd.emit(true, getScore(), time, starsFound, 0, 1.0f);
    }
    return true;
}

namespace {

unsigned long cardsLeft(const Kartenmanager &table)
{
    const std::int64_t left = static_cast<std::int64_t>(table.getKeys().cardCount) - table.goalCards;
    return left > 0 ? static_cast<unsigned long>(left) : 0ul;
}

} // namespace

bool Kartenmanager::checkGameOver()
{
    if (gameStatus != 0)
        return true;
    if (checkWin())
        return true;
    // Without a list of possible moves the table always has one left.
    if (countCandidateMoves() != 0)
        return false;
    emitFeedback(Feedback::cue(L"END"));
    gameStatus = -1;
    if (!gameEndSent) {
        gameEndSent = true;
        signalGameEnd.emit(false, getScore(), time, starsFound, cardsLeft(*this), getProgress());
    }
    return true;
}

void Kartenmanager::endGame()
{
    if (gameStatus == 0 && checkGameOver())
        return;
    if (gameEndSent)
        return;
    gameEndSent = true;
    signalGameEnd.emit(gameStatus > 0, getScore(), time, starsFound, cardsLeft(*this), getProgress());
}

void Kartenmanager::checkSpecialPile(bool emit)
{
    Kartenstapel *pile = m_keys.specialPileName.empty() ? nullptr : findPile(m_keys.specialPileName);
    if (!pile) {
        signalNoSpecialPile.emit();
        return;
    }
    const std::int32_t empty = pile->countCards() == 0 ? 1 : 0;
    if (emit && empty != specialPileState) {
        if (empty)
            signalSpecialPileEmptied.emit(*pile);
        else
            signalSpecialPileFilled.emit(*pile);
    }
    specialPileState = empty;
}

void Kartenmanager::emitLockState()
{
    D3DXVECTOR4 highest(0, 0, 0, 0);
    bool locked = false;
    for (const Karte *card : cards) {
        if (!card->isLocked())
            continue;
        locked = true;
        const D3DXVECTOR4 lock = card->getLock();
        for (int n = 0; n < 4; ++n)
            setChannel(highest, n, std::max(channel(highest, n), channel(lock, n)));
    }
    if (locked)
        signalLockState.emit(highest);
}

// ---- the game style's combo ----

void Kartenmanager::onMultiplier(float multiplier)
{
    StatistikManager::getInstance().updateMaxMultiplier(multiplier);
    emitFeedback(Feedback::effectAt(L"ADDMULTIPLIER_EMITTER", multiplierPoint));
}

void Kartenmanager::onMultiplierReset(float)
{
    emitFeedback(Feedback::effectAt(L"REMOVEMULTIPLIER_EMITTER", multiplierPoint));
}

void Kartenmanager::onComboLength(unsigned long length)
{
    StatistikManager &statistics = StatistikManager::getInstance();
    statistics.updateMaxCombo(length);
    statistics.incCombos();
    signalCombo.emit(length);
    if (gameStatus == 0)
        emitFeedback(Feedback::effectAt(L"ADDCOMBO_EMITTER", comboPoint));
    if (gameStatus == 0 && length == 5)
        emitFeedback(Feedback::cue(L"COMBO_START"));
    else if (gameStatus == 0 && length > 5)
        emitFeedback(Feedback::cue(L"COMBO"));
}

void Kartenmanager::onComboEnded(unsigned long length)
{
    StatistikManager::getInstance().updateMaxCombo(length);
    if (length >= 2 && gameStatus == 0) {
        emitFeedback(Feedback::effectAt(L"ENDCOMBO_EMITTER", comboPoint));
        emitFeedback(Feedback::cue(L"COMBO_END"));
    }
}

void Kartenmanager::onMaxCombo(unsigned long length)
{
    emitFeedback(Feedback::effectAt(L"MAXCOMBO_EMITTER", comboPoint));
    StatistikManager::getInstance().updateMaxCombo(length);
}

void Kartenmanager::onComboStep() { StatistikManager::getInstance().incAnzCombos(); }

// ---- per-frame update ----

void Kartenmanager::frameUpdate(float step, float step2, const std::function<void()> &pointerWork)
{
    if (!tableCamera)
        return;

    for (auto it = timedCues.begin(); it != timedCues.end();) {
        it->first -= step2;
        if (it->first < 0.0f) {
            emitFeedback(Feedback::cue(it->second));
            it = timedCues.erase(it);
        } else {
            ++it;
        }
    }

    for (Kartenstapel *pile : piles)
        updatePile(*pile, step2);
    for (Karte *card : cards)
        card->update(step2);

    score.shownPlus += (score.plus - score.shownPlus) * step2 * 5.0f;
    score.shownMinus += (score.minus - score.shownMinus) * step2 * 5.0f;
    score.shownCredit += (score.credit - score.shownCredit) * step2 * 5.0f;

    if (gameStatus != 0) {
        if (!endTooltipCleared) {
            endTooltipCleared = true;
            pointer.tooltipObject = nullptr;
            signalTooltip.emit(std::wstring(), false);
        }
    } else {
        const float decay = gameStyle ? gameStyle->scoreDownMultiplier : 1.0f;
        score.minus -= decay * step;
        score.credit = std::max(score.credit - decay * step, 0.0f);
        time += step;
        StatistikManager::getInstance().addTime(step);
        if (pointerWork)
            pointerWork();
    }

    if (posesDirty) {
        const TableBounds b = tableExtent(false);
        const float width = b.right - b.left, height = b.bottom - b.top;
        cameraLimits[0] = b.left - m_keys.extraSpace[0] * width;
        cameraLimits[1] = b.top - m_keys.extraSpace[1] * height;
        cameraLimits[2] = b.right + m_keys.extraSpace[2] * width;
        cameraLimits[3] = b.bottom + m_keys.extraSpace[3] * height;
        tableCamera->setBounds(cameraLimits[0], cameraLimits[1], cameraLimits[2], cameraLimits[3]);
        updateCameraBounds();
        posesDirty = false;
    }

    if (consequencesPending) {
        if (consequenceDelay > 0.0f)
            consequenceDelay -= step;
        if (consequenceDelay <= 0.0f) {
            consequenceDelay = -1.0f;
            consequencesPending = false;
            updateCameraBounds();
            resolveMove(true);
            countCandidateMoves();
            checkWin();
            if (m_keys.autoCheckEnd)
                checkGameOver();
        }
    }

    placeDynamicPiles();
}

} // namespace Solitaire
