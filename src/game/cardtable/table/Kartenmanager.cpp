/*
 * Runs the shared card table: it builds it on demand, keeps its piles and cards in step with the
 * current card set, game style and card back, and clears it between games. The style manager's
 * signals bring changes in, and reset brings pointer, score, timers, hints and deal records back
 * to their start values. Drawing walks background, piles and cards in that order. Bought wildcards
 * and jokers join the same card list, which undo snapshots copy and put back with counted
 * references.
 */
#include "game/cardtable/table/Kartenmanager.h"

#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/presentation/style/Background.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/RenderList.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"
#include "platform/base/TickSource.h"

namespace Solitaire {

namespace {

// A pile, where there is one, is the authority: its cards are read for their present flag. The
// recorded pairs answer only when the table has no such pile.
std::vector<CardPair> flaggedCards(const Kartenstapel *pile, bool wildcard, const std::vector<CardPair> &recorded)
{
    if (!pile)
        return recorded;
    std::vector<CardPair> out;
    for (const Karte *card : pile->getCards(true, true))
        if (wildcard ? card->isWildcard() : card->isJoker())
            out.emplace_back(static_cast<std::uint32_t>(card->getFarbe()), static_cast<std::uint32_t>(card->getWert()));
    return out;
}

} // namespace

std::unique_ptr<Kartenmanager> &Kartenmanager::slot()
{
    // The style manager is built first, so it is destroyed after the table at
    // process exit (the table's reset still reaches it then).
    StyleManager::getInstance();
    // Handed out by reference so that resetInstance can empty it and a later getInstance can build
    // a new table; references to the old table do not outlive that.
    static std::unique_ptr<Kartenmanager> instance;
    return instance;
}

Kartenmanager &Kartenmanager::getInstance()
{
    // The slot is filled only after the constructor returns. Code run from the constructor must
    // not call getInstance, or it would find the slot empty and begin a second table.
    if (!slot())
        slot().reset(new Kartenmanager());
    return *slot();
}

void Kartenmanager::resetInstance() { slot().reset(); }

Kartenmanager::Kartenmanager()
{
    StyleManager &styles = StyleManager::getInstance();
    styles.signalKartenset.connect(this, &Kartenmanager::onKartenset);
    styles.signalGameStyle.connect(this, &Kartenmanager::onGameStyle);
    styles.signalCardBack.connect(this, &Kartenmanager::onCardBack);
    // These callbacks capture `this`, so they are valid only as long as this table lives at this
    // address.
    m_services.addPoints = [this](float points) { addPoints(points); };
    m_services.scheduleResolve = [this] { scheduleResolve(); };
    m_services.undo = [this](std::int32_t n, bool free, bool charge) { return undo(n, free, charge); };
    reset();
}

Kartenmanager::~Kartenmanager()
{
    reset();
    // reset ends up in onGameStyle, which takes a reference to the current style again. That last
    // reference is given back here.
    if (gameStyle) {
        gameStyle->release();
        gameStyle = nullptr;
    }
}

void Kartenmanager::onKartenset(Kartenset *set)
{
    // Set even when there is no card set.
    m_deal.posesDirty = true;
    if (!set)
        return;
    // The piles and cards may hear of a new set or card size after the
    // table does: they take it here first (taking it again later changes
    // nothing). Then the dealt cards lie down anew where a deal at this size
    // puts them: each pile lays out its cards, each loose card those linked
    // with it.
    for (Kartenstapel *pile : piles)
        pile->onKartenset(set);
    for (Karte *card : cards)
        card->onKartenset(set);
    const Style *style = StyleManager::getInstance().getStyle();
    const float speed = style ? style->anordnenSpeed : 1.0f;
    // Runs only after all piles and cards have taken the new set, so that no layout mixes old and
    // new sizes.
    for (Kartenstapel *pile : piles)
        if (pile->countCards() != 0)
            pile->layout(speed, {});
    // Cards in a pile were laid out with it. Of a loose linked run only the card with none below
    // it is asked, so the run is laid out once and not once per card.
    for (Karte *card : cards)
        if (!card->getPile() && card->getCardsBelow().empty())
            card->relayout(speed);
}

Vel3D::BaseTexture *Kartenmanager::getStarTexture() const
{
    const Kartenset *set = StyleManager::getInstance().getKartenset();
    return set ? set->getExtraTexture(m_keys.starType) : nullptr;
}

// Swaps the counted reference and the signal connections. The new style gains its reference before
// the old one loses its own, because reset passes in the style already held and releasing first
// could destroy it. Disconnecting before connecting keeps each handler connected once in that case
// too.
void Kartenmanager::onGameStyle(GameStyle *next)
{
    if (next)
        next->addRef();
    if (gameStyle) {
        gameStyle->signalMultiplier.disconnect(this);
        gameStyle->signalMultiplierReset.disconnect(this);
        gameStyle->signalComboLength.disconnect(this);
        gameStyle->signalComboEnded.disconnect(this);
        gameStyle->signalMaxCombo.disconnect(this);
        gameStyle->signalComboStep.disconnect(this);
        gameStyle->release();
    }
    gameStyle = next;
    if (gameStyle) {
        gameStyle->signalMultiplier.connect(this, &Kartenmanager::onMultiplier);
        gameStyle->signalMultiplierReset.connect(this, &Kartenmanager::onMultiplierReset);
        gameStyle->signalComboLength.connect(this, &Kartenmanager::onComboLength);
        gameStyle->signalComboEnded.connect(this, &Kartenmanager::onComboEnded);
        gameStyle->signalMaxCombo.connect(this, &Kartenmanager::onMaxCombo);
        gameStyle->signalComboStep.connect(this, &Kartenmanager::onComboStep);
    }
}

void Kartenmanager::onCardBack(int back)
{
    // The new back reaches the cards only while the current style has useStyleBackground set.
    const Style *style = StyleManager::getInstance().getStyle();
    if (!style || !style->useStyleBackground)
        return;
    for (Karte *card : cards)
        card->setBackNumber(back);
}

// Also serves the constructor and the destructor, so it must cope with a table that holds nothing
// yet. The undo history goes first, since its snapshots hold references to cards.
void Kartenmanager::reset()
{
    truncateHistory(0);
    // Must come before m_pointer is replaced, because the flag that an effect is running is lost
    // with it.
    if (m_pointer.dragEffect)
        emitFeedback(Feedback::dragEffectEnd());
    // Forgets the held and marked cards and piles before releaseObjects lets go of the objects.
    m_pointer = TablePointer{};
    releaseObjects();
    onGameStyle(StyleManager::getInstance().getGameStyle());
    signalTooltip.emit(std::wstring(), false);

    m_score.restart();
    m_game.starsFound = 0;
    m_game.time = 0.0f;
    // Every key but the game's name.
    const std::wstring name = m_keys.gameName;
    m_keys = GameKeys{};
    m_keys.gameName = name;
    m_game.status = 0;
    m_game.endSent = m_game.endTooltipCleared = false;
    m_timers.judgementPending = false;
    m_timers.judgementDelay = -1.0f;
    m_timers.timedCues.clear();
    m_game.goalCardsScored = m_game.goalCardsUnscored = m_game.goalCards = 0;
    m_hints.clickMode = CLICK_NORMAL;
    m_game.specialPileEmpty = 0;
    m_timers.autoMoveCount = -1;
    m_hints.tipPosition = 0;
    m_hints.candidates.clear();
    m_deal.wildcards.clear();
    m_deal.jokers.clear();
    m_deal.poses.clear();
    m_hints.allowedCards.clear();
    m_hints.allowedPiles.clear();
}

// ---- the pointer's state ----

void Kartenmanager::forcePendingConsequences()
{
    // Acts only on a judgement that is pending with delay left. The delay is made negative and
    // frameUpdate is run with zeros, so the waiting work is due without passing any time.
    if (m_timers.judgementPending && m_timers.judgementDelay > 0.0f) {
        m_timers.judgementDelay = -1.0f;
        frameUpdate(0.0f, 0.0f);
    }
}

void Kartenmanager::endDrag()
{
    // Needs heldRun as it was during the drag, so the run is cleared only afterwards.
    if (m_pointer.heldCard)
        m_pointer.heldCard->setDragLevels(0, m_pointer.heldRun);
    m_pointer.heldRun.clear();
    m_pointer.heldCard = nullptr;
    m_pointer.dragSource = nullptr;
    if (m_pointer.dragEffect)
        emitFeedback(Feedback::dragEffectEnd());
    m_pointer.dragEffect = false;
}

void Kartenmanager::clearDropMarks()
{
    constexpr std::int32_t kMarkNone = 0;
    constexpr float kMarkForever = -10.0f;
    if (m_pointer.dropMarkCard)
        m_pointer.dropMarkCard->setMark(kMarkNone, kMarkForever);
    if (m_pointer.dropMarkPile)
        m_pointer.dropMarkPile->setMark(kMarkNone, kMarkForever);
    // Forgetting both targets makes a second call do nothing.
    m_pointer.dropMarkCard = nullptr;
    m_pointer.dropMarkPile = nullptr;
}

void Kartenmanager::clearTooltip()
{
    // Emits only if a tooltip is up, so repeated calls do not send the empty text again.
    if (!m_pointer.tooltipObject)
        return;
    m_pointer.tooltipObject = nullptr;
    signalTooltip.emit(std::wstring(), false);
}

// ---- finders ----

void Kartenmanager::collectRenderItems(int passFlags, RenderList &list)
{
    m_deal.lastDrawTime = platform::getTickCount();
    // The mask drops the top bit so that the signed stamp is never negative: 0x80000005 ticks
    // become 5.
    list.stamp = static_cast<std::int32_t>(m_deal.lastDrawTime & 0x7FFFFFFFu);
    // The current background first: it lies under everything else.
    if (passFlags & static_cast<int>(RenderList::PASS_BACKGROUND))
        if (Background *background = StyleManager::getInstance().getBackground())
            background->addToRenderList(list);
    if (passFlags & static_cast<int>(RenderList::PASS_PILES))
        for (Kartenstapel *pile : piles)
            if (!hiddenWhenEmpty(*pile))
                pile->addToRenderList(list);
    if (passFlags & static_cast<int>(RenderList::PASS_CARDS))
        for (Karte *card : cards)
            card->addToRenderList(list);
}

// A pile disappears only if it holds no card, does nothing when clicked empty, and has a pose of
// its name without drawIfEmpty. One such pose is enough, even if another of the same name has the
// flag set.
bool Kartenmanager::hiddenWhenEmpty(const Kartenstapel &pile) const
{
    if (pile.countCards() != 0 || pile.clickOnEmpty != 0)
        return false;
    for (const DynamicPose &pose : m_deal.poses)
        if (!pose.drawIfEmpty && pose.pileName == pile.getName())
            return true;
    return false;
}

bool Kartenmanager::isPosed(const Kartenstapel &pile) const
{
    for (const DynamicPose &pose : m_deal.poses)
        if (pose.pileName == pile.getName())
            return true;
    return false;
}

std::vector<CardPair> Kartenmanager::getWildcards() const { return flaggedCards(findWildcardPile(), true, m_deal.wildcards); }

std::vector<CardPair> Kartenmanager::getJokers() const { return flaggedCards(findJokerPile(), false, m_deal.jokers); }

float Kartenmanager::getProgress() const
{
    // Before a deal the card count is 0 and would be the divisor.
    if (m_keys.cardCount == 0)
        return 0.0f;
    // Bought cards raise the divisor: 26 goal cards of 52 give 0.5, and of 53 about 0.49.
    return static_cast<float>(m_game.goalCards) / static_cast<float>(m_keys.cardCount);
}

// ---- wildcards and jokers ----

Karte *Kartenmanager::createBoughtCard(Kartenstapel *pile, std::uint32_t suit, std::uint32_t value, bool joker)
{
    if (!pile)
        return nullptr;
    // The third argument is the size of the list before the card joins it, so with 52 cards the
    // new one gets 52, its own index.
    Karte *card = new Karte(static_cast<std::int32_t>(suit), static_cast<std::int32_t>(value),
                            static_cast<std::int32_t>(cards.size()), 0);
    // The list takes the card over without an addRef of its own; releasing it is then up to
    // whoever drops the entry, as restore does.
    cards.push_back(card);
    // It appears on its pile and takes its place there.
    card->setPositionNow(pile->getPosition());
    pile->addCard(card, nullptr, true, false);
    card->setFaceUpNow(true);
    if (joker) {
        card->setJoker(true);
        card->setJokerHomed(true);
    } else
        card->setWildcard(true);
    return card;
}

Karte *Kartenmanager::addWildcard(std::uint32_t suit, std::uint32_t value)
{
    // Null without a wildcard pile, so callers must check the result. The pair is recorded either
    // way, and getWildcards answers from that record when there is no pile.
    Karte *card = createBoughtCard(findWildcardPile(), suit, value, false);
    m_deal.wildcards.emplace_back(suit, value);
    ++m_keys.cardCount;
    return card;
}

Karte *Kartenmanager::addJoker(std::uint32_t suit, std::uint32_t value)
{
    Karte *card = createBoughtCard(findJokerPile(), suit, value, true);
    // As with wildcards, the record is what getJokers falls back on.
    m_deal.jokers.emplace_back(suit, value);
    ++m_keys.cardCount;
    return card;
}

// ---- undo ----

Kartenmanager::KartenmanagerUndoData::KartenmanagerUndoData(Kartenmanager &table)
    : UndoData(&table), starsFound(table.m_game.starsFound), credit(table.m_score.credit),
      goalCardsScored(table.m_game.goalCardsScored), goalCardsUnscored(table.m_game.goalCardsUnscored),
      goalCards(table.m_game.goalCards), cards(table.cards)
{
    // The snapshot holds its own reference to each card, so a card that leaves the table stays
    // alive while an undo step can still bring it back.
    for (Karte *card : cards)
        card->addRef();
}

Kartenmanager::KartenmanagerUndoData::~KartenmanagerUndoData()
{
    for (Karte *card : cards)
        card->release();
}

// Leaves the snapshot itself unchanged, so its destructor still releases exactly the cards it
// took.
void Kartenmanager::KartenmanagerUndoData::restore()
{
    Kartenmanager &table = *static_cast<Kartenmanager *>(owner);
    table.m_game.starsFound = starsFound;
    table.m_score.credit = credit;
    table.m_game.goalCardsScored = goalCardsScored;
    table.m_game.goalCardsUnscored = goalCardsUnscored;
    table.m_game.goalCards = goalCards;
    // These references are for the table's list, separate from those of the snapshot.
    for (Karte *card : cards)
        card->addRef();
    std::vector<Karte *> old;
    // The old list is moved out first, so the table already shows the restored cards while the old
    // references go. A card bought after the snapshot leaves the table here, and is destroyed if
    // nothing else holds it.
    old.swap(table.cards);
    table.cards = cards;
    for (Karte *card : old)
        card->release();
}

} // namespace Solitaire
