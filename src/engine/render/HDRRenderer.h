// The HDR stage of a render manager: its hooks follow the forward, deferred
// and post-effect stages and say what the next stage reads (getOutput).
// Tone mapping is not built yet, so every hook passes its stage's picture
// on: the stage's own pair when it reports one, else the pair the frame had.
//
// The mode bits (1 after the forward stage, 2 after the deferred stage, 4
// after the post effects) tell the other stages which targets to make in
// half float; modeChanged carries every change to them. HDR is switched on
// only by the console: while the process-wide console mode (RP_HDR) is 0,
// no mode other than 0 holds, and a device reset or a change of the render
// size switches a mode given only by the console off again unless INIT_HDR
// asked to keep it. The settings of the HDR_RENDERING element and of the
// RP_HDR_… commands are stored for the tone mapping to come.
//
// A member of the render manager, made with it and gone with it; it holds
// one reference on its HDR effect.
#pragma once

#include "signals/sigslot.h"

#include <cfloat>
#include <cstdint>
#include <string>

namespace platform {
class Direct3DSurface;
class Direct3DTexture;
} // namespace platform

namespace Vel3D {

class D3DInterface;
class DeferredRenderer;
class Effect;
class ForwardRenderer;
class PostEffectRenderer;
class RenderManager;
class XMLNode;

class HDRRenderer : public sigslot::has_slots<> {
public:
    explicit HDRRenderer(RenderManager *manager);
    ~HDRRenderer() override;
    HDRRenderer(const HDRRenderer &) = delete;
    HDRRenderer &operator=(const HDRRenderer &) = delete;

    sigslot::signal1<const std::uint32_t &> modeChanged;

    // The process-wide mode RP_HDR sets (0 at the start).
    static std::uint32_t getConsoleMode();
    static void setConsoleMode(const std::uint32_t &mode);

    // HDR_EFFECT, TONEMAPPING, HDR_MODE, INIT_HDR, BLUESHIFT, BLOOM_SCALE,
    // STAR_SCALE, MIDDLE_GRAY, LUMINANCE, BRIGHT_PASS, GLARE_TYPE.
    void load(const XMLNode &element);
    // Emits modeChanged when the mode changes; a mode other than 0 falls
    // back to 0 while the console mode is 0.
    void setMode(const std::uint32_t &mode);
    std::uint32_t getMode() const { return m_mode; }
    void resetAdaptationTime() { m_accumulatedTime = 0; }

    // The stage hooks, in frame order.
    void clearSource();
    void afterForward(ForwardRenderer &forward);
    void afterDeferred(DeferredRenderer &deferred);
    void afterPostEffects(PostEffectRenderer &postEffects);
    // The names the frame uses.
    void beginForwardStage(ForwardRenderer &) { clearSource(); }
    void afterForwardStage(ForwardRenderer &forward) { afterForward(forward); }
    void afterDeferredStage(DeferredRenderer &deferred) { afterDeferred(deferred); }
    void afterPostEffectStage(PostEffectRenderer &postEffects) { afterPostEffects(postEffects); }
    // The picture the next stage reads and the surface last written (the
    // pair of the last stage that reported one); false, and nothing
    // written, without a surface, and false without a texture.
    bool getOutput(platform::Direct3DTexture *&texture, platform::Direct3DSurface *&surface) const;
    // The pair the frame has before the first hook (the caller's picture).
    void setCurrent(platform::Direct3DTexture *texture, platform::Direct3DSurface *surface);

    void setMiddleGray(const float &value) { m_middleGray = value; }
    void setToneMapping(const int &type) { m_toneMapping = type; }
    void setBlueShift(const bool &on) { m_blueShift = on; }
    void setBloomStarScale(const float &bloom, const float &star);
    void setGlareType(const int &type) { m_glareType = type; }
    void setMinMaxLuminance(const float &minimum, const float &maximum);
    void setLuminanceRange(const float &minimum, const float &maximum) { setMinMaxLuminance(minimum, maximum); }
    void setBrightPassParams(const float &threshold, const float &offset);
    // Writes the targets below `directory`; there are none yet: false.
    bool saveAll(const std::wstring &directory);

    float getMiddleGray() const { return m_middleGray; }
    int getToneMapping() const { return m_toneMapping; }
    bool getBlueShift() const { return m_blueShift; }
    float getBloomScale() const { return m_bloomScale; }
    float getStarScale() const { return m_starScale; }
    int getGlareType() const { return m_glareType; }
    float getMinLuminance() const { return m_minLuminance; }
    float getMaxLuminance() const { return m_maxLuminance; }
    float getBrightThreshold() const { return m_brightThreshold; }
    float getBrightOffset() const { return m_brightOffset; }
    bool getInitialise() const { return m_initialise; }
    Effect *getEffect() const { return m_effect; }

private:
    // Without tone mapping there is nothing to make: the mode holds only
    // while `create` is set and the console allows it.
    void createTargets(const bool &create);
    void onDeviceReset() { createTargets(m_initialise); }
    void onTargetSizeChanged(RenderManager &);
    void passOn(bool reported, platform::Direct3DTexture *texture, platform::Direct3DSurface *surface);

    RenderManager *m_manager;
    D3DInterface *m_device;
    std::uint32_t m_mode = 0;
    bool m_initialise = false;
    Effect *m_effect = nullptr; // one reference
    int m_glareType = 4;
    float m_middleGray = 1.0f;
    float m_bloomScale = 1.0f;
    float m_starScale = 0.5f;
    bool m_blueShift = false;
    int m_toneMapping = 1;
    float m_minLuminance = 0.0f;
    float m_maxLuminance = FLT_MAX;
    float m_brightThreshold = 5.0f;
    float m_brightOffset = 10.0f;
    float m_accumulatedTime = 0;
    platform::Direct3DTexture *m_outputTexture = nullptr; // not owned
    platform::Direct3DSurface *m_outputSurface = nullptr; // not owned
};

} // namespace Vel3D
