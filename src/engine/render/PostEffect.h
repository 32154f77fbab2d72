// A post effect: one named screen-space step of the frame. A compiled
// effect of the effect list ("EFFECT") is drawn over the post-effect
// renderer's full-screen quad, reading the renderer's source target
// ("g_Textur_SRC") and the picture it was given ("g_Textur_ORG"), writing
// its destination target; MAKE_ORIGINAL copies the result back into the
// picture.
//
// Life: made from a POSTEFFECT element (PostEffect.cpp reads it, in the
// order the render manager's configuration relies on) with the renderer it
// draws for and the deferred renderer (may be null: no G-buffer inputs).
// The render manager activates it: initEffect finds the effect and its
// parameters, registerTargets enters its EXTRA_PASS targets into the
// renderer's table; the renderer then calls render for it every frame. The
// effect owns its extra-pass descriptions, mappings and parameter records,
// holds one reference on each static texture and owns neither its
// renderer nor its effect.
//
// An effect is active when initialised, enabled and not skipped (the skip
// level, unsigned, at most SKIP_PRIORITY). It counts as active for its
// targets when enabled and not skipped; the renderer's targets keep per
// mode the number of users that count so (setEnabled, setSkipLevel and
// setSkipPriority keep them).
//
// Values: five vectors, floats and matrices (the matrices start as the
// identity) uploaded through the shader parameters named "g_Vec4_Param1"
// ... 5, "g_Float_Param1" ... 5 and (under SETMATRICES) "g_Matrix_Param1"
// ... 5; indexes count from 0 and anything outside 0 to 4 is refused
// (setters false, getters -1). By-name access goes through the
// STRING_MAPPING names (PostEffectParams.h).
//
// An EFFECT that names no loaded effect is reported once, at the first
// initEffect while a device exists (without one no effect is loaded), with
// the element's file and line; the effect then draws nothing. A shader without a parameter or annotation the effect would set
// is no error: that value is just not set.
#pragma once

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/object/NamedObject.h"
#include "engine/render/PostEffectParams.h"
#include "platform/base/D3DXMath.h"
#include "platform/base/PixelFormat.h"
#include "platform/gl/D3DXEffect.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vel3D {

class Camera;
class D3DInterface;
class DeferredRenderer;
class Effect;
class BaseTexture;
class PostEffectRenderer;
class StaticPostEffectTexture;
class XMLNode;

// USE_TYPE bits of an extra pass.
inline constexpr std::uint32_t kUseForward = 1;
inline constexpr std::uint32_t kUseDeferred = 2;

// One extra target an effect reads, drawn by the render pass of its name.
struct PostEffectExtraPass {
    std::wstring name;
    std::uint32_t clearColor = 0xff000000u;
    platform::D3DFORMAT format = platform::format::A8R8G8B8;
    std::string handleName = "g_Textur_EXTRA";
    std::uint32_t useType = kUseForward | kUseDeferred; // USE_TYPE: "NEVER", "FORWARD", "DEFERRED", "ALWAYS"
};

class PostEffect : public NamedObject {
public:
    PostEffect(const XMLNode &element, PostEffectRenderer *renderer, DeferredRenderer *deferredRenderer);
    ~PostEffect() override;
    PostEffect &operator=(const PostEffect &) = delete;

    // A new effect of the same kind and settings, uninitialised and not
    // registered, with its own static-texture objects and records.
    virtual PostEffect *clone();
    // Enters the extra passes into the renderer's table; true when a new
    // entry was made (it needs its texture). False at once when registered.
    virtual bool registerTargets();
    // Takes the extra passes out again; true when an entry went.
    virtual bool unregisterTargets();
    virtual void render(Camera &camera);
    virtual void initEffect();
    virtual void addTime(const double &seconds);
    // Records prepared for the render size and uploaded (SET_ALWAYS off).
    virtual void onTargetSizeChanged();
    virtual PostEffect *findByName(const std::wstring &name);
    virtual bool setFloatByName(const std::wstring &name, const float &value);
    virtual bool setVectorByName(const std::wstring &name, const D3DXVECTOR4 &value);
    virtual bool setMatrixByName(const std::wstring &name, const D3DXMATRIX &value);
    virtual bool setVector(const D3DXVECTOR4 &value, const int &index);
    virtual bool setFloat(const float &value, const int &index);
    virtual bool setMatrix(const D3DXMATRIX &value, const int &index);
    virtual float getFloatByName(const std::wstring &name);
    virtual D3DXVECTOR4 getVectorByName(const std::wstring &name);
    virtual D3DXMATRIX getMatrixByName(const std::wstring &name);
    virtual D3DXVECTOR4 getVector(const int &index);
    virtual float getFloat(const int &index);
    virtual D3DXMATRIX getMatrix(const int &index);
    // A kind's per-frame inputs (before drawing) and its step after drawing.
    virtual void update(Camera &camera);
    virtual void afterRender(Camera &camera);
    virtual void setSkipPriority(const int &priority);
    virtual int getSkipPriority() const;
    virtual void setSkipLevel(const unsigned &level);
    virtual void setEnabled(const bool &enabled);
    virtual bool isEnabled() const;
    virtual void setDeferred(const bool &deferred);
    virtual bool isActive() const;
    // The shader lets go of every picture this effect binds (the renderer's
    // targets and the picture, extra, static and G-buffer textures), so a
    // target its owner releases is freed at once, not at the shader's next
    // draw. Harmless to other users of the shader: every draw binds again.
    virtual void unbindTextures();

    std::int32_t getPriority() const { return m_priority; }
    // A null texture is ignored; adopt false takes a reference of the
    // list's own, true takes over the caller's.
    void addStaticTexture(StaticPostEffectTexture *texture, const bool &adopt);
    void clearStaticTextures();
    void uploadParamRecords(const bool &setAlways);
    std::vector<PostEffectParamInfo> getParamInfo() const;
    // Slot of the effect's reload signal: initialises again when an
    // initialisation was tried before.
    void onEffectReloaded(Effect &effect);
    // Slot of the effect's destroyed signal: the pointer is dropped.
    void onEffectDestroyed(NamedObject *effect);

    // Read-only views for the renderer, the manager and tests.
    const std::wstring &getEffectName() const { return m_effectName; }
    Effect *getEffect() const { return m_effect; }
    PostEffectRenderer *getRenderer() const { return m_renderer; }
    const std::vector<PostEffectExtraPass> &getExtraPasses() const { return m_extraPasses; }
    const std::map<std::wstring, PostEffectParamMapping> &getMappings() const { return m_mappings; }
    const std::vector<StaticPostEffectTexture *> &getStaticTextures() const { return m_staticTextures; }
    const std::vector<std::unique_ptr<PostEffectParamRecord>> &getParamRecords() const { return m_paramRecords; }
    float getTime() const { return m_time; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    bool getMakeOriginal() const { return m_makeOriginal; }
    bool isInitialised() const { return m_initialised; }
    bool getSetMatrices() const { return m_setMatrices; }
    bool areTargetsRegistered() const { return m_targetsRegistered; }
    unsigned getSkipLevel() const { return m_skipLevel; }
    bool isDeferred() const { return m_deferred; }
    std::uint32_t getClearColor() const { return m_clearColor; }
    bool getClearTarget() const { return m_clearTarget; }

protected:
    // The settings of another effect (see clone).
    PostEffect(const PostEffect &other);
    // Enabled and not skipped.
    bool countsForTargets() const;
    // Adds (+1) or takes (-1) this effect's active user bits on its entries.
    void changeActiveCounts(int sign);

    D3DInterface *m_device;
    PostEffectRenderer *m_renderer;          // not owned
    Effect *m_effect = nullptr;              // not owned
    std::wstring m_effectName;
    std::vector<PostEffectExtraPass> m_extraPasses;
    std::map<std::wstring, PostEffectParamMapping> m_mappings;
    std::vector<StaticPostEffectTexture *> m_staticTextures; // one reference each
    std::array<D3DXVECTOR4, 5> m_vectors{};
    std::array<float, 5> m_floats{};
    std::array<D3DXMATRIX, 5> m_matrices;
    float m_time = 0;
    float m_scaleX = 1, m_scaleY = 1;
    std::array<platform::D3DXHANDLE, 5> m_vectorHandles{};
    std::array<platform::D3DXHANDLE, 5> m_floatHandles{};
    std::array<platform::D3DXHANDLE, 5> m_matrixHandles{};
    bool m_makeOriginal = true;
    bool m_initialised = false;
    bool m_initAttempted = false;
    bool m_enabled = true;
    bool m_setMatrices = false;
    bool m_targetsRegistered = false;
    std::int32_t m_priority = 1500;
    std::int32_t m_skipPriority = -1; // compared unsigned
    std::uint32_t m_skipLevel = 0;
    bool m_deferred = false;
    DeferredRenderer *m_deferredRenderer; // not owned, may be null
    std::uint32_t m_clearColor = 0xff000000u;
    bool m_clearTarget = true;
    std::vector<std::unique_ptr<PostEffectParamRecord>> m_paramRecords;
    // Where the element stood, for the report of a missing effect.
    DataPlace m_place;
    bool m_missingReported = false;

private:
    void readElement(const XMLNode &element);
    void readMapping(const XMLNode &element);
    void convertPixelsToTexels(platform::D3DXEffect &fx, int width, int height);
    void drawPasses(platform::D3DXEffect &fx);
};

} // namespace Vel3D
