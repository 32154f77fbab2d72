// The post-effect kinds: post effects that compute their shader inputs from
// the camera, the sun or settings of their own every frame, and the
// combination that groups other post effects.
//
// Each kind reads its POSTEFFECT element first as a plain post effect
// (PostEffect.h) and then its own child element; what it computes goes into
// the plain effect's fixed parameters (float n, vector n and matrix n below
// count from 1), which the plain render uploads after `update` and before
// drawing. `afterRender` runs after drawing.
//
// - "DOF_COMBINE" (PE_DOFCombine), child FOCAL: float 1 = focus distance /
//   (far - near), vector 1 = (MAX_BLUR, (far - near) / focal length, 0, 0);
//   the camera's own focus values win while USE_CAMERA_PARAMS holds.
// - "GODRAYS" (PE_Godrays), child GODRAY_PARAMS: vector 1 = the sun's place
//   in texture coordinates, float 5 = degrees between view and sun, floats
//   1 to 4 the strengths and length, vector 5 the shafts' colour.
// - "MASK" (PE_Mask), child MASK_PARAMS: sources, colours and modifiers.
// - "MOTION_BLUR" (PE_MotionBlur): matrix 1 = this frame's inverse view x
//   projection, matrix 2 = the last frame's view x projection (in the first
//   frame the frame's own).
// - "WEATHER" (PE_Weather), child WEATHER_PARAMS: streaks stretched and
//   faded by the steepness of the view, turned with the heading.
// - "COMBINATION" (PE_Combiniation): POSTEFFECT children made by the render
//   manager's factory, one reference each; the combination registers,
//   initialises, draws, enables and skips them and finds them by name. It
//   draws nothing itself and is active when every child is.
//
// Updates that would divide by zero (far equal to near, focal length 0, a
// view straight up or down for the heading, a point on the camera's plane)
// leave the parameters concerned at their last values. Bad values in the
// own child elements are reported with file and line; the rest is read.
#pragma once

#include "engine/render/PostEffect.h"

#include <array>
#include <vector>

namespace Vel3D {

class SunLightSystem;

class PE_Combiniation : public PostEffect {
public:
    PE_Combiniation(const XMLNode &element, PostEffectRenderer *renderer, DeferredRenderer *deferredRenderer);
    ~PE_Combiniation() override;

    PostEffect *clone() override;
    bool registerTargets() override;
    bool unregisterTargets() override;
    void render(Camera &camera) override;
    void initEffect() override;
    void addTime(const double &seconds) override;
    void onTargetSizeChanged() override;
    PostEffect *findByName(const std::wstring &name) override;
    void setSkipPriority(const int &priority) override;
    void setSkipLevel(const unsigned &level) override;
    void setEnabled(const bool &enabled) override;
    void setDeferred(const bool &deferred) override;
    bool isActive() const override;
    void unbindTextures() override;

    const std::vector<PostEffect *> &getChildren() const { return m_children; }

private:
    PE_Combiniation(const PE_Combiniation &other);

    std::vector<PostEffect *> m_children; // one reference each
};

class PE_DOFCombine : public PostEffect {
public:
    PE_DOFCombine(const XMLNode &element, PostEffectRenderer *renderer, DeferredRenderer *deferredRenderer);

    PostEffect *clone() override;
    // A FLOAT mapping with PARAM_NR 0 sets MAX_BLUR, 1 the focal distance,
    // 2 the focal length, 3 USE_CAMERA_PARAMS (value > 0).
    bool setFloatByName(const std::wstring &name, const float &value) override;
    void update(Camera &camera) override;

    float getFocalDistance() const { return m_focalDistance; }
    float getFocalLength() const { return m_focalLength; }
    float getMaxBlur() const { return m_maxBlur; }
    bool getUseCameraParams() const { return m_useCameraParams; }

private:
    PE_DOFCombine(const PE_DOFCombine &other) = default;

    float m_focalDistance = 50;
    float m_focalLength = 10;
    float m_maxBlur = 1;
    bool m_useCameraParams = true;
};

class PE_Godrays : public PostEffect {
public:
    // A value kept per phase of the day, blended for the time of day.
    struct PhaseRecord {
        float phaseValues[4] = {0, 0, 0, 0};
        float current = 0;
        float factor = 0;
    };

    PE_Godrays(const XMLNode &element, PostEffectRenderer *renderer, DeferredRenderer *deferredRenderer);

    PostEffect *clone() override;
    // The blended values and colour of the sun's phase (the time is not kept).
    void addTime(const double &seconds) override;
    // FLOAT mappings with PARAM_NR 0 to 3: the factors of strength, linear
    // strength, exponential strength and length.
    bool setFloatByName(const std::wstring &name, const float &value) override;
    float getFloatByName(const std::wstring &name) override;
    bool setVectorByName(const std::wstring &name, const D3DXVECTOR4 &value) override;
    // MATRIX with PARAM_NR 4: the colour per phase, a row each.
    bool setMatrixByName(const std::wstring &name, const D3DXMATRIX &value) override;
    // Index 0 to 3: a record's phase values; 4: the fixed colour.
    bool setVector(const D3DXVECTOR4 &value, const int &index) override;
    // Index 4: the colour per phase.
    bool setMatrix(const D3DXMATRIX &value, const int &index) override;
    D3DXVECTOR4 getVector(const int &index) override;
    void update(Camera &camera) override;

    bool getUseInterpolation() const { return m_useInterpolation; }
    const PhaseRecord &getRecord(int index) const { return m_records[static_cast<std::size_t>(index)]; }
    const D3DXVECTOR4 &getCurrentColor() const { return m_currentColor; }
    const D3DXVECTOR4 &getFixedColor() const { return m_fixedColor; }

private:
    PE_Godrays(const PE_Godrays &other) = default;
    const SunLightSystem *sun() const;

    bool m_useInterpolation = false;
    // strength, linStrength, expStrength, length
    std::array<PhaseRecord, 4> m_records{};
    D3DXMATRIX m_colorPhases;
    D3DXVECTOR4 m_currentColor{0, 0, 0, 0};
    D3DXVECTOR4 m_fixedColor{0, 0, 0, 0};
};

class PE_Mask : public PostEffect {
public:
    enum MaskSource : std::uint32_t { COLOR = 0, EXTRA = 1, ORIGINAL = 2, ACTUAL = 3 };

    PE_Mask(const XMLNode &element, PostEffectRenderer *renderer, DeferredRenderer *deferredRenderer);

    PostEffect *clone() override;

    MaskSource getSrcSource() const { return m_srcSource; }
    MaskSource getDstSource() const { return m_dstSource; }
    MaskSource getMaskSource() const { return m_maskSource; }
    bool getInvertSrc() const { return m_invertSrc; }
    bool getInvertDst() const { return m_invertDst; }
    bool getInvertMask() const { return m_invertMask; }
    bool getSwap() const { return m_swap; }
    bool getAlphaBlend() const { return m_alphaBlend; }

private:
    PE_Mask(const PE_Mask &other) = default;
    void readParams(const XMLNode &params);

    MaskSource m_srcSource = COLOR;
    MaskSource m_dstSource = COLOR;
    MaskSource m_maskSource = COLOR;
    bool m_invertSrc = false;
    bool m_invertDst = false;
    bool m_invertMask = false;
    bool m_swap = false;
    bool m_alphaBlend = false;
};

class PE_MotionBlur : public PostEffect {
public:
    PE_MotionBlur(const XMLNode &element, PostEffectRenderer *renderer, DeferredRenderer *deferredRenderer);

    PostEffect *clone() override;
    // Index 0: the blur strength (stored / 20); 1: the blur length in
    // pixels (stored / (screen width x 20)).
    bool setFloat(const float &value, const int &index) override;
    float getFloat(const int &index) override;
    bool setFloatByName(const std::wstring &name, const float &value) override;
    float getFloatByName(const std::wstring &name) override;
    void update(Camera &camera) override;
    void afterRender(Camera &camera) override;

private:
    PE_MotionBlur(const PE_MotionBlur &other) = default;
    float pixelScale() const;

    bool m_drawn = false; // afterRender has run once
};

class PE_Weather : public PostEffect {
public:
    PE_Weather(const XMLNode &element, PostEffectRenderer *renderer, DeferredRenderer *deferredRenderer);

    PostEffect *clone() override;
    void update(Camera &camera) override;

    const D3DXVECTOR3 &getPositionFactor() const { return m_positionFactor; }
    float getStretchMin() const { return m_stretchMin; }
    float getStretchMax() const { return m_stretchMax; }
    float getAlphaMin() const { return m_alphaMin; }
    float getAlphaMax() const { return m_alphaMax; }

private:
    PE_Weather(const PE_Weather &other) = default;

    D3DXVECTOR3 m_positionFactor{0.001f, -0.01f, 0.001f};
    float m_stretchMin = 0;
    float m_stretchMax = 0;
    float m_alphaMin = 0;
    float m_alphaMax = 0;
};

} // namespace Vel3D
