// The two wallpapers the extras screen saves, 1920 x 1080 and opaque.
#pragma once

#include "Canvas.h"

namespace guiart {

using toolcanvas::Canvas;

// Suit signs in gold over a dark green glow.
Canvas wallpaper();
// Four aces fanned over a wine-red cloth with a fine lattice.
Canvas wallpaperAces();

} // namespace guiart
