// The pictures of a screen that has gone.
//
// suspendHiddenPictures suspends the textures that `hidden`'s windows (it and
// its subtree) hold in their texture slots, when each suspends itself when
// unused anyway (AUTO_SUPEND) and no visible window of `roots` (a window
// shown with all its ancestors) holds it in a slot: the device memory of a
// screen's pictures goes when the screen has gone, not its suspension time
// later. A suspended texture comes back from its source when next drawn, so
// a picture also drawn outside the GUI, or by a slot this misses, still
// shows. For a screen that is not soon shown again: each showing would read
// its pictures anew. Returns how many it suspended.
#pragma once

#include <cstddef>
#include <vector>

namespace Vel3D {

class GUIWindow;

std::size_t suspendHiddenPictures(GUIWindow &hidden, const std::vector<GUIWindow *> &roots);

} // namespace Vel3D
