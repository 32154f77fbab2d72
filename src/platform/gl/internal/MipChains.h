// Automatic mip chains of render-target textures are rebuilt when they are
// read, not each time drawing into the texture ends (as Direct3D
// regenerates them on use): the end of drawing marks a texture's chain
// stale, and a draw whose sampler reads that texture with a mip filter
// rebuilds it first. Levels above 0 of such a texture are read only by
// sampling with a mip filter (they have no surfaces), so what a shader
// sees is unchanged, and a map drawn every frame but read at level 0 no
// longer pays for a chain nobody reads. Keyed by GL name (one device); a
// texture leaves the list when its name goes.
#pragma once

namespace platform {

class Direct3DBaseTexture;

void markMipChainStale(Direct3DBaseTexture &texture, unsigned glName);
// Nothing when the name has no stale chain.
void rebuildStaleMipChain(unsigned glName);
void forgetMipChain(unsigned glName);
bool anyStaleMipChain();

} // namespace platform
