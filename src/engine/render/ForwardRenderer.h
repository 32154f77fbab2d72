// The forward stage of a render manager: clears a colour target of its own
// (the render size; A8R8G8B8, X8R8G8B8 without USE_ALPHA, A16B16G16R16F
// while the HDR mode has bit value 1) to its clear colour with depth and
// stencil, and draws the due passes of the list in use into it.
//
// Two pass lists: list 0 for frames without deferred shading, list 1 for
// frames with it. The passes belong to the render manager; the list in use
// holds one render reference on each of its passes (so they keep their
// targets), and switching the deferred mode moves the references, taking
// the new ones before dropping the old. A pass stands at most once in a
// list. The manager empties both lists (clearRenderPasses) before the
// passes go.
//
// The target exists from the device's creation (or the renderer's, when
// the device exists) while the stage is enabled; it is released on device
// loss and made again on reset, on a change of the render size and of its
// format. A failed creation leaves none: getOutput then answers false and
// render draws nothing. While creation is held back (setCreationHeld, the
// render manager's targets made at its first frame) nothing is made until
// it is let go.
//
// The FORWARD_RENDERING element: CLEAR_COLOR (ARGB hex; grey ff808080),
// USE_ALPHA (1), ENABLE (1).
#pragma once

#include "platform/base/D3DTypes.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Direct3DSurface;
class Direct3DTexture;
} // namespace platform

namespace Vel3D {

class Camera;
class D3DInterface;
class RenderManager;
class RenderPass;
class SceneGraph;
class XMLNode;

class ForwardRenderer : public sigslot::has_slots<> {
public:
    explicit ForwardRenderer(RenderManager *manager);
    ~ForwardRenderer() override;
    ForwardRenderer(const ForwardRenderer &) = delete;
    ForwardRenderer &operator=(const ForwardRenderer &) = delete;

    // After the target is bound and before the scene begins; after the last
    // pass, before the scene ends.
    sigslot::signal1<ForwardRenderer &> preRender;
    sigslot::signal1<ForwardRenderer &> postRender;

    void load(const XMLNode &element);
    void render(Camera &camera);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(const bool &enabled);
    void setSceneGraph(SceneGraph *sceneGraph);
    void setHDRMode(const int &mode);
    int getHDRMode() const { return m_hdrMode; }
    void setDeferredMode(const bool &deferred);
    void setDeferred(const bool &deferred) { setDeferredMode(deferred); }
    bool isDeferredMode() const { return m_deferred; }
    // True only when the target exists (both written in any case).
    bool getOutput(platform::Direct3DTexture *&texture, platform::Direct3DSurface *&surface) const;

    // List 1 when `list` is positive or (negative and deferred mode), else 0.
    // By name: the manager's pass of that name; none adds nothing.
    void addRenderPass(const std::wstring &name, const int &list);
    void addRenderPass(RenderPass *pass, const int &list);
    // Every occurrence leaves the list; the list in use gives back one
    // render reference, also when the pass was not in it.
    void removeRenderPass(RenderPass *pass, const int &list);
    void clearRenderPasses(const int &list);
    // The names the render manager's configuration uses.
    void addActivePass(const std::wstring &name, const int &list) { addRenderPass(name, list); }
    void removeActivePass(RenderPass *pass, const int &list) { removeRenderPass(pass, list); }
    void clearActivePasses(const int &list) { clearRenderPasses(list); }
    const std::vector<RenderPass *> &getRenderPasses(const int &list) const { return m_lists[list > 0 ? 1 : 0]; }

    // Slots: device lost; device created or reset; render size changed.
    void releaseTarget();
    void createTarget();
    void onTargetSizeChanged(RenderManager &manager);

    platform::D3DFORMAT getTargetFormat() const;
    platform::D3DCOLOR getClearColor() const { return m_clearColor; }
    bool getUseAlpha() const { return m_useAlpha; }
    bool isTargetCreated() const { return m_targetCreated; }
    // Holds the target's creation back (releasing one made); letting go makes
    // it when it is due.
    void setCreationHeld(bool held);
    std::uint32_t getFrameCounter() const { return m_frameCounter; }

private:
    std::vector<RenderPass *> &listOf(const int &list);
    bool isInUse(const std::vector<RenderPass *> &list) const { return &list == &m_lists[m_deferred ? 1 : 0]; }

    int m_hdrMode = 0;
    bool m_deferred = false;
    D3DInterface *m_device;
    platform::Direct3DTexture *m_texture = nullptr; // owned
    platform::Direct3DSurface *m_surface = nullptr; // owned
    SceneGraph *m_sceneGraph = nullptr;             // not owned
    std::uint32_t m_frameCounter = 0;
    bool m_targetCreated = false;
    bool m_creationHeld = false;
    std::vector<RenderPass *> m_lists[2]; // not owned
    RenderManager *m_manager;
    platform::D3DCOLOR m_clearColor = 0xff808080u;
    bool m_enabled = true;
    bool m_useAlpha = true;
};

} // namespace Vel3D
