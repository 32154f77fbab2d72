#include "game/cardtable/table/Kartenmanager.h"

#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/table/TableParticles.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"

namespace Solitaire {

namespace {

template <class T>
void releaseAll(std::vector<T *> &list)
{
    std::vector<T *> old;
    old.swap(list);
    for (T *object : old)
        object->release();
}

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
    static std::unique_ptr<Kartenmanager> instance;
    return instance;
}

Kartenmanager &Kartenmanager::getInstance()
{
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
    services.addPoints = [this](float points) { addPoints(points); };
    services.scheduleResolve = [this] { scheduleResolve(); };
    services.undo = [this](std::int32_t n, bool free, bool charge) { return undo(n, free, charge); };
    reset();
}

Kartenmanager::~Kartenmanager()
{
    reset();
    if (gameStyle) {
        gameStyle->release();
        gameStyle = nullptr;
    }
}

void Kartenmanager::onKartenset(Kartenset *) { posesDirty = true; }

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
    const Style *style = StyleManager::getInstance().getStyle();
    if (!style || !style->useStyleBackground)
        return;
    for (Karte *card : cards)
        card->setBackNumber(back);
}

void Kartenmanager::clearObjects()
{
    releaseAll(cards);
    releaseAll(piles);
    releaseAll(templates);
}

void Kartenmanager::reset()
{
    truncateHistory(0);
    finishParticle(pointer.dragParticle);
    pointer = TablePointer{};
    clearObjects();
    onGameStyle(StyleManager::getInstance().getGameStyle());
    signalTooltip.emit(std::wstring(), false);

    score.restart();
    starsFound = 0;
    time = 0.0f;
    cardCount = 52;
    deckSuitRule = FR_ALLES;
    deckValueRules[0] = deckValueRules[1] = WR_ALLES;
    alternateCardCreation = false;
    starCount = 0;
    starType = 0;
    notInGoalCount = 0;
    makeVisibleChance = wildcardChance = jokerChance = 0.0f;
    useRightMouse = true;
    removeTargetName = shuffleTargetName = L"STAPEL_ABLAGE";
    removeSourceType = showPileType = STAPEL_TABLEAU;
    autoCheckEnd = true;
    gameStatus = 0;
    gameEndSent = endTooltipCleared = false;
    consequencesPending = false;
    consequenceDelay = -1.0f;
    timedCues.clear();
    specialPileName.clear();
    doubleClickGoalOnly = false;
    for (float &side : extraSpace)
        side = 0.05f;
    newBorderCalc = false;
    goalCardsScored = goalCardsUnscored = goalCards = 0;
    clickMode = CLICK_NORMAL;
    specialPileState = 0;
    autoMoveCount = -1;
    tipPosition = 0;
    candidates.clear();
    wildcards.clear();
    jokers.clear();
    dynamicPoses.clear();
    allowedCards.clear();
    allowedPiles.clear();
}

// ---- finders ----

Kartenstapel *Kartenmanager::findPile(const std::wstring &name) const
{
    for (Kartenstapel *pile : piles)
        if (pile->getName() == name)
            return pile;
    return nullptr;
}

std::vector<Kartenstapel *> Kartenmanager::getPilesByName(const std::wstring &name) const
{
    std::vector<Kartenstapel *> out;
    for (Kartenstapel *pile : piles)
        if (pile->getName() == name)
            out.push_back(pile);
    return out;
}

std::vector<Kartenstapel *> Kartenmanager::getPilesOfType(std::int32_t pileType) const
{
    std::vector<Kartenstapel *> out;
    for (Kartenstapel *pile : piles)
        if (pile->pileType == pileType)
            out.push_back(pile);
    return out;
}

Kartenstapel *Kartenmanager::findTemplate(const std::wstring &name) const
{
    for (Kartenstapel *pile : templates)
        if (pile->getName() == name)
            return pile;
    return nullptr;
}

Kartenstapel *Kartenmanager::findWildcardPile() const
{
    const std::vector<Kartenstapel *> own = getPilesOfType(STAPEL_WILDCARD);
    if (!own.empty())
        return own.front();
    const std::vector<Kartenstapel *> shared = getPilesOfType(STAPEL_WILDCARD_JOKER);
    return shared.empty() ? nullptr : shared.front();
}

Kartenstapel *Kartenmanager::findJokerPile() const
{
    const std::vector<Kartenstapel *> own = getPilesOfType(STAPEL_JOKER);
    if (!own.empty())
        return own.front();
    const std::vector<Kartenstapel *> shared = getPilesOfType(STAPEL_WILDCARD_JOKER);
    return shared.empty() ? nullptr : shared.front();
}

std::vector<CardPair> Kartenmanager::getWildcards() const { return flaggedCards(findWildcardPile(), true, wildcards); }

std::vector<CardPair> Kartenmanager::getJokers() const { return flaggedCards(findJokerPile(), false, jokers); }

float Kartenmanager::getProgress() const
{
    if (cardCount == 0)
        return 0.0f;
    return static_cast<float>(goalCards) / static_cast<float>(cardCount);
}

// ---- wildcards and jokers ----

Karte *Kartenmanager::createBoughtCard(Kartenstapel *pile, std::uint32_t suit, std::uint32_t value, bool joker)
{
    if (!pile)
        return nullptr;
    Karte *card = new Karte(static_cast<std::int32_t>(suit), static_cast<std::int32_t>(value),
                            static_cast<std::int32_t>(cards.size()), 0);
    cards.push_back(card);
    pile->addCard(card);
    pile->rebuildLinks();
    card->setFaceUpNow(true);
    if (joker)
        card->setJoker(true);
    else
        card->setWildcard(true);
    return card;
}

Karte *Kartenmanager::addWildcard(std::uint32_t suit, std::uint32_t value)
{
    Karte *card = createBoughtCard(findWildcardPile(), suit, value, false);
    wildcards.emplace_back(suit, value);
    ++cardCount;
    return card;
}

Karte *Kartenmanager::addJoker(std::uint32_t suit, std::uint32_t value)
{
    Karte *card = createBoughtCard(findJokerPile(), suit, value, true);
    jokers.emplace_back(suit, value);
    ++cardCount;
    return card;
}

// ---- undo ----

Kartenmanager::KartenmanagerUndoData::KartenmanagerUndoData(Kartenmanager &table)
    : UndoData(&table), starsFound(table.starsFound), credit(table.score.credit),
      goalCardsScored(table.goalCardsScored), goalCardsUnscored(table.goalCardsUnscored), goalCards(table.goalCards), cards(table.cards)
{
    for (Karte *card : cards)
        card->addRef();
}

Kartenmanager::KartenmanagerUndoData::~KartenmanagerUndoData()
{
    for (Karte *card : cards)
        card->release();
}

void Kartenmanager::KartenmanagerUndoData::restore()
{
    Kartenmanager &table = *static_cast<Kartenmanager *>(owner);
    table.starsFound = starsFound;
    table.score.credit = credit;
    table.goalCardsScored = goalCardsScored;
    table.goalCardsUnscored = goalCardsUnscored;
    table.goalCards = goalCards;
    for (Karte *card : cards)
        card->addRef();
    releaseAll(table.cards);
    table.cards = cards;
}

} // namespace Solitaire
