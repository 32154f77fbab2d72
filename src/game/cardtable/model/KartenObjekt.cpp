/*
 * Keeps the mark of a table object: setMark stores kind and time and copies the tip colour from
 * the card set current at that moment, and updateMark counts the time down until the mark ends.
 */
#include "game/cardtable/model/KartenObjekt.h"

#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/StyleManager.h"

namespace Solitaire {

KartenObjekt::KartenObjekt(std::int32_t id) : id(id) {}

KartenObjekt::KartenObjekt(std::int32_t id, const std::wstring &name) : RenderObjekt(name), id(id) {}

KartenObjekt::KartenObjekt(const Vel3D::XMLNode &node, std::int32_t id) : RenderObjekt(node), id(id) {}

void KartenObjekt::setMark(std::int32_t kind, float time)
{
    markKind = kind;
    markTime = time;
    const Kartenset *set = StyleManager::getInstance().getKartenset();
    if (set && kind == kMarkTip1)
        markColour = set->tipColor1;
    else if (set && kind == kMarkTip2)
        markColour = set->tipColor2;
    else
        markColour = D3DXCOLOR(0, 0, 0, 0);
}

void KartenObjekt::updateMark(float step)
{
    // A time of -10 or less never expires; an ended mark gets -11 and rests here.
    if (markTime <= -10.0f)
        return;
    markTime -= step;
    if (markTime < 0.0f) {
        markKind = 0;
        markTime = kNoMarkTime;
    }
}

} // namespace Solitaire
