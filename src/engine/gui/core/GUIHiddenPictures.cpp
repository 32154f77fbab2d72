/*
 * Gathers the textures of the hidden tree and of the shown trees with one recursive collector,
 * then suspends those found only in the first. The lists hold plain pointers without references,
 * so they serve only within the call.
 */
#include "engine/gui/core/GUIHiddenPictures.h"

#include "engine/graphics/textures/Texture2D.h"
#include "engine/gui/core/GUIWindow.h"

#include <algorithm>

namespace Vel3D {

namespace {

// The textures in the slots of the window and of its subtree; with
// `visibleOnly`, of the windows shown (a hidden window hides its subtree).
void collectPictures(GUIWindow &window, bool visibleOnly, std::vector<Texture2D *> &out)
{
    if (visibleOnly && !window.getOptions().VISIBLE)
        return;
    const GUIDrawOptions &options = window.getDrawOptions();
    for (int slot = 0; slot < GUI_TEX_COUNT; ++slot)
        if (Texture2D *texture = options.getTexture(static_cast<GUITextureSlot>(slot)))
            out.push_back(texture);
    std::vector<GUIWindow *> children;
    window.getChildren(children);
    for (GUIWindow *child : children)
        collectPictures(*child, visibleOnly, out);
}

} // namespace

std::size_t suspendHiddenPictures(GUIWindow &hidden, const std::vector<GUIWindow *> &roots)
{
    std::vector<Texture2D *> gone;
    // Hidden windows count here too. If `hidden` is still shown under one of the roots, its shown
    // pictures land in both lists and stay loaded.
    collectPictures(hidden, false, gone);
    if (gone.empty())
        return 0;
    std::vector<Texture2D *> shown;
    for (GUIWindow *root : roots)
        if (root)
            collectPictures(*root, true, shown);
    std::sort(shown.begin(), shown.end());
    // unique drops only equal neighbours, so sorting comes first: A B A becomes A A B, then A B.
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    std::size_t suspended = 0;
    for (Texture2D *texture : gone) {
        if (!texture->isAutoSuspend() || texture->isSuspended() || !texture->canSuspend() ||
            std::binary_search(shown.begin(), shown.end(), texture))
            continue;
        texture->suspend();
        // Asked again after the call, so only textures that really became suspended are counted.
        suspended += texture->isSuspended() ? 1 : 0;
    }
    return suspended;
}

} // namespace Vel3D
