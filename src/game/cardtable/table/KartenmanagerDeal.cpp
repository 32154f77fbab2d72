// The start of a game: seed, deck, deal, the player's wildcards and jokers,
// chance reveals, dynamic piles and camera limits.
//
// Every choice of which card lies where draws from the runtime-style
// generator in this order: the shuffle of the free list, then one rand() per
// dealt card (the pick among its candidates). Start rotations, jitter,
// wildcard and joker luck and chance reveals use the engine generator, which
// the game number does not seed.
#include "game/cardtable/table/Kartenmanager.h"

#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/table/Deal.h"
#include "game/cardtable/table/FreeCards.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/definition/RuleCodes.h"

#include "engine/core/math/Random.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"
#include "platform/TickSource.h"

#include <algorithm>

namespace Solitaire {

namespace {

constexpr std::int32_t kDealBits = Karte::PENDING_POSITION | Karte::PENDING_FACE | Karte::PENDING_SCALE |
                                   Karte::PENDING_ROTATION | Karte::PENDING_ALPHA;

void widen(TableBounds &bounds, const TableBounds &other)
{
    bounds.left = std::min(bounds.left, other.left);
    bounds.top = std::min(bounds.top, other.top);
    bounds.right = std::max(bounds.right, other.right);
    bounds.bottom = std::max(bounds.bottom, other.bottom);
}

// The bounds widened by the EXTRA_SPACE margins.
TableBounds withMargins(const TableBounds &b, const float margins[4])
{
    const float width = b.right - b.left;
    const float height = b.bottom - b.top;
    TableBounds out = b;
    out.left = b.left - margins[0] * width;
    out.top = b.top - margins[1] * height;
    out.right = b.right + margins[2] * width;
    out.bottom = b.bottom + margins[3] * height;
    return out;
}

bool valuePasses(std::int32_t code, std::int32_t rank)
{
    if (code >= WERT_ASS && code <= WERT_KOENIG)
        return rank == code;
    if (code == WR_ZAHLEN || code == WR_K_FIRST + WERT_10)
        return rank <= WERT_10;
    if (code == WR_FIGUREN)
        return rank >= WERT_BUBE;
    if (code >= WR_K_FIRST && code < WR_G_FIRST)
        return rank <= code - WR_K_FIRST;
    if (code >= WR_G_FIRST && code <= WR_LAST)
        return rank >= code - WR_G_FIRST;
    return true;
}

// The wish for the pile's next card with its rules resolved against the card
// it lands on; false when there is none or it resolves to no usable rule.
struct NextWish {
    const Wunsch *wish = nullptr;
    std::int32_t suitRule = FR_ALLES;
    ResolvedWert values;
};

bool findNextWish(const Kartenstapel &pile, NextWish &out)
{
    Kartenstapel::Anordnung *root = pile.getRootSlot();
    std::int32_t depth = -1;
    Kartenstapel::Anordnung *slot = root ? root->findSlotForNextCard(depth) : nullptr;
    const Wunsch *wish = slot ? slot->wishForNextCard() : nullptr;
    if (!wish)
        return false;
    out.wish = wish;
    if (const Karte *below = slot->topCard()) {
        out.suitRule = resolveFarbe(wish->suitRule, below->getFarbe());
        out.values = resolveWert(wish->valueRule, below->getWert(), pile.wrapLow, pile.wrapHigh, pile.wrapAround,
                                 pile.pairs);
    } else {
        out.suitRule = wish->suitRule;
        out.values.values[0] = wish->valueRule;
        out.values.count = 1;
    }
    return out.values.count > 0;
}

bool passesWish(const NextWish &wish, std::int32_t suit, std::int32_t rank)
{
    for (int i = 0; i < wish.values.count; ++i)
        if (!matchesInitRule(wish.suitRule, wish.values.values[i], suit, rank))
            return false;
    return true;
}

} // namespace

bool Kartenmanager::isSuitInDeck(std::int32_t suit) const
{
    const std::int32_t code = m_keys.deckSuitRule;
    if (code >= FARBE_KREUZ && code <= FARBE_HERZ)
        return suit == code;
    if (code == FR_ROT)
        return suit == FARBE_KARO || suit == FARBE_HERZ;
    if (code == FR_SCHWARZ)
        return suit == FARBE_KREUZ || suit == FARBE_PIK;
    return true;
}

bool Kartenmanager::isRankInDeck(std::int32_t rank) const
{
    return valuePasses(m_keys.deckValueRules[0], rank) && valuePasses(m_keys.deckValueRules[1], rank);
}

TableBounds Kartenmanager::tableExtent(bool drawn) const
{
    TableBounds bounds;
    bool first = true;
    for (Kartenstapel *pile : piles) {
        const bool posed = std::any_of(dynamicPoses.begin(), dynamicPoses.end(),
                                       [pile](const DynamicPose &pose) { return pose.pileName == pile->getName(); });
        if (posed)
            continue;
        const TableBounds own = pile->extent(drawn);
        if (first)
            bounds = own;
        else
            widen(bounds, own);
        first = false;
    }
    return bounds;
}

void Kartenmanager::saveTableState() { saveState(); }

void Kartenmanager::createDeck()
{
    const Style *style = StyleManager::getInstance().getStyle();
    const bool oneBack = style && style->oneBack;
    const std::int32_t chosenBack = oneBack ? StyleManager::getInstance().getCardBack() : 0;
    const TableBounds bounds = tableExtent(false);
    const D3DXVECTOR2 centre((bounds.left + bounds.right) * 0.5f, (bounds.top + bounds.bottom) * 0.5f);
    auto create = [this](std::int32_t suit, std::int32_t rank, std::int32_t back, const D3DXVECTOR2 &place) {
        Karte *card = new Karte(suit, rank, static_cast<std::int32_t>(cards.size()), back);
        card->setPositionNow(place);
        card->rotateTo(Vel3D::randomFloat(-180.0f, 180.0f), 0.0f, 0.0f, false);
        cards.push_back(card);
    };
    const auto target = static_cast<std::size_t>(std::max(m_keys.cardCount, 0));
    std::int32_t back = chosenBack;
    while (cards.size() < target) {
        const std::size_t before = cards.size();
        for (std::int32_t outer = 0; outer < (m_keys.alternateCardCreation ? 13 : 4) && cards.size() < target; ++outer)
            for (std::int32_t inner = 0; inner < (m_keys.alternateCardCreation ? 4 : 13) && cards.size() < target; ++inner) {
                const std::int32_t suit = m_keys.alternateCardCreation ? inner : outer;
                const std::int32_t rank = m_keys.alternateCardCreation ? outer : inner;
                if (isSuitInDeck(suit) && isRankInDeck(rank))
                    create(suit, rank, back, centre);
            }
        if (cards.size() == before)
            break; // the deck rules allow no card at all
        if (!oneBack)
            back = (back + 1) % 4;
    }
    back = chosenBack;
    for (std::uint32_t i = 0; i < m_keys.starCount; ++i) {
        create(FARBE_EXTRA, m_keys.starType, back, D3DXVECTOR2(centre.x, bounds.top - 1000.0f));
        if (!oneBack)
            back = back == 0 ? 1 : 0;
    }
}

void Kartenmanager::deal(std::size_t ownedWildcards, std::size_t ownedJokers, bool instant)
{
    std::vector<Karte *> shuffled = cards;
    runtimeShuffle(shuffled);
    FreeCards freeCards(shuffled);
    const TableBounds bounds = tableExtent(false);
    const D3DXVECTOR2 flyInStart((bounds.left + bounds.right) * 0.5f,
                                 bounds.top - (bounds.bottom - bounds.top) - 1000.0f);

    std::vector<DealWish> wishes;
    for (const Kartenstapel *pile : piles)
        collectDealWishes(*pile, wishes);
    for (auto it = wishes.begin(); it != wishes.end();) {
        Karte *card = freeCards.takeFirst([&it](std::int32_t suit, std::int32_t rank) {
            return matchesInitRule(it->suitRule, it->valueRule, suit, rank);
        });
        if (!card) {
            it = wishes.erase(it);
            continue;
        }
        it->reserved = card;
        ++it;
    }

    const Style *style = StyleManager::getInstance().getStyle();
    const float layoutSpeed = instant || !style ? 0.0f : style->anordnenSpeed;
    const float faceSpeed = instant || !style ? 0.0f : style->makeVisibleSpeed;
    const auto maxWildcards = static_cast<std::uint32_t>(gameStyle ? gameStyle->maxWildcards : -1);
    const auto maxJokers = static_cast<std::uint32_t>(gameStyle ? gameStyle->maxJokers : -1);
    auto wildcardsSoFar = static_cast<std::uint32_t>(ownedWildcards);
    auto jokersSoFar = static_cast<std::uint32_t>(ownedJokers);
    std::size_t pilesServed = 0;

    for (Kartenstapel *pile : piles) {
        const std::int32_t total = pile->initVisible + pile->initHidden;
        std::int32_t hiddenDealt = 0, visibleDealt = 0;
        while ((!freeCards.empty() || !wishes.empty()) && hiddenDealt + visibleDealt < total) {
            NextWish next;
            const bool hasWish = findNextWish(*pile, next);
            const std::wstring userName = hasWish ? next.wish->userName : std::wstring();
            // The cards reserved for the wish, else the free cards that fit.
            std::vector<Karte *> reserved;
            if (hasWish)
                for (auto it = wishes.begin(); it != wishes.end();) {
                    if (it->wishId == next.wish->uniqueId) {
                        reserved.push_back(it->reserved);
                        it = wishes.erase(it);
                    } else {
                        ++it;
                    }
                }
            Karte *card = nullptr;
            const bool fromReserved = !reserved.empty();
            if (fromReserved) {
                for (Karte *candidate : reserved)
                    candidate->setUserName(userName);
                const auto pick = static_cast<std::size_t>(Vel3D::runtimeRand()) % reserved.size();
                card = reserved[pick];
                reserved.erase(reserved.begin() + static_cast<std::ptrdiff_t>(pick));
            } else {
                const std::size_t count = freeCards.selectCandidates(
                    [&](std::int32_t suit, std::int32_t rank) {
                        const bool extra = suit == FARBE_EXTRA;
                        bool fits = hasWish ? passesWish(next, suit, rank) : !extra;
                        if (fits && !(hasWish && extra))
                            fits = matchesInitRule(pile->initSuitRule, pile->initValueRule, suit, rank);
                        return fits;
                    },
                    userName);
                if (count == 0)
                    break;
                card = freeCards.takeCandidate(static_cast<std::size_t>(Vel3D::runtimeRand()) % count);
                card->setUserName(userName);
            }

            card->setPositionNow(flyInStart);
            if (!pile->addCard(card, nullptr, false, true)) {
                // The chain is full: the card goes back to the free cards,
                // in front of the other candidates.
                if (fromReserved) {
                    freeCards.append(card);
                    for (Karte *candidate : reserved)
                        freeCards.append(candidate);
                } else {
                    freeCards.putBackInFront(card);
                }
                break;
            }
            if (!instant) {
                const float dealt = static_cast<float>(hiddenDealt + visibleDealt);
                const float spread = static_cast<float>(std::min<std::size_t>(static_cast<std::size_t>(total),
                                                                               cards.size()));
                card->setDelay(dealt / spread + static_cast<float>(pilesServed) * 0.2f, kDealBits);
            }
            if (hiddenDealt < pile->initHidden) {
                card->setFaceUp(false, faceSpeed, 0.0f);
                ++hiddenDealt;
            } else {
                card->setFaceUp(true, faceSpeed, 0.0f);
                ++visibleDealt;
            }
            if (hasWish) {
                if (next.wish->visible != 0)
                    card->setFaceUp(next.wish->visible > 0, faceSpeed, 0.0f);
                card->setLock(next.wish->lock, 0.0f, 0.0f);
                card->setKey(next.wish->key, 0.0f, 0.0f);
            }
            if (!card->isExtraCard()) {
                const bool last = hiddenDealt + visibleDealt >= total;
                float chance = m_keys.wildcardChance * pile->wildcardChance;
                if (hasWish && next.wish->wildcardChance >= 0.0f)
                    chance = next.wish->wildcardChance;
                else if (last)
                    chance = 0.0f;
                bool wild = false;
                if (wildcardsSoFar < maxWildcards && chance > Vel3D::randomFloat(0.0f, 1.0f)) {
                    wild = true;
                    ++wildcardsSoFar;
                }
                card->setWildcard(wild);
                if (!wild) {
                    float jokerOdds = m_keys.jokerChance * pile->jokerChance;
                    if (hasWish && next.wish->jokerChance >= 0.0f)
                        jokerOdds = next.wish->jokerChance;
                    bool joker = false;
                    if (jokersSoFar < maxJokers && jokerOdds > Vel3D::randomFloat(0.0f, 1.0f)) {
                        joker = true;
                        ++jokersSoFar;
                    }
                    card->setJoker(joker);
                }
            }
            for (Karte *candidate : reserved)
                freeCards.append(candidate);
        }
        if (pile->countCards() > 0)
            ++pilesServed;
        pile->layoutRoot(layoutSpeed);
    }
    freeCards.finish();
}

void Kartenmanager::placeDynamicPiles()
{
    if (!tableCamera)
        return;
    const Kartenset *set = StyleManager::getInstance().getKartenset();
    for (const DynamicPose &pose : dynamicPoses) {
        Kartenstapel *pile = findPile(pose.pileName);
        if (!pile)
            continue;
        float scale = pose.scale;
        if (pose.isEndSize && set && set->cardSize.x > 0.0f)
            scale = (set->minCardSize.x + (set->maxCardSize.x - set->minCardSize.x) * pose.scale) / set->cardSize.x;
        pile->setScale(scale);
        const D3DXVECTOR2 place = tableCamera->normalizedToTable(D3DXVECTOR2(pose.relativeX, pose.relativeY));
        const TableBounds rect = pile->getBounds();
        pile->setPosition(place.x, place.y - (rect.bottom - rect.top) * 0.5f);
        pile->renderIndex = pose.renderIndex;
    }
}

void Kartenmanager::updateCameraBounds()
{
    if (!tableCamera)
        return;
    TableBounds now = tableExtent(false);
    if (m_keys.newBorderCalc)
        now = withMargins(now, m_keys.extraSpace);
    const float limits[4] = {std::min(cameraLimits[0], now.left), std::min(cameraLimits[1], now.top),
                             std::max(cameraLimits[2], now.right), std::max(cameraLimits[3], now.bottom)};
    float current[4];
    tableCamera->getBounds(current[0], current[1], current[2], current[3]);
    if (!std::equal(limits, limits + 4, current))
        tableCamera->setBounds(limits[0], limits[1], limits[2], limits[3]);
}

void Kartenmanager::startGame(SolitaireCamera *camera, const std::wstring &gameNumberText, bool instant,
                              std::vector<CardPair> wildcardStock, const std::vector<CardPair> &jokerStock,
                              float startCredit)
{
    tableCamera = camera;
    gameStatus = 0;
    gameEndSent = endTooltipCleared = false;
    gameNumber = gameNumberText;
    score.credit = score.shownCredit = startCredit;

    const std::uint32_t ticks = platform::getTickCount();
    if (!gameNumber.empty()) {
        dealSeed = seedFromText(gameNumber);
    } else {
        gameNumber = seedText(ticks);
        dealSeed = ticks;
    }
    Vel3D::runtimeSrand(dealSeed);

    createDeck();
    deal(wildcardStock.size(), jokerStock.size(), instant);

    std::stable_sort(wildcardStock.begin(), wildcardStock.end(),
                     [](const CardPair &a, const CardPair &b) { return a.second < b.second; });
    for (const CardPair &entry : wildcardStock)
        addWildcard(entry.first, entry.second);
    for (const CardPair &entry : jokerStock)
        addJoker(entry.first, entry.second);

    for (Kartenstapel *pile : piles)
        revealRandomly(*pile, m_keys.makeVisibleChance);
    placeDynamicPiles();

    const TableBounds bounds = tableExtent(false);
    const TableBounds limits = withMargins(bounds, m_keys.extraSpace);
    cameraLimits[0] = limits.left;
    cameraLimits[1] = limits.top;
    cameraLimits[2] = limits.right;
    cameraLimits[3] = limits.bottom;
    if (tableCamera) {
        tableCamera->setBounds(limits.left, limits.top, limits.right, limits.bottom);
        tableCamera->setBounded(true);
        tableCamera->showArea(D3DXVECTOR2(bounds.left, bounds.top), D3DXVECTOR2(bounds.right, bounds.bottom), 0.0f,
                              true);
    }
    if (gameStyle) {
        gameStyle->clearComboCounters();
        gameStyle->resetMultiplier();
    }
    consequencesPending = true;
    consequenceDelay = -1.0f;
    saveTableState();
    cameraLimitsDirty = true;
}

} // namespace Solitaire
