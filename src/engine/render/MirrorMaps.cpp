/*
 * Draws a scene mirrored in a plane into square textures and governs when those textures exist.
 * MirrorMaps owns the textures and one render-to-surface helper; MirrorPass has them made while it
 * is referenced and lowers its quality until creation succeeds. drawMirroredScene fills one map
 * with a reflected copy of the camera, between begin and end. textureProjectionOf gives the matrix
 * that looks such a picture up from an object's vertices.
 */
#include "engine/render/MirrorMaps.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/cameras/Camera.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/render/VelQuality.h"
#include "engine/scene/BaseObjekt.h"
#include "engine/scene/RenderPassTechnique.h"
#include "platform/gl/Direct3D.h"
#include "platform/gl/Direct3DSurface.h"
#include "platform/gl/Direct3DTexture.h"

#include <memory>

namespace Vel3D {

bool MirrorMaps::create(platform::Direct3DDevice &device, std::uint32_t edge, std::size_t count)
{
    // Drops an earlier set first, so create may be called again with another edge or count.
    release();
    for (std::size_t i = 0; i < count && i < kMaxMaps; ++i) {
        // Level count 0 asks for the full mip chain, which AUTOGENMIPMAP fills from the top level.
        if (!platform::D3DXCreateTexture(&device, edge, edge, 0,
                                         platform::D3DUSAGE_RENDERTARGET | platform::D3DUSAGE_AUTOGENMIPMAP,
                                         platform::D3DFMT_X8R8G8B8, platform::D3DPOOL_DEFAULT, &m_textures[i])) {
            // All or nothing: if map 2 fails, maps 0 and 1 go as well.
            release();
            return false;
        }
        m_textures[i]->GetSurfaceLevel(0, &m_surfaces[i]);
    }
    // One helper with its own depth buffer serves every map, since all share edge and format.
    if (!platform::D3DXCreateRenderToSurface(&device, edge, edge, platform::D3DFMT_X8R8G8B8, true,
                                             platform::D3DFMT_D24X8, &m_renderToSurface)) {
        release();
        return false;
    }
    // Only the size is replaced; origin and depth range come from the device's current viewport.
    device.getViewport(m_viewport);
    m_viewport.Width = m_viewport.Height = edge;
    // begin clears, so each map is white before its first real use. A begin that fails here does
    // not fail create.
    for (std::size_t i = 0; i < count && i < kMaxMaps; ++i)
        if (begin(i))
            end();
    return true;
}

void MirrorMaps::release()
{
    // Covers every slot, because the count given to create is not stored.
    for (std::size_t i = 0; i < kMaxMaps; ++i) {
        releaseAndClear(m_surfaces[i]);
        releaseAndClear(m_textures[i]);
    }
    releaseAndClear(m_renderToSurface);
}

// Call end only after this answered true.
bool MirrorMaps::begin(std::size_t i)
{
    platform::Direct3DDevice *device = D3DInterface::getInstance().getDevice();
    if (!device || !m_renderToSurface || !m_renderToSurface->BeginScene(surface(i), &m_viewport))
        return false;
    // Has to follow BeginScene, which makes the map the target; earlier it would clear whatever
    // was bound before.
    device->clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER, 0xffffffffu, 1.0f, 0);
    return true;
}

void MirrorMaps::end()
{
    if (m_renderToSurface)
        m_renderToSurface->EndScene(platform::D3DX_FILTER_NONE);
}

D3DXMATRIX textureProjectionOf(const BaseObjekt &object, Camera &camera)
{
    // Maps clip space from -1..1 to 0..1, scaling by 0.5 and adding 0.5 times w. With the shifted
    // centre, x = -w ends at 0.00048828125 (1/2048) and x = w at 1.00048828125 after the divide. y
    // is not flipped.
    D3DXMATRIX bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
    // Half a texel of a 1024 map's worth past the centre, whatever the map.
    bias._41 = bias._42 = 0.50048828125f;
    D3DXMATRIX worldViewProjection, out;
    D3DXMatrixMultiply(&worldViewProjection, &object.getWorldMatrix(), &camera.getViewProjection());
    D3DXMatrixMultiply(&out, &worldViewProjection, &bias);
    return out;
}

void setClipPlaneInClipSpace(platform::Direct3DDevice &device, const D3DXPLANE &plane, Camera &camera)
{
    D3DXMATRIX inverse, toClip;
    // A plane moves by the inverse transpose of the matrix that moves points; that keeps each
    // point's signed value against the plane the same in clip space. Direct3D 9 expects clip
    // planes in clip space when a vertex shader is used.
    D3DXMatrixInverse(&inverse, nullptr, &camera.getViewProjection());
    D3DXMatrixTranspose(&toClip, &inverse);
    const D3DXVECTOR4 world(plane.a, plane.b, plane.c, plane.d);
    D3DXVECTOR4 clip;
    D3DXVec4Transform(&clip, &world, &toClip);
    device.setClipPlane(0, D3DXPLANE(clip.x, clip.y, clip.z, clip.w));
    device.setRenderState(platform::D3DRS_CLIPPING, 1);
    // The value is a bit mask: 1 enables plane 0, the one set above.
    device.setRenderState(platform::D3DRS_CLIPPLANEENABLE, 1);
}

void drawMirroredScene(RenderPass &pass, Camera &camera, const D3DXPLANE &plane, MirrorMaps &maps, std::size_t i)
{
    D3DInterface &d3d = D3DInterface::getInstance();
    platform::Direct3DDevice *device = d3d.getDevice();
    if (!device)
        return;
    const auto release = [](Camera *c) {
        if (c)
            c->release();
    };
    // The copy keeps the caller's camera unreflected, and its reference is given back on every way
    // out, also when begin fails.
    std::unique_ptr<Camera, decltype(release)> mirrored(camera.clone(), release);
    mirrored->setReflection(plane);
    // Direct3D 9 scenes do not nest, and begin opens its own. The closed scene is not opened again
    // here, so a caller that goes on drawing must begin a new one.
    if (device->inScene())
        device->endScene();
    if (!maps.begin(i))
        return;
    setClipPlaneInClipSpace(*device, plane, *mirrored);
    // A reflection reverses the winding of triangles, so the usual culling would remove the front
    // faces. The second call after the render turns it back.
    d3d.invertCullMode();
    const D3DXVECTOR3 position = mirrored->getPosition();
    pass.setRenderListSettings(RenderListSettings(nullptr, &position, true, false, true));
    pass.render(*mirrored);
    d3d.invertCullMode();
    device->setRenderState(platform::D3DRS_CLIPPLANEENABLE, 0);
    maps.end();
}

int readMirrorQuality(const XMLNode &element)
{
    std::wstring word;
    if (!readText(element, L"QUALITY", word))
        return VQ_OFF;
    // A missing QUALITY has returned VQ_OFF above; only a word that is present but unknown earns
    // the warning.
    bool known = false;
    const VelQuality quality = qualityFromConfigWord(word, known);
    if (!known)
        warnAt(element, L"QUALITY: \"" + word + L"\" is none of HIGH, MEDIUM, LOW, NONE; read as LOW");
    return quality;
}

MirrorPass::MirrorPass(const XMLNode &element, RenderManager *manager, std::size_t mapCount, const wchar_t *group)
    : RenderPass(element, manager), m_reflectionPass(L"", T_DIFFUSE, 0, manager), m_mapCount(mapCount)
{
    m_reflectionPass.setGroups({getName(), L"REFLECTION"});
    // Holds the address of a member, so the list is good only as long as this object stays in
    // place.
    m_innerPasses.push_back(&m_reflectionPass);
    m_device->deviceLost.connect(this, &MirrorPass::releaseTargets);
    m_device->deviceReset.connect(this, &MirrorPass::createTargets);
    m_quality = readMirrorQuality(element);
    m_groups = {getName(), group};
}

MirrorPass::~MirrorPass() { releaseTargets(); }

void MirrorPass::setSceneGraph(SceneGraph *sceneGraph)
{
    m_sceneGraph = sceneGraph;
    // Makes nothing when the maps are ready or no render reference is held.
    createTargets();
    for (RenderPass *inner : m_innerPasses)
        inner->setSceneGraph(sceneGraph);
}

void MirrorPass::setTargetsActive(const bool &active)
{
    // Each call moves one reference on every inner pass, so calls with true and false have to
    // balance.
    for (RenderPass *inner : m_innerPasses) {
        if (active)
            inner->addRenderRef();
        else
            inner->releaseRenderRef();
    }
    if (active)
        createTargets();
    else
        releaseTargets();
}

void MirrorPass::createTargets()
{
    if (m_targetsReady || m_renderRefCount == 0)
        return;
    if (m_quality <= 0) {
        // Off counts as ready without any maps. This is also where the stepping down below comes
        // to an end.
        m_targetsReady = true;
        return;
    }
    platform::Direct3DDevice *device = m_device->getDevice();
    // A failure at quality 2 calls setQuality(1), which enters createTargets again, and then
    // setQuality(0) if that fails too. A missing device takes the same path. The lowered value
    // stays in m_quality.
    if (!device || !m_maps.create(*device, targetEdgeForQuality(m_quality), m_mapCount)) {
        // One step down (which releases what was made and tries again).
        setQuality(m_quality - 1);
        return;
    }
    m_targetsReady = true;
}

void MirrorPass::releaseTargets()
{
    m_targetsReady = false;
    m_maps.release();
}

void MirrorPass::setQuality(const int &quality)
{
    if (quality == m_quality)
        return;
    // Stored before the rebuild because createTargets derives the edge from it. Without a render
    // reference only the number changes.
    m_quality = quality;
    releaseTargets();
    createTargets();
}

} // namespace Vel3D
