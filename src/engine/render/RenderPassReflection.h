// Mirrors (RENDERPASS TYPE "REFLECTION"): for each reflection object among
// the objects of the pass's groups (its name and "COMPOSE"), the scene is
// drawn mirrored about the object's surface into the reflection map,
// through an inner pass of the groups name and "REFLECTION"; then the
// whole compose group is drawn with the pass's TECHNIQUE, each effect given
// "g_TexProj" (the object's texture projection, MirrorMaps.h) and
// "g_ReflectionMap".
//
// QUALITY ("HIGH" 3, "MEDIUM" 2, "NONE" 0, other text 1 and reported
// unless "LOW"; 0 without the key) gives the square map's edge by the
// screen (VelQuality.h); quality 0 makes no map and draws the compose
// group without one. A map that cannot be made steps the quality down. The
// map exists while the pass has users, goes on device loss and comes back
// on reset. render must be called inside the device's scene: it ends the
// scene while it draws the map and begins it again.
#pragma once

#include "engine/render/MirrorMaps.h"

namespace Vel3D {

class RenderPassReflection : public MirrorPass {
public:
    RenderPassReflection(const XMLNode &element, RenderManager *manager);

    void render(Camera &camera) override;

    platform::Direct3DTexture *getReflectionTexture() const { return m_maps.texture(0); }
    platform::Direct3DSurface *getReflectionSurface() const { return m_maps.surface(0); }

private:
    void onEffectChanged(RenderPass &pass, Effect *newEffect, Effect *oldEffect);
};

} // namespace Vel3D
