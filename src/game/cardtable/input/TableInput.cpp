// The mouse side of the card table: presses, drags, drops, double clicks and
// the right-click series to goal piles. Time is the tick source's millisecond
// count; two presses on the same card within kDoubleClickMs, or a press while
// the input layer's double click armed the window, count as a double click.
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/table/PlaySound.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/table/TableParticles.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/AchivementManager.h"
#include "game/progress/StatistikManager.h"
#include "platform/TickSource.h"

#include <algorithm>

namespace Solitaire {

namespace {

using Run = Kartenmanager::Run;

constexpr std::int32_t kMarkNone = 0, kMarkError = 1;
constexpr float kMarkForever = -10.0f;

const Style *tableStyle() { return StyleManager::getInstance().getStyle(); }
float layoutSpeed() { return tableStyle() ? tableStyle()->anordnenSpeed : 1.0f; }
float autoSpeed() { return tableStyle() ? tableStyle()->anordnenSpeedAuto : 2.0f; }
float moveSpeed() { return tableStyle() ? tableStyle()->anordnenSpeedMove : 0.0f; }
float waitTimer() { return tableStyle() ? tableStyle()->aufdeckenWaitTimer : 0.75f; }

void playCue(const GameStyle *style, const wchar_t *key)
{
    if (style)
        playSound(style->getSoundName(key));
}

bool isSpecialPile(const Kartenstapel &pile)
{
    return pile.pileType == STAPEL_WILDCARD || pile.pileType == STAPEL_JOKER || pile.pileType == STAPEL_WILDCARD_JOKER;
}

Run runOf(Karte &card)
{
    const Kartenstapel *pile = card.getPile();
    const std::uint32_t limit = pile ? pile->getMaxMoveSize() : 0xFFFFFFFFu;
    const std::int32_t above = limit == 0xFFFFFFFFu || limit == 0 ? -1 : static_cast<std::int32_t>(limit - 1);
    return card.collectLinked(true, 0, above);
}

std::vector<Karte *> cardsOf(const Run &run)
{
    std::vector<Karte *> out;
    for (const auto &entry : run)
        out.push_back(entry.first);
    return out;
}

// Takes the run out of the source and puts it onto target (onto onCard).
// False, with the run back in the source's slots where it lay, when the
// target lacks room.
bool transferRun(const Run &run, Kartenstapel *source, Kartenstapel &target, Karte *onCard, float speed)
{
    const std::vector<Karte *> members = cardsOf(run);
    const bool wild = target.pileType == STAPEL_WILDCARD || target.pileType == STAPEL_WILDCARD_JOKER;
    // Where each card lay, so a refused run goes back to the same places.
    std::vector<std::pair<Kartenstapel::Anordnung *, std::size_t>> places;
    std::vector<bool> wasWild;
    for (Karte *card : members) {
        wasWild.push_back(card->isWildcard());
        Kartenstapel::Anordnung *slot = source ? source->findAnordnungOf(card) : nullptr;
        const auto at = slot ? std::find(slot->cards.begin(), slot->cards.end(), card) : std::vector<Karte *>::iterator();
        places.emplace_back(slot, slot ? static_cast<std::size_t>(at - slot->cards.begin()) : 0);
        if (source)
            source->removeCard(card);
        card->cutLinks(members, true);
        card->setWildcard(wild);
    }
    if (source) {
        source->rebuildLinks();
        source->layout(speed, {});
    }
    if (!target.addCards(run, onCard)) {
        if (source) {
            for (std::size_t i = members.size(); i-- > 0;) {
                members[i]->setWildcard(wasWild[i]);
                Kartenstapel::Anordnung *slot = places[i].first;
                if (slot && members[i]->getPile() == nullptr) {
                    slot->cards.insert(slot->cards.begin() +
                                           static_cast<std::ptrdiff_t>(std::min(places[i].second, slot->cards.size())),
                                       members[i]);
                    members[i]->setPile(source);
                } else if (members[i]->getPile() == nullptr) {
                    source->addCard(members[i]);
                }
            }
            source->rebuildLinks();
            source->layout(speed, {});
        }
        return false;
    }
    target.rebuildLinks();
    return true;
}

std::uint32_t now() { return platform::getTickCount(); }

// A tick value ahead of now (the armed double-click window).
bool isAhead(std::uint32_t tick, std::uint32_t at) { return static_cast<std::int32_t>(tick - at) > 0; }

bool isDoubleClickTime(std::uint32_t lastPress, std::uint32_t at)
{
    return isAhead(lastPress, at) || at - lastPress < Kartenmanager::kDoubleClickMs;
}

} // namespace

std::uint32_t Kartenmanager::lastTableInputTick = 0;

void Kartenmanager::forcePendingConsequences()
{
    if (consequencesPending && consequenceDelay > 0.0f) {
        consequenceDelay = -1.0f;
        frameUpdate(0.0f, 0.0f, nullptr);
    }
}

void Kartenmanager::clearDropMarks()
{
    if (pointer.dropMarkCard)
        pointer.dropMarkCard->setMark(kMarkNone, kMarkForever);
    if (pointer.dropMarkPile)
        pointer.dropMarkPile->setMark(kMarkNone, kMarkForever);
    pointer.dropMarkCard = nullptr;
    pointer.dropMarkPile = nullptr;
}

// ---- entry points ----

void Kartenmanager::onMouseDown(Vel3D::MouseState &mouse, const Vel3D::Vel3DMouseButton &button,
                                const D3DXVECTOR2 &point)
{
    forcePendingConsequences();
    if (clickMode != CLICK_NORMAL || gameStatus != 0)
        return;
    if (button == Vel3D::VMB_RIGHT && useRightMouse) {
        pointer.lastRightPress = now() + kArmedDoubleClickMs;
        onMouseButton(mouse, button, point);
    } else if (button == Vel3D::VMB_LEFT) {
        pointer.lastLeftPress = now() + kArmedDoubleClickMs;
        onMouseButton(mouse, button, point);
    }
}

void Kartenmanager::onMouseButton(Vel3D::MouseState &, const Vel3D::Vel3DMouseButton &button,
                                  const D3DXVECTOR2 &point)
{
    forcePendingConsequences();
    const std::uint32_t at = now();
    Karte *card = nullptr;
    Kartenstapel *pile = nullptr;
    if (clickMode != CLICK_NORMAL) {
        pick(queryAt(point), {}, card, pile);
        if (!isCardAllowed(card) && !isPileAllowed(pile))
            return;
        pressInClickMode(card, pile);
        lastTableInputTick = at;
        return;
    }
    if (button == Vel3D::VMB_RIGHT && gameStatus == 0 && useRightMouse) {
        const bool doubleClick = isDoubleClickTime(pointer.lastRightPress, at);
        if (!doubleClick)
            pick(queryAt(point), {}, card, pile);
        rightPress(pile, doubleClick);
        pointer.lastRightPress = lastTableInputTick = at;
        return;
    }
    if (button == Vel3D::VMB_LEFT && gameStatus == 0) {
        const std::int32_t found = pick(queryAt(point), {}, card, pile);
        if (card) {
            if (!isCardAllowed(card))
                return;
            pressCard(card, isDoubleClickTime(pointer.lastLeftPress, at), point);
        } else if (found == 2) {
            if (!isPileAllowed(pile))
                return;
            pressPile(pile);
        }
    }
    lastTableInputTick = at;
}

void Kartenmanager::onMouseMove(Vel3D::MouseState &mouse, const Vel3D::Vel3DAchse &axis, const D3DXVECTOR2 &point)
{
    if (gameStatus != 0)
        return;
    if (axis == Vel3D::ACHSE_X)
        StatistikManager::getInstance().addMouseKm(static_cast<std::uint32_t>(std::fabs(mouse.lastDx)));
    else if (axis == Vel3D::ACHSE_Y)
        StatistikManager::getInstance().addMouseKm(static_cast<std::uint32_t>(std::fabs(mouse.lastDy)));
    if (pointer.heldCard && mouse.isButtonDown(Vel3D::VMB_LEFT))
        dragHeld(point);
}

void Kartenmanager::onMouseUp(Vel3D::MouseState &, const Vel3D::Vel3DMouseButton &button, const D3DXVECTOR2 &point)
{
    if (button != Vel3D::VMB_LEFT || clickMode != CLICK_NORMAL || !pointer.heldCard)
        return;
    Karte *onCard = nullptr;
    Kartenstapel *target = nullptr;
    const std::int32_t found = pickDropTarget(queryAt(point), pointer.heldRun, onCard, target);
    if (found != 2 && found != 3)
        target = nullptr;
    dropHeld(target, onCard);
    lastTableInputTick = now();
}

// ---- double-click moves and the right-click series ----

bool Kartenmanager::moveToGoalPile(Karte *card, Kartenstapel *source, const Run &run, std::int32_t autoMoveIndex,
                                   bool goalOnly)
{
    if (!card || run.empty() || (source && !source->canPickUp(*card)))
        return false;
    for (Kartenstapel *pile : piles) {
        if (pile == source || !(pile->isGoal == 1 || (!goalOnly && pile->pairs)))
            continue;
        if (!pile->accepts(run, nullptr))
            continue;
        if (!transferRun(run, source, *pile, nullptr, autoSpeed()))
            continue;
        pile->layout(autoSpeed(), {});
        const float delay = static_cast<float>(autoMoveIndex) * waitTimer();
        if (delay > 0.0f)
            for (const auto &entry : run)
                entry.first->setDelay(delay, -1);
        return true;
    }
    return false;
}

bool Kartenmanager::moveToFirstAcceptingPile(Karte *card, Kartenstapel *source, const Run &run)
{
    if (!card || run.empty() || (source && !source->canPickUp(*card)))
        return false;
    for (Kartenstapel *pile : piles) {
        if (pile == source || !pile->accepts(run, nullptr))
            continue;
        if (!transferRun(run, source, *pile, nullptr, autoSpeed()))
            continue;
        pile->layout(autoSpeed(), {});
        return true;
    }
    return false;
}

bool Kartenmanager::autoMoveToGoals(Kartenstapel *only)
{
    std::vector<Kartenstapel *> candidatePiles;
    if (only)
        candidatePiles.push_back(only);
    else
        for (Kartenstapel *pile : piles)
            if (!isSpecialPile(*pile))
                candidatePiles.push_back(pile);
    std::int32_t count = 0;
    bool movedInPass = true;
    while (movedInPass && count < kMaxAutoMoves) {
        movedInPass = false;
        for (Kartenstapel *pile : candidatePiles) {
            for (Karte *card : pile->getCards(false, true)) {
                if (!card->isFaceUp() || card->isLocked() || card->getPile() != pile)
                    continue;
                const Run run = runOf(*card);
                if (!moveToGoalPile(card, pile, run, count, false))
                    continue;
                StatistikManager::getInstance().addMoved(static_cast<std::uint32_t>(run.size()));
                autoMoveCount = ++count;
                saveState();
                movedInPass = true;
                break;
            }
            if (movedInPass)
                break;
        }
    }
    autoMoveCount = -1;
    return count > 0;
}

bool Kartenmanager::rightPress(Kartenstapel *pile, bool doubleClick)
{
    forcePendingConsequences();
    if (clickMode != CLICK_NORMAL || gameStatus != 0 || !useRightMouse)
        return false;
    bool moved = false;
    if (doubleClick)
        moved = autoMoveToGoals(nullptr);
    else if (!pile)
        return false;
    else if (isSpecialPile(*pile)) {
        playCue(gameStyle, L"ERROR_MOVE");
        return false;
    } else
        moved = autoMoveToGoals(pile);
    if (moved) {
        playCue(gameStyle, L"MOVE");
        clearDropMarks();
    } else
        playCue(gameStyle, L"ERROR_MOVE");
    return moved;
}

// ---- press, drag and drop ----

void Kartenmanager::pressCard(Karte *card, bool doubleClick, const D3DXVECTOR2 &point)
{
    forcePendingConsequences();
    if (!card || clickMode != CLICK_NORMAL || gameStatus != 0 || !isCardAllowed(card))
        return;
    StatistikManager &statistics = StatistikManager::getInstance();
    Kartenstapel *pile = card->getPile();
    Run run;
    const bool movable = pile && pile->canPickUp(*card);
    if (movable)
        run = runOf(*card);
    const bool singlePress = pile && pile->singleDoubleClick && card->isFaceUp();
    if (singlePress || (doubleClick && card == pointer.lastPressedCard)) {
        if (!singlePress)
            statistics.incDblClick();
        const bool moved = doubleClickGoalOnly ? moveToGoalPile(card, pile, run, 0, true)
                                               : moveToFirstAcceptingPile(card, pile, run);
        signalPicked.emit(*card, moved);
        if (moved) {
            playCue(gameStyle, L"MOVE");
            if (pile != pointer.dragSource) {
                raiseAchivement(L"KARTEN_MOVED", 1.0f);
                statistics.addMoved(static_cast<std::uint32_t>(run.size()));
                spawnParticleOn(L"MOVED_EMITTER", *card);
            }
            if (pointer.lastPressedCard)
                pointer.lastPressedCard->setDragLevel(0, true);
            endDrag();
            clearDropMarks();
            scheduleResolve();
            saveState();
            statistics.incClick();
            return;
        }
        card->setMark(kMarkError, 1.0f);
        playCue(gameStyle, L"ERROR_MOVE");
        if (singlePress)
            return;
        statistics.incFailDblClick();
        if (gameStyle) {
            // The getter also ends the combo when the multiplier is automatic.
            const float penalty = gameStyle->getWrongDblPenalty();
            if (penalty != 0.0f)
                chargePenalty(penalty);
        }
    }
    pointer.lastLeftPress = now();
    statistics.incClick();
    if (!card->isFaceUp()) {
        if (pile && pile->clickCard(card)) {
            signalPicked.emit(*card, true);
            signalPicked.emit(*pile, true);
            scheduleResolve();
            saveState();
        }
        return;
    }
    clearDropMarks();
    if (!movable) {
        pointer.heldCard = nullptr;
        pointer.dragSource = nullptr;
        pointer.heldRun.clear();
        return;
    }
    card->setMark(kMarkNone, kMarkForever);
    pointer.heldCard = pointer.lastPressedCard = card;
    pointer.dragSource = pile;
    pointer.heldRun = run;
    pointer.pressPosition = card->getPosition(false);
    pointer.pressPointer = tableCamera ? tableCamera->screenToTable(point) : point;
    finishParticle(pointer.dragParticle);
    pointer.dragParticle = spawnParticleOn(L"MOVE_EMITTER", *card, true);
    for (const auto &entry : run)
        entry.first->updateOffsets();
    card->setDragLevels(1, run);
}

void Kartenmanager::pressPile(Kartenstapel *pile)
{
    forcePendingConsequences();
    if (!pile || clickMode != CLICK_NORMAL || gameStatus != 0 || !isPileAllowed(pile))
        return;
    const bool done = pile->clickPile();
    if (done) {
        scheduleResolve();
        saveState();
    }
    signalPicked.emit(*pile, done);
}

void Kartenmanager::dragHeld(const D3DXVECTOR2 &point)
{
    if (!pointer.heldCard || gameStatus != 0)
        return;
    // The table point under the pointer now against the one at the press, so
    // the cards stay under the pointer at any zoom.
    const D3DXVECTOR2 now = tableCamera ? tableCamera->screenToTable(point) : point;
    const D3DXVECTOR2 target = pointer.pressPosition + (now - pointer.pressPointer);
    const D3DXVECTOR2 step = target - pointer.heldCard->getPosition(false);
    for (const auto &entry : pointer.heldRun)
        entry.first->moveTo(entry.first->getPosition(false) + step, moveSpeed(), 0.0f);
}

void Kartenmanager::endDrag()
{
    if (pointer.heldCard)
        pointer.heldCard->setDragLevels(0, pointer.heldRun);
    pointer.heldRun.clear();
    pointer.heldCard = nullptr;
    pointer.dragSource = nullptr;
    finishParticle(pointer.dragParticle);
    pointer.dragParticle = 0;
}

bool Kartenmanager::dropHeld(Kartenstapel *target, Karte *onCard)
{
    if (!pointer.heldCard)
        return false;
    Kartenstapel *source = pointer.dragSource;
    if (!target || gameStatus != 0)
        target = source;
    if (!target)
        return false;
    clearDropMarks();
    scheduleResolve();
    Kartenstapel *toLayOut = target;
    bool moved = false;
    if (isCardAllowed(onCard) || isPileAllowed(target)) {
        if (target->accepts(pointer.heldRun, onCard) &&
            transferRun(pointer.heldRun, source, *target, onCard, layoutSpeed())) {
            moved = target != source;
            if (moved) {
                StatistikManager::getInstance().addMoved(static_cast<std::uint32_t>(pointer.heldRun.size()));
                spawnParticleOn(L"MOVED_EMITTER", *pointer.heldCard);
            }
            target->layout(layoutSpeed(), {});
            saveState();
            raiseAchivement(L"KARTEN_MOVED", 1.0f);
            playCue(gameStyle, L"MOVE");
        } else {
            if (target != source) {
                pointer.heldCard->setMark(kMarkError, 1.0f);
                playCue(gameStyle, L"ERROR_MOVE");
                raiseAchivement(L"KARTEN_MOVE_ERROR", 1.0f);
            }
            toLayOut = source;
        }
    } else {
        // Neither pile nor card may be played on: the cards return at once.
        toLayOut = source;
    }
    if (toLayOut)
        toLayOut->layout(layoutSpeed(), {});
    endDrag();
    return moved;
}

} // namespace Solitaire
