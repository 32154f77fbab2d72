/*
 * Runs a pile's click rules, which are bit flags tested one by one, so several actions can follow
 * from one click. The click on a card first checks that the card is open, face down and unlocked,
 * then repeats its turning and dealing. The click on the pile spends a refill, fetches the linked
 * piles' cards and may end by calling the card click on the pile's first open card. The list of
 * open cards is read again after transfers, because each transfer changes it.
 */
#include "game/cardtable/input/ClickActions.h"

#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/model/RuntimeShuffle.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"

#include <algorithm>

namespace Solitaire {

namespace {

struct Speeds {
    float visible = 2.0f, invisible = 4.0f, aufdecken = 1.0f, wait = 0.75f, wait2 = 0.0f;
};

// Reads the style at each click; the defaults in Speeds stand in while no style is active.
Speeds speeds()
{
    Speeds out;
    if (const Style *style = StyleManager::getInstance().getStyle()) {
        out.visible = style->makeVisibleSpeed;
        out.invisible = style->makeInvisibleSpeed;
        out.aufdecken = style->anordnenSpeedAufdecken;
        out.wait = style->aufdeckenWaitTimer;
        out.wait2 = style->aufdeckenWaitTimer2;
    }
    return out;
}

// One repetition's deal of MOVE_VERKN_STAPEL: for each linked name in turn,
// one open card of the pile (at index, else the first) onto every pile of
// that name, delayed by the repetition and the name's place. Gives the last
// card dealt (else `c`); movePlayed is set with the first card of the click.
Karte *dealToLinkedPiles(Kartenmanager &table, Kartenstapel &pile, std::int32_t r, std::int32_t repetitions,
                         std::size_t &index, Karte *c, bool &movePlayed)
{
    const Speeds s = speeds();
    for (std::size_t j = 0; j < pile.linkedPiles.size() && !pile.getTopCards().empty(); ++j) {
        for (Kartenstapel *target : pile.pilesNamed(pile.linkedPiles[j])) {
            if (target == &pile)
                continue;
            // Read anew for each target, since the previous transfer took a card out and may have
            // opened others.
            const std::vector<Karte *> open = pile.getTopCards();
            if (open.empty())
                break;
            // The index is kept from card to card and falls back to the first open card once the
            // list has become too short for it.
            if (index >= open.size())
                index = 0;
            c = open[index];
            // Repetition and name place add up: with a wait of 0.75, r = 1 and j = 2 give 2.25.
            // Piles sharing one name get the same delay.
            const float delay = static_cast<float>(r + static_cast<std::int32_t>(j)) * s.wait;
            c->setRevealDelay(delay);
            transferCard(*c, &pile, *target);
            c->setDelay(delay, 0);
            // A dealt card cannot be picked until it has landed.
            c->holdUnselectable(delay + s.wait2);
            if (pile.clickOnHidden & COV_AUFDECKEN)
                c->setFaceUp(true, s.visible, delay);
            // The target is laid out only in the last repetition or when the pile has run out, not
            // after each card of a longer deal.
            if (r + 1 == repetitions || pile.getTopCards().empty())
                target->layout(s.aufdecken, {});
            if (!movePlayed) {
                movePlayed = true;
                table.emitFeedback(Feedback::cue(L"MOVE"));
            }
        }
    }
    return c;
}

} // namespace

bool clickCard(Kartenmanager &table, Kartenstapel &pile, Karte *card)
{
    // All refusals come before the first change, so a false result leaves the table as it was.
    if (!card || !pile.getRootSlot() || pile.clickOnHidden == 0 || card->isFaceUp() || card->isLocked())
        return false;
    std::vector<Karte *> open = pile.getTopCards();
    auto found = std::find(open.begin(), open.end(), card);
    if (found == open.end())
        return false;
    std::size_t index = static_cast<std::size_t>(found - open.begin());
    const Speeds s = speeds();
    const std::int32_t rules = pile.clickOnHidden;

    if (rules & COV_RESET_MULTIPLIER)
        if (GameStyle *style = table.getGameStyle())
            style->resetMultiplier();
    if (rules & COV_MAKE_AUTOTIP)
        table.showTip(true);

    // With COV_XMULT a revealCount of 3 gives three rounds; 0 or less gives none, yet the click
    // still counts as done and the pile is laid out.
    const std::int32_t repetitions = (rules & COV_XMULT) ? std::max(pile.revealCount, 0) : 1;
    bool movePlayed = false;
    for (std::int32_t r = 0; r < repetitions; ++r) {
        open = pile.getTopCards();
        if (open.empty())
            continue;
        if (index >= open.size())
            index = 0;
        Karte *c = open[index];
        // Only the first round turns the linked piles down, and it does so before dealing, so
        // cards dealt by this click are not turned back.
        if (r == 0 && (rules & COV_VERKN_VERDECKEN))
            for (const std::wstring &name : pile.linkedPiles)
                for (Kartenstapel *linked : pile.pilesNamed(name))
                    for (Karte *down : linked->getCards(true, true))
                        down->setFaceUp(false, s.invisible, 0.0f);
        if (rules & COV_MOVE_VERKN_STAPEL)
            c = dealToLinkedPiles(table, pile, r, repetitions, index, c, movePlayed);
        if (rules & COV_AUFDECKEN)
            c->setFaceUp(true, s.visible, 0.0f);
    }
    pile.layout(s.aufdecken, {});
    return true;
}

bool clickPile(Kartenmanager &table, Kartenstapel &pile)
{
    const std::int32_t rules = pile.clickOnEmpty;
    if (rules == 0)
        return false;
    if (rules & COL_HOLEN_XMULT) {
        // A used-up count refuses and stays at 0; -1 (no limit) never gets there.
        if (pile.restCount == 0)
            return false;
        // Spent before anything is fetched: 3 becomes 2 even if the linked piles turn out to be
        // empty.
        if (pile.restCount > 0)
            --pile.restCount;
    }
    const Speeds s = speeds();
    if (rules & (COL_HOLEN_VERKN_VERDECKT | COL_HOLEN_VERKN_SICHTBAR)) {
        for (const std::wstring &name : pile.linkedPiles) {
            Kartenstapel *linked = table.findPile(name);
            if (!linked || linked == &pile)
                continue;
            std::vector<Karte *> fetched = linked->getCards(true, true);
            if (rules & COL_STAPEL_MISCHEN)
                runtimeShuffle(fetched);
            // Goes from the back of the list, so the last card fetched is the first to arrive on
            // this pile.
            for (auto it = fetched.rbegin(); it != fetched.rend(); ++it) {
                transferCard(**it, linked, pile);
                // When both flags are set, turning up wins over turning down.
                if (rules & COL_STAPEL_SICHTBAR)
                    (*it)->setFaceUp(true, s.visible, 0.0f);
                else if (rules & COL_STAPEL_VERDECKEN)
                    (*it)->setFaceUp(false, s.invisible, 0.0f);
            }
            linked->rebuildLinks();
            pile.rebuildLinks();
            linked->layout(s.aufdecken, {});
        }
    }
    pile.layout(s.aufdecken, {});
    // The result is ignored: if the first open card is face up or locked, the inner click does
    // nothing and this click still succeeds.
    if ((rules & COL_DO_KOVA) && pile.getRootSlot()) {
        const std::vector<Karte *> open = pile.getTopCards();
        if (!open.empty())
            clickCard(table, pile, open.front());
    }
    return true;
}

} // namespace Solitaire
