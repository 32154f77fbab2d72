// The deferred-shading stage of a render manager. Deferred shading needs a
// G-buffer this engine does not build yet, so the stage stays off: the
// frame skips it, getGBufferTextures answers false, and setEnabled records
// the wish without switching anything on or emitting enabledChanged.
//
// What works already: the process-wide permission the console's RP_DEF
// sets (isAllowed), the light list the RP_DEF_… commands fill (each active
// light holds one reference of the renderer), the blur switch and the
// DEFERRED_RENDERING element's ENABLE. A member of the render manager,
// made with it and gone with it; it owns its lights.
#pragma once

#include "signals/sigslot.h"

#include <string>
#include <vector>

namespace platform {
class Direct3DSurface;
class Direct3DTexture;
} // namespace platform

namespace Vel3D {

class Camera;
class DeferredLight;
class RenderManager;
class SceneGraph;
class XMLNode;

class DeferredRenderer : public sigslot::has_slots<> {
public:
    explicit DeferredRenderer(RenderManager *manager);
    ~DeferredRenderer() override;
    DeferredRenderer(const DeferredRenderer &) = delete;
    DeferredRenderer &operator=(const DeferredRenderer &) = delete;

    // Emitted with the new value when the stage is switched on or off.
    sigslot::signal1<const bool &> enabledChanged;

    // The process-wide permission (false at the start); only RP_DEF sets it.
    static bool isAllowed();
    static void setAllowed(const bool &allowed);

    // ENABLE of the DEFERRED_RENDERING element.
    void load(const XMLNode &element);
    // Records the wish; the stage cannot be switched on yet, so the answer
    // is whether it is on: false.
    bool setEnabled(const bool &enabled);
    bool isEnabled() const { return m_enabled; }
    bool isWanted() const { return m_wanted; }
    void setSceneGraph(SceneGraph *sceneGraph) { m_sceneGraph = sceneGraph; }
    SceneGraph *getSceneGraph() const { return m_sceneGraph; }
    void setHDRMode(const int &mode) { m_hdrMode = mode; }
    int getHDRMode() const { return m_hdrMode; }
    // The picture of the stage before (not owned).
    void setSource(platform::Direct3DTexture *texture) { m_forwardMap = texture; }
    void setForwardMap(platform::Direct3DTexture *texture) { setSource(texture); }
    void render(Camera &camera);
    void setSoftShadows(const bool &on) { m_softShadows = on; }
    void setBlurLights(const bool &on) { setSoftShadows(on); }
    bool getSoftShadows() const { return m_softShadows; }
    RenderManager *getRenderManager() const { return m_manager; }
    // Writes the targets below `directory`; there are none yet: false.
    bool saveAll(const std::wstring &directory);
    // Colour, normal, depth and misc targets; false while there are none.
    bool getGBuffer(platform::Direct3DTexture *&colour, platform::Direct3DTexture *&normal,
                    platform::Direct3DTexture *&depth, platform::Direct3DTexture *&misc) const;
    bool getGBufferTextures(platform::Direct3DTexture *&colour, platform::Direct3DTexture *&normal,
                            platform::Direct3DTexture *&depth, platform::Direct3DTexture *&misc) const
    {
        return getGBuffer(colour, normal, depth, misc);
    }
    // The composed picture; false while there is none.
    bool getOutput(platform::Direct3DTexture *&texture, platform::Direct3DSurface *&surface) const;

    // The first active light of exactly that name, or null.
    DeferredLight *findActiveLight(const std::wstring &name) const;
    DeferredLight *findLight(const std::wstring &name) const { return findActiveLight(name); }
    // False for null or a light already active; else takes a reference.
    bool addLight(DeferredLight *light);
    // True when the light was active; it is released.
    bool removeLight(DeferredLight *light);
    const std::vector<DeferredLight *> &getLights() const { return m_lights; }

private:
    RenderManager *m_manager;
    SceneGraph *m_sceneGraph = nullptr;
    platform::Direct3DTexture *m_forwardMap = nullptr;
    std::vector<DeferredLight *> m_lights; // one reference each
    int m_hdrMode = 0;
    bool m_enabled = false;
    bool m_wanted = false;
    bool m_softShadows = false;
};

} // namespace Vel3D
