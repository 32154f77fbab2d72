// Runs a chain of post effects over a picture.
//
// The renderer owns the full-screen quad (a 128-byte dynamic vertex buffer
// of four XYZRHW | TEX2 vertices), two ping-pong render targets of the
// render size (A8R8G8B8, or A16B16G16R16F while the HDR mode has bit value
// 4) and a table of named extra targets that effects declare with
// EXTRA_PASS and that the render passes of the same names draw into. It
// keeps the active effects (not owned) in ascending priority; the render
// manager changes that list (activatePostEffect, deactivatePostEffect).
//
// Each frame the owner hands it the picture (setLastResult copies it into
// the source target), lets it draw the extra passes, then the effects; each
// effect reads the source and writes the destination, and they swap.
//
// Targets exist from the device's creation (or the renderer's, when the
// device exists) until it is lost, and again after its reset; a size change
// and a switch of the HDR bit make them anew. While there are none (also
// when a creation failed) the three frame operations do nothing. While
// creation is held back (setCreationHeld, the render manager's targets made
// at its first frame) none are made until it is let go. A named
// target is cleared to its clear colour when it is made. Pre-transformed
// vertices lie on pixel edges on our device, so the quad spans (0, 0) to
// (W, H) and a pass scale s moves an edge to x * s.
#pragma once

#include "platform/base/D3DTypes.h"
#include "platform/base/PixelFormat.h"
#include "signals/sigslot.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {
class Direct3DSurface;
class Direct3DTexture;
class Direct3DVertexBuffer;
} // namespace platform

namespace Vel3D {

class Camera;
class D3DInterface;
class PostEffect;
class RenderManager;
class XMLNode;

// The colour of the post effects' marks in the device's event list.
constexpr platform::D3DCOLOR kPostEffectEventColour = 0xff000080u;

// A named extra target.
struct PostEffectTarget {
    std::wstring name;
    platform::D3DFORMAT format = platform::format::A8R8G8B8;
    std::uint32_t clearColor = 0xff000000u;
    platform::Direct3DTexture *texture = nullptr; // owned
    platform::Direct3DSurface *surface = nullptr; // owned
    std::uint32_t forwardUsers = 0;
    std::uint32_t deferredUsers = 0;
    std::uint32_t activeForwardUsers = 0;
    std::uint32_t activeDeferredUsers = 0;
    bool passReferenced = false; // one render reference on the pass of that name
};

class PostEffectRenderer : public sigslot::has_slots<> {
public:
    struct QuadVertex {
        float x, y, z, rhw, u0, v0, u1, v1;
    };

    explicit PostEffectRenderer(RenderManager *renderManager);
    virtual ~PostEffectRenderer();
    PostEffectRenderer(const PostEffectRenderer &) = delete;
    PostEffectRenderer &operator=(const PostEffectRenderer &) = delete;

    // 0 on success (or when there was nothing to do), else a failure code.
    long createTargets();
    void releaseTargets();
    void createNamedTargets();
    void releaseNamedTargets();
    void setLastResult(platform::Direct3DTexture *texture, platform::Direct3DSurface *surface);
    void renderExtraPasses(Camera &camera);
    void renderPasses(Camera &camera);
    bool getOriginal(platform::Direct3DTexture *&texture, platform::Direct3DSurface *&surface) const;
    bool isReady() const { return m_targetsCreated && !activeEffects.empty(); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(const bool &enabled);
    // ENABLE of the POSTEFFECT_RENDERING element.
    void load(const XMLNode &element);
    void setDeferred(const bool &deferred);
    void setHDRMode(const int &mode);
    void onRenderSizeChanged(RenderManager &manager);

    // The active effects, ascending by priority (the render manager keeps it).
    std::vector<PostEffect *> activeEffects;

    bool areTargetsCreated() const { return m_targetsCreated; }
    // Holds the targets' creation back (releasing those made); letting go
    // makes them when they are due.
    void setCreationHeld(bool held);
    RenderManager *getRenderManager() const { return m_renderManager; }
    std::map<std::wstring, PostEffectTarget> &getTargets() { return m_targets; }
    PostEffectTarget *findTarget(const std::wstring &name);
    PostEffectTarget *getLastExtraTarget() const { return m_lastExtraTarget; }
    void setLastExtraTarget(PostEffectTarget *target) { m_lastExtraTarget = target; }
    platform::Direct3DTexture *getSourceTexture() const { return m_sourceTexture; }
    platform::Direct3DTexture *getDestinationTexture() const { return m_destinationTexture; }
    platform::Direct3DSurface *getSourceSurface() const { return m_sourceSurface; }
    platform::Direct3DSurface *getDestinationSurface() const { return m_destinationSurface; }
    platform::Direct3DTexture *getOriginalTexture() const { return m_originalTexture; }
    platform::Direct3DSurface *getOriginalSurface() const { return m_originalSurface; }
    std::uint32_t getHDRMode() const { return m_hdrMode; }
    bool isDeferred() const { return m_deferred; }

    // What the effects change while drawing (PostEffect::render).
    float &scaleU() { return m_scaleU; }
    float &scaleV() { return m_scaleV; }
    std::array<QuadVertex, 4> &quad() { return m_quad; }
    platform::Direct3DVertexBuffer *getQuadBuffer() const { return m_quadBuffer; }
    // Copies the quad into its vertex buffer (skipped when the lock fails).
    void writeQuad();
    // The result becomes the next effect's source.
    void swapTargets();

private:
    void buildQuad();
    void onDeviceLost() { releaseTargets(); }
    void onDeviceReady() { createTargets(); }
    // Releases an entry's texture and surface.
    static void releaseEntry(PostEffectTarget &target);

    bool m_targetsCreated = false;
    bool m_creationHeld = false;
    std::array<QuadVertex, 4> m_quad{};
    platform::Direct3DVertexBuffer *m_quadBuffer = nullptr;
    float m_scaleU = 1, m_scaleV = 1;
    platform::Direct3DTexture *m_originalTexture = nullptr; // not owned
    platform::Direct3DSurface *m_originalSurface = nullptr; // not owned
    platform::Direct3DTexture *m_sourceTexture = nullptr;
    platform::Direct3DTexture *m_destinationTexture = nullptr;
    platform::Direct3DSurface *m_sourceSurface = nullptr;
    platform::Direct3DSurface *m_destinationSurface = nullptr;
    std::map<std::wstring, PostEffectTarget> m_targets;
    PostEffectTarget *m_lastExtraTarget = nullptr;
    std::uint32_t m_hdrMode = 0;
    bool m_deferred = false;
    D3DInterface *m_device;
    RenderManager *m_renderManager;
    bool m_enabled = true;
};

} // namespace Vel3D
