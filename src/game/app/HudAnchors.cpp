/*
 * Keeps one shared set of anchors, which a reset overwrites in place, so references stay valid.
 */
#include "game/app/HudAnchors.h"

namespace Solitaire {

HudAnchors &hudAnchors()
{
    static HudAnchors anchors;
    return anchors;
}

void resetHudAnchors() { hudAnchors() = HudAnchors(); }

} // namespace Solitaire
