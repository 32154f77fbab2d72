// The slots the screens' windows are connected to. What each does comes
// with its screen; until then they take the signal and do nothing.
#include "game/app/SolitaireGame2.h"

#include "engine/gui/core/GUIWindow.h"

namespace Solitaire {

void SolitaireGame2::onGodsTooltipText(Vel3D::GUIWindow *, Vel3D::GUITooltipParam *, std::wstring &) {}
void SolitaireGame2::onGodClicked(Vel3D::GUIWindow &) {}
void SolitaireGame2::onGodBarFull(Vel3D::GUIProgressBar &) {}

void SolitaireGame2::onLevelSelectFrameDrawn(Vel3D::GUIWindow &, const bool &) {}
void SolitaireGame2::onLevelPreDraw(Vel3D::GUIWindow &, bool &, bool &, bool &) {}
void SolitaireGame2::onLevelParticlesDrawn(Vel3D::GUIWindow &, const bool &) {}

void SolitaireGame2::onWildcardButtonDrawn(Vel3D::GUIWindow &, const bool &) {}
void SolitaireGame2::onJokerButtonDrawn(Vel3D::GUIWindow &, const bool &) {}
void SolitaireGame2::onWildcardNextClicked(Vel3D::GUIWindow &) {}
void SolitaireGame2::onWildcardPrevClicked(Vel3D::GUIWindow &) {}
void SolitaireGame2::onBuyWildcardClicked(Vel3D::GUIWindow &) {}
void SolitaireGame2::onBuyJokerClicked(Vel3D::GUIWindow &) {}


} // namespace Solitaire
