/*
 * Puts off rebuilding mip chains: textures marked stale wait under their GL name until that name's
 * rebuild is requested.
 */
#include "platform/gl/internal/MipChains.h"

#include "platform/gl/Direct3DTexture.h"

#include <unordered_map>

namespace platform {

namespace {

std::unordered_map<unsigned, Direct3DBaseTexture *> &stale()
{
    static std::unordered_map<unsigned, Direct3DBaseTexture *> chains;
    return chains;
}

} // namespace

void markMipChainStale(Direct3DBaseTexture &texture, unsigned glName)
{
    if (glName)
        stale()[glName] = &texture;
}

void rebuildStaleMipChain(unsigned glName)
{
    const auto it = stale().find(glName);
    if (it == stale().end())
        return;
    Direct3DBaseTexture *texture = it->second;
    // Erased first, so a mark made during the rebuild is kept.
    stale().erase(it);
    texture->rebuildMipChain();
}

// The map holds plain pointers, so a marked texture must be forgotten before it is destroyed.
void forgetMipChain(unsigned glName) { stale().erase(glName); }

bool anyStaleMipChain() { return !stale().empty(); }

} // namespace platform
