// The judgement of the table after a change: scheduling, locks and keys,
// stars, free wildcards and jokers, goal points with the combo multiplier,
// score decay, time, the win and loss tests and the game end.
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/rules/Consequences.h"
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
#include <optional>
#include <string>

namespace Solitaire {

namespace {

// Indices 0 to 2 pick x, y and z; any other index falls through to w, so callers keep to 0 to 3.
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

} // namespace

// ---- score ----

void Kartenmanager::addPoints(float amount)
{
    // Both totals stop at zero: 30 points and an amount of -50 leave 0, and the missing 20 are not
    // carried over. The achievement still receives the full -50.
    m_score.plus = std::max(m_score.plus + amount, 0.0f);
    m_score.credit = std::max(m_score.credit + amount, 0.0f);
    raiseAchivement(L"SCORE_CHANGED", amount);
}

// Does not turn the sign: `amount` must be negative to take points away.
void Kartenmanager::chargePenalty(float amount)
{
    addPoints(amount);
    emitFeedback(Feedback::effectAt(L"REMOVEPOINTS_EMITTER", m_points.score));
}

float Kartenmanager::takeComboFactor()
{
    if (!gameStyle)
        return 1.0f;
    // The multiplier before this step pays.
    const float factor = gameStyle->getMultiplier();
    // Only an automatic multiplier moves on here; any other still pays but keeps its value. Each
    // call is one step, so callers take the factor once per payment.
    if (gameStyle->autoMultiplier)
        gameStyle->advanceMultiplier();
    return factor;
}

void Kartenmanager::setScore(float plus, float minus)
{
    m_score.plus = plus;
    m_score.minus = minus;
}

void Kartenmanager::setCredit(float value, bool alsoShown)
{
    // Without `alsoShown` the displayed credit glides to the new value over the next frames in
    // `frameUpdate`; with it the display jumps there at once.
    m_score.credit = value;
    if (alsoShown)
        m_score.shownCredit = value;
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
    // A frame of zero length brings piles and cards up to date before the delay is worked out from
    // them. It can also run a judgement that is already due, so the new one is entered only
    // afterwards.
    frameUpdate(0.0f, 0.0f);
    const Style *style = StyleManager::getInstance().getStyle();
    std::optional<float> autoMoveWait;
    // A count of -1 switches this wait off. Otherwise it grows with the count: 3 moves at a timer
    // of 0.2 give 0.6.
    if (m_timers.autoMoveCount != -1 && style && style->useAutoCheckAutoFinish)
        autoMoveWait = static_cast<float>(m_timers.autoMoveCount) * style->aufdeckenWaitTimer;
    m_timers.judgementPending = true;
    m_timers.judgementDelay = judgementDelay(piles, cards, m_timers.judgementDelay, autoMoveWait);
}

// ---- resolution ----

void Kartenmanager::resolveMove(bool countGoals)
{
    // Repeats because one find can bring about the next, such as a star leaving the card below it
    // uncovered. It ends with the first pass that changes nothing, or at the pass limit.
    for (int pass = 0; pass < kMaxResolvePasses; ++pass) {
        bool changed = false;
        for (const StarFind &star : findStars(piles)) {
            collectStar(star);
            changed = true;
        }
        // The call stands left of `||` so that it runs even when `changed` is already true;
        // swapped round, a found star would skip the locks in that pass.
        changed = applyKeysAndLocks(decideKeysAndLocks(cards)) || changed;
        changed = sendSpecialCardsHome() || changed;
        if (!changed)
            break;
        frameUpdate(0.0f, 0.0f);
    }
    // Goals are judged after the loop, so cards sent home or taken away in it are already
    // accounted for. Marking comes before paying, and both follow `countGoals`.
    markGoalArrivals(countGoals);
    payGoalCards(countGoals);
}

void Kartenmanager::collectStar(const StarFind &star)
{
    Karte &card = *star.card;
    const Style *style = currentStyle();
    // Those told of the find see the star where it lay, before it leaves
    // for the star counter (a page about it points there).
    ++m_game.starsFound;
    signalStarFound.emit(card, m_game.starsFound, m_keys.starCount);
    // The pile closes up where the star lay.
    star.pile->removeCard(&card);
    star.pile->rebuildLinks();
    star.pile->layoutRoot(style ? style->anordnenSpeed : 0.0f);
    // The card is off its pile before its animation starts, so the pile's layout above no longer
    // includes it.
    card.detach(true, true, true);
    card.setPile(nullptr);
    card.setDelay(1.0f, -1);
    card.moveTo(m_points.star, fadeoutSpeed(), 0.0f);
    card.setAlpha(0.0f, style ? style->makeAlpha0Speed : 1.0f, 0.0f);
    card.rotateTo(style ? style->fadeoutRotation : 450.0f, fadeoutSpeed(), 0.0f, false);
    card.setScale(style ? style->fadeoutScale : 10.0f, fadeoutSpeed(), 0.0f);
    emitFeedback(Feedback::effectOn(StarFind::kEffect, card));
    card.setChainIndex(100000);
    emitFeedback(Feedback::cue(StarFind::kCue));
}

bool Kartenmanager::applyKeysAndLocks(const KeysAndLocks &decided)
{
    for (const KeyUse &use : decided.usedKeys) {
        for (const Feedback &cue : use.cues())
            emitFeedback(cue);
        use.card->setKey(D3DXVECTOR4(0, 0, 0, 0), fadeoutSpeed(), 0.0f);
    }
    for (const LockDrop &drop : decided.drops)
        drop.card->setLock(drop.lock, fadeoutSpeed(), 0.0f);
    // Used keys and lowered locks have been applied by now, but only a completed unlocking counts
    // as a change. A lock that merely dropped does not ask `resolveMove` for another pass.
    if (!decided.anyUnlocked)
        return false;
    for (const Feedback &cue : decided.unlockedCues())
        emitFeedback(cue);
    signalUnlocked.emit(decided.changedChannels);
    return true;
}

bool Kartenmanager::sendSpecialCardsHome()
{
    // The loop runs over a copy of the card list, while each search looks at the table as the
    // transfers before it left it.
    bool changed = false;
    // One card after the other: a card sent home may free the one below.
    for (Karte *card : std::vector<Karte *>(cards)) {
        const std::optional<SpecialCardFind> found = findSpecialCardMove(*card, *this);
        if (!found)
            continue;
        transferCard(*card, card->getPile(), *found->target);
        const Style *style = currentStyle();
        found->target->layout(style ? style->anordnenSpeedAufdecken : 1.0f, {});
        changed = true;
        emitFeedback(Feedback::cue(found->cue()));
        if (found->joker) {
            card->setJokerHomed(true);
            signalJokerFound.emit(*card);
        }
        else
            signalWildcardFound.emit(*card);
    }
    return changed;
}

void Kartenmanager::markGoalArrivals(bool countGoals)
{
    for (Karte *card : cards) {
        // Asked before the marker below is overwritten, so the answer rests on the marker from the
        // last judgement.
        const bool arrived = arrivesOnGoal(*card);
        // The marker is updated even when goals are not counted, which records the present state
        // without effects or signals. A card without a pile or slot keeps its old marker.
        if (Kartenstapel *pile = card->getPile(); pile && pile->findAnordnungOf(card))
            card->goalMarker = pile->isGoal;
        if (!countGoals || !arrived)
            continue;
        emitFeedback(Feedback::effectOn(GoalArrival::kEffect, *card));
        const D3DXVECTOR2 at = card->getPosition(true);
        emitFeedback(Feedback::effectAlongPath(GoalArrival::kPointsEffect,
                                               m_deal.camera ? m_deal.camera->tableToScreen(at) : at, m_points.score));
        signalCardToGoal.emit(*card);
    }
}

void Kartenmanager::payGoalCards(bool countGoals)
{
    const GoalCounts counts = countGoalCards(piles);
    // Pays for the difference since the last count, and nothing once the end has been announced.
    // Equal counts pay nothing, even if different cards make up the number.
    if (countGoals && counts.scored != m_game.goalCardsScored && !m_game.endSent) {
        const GoalPayment payment = decideGoalPayment(m_game.goalCardsScored, counts.scored);
        if (payment.arrived > 0) {
            emitFeedback(Feedback::cue(GoalPayment::kCue));
            const float base = gameStyle ? gameStyle->moveOnZiel : 0.0f;
            // Paid card by card so that the multiplier can move between them: two cards at a base
            // of 100, with factors 1 and then 2, bring 100 + 200.
            for (std::uint32_t i = 0; i < payment.arrived; ++i)
                addPoints(takeComboFactor() * base);
            signalCardsToGoal.emit(payment.arrived);
            raiseAchivement(L"KARTEN_MOVE_TO_ZIEL", static_cast<float>(payment.arrived));
        } else {
            if (gameStyle && gameStyle->autoMultiplier)
                gameStyle->resetMultiplier();
            const float penalty = gameStyle ? gameStyle->moveFromZielPenalty : 0.0f;
            // Charged in one sum without the multiplier: two cards leaving at -50 each cost 100
            // points.
            if (penalty != 0.0f)
                chargePenalty(static_cast<float>(payment.left) * penalty);
        }
    }
    // Stored even when nothing was paid, so a call with `countGoals` false sets the base from
    // which the next difference is taken.
    m_game.goalCardsScored = counts.scored;
    m_game.goalCardsUnscored = counts.unscored;
    m_game.goalCards = counts.scored + counts.unscored;
}

std::int32_t Kartenmanager::countCandidateMoves()
{
    // The installed counter takes the place of the table's own search. Without one, counting also
    // renews the stored candidates and resets the tip position.
    return m_candidateCount ? m_candidateCount() : findCandidateMoves();
}

// ---- end of game ----

bool Kartenmanager::checkWin()
{
    // True means the game is over, not that it was won: a lost game returns true here as well.
    if (m_game.status != 0)
        return true;
    if (!isWon(piles, m_keys.notInGoalCount))
        return false;
    emitFeedback(Feedback::cue(L"WIN"));
    const float onZiel = gameStyle ? gameStyle->moveOnZiel : 0.0f;
    // Goal cards that were not paid on arrival are paid now, all with one factor; the win bonus
    // takes the next one. The count comes from `payGoalCards`, so the table must have been
    // resolved before.
    addPoints(static_cast<float>(m_game.goalCardsUnscored) * takeComboFactor() * onZiel);
    addPoints(takeComboFactor() * (gameStyle ? gameStyle->win : 0.0f));
    // Set after the bonuses and before the signal, so listeners find a finished game with its
    // points already added.
    m_game.status = 1;
    if (!m_game.endSent) {
        m_game.endSent = true;
        signalGameEnd.emit(true, getScore(), m_game.time, m_game.starsFound, 0, 1.0f);
    }
    return true;
}

namespace {

unsigned long cardsLeft(const Kartenmanager &table)
{
    // Subtracted as signed numbers so that a surplus shows as negative: 52 cards with 50 on goals
    // leave 2, while 54 on goals give 0 rather than a huge unsigned value.
    const std::int64_t left = static_cast<std::int64_t>(table.getKeys().cardCount) - table.getGame().goalCards;
    return left > 0 ? static_cast<unsigned long>(left) : 0ul;
}

} // namespace

bool Kartenmanager::checkGameOver()
{
    if (m_game.status != 0)
        return true;
    // The win is tested first, because a won table may have no moves left and would otherwise
    // count as lost.
    if (checkWin())
        return true;
    // Without a list of possible moves the table always has one left.
    if (countCandidateMoves() != 0)
        return false;
    emitFeedback(Feedback::cue(L"END"));
    m_game.status = -1;
    if (!m_game.endSent) {
        m_game.endSent = true;
        signalGameEnd.emit(false, getScore(), m_game.time, m_game.starsFound, cardsLeft(*this), getProgress());
    }
    return true;
}

void Kartenmanager::endGame()
{
    // A running game first gets the regular test, which sends the end signal itself when it
    // decides. If moves remain, the game is reported below as not won, and its status stays 0.
    if (m_game.status == 0 && checkGameOver())
        return;
    if (m_game.endSent)
        return;
    m_game.endSent = true;
    signalGameEnd.emit(m_game.status > 0, getScore(), m_game.time, m_game.starsFound, cardsLeft(*this), getProgress());
}

void Kartenmanager::checkSpecialPile(bool emit)
{
    // A missing name or pile is signalled on every call, whatever `emit` says.
    Kartenstapel *pile = m_keys.specialPileName.empty() ? nullptr : findPile(m_keys.specialPileName);
    if (!pile) {
        signalNoSpecialPile.emit();
        return;
    }
    const std::int32_t empty = pile->countCards() == 0 ? 1 : 0;
    // Signals only a change against the stored state, so repeated calls stay quiet. With `emit`
    // false the state is just recorded for the next comparison.
    if (emit && empty != m_game.specialPileEmpty) {
        if (empty)
            signalSpecialPileEmptied.emit(*pile);
        else
            signalSpecialPileFilled.emit(*pile);
    }
    m_game.specialPileEmpty = empty;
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
        // Takes the highest value of each channel on its own: locks (2,0,0,0) and (1,3,0,0) give
        // (2,3,0,0), which need not match any single card. Without a locked card no signal goes
        // out.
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
    emitFeedback(Feedback::effectAt(L"ADDMULTIPLIER_EMITTER", m_points.multiplier));
}

void Kartenmanager::onMultiplierReset(float)
{
    emitFeedback(Feedback::effectAt(L"REMOVEMULTIPLIER_EMITTER", m_points.multiplier));
}

void Kartenmanager::onComboLength(unsigned long length)
{
    StatistikManager &statistics = StatistikManager::getInstance();
    // Statistics and the signal are not tied to the game's status; only the effects and sounds
    // below stop once the game is over.
    statistics.updateMaxCombo(length);
    statistics.incCombos();
    signalCombo.emit(length);
    if (m_game.status == 0)
        emitFeedback(Feedback::effectAt(L"ADDCOMBO_EMITTER", m_points.combo));
    // The start sound belongs to length 5 exactly and the other to 6 and above; shorter combos get
    // only the effect.
    if (m_game.status == 0 && length == 5)
        emitFeedback(Feedback::cue(L"COMBO_START"));
    else if (m_game.status == 0 && length > 5)
        emitFeedback(Feedback::cue(L"COMBO"));
}

void Kartenmanager::onComboEnded(unsigned long length)
{
    StatistikManager::getInstance().updateMaxCombo(length);
    // A combo of one step ends without effect or sound, though its length still reaches the
    // statistics.
    if (length >= 2 && m_game.status == 0) {
        emitFeedback(Feedback::effectAt(L"ENDCOMBO_EMITTER", m_points.combo));
        emitFeedback(Feedback::cue(L"COMBO_END"));
    }
}

void Kartenmanager::onMaxCombo(unsigned long length)
{
    emitFeedback(Feedback::effectAt(L"MAXCOMBO_EMITTER", m_points.combo));
    StatistikManager::getInstance().updateMaxCombo(length);
}

void Kartenmanager::onComboStep() { StatistikManager::getInstance().incAnzCombos(); }

// ---- per-frame update ----

void Kartenmanager::playDueCues(float step)
{
    for (auto it = m_timers.timedCues.begin(); it != m_timers.timedCues.end();) {
        it->first -= step;
        // A cue waits until its time drops below zero: 0.5 with steps of 0.2 plays in the third
        // frame. One standing at exactly 0 is not played by a frame of zero length.
        if (it->first < 0.0f) {
            emitFeedback(Feedback::cue(it->second));
            // `erase` gives the next element, so only the other branch advances the iterator.
            it = m_timers.timedCues.erase(it);
        } else {
            ++it;
        }
    }
}

void Kartenmanager::takeTableLimits()
{
    // The margins are fractions of the table's own size: edges at 100 and 500 with 0.1 on both
    // sides give 60 and 540. The camera must exist, which `frameUpdate` checks before calling.
    const TableBounds b = tableExtent(false);
    const float width = b.right - b.left, height = b.bottom - b.top;
    float *limits = m_deal.cameraLimits;
    limits[0] = b.left - m_keys.extraSpace[0] * width;
    limits[1] = b.top - m_keys.extraSpace[1] * height;
    limits[2] = b.right + m_keys.extraSpace[2] * width;
    limits[3] = b.bottom + m_keys.extraSpace[3] * height;
    m_deal.camera->setBounds(limits[0], limits[1], limits[2], limits[3]);
    updateCameraBounds();
    m_deal.posesDirty = false;
}

void Kartenmanager::runPendingJudgement(float step)
{
    if (m_timers.judgementDelay > 0.0f)
        m_timers.judgementDelay -= step;
    if (m_timers.judgementDelay > 0.0f)
        return;
    // Both are cleared before the work starts, because `resolveMove` calls `frameUpdate` again; a
    // judgement still marked as pending would start itself a second time.
    m_timers.judgementDelay = -1.0f;
    m_timers.judgementPending = false;
    updateCameraBounds();
    resolveMove(true);
    // Called for what it renews, not for its result: the moves now match the resolved table.
    countCandidateMoves();
    checkWin();
    // Without this setting a table with no moves left is not declared lost here; that waits for
    // another call such as `endGame`.
    if (m_keys.autoCheckEnd)
        checkGameOver();
}

void Kartenmanager::frameUpdate(float step, float step2, const std::function<void()> &pointerWork)
{
    // Without a camera nothing advances, neither clocks nor animations, and a scheduled judgement
    // stays pending. `step2` drives cues, piles, cards and the shown scores, `step` the game time,
    // the score decay and the judgement delay.
    if (!m_deal.camera)
        return;

    playDueCues(step2);

    for (Kartenstapel *pile : piles)
        updatePile(*pile, step2);
    for (Karte *card : cards)
        card->update(step2);

    // Closes part of the gap each frame: a step of 0.02 covers a tenth, so a display at 0 heading
    // for 100 shows 10, then 19.
    m_score.shownPlus += (m_score.plus - m_score.shownPlus) * step2 * 5.0f;
    m_score.shownMinus += (m_score.minus - m_score.shownMinus) * step2 * 5.0f;
    m_score.shownCredit += (m_score.credit - m_score.shownCredit) * step2 * 5.0f;

    if (m_game.status != 0) {
        // The flag makes the tooltip go away once, in the first frame after the end, instead of
        // signalling every frame.
        if (!m_game.endTooltipCleared) {
            m_game.endTooltipCleared = true;
            m_pointer.tooltipObject = nullptr;
            signalTooltip.emit(std::wstring(), false);
        }
    } else {
        const float decay = gameStyle ? gameStyle->scoreDownMultiplier : 1.0f;
        // At a rate of 2, half a second takes 1 from both values. The credit stops at zero, while
        // `minus` goes on falling.
        m_score.minus -= decay * step;
        m_score.credit = std::max(m_score.credit - decay * step, 0.0f);
        m_game.time += step;
        StatistikManager::getInstance().addTime(step);
        if (pointerWork)
            pointerWork();
    }

    // Comes after the piles and cards have been updated, so the limits are measured on this
    // frame's table, and before a judgement that may change it.
    if (m_deal.posesDirty)
        takeTableLimits();

    if (m_timers.judgementPending)
        runPendingJudgement(step);

    placeDynamicPiles();
}

} // namespace Solitaire
