// The render manager: owner and coordinator of one 3D render pipeline. It
// holds the render passes and post effects a render configuration names,
// the forward, deferred, HDR and post-effect renderers, the global string
// mappings through which post-effect values are set by name, the shadow and
// water quality, the post-effect skip level and an optional depth-stencil
// surface of its own; it draws a frame on request (render) and answers the
// RP_ console commands (execute, complete).
//
// Life: the engine makes one (-1, -1: the screen's size) and hands it the
// scene graph; the game configures it from "data\GUI\renderpass.rp". A
// render size of -1 follows the screen, and a resize of the back buffer
// then emits renderTargetSizeChanged, which the renderers follow. The
// renderers are members, made in the order forward, deferred, HDR,
// post-effect and gone in the reverse order, after the manager has emptied
// the forward lists and released its passes and effects.
//
// Ownership: renderPasses and postEffects hold one object reference each;
// the forward renderer's list in use, the overlay list and the post-effect
// targets of the same name hold render references on passes; the depth
// pass is owned. A pass that replaces one of its name leaves no pointer
// behind: the old one leaves both forward lists, the overlay list and the
// named targets before it is released.
//
// Configuration (load, may be called again; later elements add): RENDERPASS
// and POSTEFFECT children built by TYPE through the two factories, the
// DEFERRED_RENDERING, HDR_RENDERING, FORWARD_RENDERING and
// POSTEFFECT_RENDERING elements, STRETCH_TO_ORG, CREATE_DEPTH_STENCIL,
// DEPTH_STENCIL_FORMAT, the active lists, POSTEFFECTS_STRING_MAPPINGS,
// WATER_QUALITY, SHADOW_QUALITY and SKIP_POSTEFFECTS. What it does not
// understand (an unknown TYPE, a name that names nothing, a bad number,
// format or quality word, an effect without NAME) is reported as a data
// warning with the file and line, and the rest still loads.
#pragma once

#include "engine/core/console/ConsoleCommand.h"
#include "engine/render/DeferredRenderer.h"
#include "engine/render/ForwardRenderer.h"
#include "engine/render/HDRRenderer.h"
#include "engine/render/PostEffectParams.h"
#include "engine/render/PostEffectRenderer.h"
#include "engine/render/VelQuality.h"
#include "platform/base/D3DTypes.h"
#include "platform/base/D3DXMath.h"
#include "signals/sigslot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class Direct3DSurface;
class Direct3DTexture;
} // namespace platform

namespace Vel3D {

class Camera;
class D3DInterface;
class PostEffect;
class RenderPass;
class RenderPassZBuffer;
class SceneGraph;
class XMLNode;

// One entry of a global string mapping: an effect (not referenced) and the
// name of one of its own mappings.
struct PostEffectStringTarget {
    PostEffect *effect = nullptr;
    std::wstring paramName;
    bool operator==(const PostEffectStringTarget &other) const
    {
        return effect == other.effect && paramName == other.paramName;
    }
};

class RenderManager : public ConsoleCommandReceiver {
public:
    RenderManager(const int &width, const int &height);
    ~RenderManager() override;
    RenderManager(const RenderManager &) = delete;
    RenderManager &operator=(const RenderManager &) = delete;

    sigslot::signal1<const std::uint32_t &> skipLevelChanged;
    sigslot::signal1<const VelQuality &> shadowQualityChanged;
    sigslot::signal1<const VelQuality &> waterQualityChanged;
    // Emitted when the render size follows the screen and the back buffer
    // was resized.
    sigslot::signal1<RenderManager &> renderTargetSizeChanged;

    void load(const XMLNode &element);
    // With it set, the forward and post-effect targets are made at the first
    // frame (render) rather than with the device: a program that never draws
    // a scene with the manager (the card game only reads its configuration)
    // makes none. Setting it releases those made; clearing it makes them
    // when they are due. Off until set.
    void setTargetsOnFirstFrame(bool onFirstFrame);
    // The factories: a new object (one reference) of the class its TYPE
    // names; an unknown TYPE makes the plain class and is reported.
    static RenderPass *createRenderPass(const XMLNode &element, RenderManager &manager);
    static PostEffect *createPostEffect(const XMLNode &element, PostEffectRenderer *renderer,
                                        DeferredRenderer *deferred);

    // The first listed pass of exactly that name, or null (overlay and
    // depth passes are not searched).
    RenderPass *findRenderPass(const std::wstring &name) const;
    // The first answer of the effects' findByName, in list order, or null.
    PostEffect *findPostEffect(const std::wstring &name) const;
    // Lists a pass with a reference of its own (null is ignored).
    void addRenderPass(RenderPass *pass);
    const std::vector<RenderPass *> &getRenderPasses() const { return m_renderPasses; }
    const std::vector<PostEffect *> &getPostEffects() const { return m_postEffects; }
    // Null and a listed pass are ignored; else one render reference.
    void addOverlayPass(RenderPass *pass);
    const std::vector<RenderPass *> &getOverlayPasses() const { return m_overlayPasses; }

    // Null, or an effect already active, does nothing; otherwise the effect
    // is initialised, registers its targets (new ones are made), joins the
    // active list (sorted stably by priority) and every active effect gets
    // the skip level.
    void activatePostEffect(PostEffect *effect);
    // Unregisters the effect's targets and takes it out of the active list.
    void deactivatePostEffect(PostEffect *effect);
    void setPostEffectSkipLevel(const std::uint32_t &level);
    std::uint32_t getPostEffectSkipLevel() const { return m_skipLevel; }
    // addTime of every active effect, in list order.
    void updatePostEffects(const double &elapsed);

    void setShadowQuality(const VelQuality &quality);
    void setWaterQuality(const VelQuality &quality);
    VelQuality getShadowQuality() const { return m_shadowQuality; }
    VelQuality getWaterQuality() const { return m_waterQuality; }

    // The global string mappings: false for a name without a mapping; else
    // every entry's effect is set (the AND of their answers, true for no
    // entries) or read (the last entry's value remains).
    bool setPostEffectParamFloat(const std::wstring &name, const float &value);
    bool setPostEffectParamVector(const std::wstring &name, const D3DXVECTOR4 &value);
    bool setPostEffectParamMatrix(const std::wstring &name, const D3DXMATRIX &value);
    bool getPostEffectParamFloat(const std::wstring &name, float &out);
    bool getPostEffectParamVector(const std::wstring &name, D3DXVECTOR4 &out);
    // Every mapping's entries' parameter infos with the global name.
    std::vector<PostEffectParamInfo> getPostEffectParamList() const;
    const std::vector<PostEffectStringTarget> *findStringMapping(const std::wstring &name) const;

    // The render size, -1 replaced by the screen's width or height.
    void getRenderTargetSize(int &width, int &height) const;
    // Hands the scene graph (not owned) to every pass and the renderers.
    void setSceneGraph(SceneGraph *sceneGraph);
    SceneGraph *getSceneGraph() const { return m_sceneGraph; }
    // The pass named "ZBUFFER", made (with a render reference) on first use.
    RenderPassZBuffer *getZBufferPass();
    void setDepthStencilOptions(const bool &create, const platform::D3DFORMAT &format);
    platform::Direct3DSurface *getDepthStencilSurface() const { return m_depthStencilSurface; }
    bool getCreateDepthStencil() const { return m_createDepthStencil; }
    platform::D3DFORMAT getDepthStencilFormat() const { return m_depthStencilFormat; }
    bool getStretchToOriginal() const { return m_stretchToOriginal; }
    void setStretchToOriginal(const bool &stretch) { m_stretchToOriginal = stretch; }
    std::uint32_t getFrameCounter() const { return m_frameCounter; }

    // Stores the process-wide HDR mode (RP_HDR) and hands it to the HDR
    // renderer.
    void setHDRMode(const std::uint32_t &mode);

    // One frame (RenderManagerFrame.cpp): the stages from `source` (may be
    // null) through to the render target set at the call, then the overlay
    // passes. Called outside a device scene.
    void render(Camera &camera, platform::Direct3DTexture *source);

    // The console commands (RenderManagerCommands.cpp).
    void execute(ConsoleCommand &command, TypedConsoleCommand &line) override;
    void complete(const TypedConsoleCommand &line, std::vector<std::wstring> &suggestions) override;

    ForwardRenderer &getForwardRenderer() { return m_forwardRenderer; }
    DeferredRenderer &getDeferredRenderer() { return m_deferredRenderer; }
    HDRRenderer &getHDRRenderer() { return m_hdrRenderer; }
    PostEffectRenderer &getPostEffectRenderer() { return m_postEffectRenderer; }

private:
    struct Command;
    static const std::vector<Command> &commands();
    void registerCommands();

    void loadPasses(const XMLNode &element);
    void loadLists(const XMLNode &element);
    void loadMappings(const XMLNode &mappings);
    void applyInitialValues(const XMLNode &element, const std::wstring &name);
    void loadQualities(const XMLNode &element);
    void removeRenderPass(RenderPass *pass);
    void sortActiveEffects();
    void recreateDepthStencil();
    void onBackBufferResized(const unsigned &width, const unsigned &height);
    void onHDRModeChanged(const std::uint32_t &mode);
    void onDeferredChanged(const bool &on);
    void onDeviceLost();
    void onDeviceReset() { recreateDepthStencil(); }
    void drawOverlayPasses(Camera &camera);

    // The commands' replies (RenderManagerCommands.cpp).
    void runAddLight(TypedConsoleCommand &line, int type);
    void runSaveAll(TypedConsoleCommand &line, bool hdr);

    int m_renderWidth;
    int m_renderHeight;
    std::vector<RenderPass *> m_renderPasses;  // one object reference each
    std::vector<RenderPass *> m_overlayPasses; // one render reference each
    std::unique_ptr<RenderPassZBuffer> m_zBufferPass;
    std::vector<PostEffect *> m_postEffects; // one object reference each
    std::unordered_map<std::wstring, std::vector<PostEffectStringTarget>> m_stringMappings;
    SceneGraph *m_sceneGraph = nullptr;
    std::uint32_t m_frameCounter = 0;
    bool m_targetsOnFirstFrame = false;
    D3DInterface *m_device;
    std::uint32_t m_skipLevel = 0;
    // Outside the qualities, so that the first set always counts as a change.
    VelQuality m_shadowQuality = static_cast<VelQuality>(4);
    VelQuality m_waterQuality = static_cast<VelQuality>(4);
    bool m_stretchToOriginal = true;
    ForwardRenderer m_forwardRenderer;
    DeferredRenderer m_deferredRenderer;
    HDRRenderer m_hdrRenderer;
    PostEffectRenderer m_postEffectRenderer;
    platform::Direct3DTexture *m_currentSource = nullptr; // during a frame, not owned
    platform::Direct3DSurface *m_currentTarget = nullptr; // during a frame, not owned
    bool m_createDepthStencil = false;
    platform::D3DFORMAT m_depthStencilFormat = platform::D3DFMT_D24S8;
    platform::Direct3DSurface *m_depthStencilSurface = nullptr; // owned
};

} // namespace Vel3D
