// Water (RENDERPASS TYPE "WATER"): for each water object (a reflection
// object counts as one) among the objects of the pass's groups (its name
// and "WATER"), the scene is drawn mirrored about the surface into the
// reflection map (inner pass: name and "REFLECTION"); at medium and high
// quality also what lies below the surface, as the water's depth into the
// depth map (inner pass: name and "DEPTH", technique T_DEPTH_WATER; its
// effects get "g_fWaterHeight", "g_MaxWaterRefracDepth" and "g_CameraPos")
// and as it is seen into the refraction map (inner pass: name and
// "REFRACTION"). Then the whole water group is drawn with T_DIFFUSE
// (whatever TECHNIQUE says), each effect given "g_TexProj" of that object
// and "g_ReflectionMap", "g_RefractionMap" and "g_DepthMap".
//
// At quality 1 only the reflection map is drawn into; the other two are
// made and handed over white. Quality, maps and their lifetime: MirrorPass
// (MirrorMaps.h). render must be called inside the device's scene.
#pragma once

#include "engine/render/MirrorMaps.h"

namespace Vel3D {

class WaterObjekt;

class RenderPassWater : public MirrorPass {
public:
    enum Map { REFLECTION_MAP = 0, REFRACTION_MAP = 1, DEPTH_MAP = 2 };

    RenderPassWater(const XMLNode &element, RenderManager *manager);

    void render(Camera &camera) override;

    platform::Direct3DTexture *getTexture(Map map) const { return m_maps.texture(map); }
    platform::Direct3DSurface *getSurface(Map map) const { return m_maps.surface(map); }
    RenderPass &getRefractionPass() { return m_refractionPass; }
    RenderPass &getDepthPass() { return m_depthPass; }

private:
    void onEffectChanged(RenderPass &pass, Effect *newEffect, Effect *oldEffect);

    RenderPass m_refractionPass;
    RenderPass m_depthPass;
    WaterObjekt *m_currentWater = nullptr; // not owned
    Camera *m_currentCamera = nullptr;     // not owned
};

} // namespace Vel3D
