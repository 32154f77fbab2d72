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
#include "platform/base/TickSource.h"

#include <algorithm>
#include <cmath>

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
        const bool posed = std::any_of(m_deal.poses.begin(), m_deal.poses.end(),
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
    const bool oneBack = style && style->useStyleBackground;
    const std::int32_t chosenBack = oneBack ? static_cast<std::int32_t>(StyleManager::getInstance().getCardBackNumber()) : 0;
    const TableBounds bounds = tableExtent(false);
    const D3DXVECTOR2 centre((bounds.left + bounds.right) * 0.5f, (bounds.top + bounds.bottom) * 0.5f);
    auto create = [this](std::int32_t suit, std::int32_t rank, std::int32_t back, const D3DXVECTOR2 &place) {
        Karte *card = new Karte(suit, rank, static_cast<std::int32_t>(cards.size()), back);
        card->setPositionNow(place);
        card->rotateTo(Vel3D::randomFloat(-180.0f, 180.0f), 0.0f, 0.0f, false);
        cards.push_back(card);
    };
    const auto target = static_cast<std::size_t>(std::max(m_keys.cardCount, 0));
    Karte::reserveCards(target + m_keys.starCount);
    cards.reserve(cards.size() + target + m_keys.starCount);
    std::int32_t back = chosenBack;
    // A deck of one or two suits (one-suit Spider) is one deck to the eye:
    // only a pass that held every suit hands the next pass another back.
    const bool wholeDecks = isSuitInDeck(FARBE_KREUZ) && isSuitInDeck(FARBE_KARO) && isSuitInDeck(FARBE_PIK) &&
                            isSuitInDeck(FARBE_HERZ);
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
        if (!oneBack && wholeDecks)
            back = (back + 1) % 4;
    }
    back = chosenBack;
    for (std::uint32_t i = 0; i < m_keys.starCount; ++i) {
        create(FARBE_EXTRA, m_keys.starType, back, D3DXVECTOR2(centre.x, bounds.top - 1000.0f));
        if (!oneBack)
            back = back == 0 ? 1 : 0;
    }
}

namespace {

// What one deal carries from pile to pile: the free cards, the wishes not
// served yet (each with the card reserved for it), where the cards fly in
// from, the speeds, and the wildcards and jokers so far against their caps.
struct DealRun {
    FreeCards &freeCards;
    std::vector<DealWish> &wishes;
    D3DXVECTOR2 flyInStart;
    bool instant = false;
    float faceSpeed = 0.0f;
    std::size_t cardCount = 0;
    std::size_t pilesServed = 0;
    float wildcardChance = 0.0f, jokerChance = 0.0f;
    std::uint32_t maxWildcards = 0, maxJokers = 0;
    std::uint32_t wildcardsSoFar = 0, jokersSoFar = 0;
    // The pile rules of the last pick without a wish: a pick with the same
    // rules and no wish filters the free cards the same way.
    bool plainPickBefore = false;
    std::int32_t plainSuitRule = 0, plainValueRule = 0;
};

// Each wish takes the first free card that fits its rules; a wish that finds
// none is dropped.
void reserveWishCards(std::vector<DealWish> &wishes, FreeCards &freeCards)
{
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
}

// The cards reserved for one wish, taken out of the waiting wishes.
std::vector<Karte *> takeReserved(std::vector<DealWish> &wishes, std::uint32_t wishId)
{
    std::vector<Karte *> reserved;
    for (auto it = wishes.begin(); it != wishes.end();) {
        if (it->wishId == wishId) {
            reserved.push_back(it->reserved);
            it = wishes.erase(it);
        } else {
            ++it;
        }
    }
    return reserved;
}

// The next card for the pile: one of the wish's reserved cards, else one of
// the free cards that fit the wish or the pile's rules; none when nothing fits.
Karte *pickCard(DealRun &run, const Kartenstapel &pile, const NextWish *wish, std::vector<Karte *> &reserved)
{
    const std::wstring userName = wish ? wish->wish->userName : std::wstring();
    if (!reserved.empty()) {
        for (Karte *candidate : reserved)
            candidate->setUserName(userName);
        const auto pick = static_cast<std::size_t>(Vel3D::runtimeRand()) % reserved.size();
        Karte *card = reserved[pick];
        reserved.erase(reserved.begin() + static_cast<std::ptrdiff_t>(pick));
        return card;
    }
    const bool sameFilter = !wish && run.plainPickBefore && run.plainSuitRule == pile.initSuitRule &&
                            run.plainValueRule == pile.initValueRule;
    const std::size_t count = run.freeCards.selectCandidates(
        [&](std::int32_t suit, std::int32_t rank) {
            const bool extra = suit == FARBE_EXTRA;
            bool fits = wish ? passesWish(*wish, suit, rank) : !extra;
            if (fits && !(wish && extra))
                fits = matchesInitRule(pile.initSuitRule, pile.initValueRule, suit, rank);
            return fits;
        },
        userName, sameFilter);
    run.plainPickBefore = !wish;
    run.plainSuitRule = pile.initSuitRule;
    run.plainValueRule = pile.initValueRule;
    if (count == 0)
        return nullptr;
    Karte *card = run.freeCards.takeCandidate(static_cast<std::size_t>(Vel3D::runtimeRand()) % count);
    card->setUserName(userName);
    return card;
}

// Whether the card becomes a wildcard, else a joker, by the wish's odds or
// the game's and the pile's, within the game style's caps; the last card of
// a pile is never one unless a wish says so.
void rollWildcardOrJoker(DealRun &run, Karte &card, const Kartenstapel &pile, const NextWish *wish, bool last)
{
    float chance = run.wildcardChance * pile.wildcardChance;
    if (wish && wish->wish->wildcardChance >= 0.0f)
        chance = wish->wish->wildcardChance;
    else if (last)
        chance = 0.0f;
    bool wild = false;
    if (run.wildcardsSoFar < run.maxWildcards && chance > Vel3D::randomFloat(0.0f, 1.0f)) {
        wild = true;
        ++run.wildcardsSoFar;
    }
    card.setWildcard(wild);
    if (wild)
        return;
    float jokerOdds = run.jokerChance * pile.jokerChance;
    if (wish && wish->wish->jokerChance >= 0.0f)
        jokerOdds = wish->wish->jokerChance;
    bool joker = false;
    if (run.jokersSoFar < run.maxJokers && jokerOdds > Vel3D::randomFloat(0.0f, 1.0f)) {
        joker = true;
        ++run.jokersSoFar;
    }
    card.setJoker(joker);
}

// A card that lies on the pile now: its deal delay, its face (hidden cards
// first), what the wish gives it, and its wildcard and joker luck.
void dressDealtCard(DealRun &run, Karte &card, const Kartenstapel &pile, const NextWish *wish,
                    std::int32_t &hiddenDealt, std::int32_t &visibleDealt)
{
    const std::int32_t total = pile.initVisible + pile.initHidden;
    if (!run.instant) {
        const float dealt = static_cast<float>(hiddenDealt + visibleDealt);
        const float spread = static_cast<float>(std::min<std::size_t>(static_cast<std::size_t>(total), run.cardCount));
        card.setDelay(dealt / spread + static_cast<float>(run.pilesServed) * 0.2f, kDealBits);
    }
    const bool hidden = hiddenDealt < pile.initHidden;
    card.setFaceUp(!hidden, run.faceSpeed, 0.0f);
    ++(hidden ? hiddenDealt : visibleDealt);
    if (wish) {
        if (wish->wish->visible != 0)
            card.setFaceUp(wish->wish->visible > 0, run.faceSpeed, 0.0f);
        card.setLock(wish->wish->lock, 0.0f, 0.0f);
        card.setKey(wish->wish->key, 0.0f, 0.0f);
    }
    if (!card.isExtraCard())
        rollWildcardOrJoker(run, card, pile, wish, hiddenDealt + visibleDealt >= total);
}

// Deals the pile its INIT_VISIBLE and INIT_HIDDEN cards, wishes first, until
// the cards run out, nothing fits or its chain is full.
void dealPile(DealRun &run, Kartenstapel &pile)
{
    const std::int32_t total = pile.initVisible + pile.initHidden;
    std::int32_t hiddenDealt = 0, visibleDealt = 0;
    while ((!run.freeCards.empty() || !run.wishes.empty()) && hiddenDealt + visibleDealt < total) {
        NextWish next;
        const NextWish *wish = findNextWish(pile, next) ? &next : nullptr;
        std::vector<Karte *> reserved = wish ? takeReserved(run.wishes, wish->wish->uniqueId) : std::vector<Karte *>();
        const bool fromReserved = !reserved.empty();
        Karte *card = pickCard(run, pile, wish, reserved);
        if (!card)
            break;
        card->setPositionNow(run.flyInStart);
        if (!pile.addCard(card, nullptr, false, true)) {
            // The chain is full: the card goes back to the free cards, in
            // front of the other candidates.
            if (fromReserved) {
                run.freeCards.append(card);
                for (Karte *candidate : reserved)
                    run.freeCards.append(candidate);
            } else {
                run.freeCards.putBackInFront(card);
            }
            break;
        }
        dressDealtCard(run, *card, pile, wish, hiddenDealt, visibleDealt);
        for (Karte *candidate : reserved)
            run.freeCards.append(candidate);
    }
}

} // namespace

void Kartenmanager::deal(std::size_t ownedWildcards, std::size_t ownedJokers, bool instant)
{
    std::vector<Karte *> shuffled = cards;
    runtimeShuffle(shuffled);
    FreeCards freeCards(shuffled);
    const TableBounds bounds = tableExtent(false);

    std::vector<DealWish> wishes;
    for (const Kartenstapel *pile : piles)
        collectDealWishes(*pile, wishes);
    reserveWishCards(wishes, freeCards);

    const Style *style = StyleManager::getInstance().getStyle();
    DealRun run{freeCards, wishes,
                D3DXVECTOR2((bounds.left + bounds.right) * 0.5f, bounds.top - (bounds.bottom - bounds.top) - 1000.0f)};
    run.instant = instant;
    run.faceSpeed = instant || !style ? 0.0f : style->makeVisibleSpeed;
    run.cardCount = cards.size();
    run.wildcardChance = m_keys.wildcardChance;
    run.jokerChance = m_keys.jokerChance;
    run.maxWildcards = static_cast<std::uint32_t>(gameStyle ? gameStyle->maxWildcards : -1);
    run.maxJokers = static_cast<std::uint32_t>(gameStyle ? gameStyle->maxJokers : -1);
    run.wildcardsSoFar = static_cast<std::uint32_t>(ownedWildcards);
    run.jokersSoFar = static_cast<std::uint32_t>(ownedJokers);
    const float layoutSpeed = instant || !style ? 0.0f : style->anordnenSpeed;
    for (Kartenstapel *pile : piles) {
        dealPile(run, *pile);
        if (pile->countCards() > 0)
            ++run.pilesServed;
        pile->layoutRoot(layoutSpeed);
    }
    freeCards.finish();
}

void Kartenmanager::placeDynamicPiles()
{
    if (!m_deal.camera)
        return;
    const Kartenset *set = StyleManager::getInstance().getKartenset();
    for (const DynamicPose &pose : m_deal.poses) {
        Kartenstapel *pile = findPile(pose.pileName);
        if (!pile)
            continue;
        float scale = pose.scale;
        // An end-size pile keeps the size of a card at SCALE between the set's
        // smallest and largest whatever the player's card scale, times the
        // game's table scale factor.
        if (pose.isEndSize && set && set->cardSize.x > 0.0f)
            scale = (set->minCardSize.x + (set->maxCardSize.x - set->minCardSize.x) * pose.scale) / set->cardSize.x *
                    StyleManager::getTableScaleFactor();
        if (std::isfinite(scale))
            pile->setScale(scale);
        const D3DXVECTOR2 place = m_deal.camera->normalizedToTable(D3DXVECTOR2(pose.relativeX, pose.relativeY));
        const TableBounds rect = pile->getBounds();
        pile->setPosition(place.x, place.y - (rect.bottom - rect.top) * 0.5f);
        pile->renderIndex = pose.renderIndex;
    }
}

void Kartenmanager::updateCameraBounds()
{
    if (!m_deal.camera)
        return;
    TableBounds now = tableExtent(false);
    if (m_keys.newBorderCalc)
        now = withMargins(now, m_keys.extraSpace);
    const float limits[4] = {std::min(m_deal.cameraLimits[0], now.left), std::min(m_deal.cameraLimits[1], now.top),
                             std::max(m_deal.cameraLimits[2], now.right), std::max(m_deal.cameraLimits[3], now.bottom)};
    float current[4];
    m_deal.camera->getBounds(current[0], current[1], current[2], current[3]);
    if (!std::equal(limits, limits + 4, current))
        m_deal.camera->setBounds(limits[0], limits[1], limits[2], limits[3]);
}

void Kartenmanager::startGame(SolitaireCamera *camera, const std::wstring &gameNumberText, bool instant,
                              std::vector<CardPair> wildcardStock, const std::vector<CardPair> &jokerStock,
                              float startCredit)
{
    m_deal.camera = camera;
    m_game.status = 0;
    m_game.endSent = m_game.endTooltipCleared = false;
    m_deal.gameNumber = gameNumberText;
    m_score.credit = m_score.shownCredit = startCredit;

    const std::uint32_t ticks = platform::getTickCount();
    if (!m_deal.gameNumber.empty()) {
        m_deal.seed = seedFromText(m_deal.gameNumber);
    } else {
        m_deal.gameNumber = seedText(ticks);
        m_deal.seed = ticks;
    }
    Vel3D::runtimeSrand(m_deal.seed);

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
    m_deal.cameraLimits[0] = limits.left;
    m_deal.cameraLimits[1] = limits.top;
    m_deal.cameraLimits[2] = limits.right;
    m_deal.cameraLimits[3] = limits.bottom;
    if (m_deal.camera) {
        m_deal.camera->setBounds(limits.left, limits.top, limits.right, limits.bottom);
        m_deal.camera->setBounded(true);
        m_deal.camera->showArea(D3DXVECTOR2(bounds.left, bounds.top), D3DXVECTOR2(bounds.right, bounds.bottom), 0.0f,
                              true);
    }
    if (gameStyle) {
        gameStyle->clearComboCounters();
        gameStyle->resetMultiplier();
    }
    // Locks, keys and finds of the dealt table take effect now; cards the deal
    // put on goal piles count as already there, so they pay nothing and start
    // no combo. (The first undo snapshot below checks the special pile.)
    resolveMove(false);
    m_timers.judgementPending = true;
    m_timers.judgementDelay = -1.0f;
    saveTableState();
    m_deal.cameraLimitsDirty = true;
}

} // namespace Solitaire
