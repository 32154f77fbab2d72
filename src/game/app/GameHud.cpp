// The head-up display: where its labels stand is where the table's effects
// fly to.
#include "game/app/SolitaireGame2.h"

#include "engine/gui/core/GUIWindow.h"
#include "game/app/HudAnchors.h"
#include "game/cardtable/table/Kartenmanager.h"

namespace Solitaire {

namespace {

D3DXVECTOR2 centreOf(const Vel3D::GUIWindow &window)
{
    const Vel3D::FRect r = window.getScreenRect();
    return D3DXVECTOR2((r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f);
}

} // namespace

void SolitaireGame2::updateHud()
{
    HudAnchors &anchors = hudAnchors();
    if (hud.pointsLabel && hud.pointsMedalWindow)
        anchors.points = centreOf(*hud.pointsLabel);
    if (hud.creditLabel)
        anchors.points = centreOf(*hud.creditLabel);
    if (hud.multiplierLabel)
        anchors.multiplier = centreOf(*hud.multiplierLabel);
    if (hud.timeLabel)
        anchors.time = centreOf(*hud.timeLabel);
    if (hud.comboLabel && hud.comboMedalWindow)
        anchors.combo = centreOf(*hud.comboLabel);
    if (hud.starsLabel && hud.starsMedalWindow)
        anchors.stars = tableCamera.screenToTable(windowToVirtual(centreOf(*hud.starsLabel)));
    // The table's effects aim at the same points.
    ScreenPoints points;
    points.score = anchors.points;
    points.multiplier = anchors.multiplier;
    points.combo = anchors.combo;
    points.star = anchors.stars;
    cardTable->setScreenPoints(points);
}

} // namespace Solitaire
