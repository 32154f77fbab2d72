// The presses, drags, drops, double clicks and the right-click series of the
// mouse on the card table, and the presses of the bonus click modes.
#include "game/cardtable/input/TableInput.h"

#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/input/ClickActions.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/rules/MoveLegality.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/AchivementManager.h"
#include "game/progress/StatistikManager.h"
#include "platform/base/TickSource.h"

#include <algorithm>

namespace Solitaire {

namespace {

using Run = TableInput::Run;

constexpr std::int32_t kInputMarkNone = 0, kInputMarkError = 1;
constexpr float kInputMarkForever = -10.0f;

// The style is asked for at each call, so a change of style takes effect with the next move. The
// numbers in the helpers below apply while no style is active.
const Style *tableStyle() { return StyleManager::getInstance().getStyle(); }
float tableLayoutSpeed() { return tableStyle() ? tableStyle()->anordnenSpeed : 1.0f; }
float autoSpeed() { return tableStyle() ? tableStyle()->anordnenSpeedAuto : 2.0f; }
float moveSpeed() { return tableStyle() ? tableStyle()->anordnenSpeedMove : 0.0f; }
float waitTimer() { return tableStyle() ? tableStyle()->aufdeckenWaitTimer : 0.75f; }

// Such piles are left out of the automatic series over the whole table, and a single right press
// on one is refused with the error cue.
bool isSpecialPile(const Kartenstapel &pile)
{
    return pile.pileType == STAPEL_WILDCARD || pile.pileType == STAPEL_JOKER || pile.pileType == STAPEL_WILDCARD_JOKER;
}

// The card and the cards lying on it that lifting it takes along: as many as
// the pile's limit lets lie on a card that may be picked up, so the whole run
// the pick-up test allowed leaves the pile.
Run runOf(Karte &card)
{
    const Kartenstapel *pile = card.getPile();
    const std::uint32_t limit = pile ? pile->getMaxMoveSize() : 0xFFFFFFFFu;
    // A limit of 0 and one of 0xFFFFFFFF are both passed on as -1 instead of a count, and a card
    // without a pile is treated the same way. A limit of 3 is passed as 3.
    const std::int32_t above = limit == 0xFFFFFFFFu || limit == 0 ? -1 : static_cast<std::int32_t>(limit);
    return card.collectLinked(true, 0, above);
}

// Keeps the order of the run; transferRun matches its lists of places and wildcard flags to these
// cards by position.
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
    // Each place is noted just before its card is removed, so it counts the slot without the cards
    // taken earlier. Cards A and B at 3 and 4 are both noted at 3, because B has moved down by the
    // time its turn comes. The slot pointers are used again on a refusal, so removing cards and
    // laying out must not move or delete the source's slots.
    for (Karte *card : members) {
        wasWild.push_back(card->isWildcard());
        Kartenstapel::Anordnung *slot = source ? source->findAnordnungOf(card) : nullptr;
        const auto at = slot ? std::find(slot->cards.begin(), slot->cards.end(), card) : std::vector<Karte *>::iterator();
        places.emplace_back(slot, slot ? static_cast<std::size_t>(at - slot->cards.begin()) : 0);
        if (source)
            source->removeCard(card);
        card->cutLinks(members, true);
        // The flag follows the target: a run going to a wildcard pile becomes wild, and one going
        // elsewhere loses the flag. This happens before the target decides, which is why the old
        // flags are kept.
        card->setWildcard(wild);
    }
    if (source) {
        // The source is relinked and laid out here, so after a success the callers only need to
        // lay out the target.
        source->rebuildLinks();
        source->layout(speed, {});
    }
    if (!target.addCards(run, onCard)) {
        if (source) {
            // Goes backwards to undo the removals in reverse. In the example B is inserted at 3
            // first, then A at 3, which pushes B back to 4; going forwards would swap them.
            for (std::size_t i = members.size(); i-- > 0;) {
                members[i]->setWildcard(wasWild[i]);
                Kartenstapel::Anordnung *slot = places[i].first;
                // Only a card that belongs to no pile is put back, so none ends up in two slots.
                // One without a noted slot goes through addCard instead.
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

// onMouseDown sets the last press ahead of now, and the unsigned difference would then wrap to a
// huge number, so that case is tested first. With a press at 1500 and now at 1000 the answer is
// true; with a press at 900 the difference of 100 is compared with kDoubleClickMs.
bool isDoubleClickTime(std::uint32_t lastPress, std::uint32_t at)
{
    return isAhead(lastPress, at) || at - lastPress < TableInput::kDoubleClickMs;
}

} // namespace

// Static, so all instances share it. The handlers set it and hoverFeedback compares against it.
std::uint32_t TableInput::lastTableInputTick = 0;

// ---- entry points ----

void TableInput::onMouseDown(Vel3D::MouseState &mouse, const Vel3D::Vel3DMouseButton &button,
                             const D3DXVECTOR2 &point)
{
    // Done before the tests below, so that they see the click mode and game status after any
    // outstanding consequences.
    m_table.forcePendingConsequences();
    if (m_table.getClickMode() != CLICK_NORMAL || m_table.getGameStatus() != 0)
        return;
    TablePointer &pointer = m_table.pointerState();
    if (button == Vel3D::VMB_RIGHT && m_table.getKeys().useRightMouse) {
        // Moves the last press into the future before handing over, so onMouseButton takes this
        // press for a double click. The order of the two lines matters.
        pointer.lastRightPress = now() + kArmedDoubleClickMs;
        onMouseButton(mouse, button, point);
    } else if (button == Vel3D::VMB_LEFT) {
        pointer.lastLeftPress = now() + kArmedDoubleClickMs;
        onMouseButton(mouse, button, point);
    }
}

void TableInput::onMouseButton(Vel3D::MouseState &, const Vel3D::Vel3DMouseButton &button,
                               const D3DXVECTOR2 &point)
{
    m_table.forcePendingConsequences();
    const std::uint32_t at = now();
    TablePointer &pointer = m_table.pointerState();
    Karte *card = nullptr;
    Kartenstapel *pile = nullptr;
    if (m_table.getClickMode() != CLICK_NORMAL) {
        pick(queryAt(point), {}, card, pile);
        // One allowed hit is enough, be it the card or the pile. A press refused here leaves the
        // hover tick alone.
        if (!m_table.isCardAllowed(card) && !m_table.isPileAllowed(pile))
            return;
        pressInClickMode(card, pile);
        lastTableInputTick = at;
        return;
    }
    if (button == Vel3D::VMB_RIGHT && m_table.getGameStatus() == 0 && m_table.getKeys().useRightMouse) {
        const bool doubleClick = isDoubleClickTime(pointer.lastRightPress, at);
        // A double press works on all piles, so no pile is looked up and rightPress gets null.
        if (!doubleClick)
            pick(queryAt(point), {}, card, pile);
        rightPress(pile, doubleClick);
        // This is the time taken on entry, so the work of a long series does not shift the start
        // of the next double-click window.
        pointer.lastRightPress = lastTableInputTick = at;
        return;
    }
    if (button == Vel3D::VMB_LEFT && m_table.getGameStatus() == 0) {
        const std::int32_t found = pick(queryAt(point), {}, card, pile);
        if (card) {
            if (!m_table.isCardAllowed(card))
                return;
            // The last left press is only read here; pressCard renews it itself, so a press on a
            // bare pile does not touch the double-click window.
            pressCard(card, isDoubleClickTime(pointer.lastLeftPress, at), point);
        } else if (found == 2) {
            if (!m_table.isPileAllowed(pile))
                return;
            pressPile(pile);
        }
    }
    lastTableInputTick = at;
}

void TableInput::onMouseMove(Vel3D::MouseState &mouse, const Vel3D::Vel3DAchse &axis, const D3DXVECTOR2 &point)
{
    if (m_table.getGameStatus() != 0)
        return;
    // Distance counts whether or not a card is held. The fraction is cut off, so a step of 3.7
    // adds 3.
    if (axis == Vel3D::ACHSE_X)
        StatistikManager::getInstance().addMouseKm(static_cast<std::uint32_t>(std::fabs(mouse.lastDx)));
    else if (axis == Vel3D::ACHSE_Y)
        StatistikManager::getInstance().addMouseKm(static_cast<std::uint32_t>(std::fabs(mouse.lastDy)));
    if (m_table.pointerState().heldCard && mouse.isButtonDown(Vel3D::VMB_LEFT))
        dragHeld(point);
}

void TableInput::onMouseUp(Vel3D::MouseState &, const Vel3D::Vel3DMouseButton &button, const D3DXVECTOR2 &point)
{
    TablePointer &pointer = m_table.pointerState();
    if (button != Vel3D::VMB_LEFT || m_table.getClickMode() != CLICK_NORMAL || !pointer.heldCard)
        return;
    Karte *onCard = nullptr;
    Kartenstapel *target = nullptr;
    const std::int32_t found = pickDropTarget(queryAt(point), pointer.heldRun, onCard, target);
    // Any other result is no place to drop, and dropHeld turns the null target into the source
    // pile, so the cards go home.
    if (found != 2 && found != 3)
        target = nullptr;
    dropHeld(target, onCard);
    lastTableInputTick = now();
}

void TableInput::update(float step, float step2, const D3DXVECTOR2 &point)
{
    // The callback holds point by reference, so frameUpdate has to run it before returning and
    // must not keep it.
    m_table.frameUpdate(step, step2, [this, &point] { hoverFeedback(point); });
}

// ---- double-click moves and the right-click series ----

bool TableInput::moveToGoalPile(Karte *card, Kartenstapel *source, const Run &run, std::int32_t autoMoveIndex,
                                bool goalOnly)
{
    // An empty run means the card was not movable when pressed, so callers can pass it on without
    // a test of their own.
    if (!card || run.empty() || (source && !canPickUp(*source, *card)))
        return false;
    for (Kartenstapel *pile : m_table.getPiles()) {
        // A pile with isGoal of exactly 1 qualifies in either mode, a pile with pairs only when
        // goalOnly is off. Piles are tried in the table's order and the first that takes the run
        // wins.
        if (pile == source || !(pile->isGoal == 1 || (!goalOnly && pile->pairs)))
            continue;
        if (!accepts(*pile, run, nullptr))
            continue;
        // A refusal for lack of room has put the run back into the source, so the search can go on
        // with the next pile.
        if (!transferRun(run, source, *pile, nullptr, autoSpeed()))
            continue;
        pile->layout(autoSpeed(), {});
        // Spreads a series out in time: with a wait of 0.75 the move with index 3 starts after
        // 2.25, while index 0 starts at once.
        const float delay = static_cast<float>(autoMoveIndex) * waitTimer();
        if (delay > 0.0f)
            for (const auto &entry : run)
                entry.first->setDelay(delay, -1);
        return true;
    }
    return false;
}

// Works like moveToGoalPile but considers every pile other than the source, whatever its kind, and
// sets no delay.
bool TableInput::moveToFirstAcceptingPile(Karte *card, Kartenstapel *source, const Run &run)
{
    if (!card || run.empty() || (source && !canPickUp(*source, *card)))
        return false;
    for (Kartenstapel *pile : m_table.getPiles()) {
        if (pile == source || !accepts(*pile, run, nullptr))
            continue;
        if (!transferRun(run, source, *pile, nullptr, autoSpeed()))
            continue;
        pile->layout(autoSpeed(), {});
        return true;
    }
    return false;
}

bool TableInput::autoMoveToGoals(Kartenstapel *only)
{
    std::vector<Kartenstapel *> candidatePiles;
    if (only)
        candidatePiles.push_back(only);
    else
        for (Kartenstapel *pile : m_table.getPiles())
            if (!isSpecialPile(*pile))
                candidatePiles.push_back(pile);
    std::int32_t count = 0;
    bool movedInPass = true;
    // Each pass makes one move at most and then starts over from the first pile, because a move
    // can free a card on a pile already looked at. It ends with a pass that moves nothing or at
    // kMaxAutoMoves.
    while (movedInPass && count < kMaxAutoMoves) {
        movedInPass = false;
        for (Kartenstapel *pile : candidatePiles) {
            for (Karte *card : pile->getCards(false, true)) {
                if (!card->isFaceUp() || card->isLocked() || card->getPile() != pile)
                    continue;
                const Run run = runOf(*card);
                // The count before this move is its delay index, so the first move gets 0 and does
                // not wait.
                if (!moveToGoalPile(card, pile, run, count, false))
                    continue;
                StatistikManager::getInstance().addMoved(static_cast<std::uint32_t>(run.size()));
                m_table.setAutoMoveCount(++count);
                // Saved after each move and not once for the series, so every step has its own
                // saved state.
                m_table.saveState();
                movedInPass = true;
                // Leaves the card list at once, since it was fetched before the move and no longer
                // matches the pile.
                break;
            }
            if (movedInPass)
                break;
        }
    }
    // Reset on every way out of the loop, also when nothing was moved.
    m_table.setAutoMoveCount(-1);
    return count > 0;
}

bool TableInput::rightPress(Kartenstapel *pile, bool doubleClick)
{
    m_table.forcePendingConsequences();
    if (m_table.getClickMode() != CLICK_NORMAL || m_table.getGameStatus() != 0 || !m_table.getKeys().useRightMouse)
        return false;
    bool moved = false;
    // All ordinary piles take part on a double press, just the pressed one otherwise. A single
    // press beside the piles ends without a sound.
    if (doubleClick)
        moved = autoMoveToGoals(nullptr);
    else if (!pile)
        return false;
    else if (isSpecialPile(*pile)) {
        m_table.emitFeedback(Feedback::cue(L"ERROR_MOVE"));
        return false;
    } else
        moved = autoMoveToGoals(pile);
    if (moved) {
        m_table.emitFeedback(Feedback::cue(L"MOVE"));
        m_table.clearDropMarks();
    } else
        m_table.emitFeedback(Feedback::cue(L"ERROR_MOVE"));
    return moved;
}

// ---- press, drag and drop ----

void TableInput::pressCard(Karte *card, bool doubleClick, const D3DXVECTOR2 &point)
{
    m_table.forcePendingConsequences();
    if (!card || m_table.getClickMode() != CLICK_NORMAL || m_table.getGameStatus() != 0 || !m_table.isCardAllowed(card))
        return;
    Kartenstapel *pile = card->getPile();
    Run run;
    const bool movable = pile && canPickUp(*pile, *card);
    // Stays empty for a card that may not be picked up, which makes the double-click moves below
    // fail without changing anything.
    if (movable)
        run = runOf(*card);
    const bool singlePress = pile && pile->singleDoubleClick && card->isFaceUp();
    // On a pile with singleDoubleClick one press on a face-up card already acts as a double click.
    // Elsewhere the second press must hit the card that last began a drag, so two quick presses on
    // different cards do not count.
    if (singlePress || (doubleClick && card == m_table.pointerState().lastPressedCard)) {
        // A single-press pile stops here even when no move was found, so its face-up cards are not
        // dragged. A failed real double click goes on below and can still start a drag.
        if (tryDoubleClickMove(card, pile, run, singlePress) || singlePress)
            return;
    }
    m_table.pointerState().lastLeftPress = now();
    StatistikManager::getInstance().incClick();
    if (!card->isFaceUp()) {
        // The signals, the resolve and the saved state follow only if clickCard did something; a
        // refused press on a face-down card has no further effect.
        if (pile && clickCard(m_table, *pile, card)) {
            m_table.signalPicked.emit(*card, true);
            m_table.signalPicked.emit(*pile, true);
            m_table.scheduleResolve();
            m_table.saveState();
        }
        return;
    }
    m_table.clearDropMarks();
    if (movable) {
        startDrag(card, pile, run, point);
        return;
    }
    // Drops what an earlier press may have left held, so a following mouse move does not drag old
    // cards.
    TablePointer &pointer = m_table.pointerState();
    pointer.heldCard = nullptr;
    pointer.dragSource = nullptr;
    pointer.heldRun.clear();
}

bool TableInput::tryDoubleClickMove(Karte *card, Kartenstapel *pile, const Run &run, bool singlePress)
{
    StatistikManager &statistics = StatistikManager::getInstance();
    TablePointer &pointer = m_table.pointerState();
    if (!singlePress)
        statistics.incDblClick();
    // With doubleClickGoalOnly the search is limited to goal piles, leaving out those that only
    // take pairs; otherwise the first accepting pile will do.
    const bool moved = m_table.getKeys().doubleClickGoalOnly ? moveToGoalPile(card, pile, run, 0, true)
                                                             : moveToFirstAcceptingPile(card, pile, run);
    m_table.signalPicked.emit(*card, moved);
    if (moved) {
        m_table.emitFeedback(Feedback::cue(L"MOVE"));
        // While a drag from this same pile is still open, the achievement, the move count and the
        // effect are left out.
        if (pile != pointer.dragSource) {
            raiseAchivement(L"KARTEN_MOVED", 1.0f);
            statistics.addMoved(static_cast<std::uint32_t>(run.size()));
            m_table.emitFeedback(Feedback::effectOn(L"MOVED_EMITTER", *card));
        }
        if (pointer.lastPressedCard)
            pointer.lastPressedCard->setDragLevel(0, true);
        m_table.endDrag();
        m_table.clearDropMarks();
        m_table.scheduleResolve();
        m_table.saveState();
        statistics.incClick();
        return true;
    }
    card->setMark(kInputMarkError, 1.0f);
    m_table.emitFeedback(Feedback::cue(L"ERROR_MOVE"));
    // A single press without a move costs nothing more than the mark and the cue; the failure
    // count and the penalty are for real double clicks.
    if (singlePress)
        return false;
    statistics.incFailDblClick();
    if (GameStyle *gameStyle = m_table.getGameStyle()) {
        // The getter also ends the combo when the multiplier is automatic.
        const float penalty = gameStyle->getWrongDblPenalty();
        if (penalty != 0.0f)
            m_table.chargePenalty(penalty);
    }
    return false;
}

void TableInput::startDrag(Karte *card, Kartenstapel *pile, const Run &run, const D3DXVECTOR2 &point)
{
    TablePointer &pointer = m_table.pointerState();
    card->setMark(kInputMarkNone, kInputMarkForever);
    pointer.heldCard = pointer.lastPressedCard = card;
    pointer.dragSource = pile;
    pointer.heldRun = run;
    // The card's position and the pointer's table point at the press are the fixed base from which
    // dragHeld works out every later position.
    pointer.pressPosition = card->getPosition(false);
    pointer.pressPointer = m_table.getCamera() ? m_table.getCamera()->screenToTable(point) : point;
    // A running drag effect is ended before the next one starts, so at most one is open at a time.
    if (pointer.dragEffect)
        m_table.emitFeedback(Feedback::dragEffectEnd());
    m_table.emitFeedback(Feedback::dragEffect(L"MOVE_EMITTER", *card));
    pointer.dragEffect = true;
    for (const auto &entry : run)
        entry.first->updateOffsets();
    card->setDragLevels(1, run);
}

void TableInput::pressPile(Kartenstapel *pile)
{
    m_table.forcePendingConsequences();
    if (!pile || m_table.getClickMode() != CLICK_NORMAL || m_table.getGameStatus() != 0 || !m_table.isPileAllowed(pile))
        return;
    const bool done = clickPile(m_table, *pile);
    if (done) {
        m_table.scheduleResolve();
        m_table.saveState();
    }
    // Sent for refused clicks too, with false; pressCard in contrast signals a face-down card only
    // when its click worked.
    m_table.signalPicked.emit(*pile, done);
}

void TableInput::dragHeld(const D3DXVECTOR2 &point)
{
    const TablePointer &pointer = m_table.pointerState();
    if (!pointer.heldCard || m_table.getGameStatus() != 0)
        return;
    // The table point under the pointer now against the one at the press, so
    // the cards stay under the pointer at any zoom.
    const D3DXVECTOR2 now = m_table.getCamera() ? m_table.getCamera()->screenToTable(point) : point;
    // A card pressed at 40 with the pointer at 100 belongs at 70 once the pointer is at 130. The
    // local now hides the tick function of that name in this method.
    const D3DXVECTOR2 target = pointer.pressPosition + (now - pointer.pressPointer);
    // Measured from where the held card is at this moment, so errors of single mouse steps do not
    // add up. The whole run moves by the same step and keeps its spacing.
    const D3DXVECTOR2 step = target - pointer.heldCard->getPosition(false);
    for (const auto &entry : pointer.heldRun)
        entry.first->moveTo(entry.first->getPosition(false) + step, moveSpeed(), 0.0f);
}

bool TableInput::dropHeld(Kartenstapel *target, Karte *onCard)
{
    TablePointer &pointer = m_table.pointerState();
    if (!pointer.heldCard)
        return false;
    Kartenstapel *source = pointer.dragSource;
    // A drop beside the piles, or after the game has ended, is treated as a drop on the source.
    if (!target || m_table.getGameStatus() != 0)
        target = source;
    if (!target)
        return false;
    m_table.clearDropMarks();
    m_table.scheduleResolve();
    Kartenstapel *toLayOut = source;
    bool moved = false;
    // Neither pile nor card may be played on: the cards return at once.
    if (m_table.isCardAllowed(onCard) || m_table.isPileAllowed(target)) {
        // The rules are asked first because transferRun already changes both piles. If it finds no
        // room it restores the source, and the drop is then handled like a refused one.
        if (accepts(*target, pointer.heldRun, onCard) &&
            transferRun(pointer.heldRun, source, *target, onCard, tableLayoutSpeed())) {
            moved = target != source;
            placeDroppedRun(*target, moved);
            toLayOut = target;
        } else if (target != source) {
            // Only a refusal by another pile is an error; cards let go over their own pile return
            // without mark or cue.
            pointer.heldCard->setMark(kInputMarkError, 1.0f);
            m_table.emitFeedback(Feedback::cue(L"ERROR_MOVE"));
            raiseAchivement(L"KARTEN_MOVE_ERROR", 1.0f);
        }
    }
    if (toLayOut)
        toLayOut->layout(tableLayoutSpeed(), {});
    // Comes last, because the transfer, placeDroppedRun and the error mark all work on the held
    // card and run that belong to the drag.
    m_table.endDrag();
    return moved;
}

void TableInput::placeDroppedRun(Kartenstapel &target, bool moved)
{
    const TablePointer &pointer = m_table.pointerState();
    if (moved) {
        // Counts every card of the run, so a dropped run of four adds 4.
        StatistikManager::getInstance().addMoved(static_cast<std::uint32_t>(pointer.heldRun.size()));
        m_table.emitFeedback(Feedback::effectOn(L"MOVED_EMITTER", *pointer.heldCard));
    }
    target.layout(tableLayoutSpeed(), {});
    m_table.saveState();
    raiseAchivement(L"KARTEN_MOVED", 1.0f);
    m_table.emitFeedback(Feedback::cue(L"MOVE"));
}

// ---- the click modes ----

bool TableInput::pressInClickMode(Karte *card, Kartenstapel *pile)
{
    // The style is the pile's own here, not the table's active one used by the other moves.
    const Style *style = pile ? pile->getStyle() : nullptr;
    const float speed = style ? style->anordnenSpeed : 1.0f;
    const std::int32_t mode = m_table.getClickMode();
    const GameKeys &keys = m_table.getKeys();
    if (mode == CLICK_MAKE_VISIBLE) {
        // On a wrong card or pile the mode is not ended, so the player can press again.
        if (!card || !pile || pile->pileType != keys.showPileType || card->isFaceUp())
            return false;
        card->setFaceUp(true, style ? style->makeVisibleSpeed : 2.0f, 0.0f);
        finishClickMode(CLICK_MAKE_VISIBLE, L"BONI_MAKE_VISIBLE");
        return true;
    }
    if (mode != CLICK_REMOVE)
        return false;
    Kartenstapel *target = m_table.findPile(keys.removeTargetName);
    // Everything is checked, including that the named target exists, before the card is detached,
    // so a refusal here changes nothing.
    if (!card || !pile || !target || pile->pileType != keys.removeSourceType || !card->isFaceUp())
        return false;
    // The card's links are cut before it leaves the pile, and the pile is relinked and laid out
    // without it before the target is tried.
    card->detach(true, true, true);
    pile->removeCard(card);
    pile->rebuildLinks();
    pile->layout(speed, {});
    if (!target->addCard(card, nullptr, true, false)) {
        // No room on the named pile: the card goes back where it lay.
        pile->addCard(card, nullptr, true, true);
        pile->layout(speed, {});
        return false;
    }
    target->layout(speed, {});
    finishClickMode(CLICK_REMOVE, L"BONI_REMOVE");
    return true;
}

// The mode is ended before the state is saved, so the saved state is one without it. Listeners are
// told last and get the mode as an argument, because the table has already left it.
void TableInput::finishClickMode(ClickMode mode, const wchar_t *cue)
{
    m_table.endClickMode();
    m_table.scheduleResolve();
    m_table.emitFeedback(Feedback::cue(cue));
    m_table.saveState();
    m_table.signalClickMode.emit(mode);
}

} // namespace Solitaire
