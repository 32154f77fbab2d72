/*
 * Advances one pile by one time step in a fixed order: the mark first, then the turning up of open
 * cards, then the filling of empty piles. Both turning and layout take their speeds from the
 * current style, or fixed defaults while no style is set.
 */
#include "game/cardtable/table/PileUpdate.h"

#include "game/cardtable/definition/RuleCodes.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"

namespace Solitaire {

void updatePile(Kartenstapel &pile, float step)
{
    pile.updateMark(step);
    const Style *style = StyleManager::getInstance().getStyle();
    const float visibleSpeed = style ? style->makeVisibleSpeed : 2.0f;
    const float layoutSpeed = style ? style->anordnenSpeed : 1.0f;
    if (pile.faceTopCard && pile.clickOnHidden == COV_AUFDECKEN)
        for (Karte *card : pile.getTopCards())
            if (!card->isFaceUp() && !card->isLocked())
                card->setFaceUp(true, visibleSpeed, 0.0f);
    if (!pile.autoFill)
        return;
    for (const std::wstring &name : pile.autoFillPiles)
        for (Kartenstapel *target : pile.pilesNamed(name)) {
            if (target == &pile || target->countCards() != 0 || !target->getRootSlot())
                continue;
            // Read anew for each target, since the transfer before took a card away; once no open
            // card is left, the remaining targets stay empty.
            const std::vector<Karte *> open = pile.getTopCards();
            if (open.empty())
                return;
            Karte *card = open.front();
            transferCard(*card, &pile, *target);
            if (pile.autoFillMakeVisible)
                card->setFaceUp(true, visibleSpeed, 0.0f);
            pile.layout(layoutSpeed, {});
            target->layout(layoutSpeed, {});
        }
}

} // namespace Solitaire
