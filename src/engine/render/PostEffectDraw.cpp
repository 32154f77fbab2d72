// A post effect against its shader: initialisation, the parameter uploads
// and drawing over the renderer's quad.
#include "engine/render/PostEffect.h"

#include "engine/graphics/cameras/Camera.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/textures/BaseTexture.h"
#include "engine/render/DeferredRenderer.h"
#include "engine/render/PostEffectRenderer.h"
#include "engine/render/RenderManager.h"
#include "engine/render/StaticPostEffectTexture.h"
#include "platform/gl/Direct3DSurface.h"

#include <string>

namespace Vel3D {

namespace {

// Binds a post effect to its shader and draws it as one step in a chain. Initialisation finds the
// effect by name, caches parameter handles and uploads the values that stay fixed between draws.
// Each draw then sets textures, time and parameters, runs the passes over the renderer's shared
// quad and swaps source and destination, so that the next effect reads this result. The quad and
// its texture scale live in the renderer and carry over from pass to pass and from effect to
// effect.
constexpr platform::D3DCOLOR kMarkerColour = 0xff000000u;

void renderSize(PostEffectRenderer *renderer, int &width, int &height)
{
    // One by one is the fallback without a render manager, so callers can divide by the size.
    width = height = 1;
    if (renderer && renderer->getRenderManager())
        renderer->getRenderManager()->getRenderTargetSize(width, height);
}

float passAnnotation(platform::D3DXEffect &fx, platform::D3DXHANDLE pass, const char *name)
{
    // A missing pass or annotation gives 1, which leaves a scale factor unchanged.
    float value = 1.0f;
    if (const platform::D3DXHANDLE annotation = pass ? fx.GetAnnotationByName(pass, name) : nullptr)
        fx.GetFloat(annotation, &value);
    return value;
}

} // namespace

void PostEffect::initEffect()
{
    m_initAttempted = true;
    // Taken before the lookup overwrites the pointer; it decides below whether the signals have to
    // be connected.
    const bool wasNull = m_effect == nullptr;
    EffectManager *effects = m_device->getEffectManager();
    m_effect = effects ? effects->findEffect(m_effectName) : nullptr;
    // On this path the handles are not looked up and nothing is uploaded.
    if (!m_effect || !m_effect->getD3DXEffect()) {
        // Without a device no effect is loaded, so the name says nothing yet.
        if (!m_missingReported && m_device->getDevice())
            reportDataWarning(m_place, L"EFFECT: \"" + m_effectName +
                                           L"\" names no loaded effect; the post effect draws nothing");
        m_missingReported = true;
        return;
    }
    if (wasNull) {
        // Disconnecting first keeps a link left over from before from being doubled, which would
        // run the handler twice.
        m_effect->reloaded.disconnect(this);
        m_effect->reloaded.connect(this, &PostEffect::onEffectReloaded);
        m_effect->destroyed.disconnect(this);
        m_effect->destroyed.connect(this, &PostEffect::onEffectDestroyed);
    }
    // Shader names count from 1 and the arrays from 0: g_Float_Param1 goes to m_floatHandles[0]. A
    // name the effect lacks may leave a null handle, which render() skips.
    for (int n = 1; n <= 5; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const std::wstring number = std::to_wstring(n);
        m_vectorHandles[i] = m_effect->getParameterByUserName(L"g_Vec4_Param" + number);
        m_floatHandles[i] = m_effect->getParameterByUserName(L"g_Float_Param" + number);
        m_matrixHandles[i] = m_effect->getParameterByUserName(L"g_Matrix_Param" + number);
    }
    int width = 1, height = 1;
    renderSize(m_renderer, width, height);
    // Records must be prepared for the current target size before any of them is uploaded. The
    // ones marked to be set always wait for render().
    for (const auto &record : m_paramRecords)
        record->prepare(static_cast<unsigned>(width), static_cast<unsigned>(height));
    uploadParamRecords(false);
    convertPixelsToTexels(*m_effect->getD3DXEffect(), width, height);
    m_initialised = true;
}

void PostEffect::onTargetSizeChanged()
{
    int width = 1, height = 1;
    renderSize(m_renderer, width, height);
    // Values that depend on the size are worked out again, and the records not uploaded at each
    // draw are sent now, since render() would not send them.
    for (const auto &record : m_paramRecords)
        record->prepare(static_cast<unsigned>(width), static_cast<unsigned>(height));
    uploadParamRecords(false);
}

void PostEffect::uploadParamRecords(const bool &setAlways)
{
    platform::D3DXEffect *fx = m_effect ? m_effect->getD3DXEffect() : nullptr;
    if (!fx)
        return;
    // The flag splits the records into two groups: false for those sent at initialisation and on a
    // size change, true for those sent at every draw. Each call sends just one group.
    for (const auto &record : m_paramRecords)
        if (record->getSetAlways() == setAlways)
            record->upload(*fx);
}

void PostEffect::convertPixelsToTexels(platform::D3DXEffect &fx, int width, int height)
{
    // Walks the top-level parameters by index until a null handle marks the end.
    for (platform::UINT index = 0;; ++index) {
        const platform::D3DXHANDLE parameter = fx.GetParameter(nullptr, index);
        if (!parameter)
            break;
        // The annotation sits on the parameter that receives texels and holds the name of the one
        // that has the pixel offsets. Parameters without it are passed over.
        const platform::D3DXHANDLE annotation = fx.GetAnnotationByName(parameter, "ConvertPixelsToTexels");
        const char *sourceName = nullptr;
        if (!annotation || !fx.GetString(annotation, &sourceName) || !sourceName)
            continue;
        const platform::D3DXHANDLE source = fx.GetParameterByName(nullptr, sourceName);
        platform::D3DXPARAMETER_DESC desc;
        if (!source || !fx.GetParameterDesc(source, &desc) || desc.Bytes < 8)
            continue;
        // Counts elements of two floats, 8 bytes each: an array of 128 bytes gives 16 vectors.
        std::vector<D3DXVECTOR4> vectors(desc.Bytes / 8);
        fx.GetVectorArray(source, vectors.data(), static_cast<platform::UINT>(vectors.size()));
        for (D3DXVECTOR4 &v : vectors) {
            // At 1280 by 720 an offset of (1, 1) becomes about (0.00078, 0.00139). The result goes
            // to the annotated parameter, so a separate source keeps its pixels and a second run
            // does not divide twice.
            v.x /= static_cast<float>(width);
            v.y /= static_cast<float>(height);
        }
        fx.SetVectorArray(parameter, vectors.data(), static_cast<platform::UINT>(vectors.size()));
    }
}

void PostEffect::render(Camera &camera)
{
    platform::Direct3DDevice *device = m_device->getDevice();
    platform::D3DXEffect *fx = m_effect ? m_effect->getD3DXEffect() : nullptr;
    if (!device || !m_renderer)
        return;
    // Opened before the checks below, so each return after this line has to close the event.
    device->beginEvent(kPostEffectEventColour, getName());
    // Leaving here skips the swap as well, so the next effect reads the same source as if this one
    // were not in the chain.
    if (!isActive() || !fx || !m_renderer->areTargetsCreated()) {
        device->endEvent();
        return;
    }
    // 1. The technique, and in deferred frames the G-buffer's pictures once
    // the deferred renderer has them.
    fx->SetTechnique(fx->GetTechniqueByName(m_deferred ? "RenderPost_Deferred" : "RenderPost"));
    platform::Direct3DTexture *gBuffer[4] = {nullptr, nullptr, nullptr, nullptr};
    // The four pictures are set only when the deferred renderer reports that it has them;
    // otherwise the parameters are left alone.
    if (m_deferred && m_deferredRenderer &&
        m_deferredRenderer->getGBufferTextures(gBuffer[0], gBuffer[1], gBuffer[2], gBuffer[3])) {
        fx->SetTexture("g_Textur_Deferred_Color", gBuffer[0]);
        fx->SetTexture("g_Textur_Deferred_Normal", gBuffer[1]);
        fx->SetTexture("g_Textur_Deferred_Depth", gBuffer[2]);
        fx->SetTexture("g_Textur_Deferred_Misc", gBuffer[3]);
    }
    // 2. The pictures.
    fx->SetTexture("g_Textur_SRC", m_renderer->getSourceTexture());
    fx->SetTexture("g_Textur_ORG", m_renderer->getOriginalTexture());
    // 3. A kind's inputs.
    update(camera);
    // 4. Extra targets: its own, or the one an earlier effect bound last.
    if (!m_extraPasses.empty()) {
        for (const PostEffectExtraPass &pass : m_extraPasses)
            if (PostEffectTarget *target = m_renderer->findTarget(pass.name)) {
                // Remembered in the renderer so that a later effect without extra passes of its
                // own can read this target. Names with no target are passed over.
                m_renderer->setLastExtraTarget(target);
                fx->SetTexture(pass.handleName.c_str(), target->texture);
            }
    } else if (PostEffectTarget *last = m_renderer->getLastExtraTarget()) {
        fx->SetTexture("g_Textur_EXTRA", last->texture);
    }
    // 5. Time; 6. static textures, the earlier winning a shared name.
    fx->SetFloat("g_time", m_time);
    // Walks backwards because the last upload to a handle stays: with two entries for one name,
    // the first in the list is written last. An entry without a texture sets null.
    for (auto it = m_staticTextures.rbegin(); it != m_staticTextures.rend(); ++it) {
        BaseTexture *texture = (*it)->getTexture();
        fx->SetTexture((*it)->getHandleName().c_str(), texture ? texture->getD3DBaseTexture() : nullptr);
    }
    // 7. The fixed parameters; 8. the records uploaded at every draw.
    for (std::size_t n = 0; n < 5; ++n) {
        // These arrays are sent after update(), so values a kind has just computed reach the
        // shader in the same draw.
        if (m_floatHandles[n])
            fx->SetFloat(m_floatHandles[n], m_floats[n]);
        if (m_vectorHandles[n])
            fx->SetVector(m_vectorHandles[n], &m_vectors[n]);
        // Matrices are sent only for effects that ask for it through m_setMatrices, as motion blur
        // and weather do in their constructors.
        if (m_setMatrices && m_matrixHandles[n])
            fx->SetMatrix(m_matrixHandles[n], &m_matrices[n]);
    }
    // Comes after the fixed parameters, so a record that names the same shader parameter overrides
    // them.
    uploadParamRecords(true);
    // 9. The camera's depth range.
    double nearPlane = 1, farPlane = 1;
    camera.getNearFar(nearPlane, farPlane);
    // Near, far and their quotient in that order: planes at 1 and 1000 give (1, 1000, 1000).
    const float zRange[3] = {static_cast<float>(nearPlane), static_cast<float>(farPlane),
                             static_cast<float>(farPlane / nearPlane)};
    fx->SetValue("g_ZminMaxQuo", zRange, sizeof zRange);
    // 10. The destination.
    device->setRenderTarget(0, m_renderer->getDestinationSurface());
    device->beginScene();
    // Depth is cleared for every draw, colour only on request; without that, pixels the quad does
    // not cover keep the destination's old content.
    device->clear(platform::D3DCLEAR_ZBUFFER | (m_clearTarget ? platform::D3DCLEAR_TARGET : 0), m_clearColor, 1.0f,
                  0);
    // 11. The passes; 12.
    drawPasses(*fx);
    device->endScene();
    // 13. The result into the picture.
    if (m_makeOriginal && m_renderer->getOriginalSurface()) {
        // The copy has to be made before the swap, while the destination still is the picture just
        // drawn.
        device->setMarker(kMarkerColour, L"MAKE_ORIGINAL");
        device->stretchRect(m_renderer->getDestinationSurface(), nullptr, m_renderer->getOriginalSurface(), nullptr,
                            platform::D3DTEXF_NONE);
    }
    // 14. The result is the next effect's source; 15.
    m_renderer->swapTargets();
    // Reached only after a full draw. Motion blur relies on this to store the camera of the last
    // frame it drew.
    afterRender(camera);
    device->endEvent();
}

void PostEffect::unbindTextures()
{
    platform::D3DXEffect *fx = m_effect ? m_effect->getD3DXEffect() : nullptr;
    if (!fx)
        return;
    // Clears the texture parameters that render() may have set, so the effect no longer refers to
    // targets or textures that are about to go. A texture parameter added to render() belongs in
    // this list too.
    for (const char *name : {"g_Textur_SRC", "g_Textur_ORG", "g_Textur_EXTRA", "g_Textur_Deferred_Color",
                             "g_Textur_Deferred_Normal", "g_Textur_Deferred_Depth", "g_Textur_Deferred_Misc"})
        fx->SetTexture(name, nullptr);
    for (const PostEffectExtraPass &pass : m_extraPasses)
        fx->SetTexture(pass.handleName.c_str(), nullptr);
    for (const StaticPostEffectTexture *texture : m_staticTextures)
        fx->SetTexture(texture->getHandleName().c_str(), nullptr);
}

void PostEffect::drawPasses(platform::D3DXEffect &fx)
{
    platform::Direct3DDevice *device = m_device->getDevice();
    platform::UINT passes = 0;
    // A failed Begin has no matching End, so the function leaves before the pass loop.
    if (!fx.Begin(&passes, 0))
        return;
    // The scale annotations are those of "RenderPost", whichever technique draws.
    const platform::D3DXHANDLE forward = fx.GetTechniqueByName("RenderPost");
    auto &quad = m_renderer->quad();
    // References, not copies: the scales written at the end of a pass are the renderer's own and
    // apply to whatever is drawn next.
    float &scaleU = m_renderer->scaleU();
    float &scaleV = m_renderer->scaleV();
    for (platform::UINT index = 0; index < passes; ++index) {
        fx.BeginPass(index);
        bool changed = false;
        // Vertices 1 and 3 form the right edge, 2 and 3 the lower one. The texture range is
        // brought up to date before this pass's own scale is applied, because it must match the
        // area filled by earlier passes.
        if (quad[1].u0 != scaleU) {
            quad[1].u0 = quad[3].u0 = scaleU;
            changed = true;
        }
        if (quad[2].v0 != scaleV) {
            quad[2].v0 = quad[3].v0 = scaleV;
            changed = true;
        }
        // A pass index that the forward technique lacks may give no handle, and then only the
        // effect's own scale counts.
        const platform::D3DXHANDLE pass = forward ? fx.GetPass(forward, index) : nullptr;
        const float sx = passAnnotation(fx, pass, "fScaleX") * m_scaleX;
        const float sy = passAnnotation(fx, pass, "fScaleY") * m_scaleY;
        // Vertices lie on pixel edges: an edge at x moves to x * s.
        if (sx != 1.0f) {
            quad[1].x *= sx;
            quad[3].x *= sx;
            changed = true;
        }
        if (sy != 1.0f) {
            quad[2].y *= sy;
            quad[3].y *= sy;
            changed = true;
        }
        // The vertex buffer is rewritten only when a corner moved or a texture range changed.
        if (changed) {
            device->setMarker(kMarkerColour, L"CHANGE_TARGET_SIZE");
            m_renderer->writeQuad();
        }
        // With fScaleX 0.5 and a 1280 wide quad, this pass fills x from 0 to 640 and scaleU drops
        // from 1 to 0.5. The next pass or effect then samples u up to 0.5. The quad stays small
        // until a factor above 1 widens it again, so a factor of 2 restores both.
        scaleU *= sx;
        scaleV *= sy;
        device->setStreamSource(0, m_renderer->getQuadBuffer(), 0, sizeof(PostEffectRenderer::QuadVertex));
        // XYZRHW vertices are already in screen space, so no vertex transform applies and the
        // quad's corners are target pixels.
        device->setFVF(platform::D3DFVF_XYZRHW | platform::D3DFVF_TEX2);
        fx.CommitChanges();
        device->drawPrimitive(platform::D3DPT_TRIANGLESTRIP, 0, 2);
        fx.EndPass();
    }
    fx.End();
}

} // namespace Vel3D
