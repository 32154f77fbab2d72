// The click rules of a pile: the click on a face-down card, the click on the
// pile itself (refill from the linked piles), and the pile's per-frame work
// (mark expiry, automatic turning, AUTO_FILL).
#include "game/cardtable/deal/Deal.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/table/PlaySound.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/presentation/style/GameStyle.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"

#include <algorithm>

namespace Solitaire {

namespace {

struct Speeds {
    float visible = 2.0f, invisible = 4.0f, aufdecken = 1.0f, anordnen = 1.0f, wait = 0.75f, wait2 = 0.0f;
};

Speeds speeds()
{
    Speeds out;
    if (const Style *style = StyleManager::getInstance().getStyle()) {
        out.visible = style->makeVisibleSpeed;
        out.invisible = style->makeInvisibleSpeed;
        out.aufdecken = style->anordnenSpeedAufdecken;
        out.anordnen = style->anordnenSpeed;
        out.wait = style->aufdeckenWaitTimer;
        out.wait2 = style->aufdeckenWaitTimer2;
    }
    return out;
}

// Takes the card out of `from` and adds it to `to`.
void transfer(Karte &card, Kartenstapel &from, Kartenstapel &to)
{
    from.removeCard(&card);
    from.rebuildLinks();
    card.detach(true, true, true);
    to.addCard(&card, nullptr, false, true);
    to.rebuildLinks();
    card.updateOffsets();
}

} // namespace

bool Kartenstapel::clickCard(Karte *card)
{
    if (!card || !rootSlot || clickOnHidden == 0 || card->isFaceUp() || card->isLocked())
        return false;
    std::vector<Karte *> open = getTopCards();
    auto found = std::find(open.begin(), open.end(), card);
    if (found == open.end())
        return false;
    std::size_t index = static_cast<std::size_t>(found - open.begin());
    Kartenmanager &table = Kartenmanager::getInstance();
    const Speeds s = speeds();

    if (clickOnHidden & COV_RESET_MULTIPLIER)
        if (GameStyle *style = table.getGameStyle())
            style->resetMultiplier();
    if (clickOnHidden & COV_MAKE_AUTOTIP)
        table.showTip(true);

    const std::int32_t repetitions = (clickOnHidden & COV_XMULT) ? std::max(revealCount, 0) : 1;
    bool movePlayed = false;
    for (std::int32_t r = 0; r < repetitions; ++r) {
        open = getTopCards();
        if (open.empty())
            continue;
        if (index >= open.size())
            index = 0;
        Karte *c = open[index];
        if (r == 0 && (clickOnHidden & COV_VERKN_VERDECKEN))
            for (const std::wstring &name : linkedPiles)
                for (Kartenstapel *linked : table.getPilesByName(name))
                    for (Karte *down : linked->getCards(true, true))
                        down->setFaceUp(false, s.invisible, 0.0f);
        if (clickOnHidden & COV_MOVE_VERKN_STAPEL) {
            for (std::size_t j = 0; j < linkedPiles.size() && !getTopCards().empty(); ++j) {
                for (Kartenstapel *target : table.getPilesByName(linkedPiles[j])) {
                    bool dealt = false;
                    if (target == this)
                        continue;
                    open = getTopCards();
                    if (open.empty())
                        break;
                    if (index >= open.size())
                        index = 0;
                    c = open[index];
                    const float delay = static_cast<float>(r + static_cast<std::int32_t>(j)) * s.wait;
                    c->setRevealDelay(delay);
                    transfer(*c, *this, *target);
                    c->setDelay(delay, 0);
                    // A dealt card cannot be picked until it has landed.
                    c->holdUnselectable(delay + s.wait2);
                    if (clickOnHidden & COV_AUFDECKEN)
                        c->setFaceUp(true, s.visible, delay);
                    dealt = true;
                    if (r + 1 == repetitions || getTopCards().empty())
                        target->layout(s.aufdecken, {});
                    if (dealt && !movePlayed) {
                        movePlayed = true;
                        if (GameStyle *style = table.getGameStyle())
                            playSound(style->getSoundName(L"MOVE"));
                    }
                }
            }
        }
        if (clickOnHidden & COV_AUFDECKEN)
            c->setFaceUp(true, s.visible, 0.0f);
    }
    layout(s.aufdecken, {});
    return true;
}

bool Kartenstapel::clickPile()
{
    if (clickOnEmpty == 0)
        return false;
    if (clickOnEmpty & COL_HOLEN_XMULT) {
        // A used-up count refuses and stays at 0; -1 (no limit) never gets there.
        if (restCount == 0)
            return false;
        if (restCount > 0)
            --restCount;
    }
    Kartenmanager &table = Kartenmanager::getInstance();
    const Speeds s = speeds();
    if (clickOnEmpty & (COL_HOLEN_VERKN_VERDECKT | COL_HOLEN_VERKN_SICHTBAR)) {
        for (const std::wstring &name : linkedPiles) {
            Kartenstapel *linked = table.findPile(name);
            if (!linked || linked == this)
                continue;
            std::vector<Karte *> fetched = linked->getCards(true, true);
            if (clickOnEmpty & COL_STAPEL_MISCHEN)
                runtimeShuffle(fetched);
            for (auto it = fetched.rbegin(); it != fetched.rend(); ++it) {
                transfer(**it, *linked, *this);
                if (clickOnEmpty & COL_STAPEL_SICHTBAR)
                    (*it)->setFaceUp(true, s.visible, 0.0f);
                else if (clickOnEmpty & COL_STAPEL_VERDECKEN)
                    (*it)->setFaceUp(false, s.invisible, 0.0f);
            }
            linked->rebuildLinks();
            rebuildLinks();
            linked->layout(s.aufdecken, {});
        }
    }
    layout(s.aufdecken, {});
    if ((clickOnEmpty & COL_DO_KOVA) && rootSlot) {
        const std::vector<Karte *> open = getTopCards();
        if (!open.empty())
            clickCard(open.front());
    }
    return true;
}

void Kartenstapel::update(float step)
{
    updateMark(step);
    const Speeds s = speeds();
    if (faceTopCard && clickOnHidden == COV_AUFDECKEN)
        for (Karte *card : getTopCards())
            if (!card->isFaceUp() && !card->isLocked())
                card->setFaceUp(true, s.visible, 0.0f);
    if (!autoFill)
        return;
    Kartenmanager &table = Kartenmanager::getInstance();
    for (const std::wstring &name : autoFillPiles)
        for (Kartenstapel *target : table.getPilesByName(name)) {
            if (target == this || target->countCards() != 0 || !target->getRootSlot())
                continue;
            const std::vector<Karte *> open = getTopCards();
            if (open.empty())
                return;
            Karte *card = open.front();
            transfer(*card, *this, *target);
            if (autoFillMakeVisible)
                card->setFaceUp(true, s.visible, 0.0f);
            layout(s.anordnen, {});
            target->layout(s.anordnen, {});
        }
}

} // namespace Solitaire
