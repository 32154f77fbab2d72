/*
 * Renders the surroundings of a point into a cube texture, face by face, through six cameras of
 * its own. Targets need a user, a cube and a device at once, so createTargets is called wherever
 * one of these may have arrived and returns quietly until all are there. render chooses the point
 * and renderFaces draws, either with the base class or with the passes in m_passes. Those passes
 * are known only by name until setSceneGraph looks them up in the manager.
 */
#include "engine/render/RenderPassCubeMap.h"

#include "engine/core/diagnostics/Logger.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/core/text/TextConvert.h"
#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/TextureCube.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/render/RenderManager.h"
#include "engine/render/TargetObjects.h"
#include "engine/scene/BaseObjekt.h"
#include "engine/scene/SceneGraph.h"
#include "platform/gl/Direct3DSurface.h"

#include <string_view>
#include <utility>

namespace Vel3D {

namespace {

// The look directions of the faces, in the cube's face order; up and down
// lean a little towards +z so that the look-at cameras keep their up.
const D3DXVECTOR3 kFaceDirections[6] = {
    {1, 0, 0}, {-1, 0, 0}, {0, 1000, 0.01f}, {0, -1000, 0.01f}, {0, 0, 1}, {0, 0, -1},
};

// Three numbers, or false.
bool pointOf(const std::wstring &text, D3DXVECTOR3 &out)
{
    const std::vector<std::wstring> words = splitWords(text);
    if (words.size() != 3)
        return false;
    // Parsed into a local array first, so a bad third word leaves `out` whole: "1 2 x" changes
    // nothing, while "1 2 3" gives (1, 2, 3).
    double values[3] = {0, 0, 0};
    for (std::size_t i = 0; i < 3; ++i)
        if (!readDouble(words[i], values[i]).exact())
            return false;
    out = D3DXVECTOR3(static_cast<float>(values[0]), static_cast<float>(values[1]), static_cast<float>(values[2]));
    return true;
}

} // namespace

RenderPassCubeMap::RenderPassCubeMap(const XMLNode &element, RenderManager *manager) : RenderPass(element, manager)
{
    // Direct3D 9 cannot reset a device while render-target resources are still held, so they go on
    // loss and are rebuilt on reset.
    m_device->deviceLost.connect(this, &RenderPassCubeMap::releaseTargets);
    m_device->deviceReset.connect(this, &RenderPassCubeMap::createTargets);
    // Must come before the cameras are made, as they take m_zMin and m_zMax from the element.
    readElement(element);
    for (LookAtCamera *&camera : m_faceCameras) {
        camera = new LookAtCamera(L"CubeMapCamera");
        // A square view of 90 degrees covers exactly one cube face, so the six views meet at the
        // edges without gap or overlap.
        camera->setProjection(90, -1);
        camera->setAspect(1);
        camera->setNearFar(m_zMin, m_zMax);
    }
}

void RenderPassCubeMap::readElement(const XMLNode &element)
{
    std::wstring text;
    if (readText(element, L"CUBE_MAP", text)) {
        TextureManager *textures = m_device->getTextureManager();
        TextureCube *cube = nullptr;
        if (textures && textures->findTextureCube(text, cube)) {
            m_cubeTexture = cube;
            m_cubeTexture->addRef();
        } else if (m_device->getDevice()) {
            // Without a device (data checks) no cube texture is made, so the name says nothing yet.
            warnAt(element, L"CUBE_MAP: \"" + text + L"\" names no cube texture; nothing is drawn until one is set");
        }
    }
    if (const XMLNode *passes = element.getChild(L"RENDERPASSES"))
        for (const XMLProperty *value : passes->getValues())
            if (value)
                for (std::wstring &name : splitWords(value->getValue()))
                    m_passNames.push_back(std::move(name));
    if (readText(element, L"OBJEKT", m_objectName))
        m_positionMode = 1;
    // Read after OBJEKT, so when both keys are present this text replaces the name and mode 2
    // replaces mode 1.
    if (readText(element, L"POSITION", text)) {
        m_objectName = text;
        m_positionMode = 2;
        if (!pointOf(text, m_position))
            warnAt(element, L"POSITION: \"" + text + L"\" is not three numbers; the fixed point stays");
    }
    if (readText(element, L"USE_POSITION", text))
        m_positionMode = text == L"CAMERA" ? 0 : text == L"OBJEKT" ? 1 : 2;
    // A distance that is not plainly a number keeps the default rather
    // than a near plane of 0.
    for (auto [key, distance] : {std::pair{L"Z_MAX", &m_zMax}, std::pair{L"Z_MIN", &m_zMin}})
        if (readText(element, key, text) && !readDouble(text, *distance).exact()) {
            *distance = key == std::wstring_view(L"Z_MAX") ? 50.0 : 0.1;
            // The default has just been put back, so comparing with 50 tells which of the two keys
            // failed: Z_MAX "abc" reports 50, Z_MIN "abc" reports 0.1.
            warnAt(element, std::wstring(key) + L": \"" + text + L"\" is not a number; " +
                                (*distance == 50.0 ? L"50" : L"0.1") + L" is kept");
        }
    if (const XMLNode *clear = element.getChild(L"CLEAR_PARAMS")) {
        readHex(*clear, L"CLEAR_COLOR", m_clearColor);
        readInt(*clear, L"CLEAR_STENCIL", m_clearStencil);
        readFloat(*clear, L"CLEAR_ZBUFFER", m_clearZ);
        std::vector<std::wstring> words;
        // The words replace the default flags instead of adding to them, so COLOR alone leaves the
        // depth uncleared. A CLEAR attribute without words also enters here and leaves the flags
        // at 0, which turns clearing off.
        if (readWords(*clear, L"CLEAR", words) || findAttribute(*clear, L"CLEAR")) {
            m_clearFlags = 0;
            for (const std::wstring &word : words) {
                if (word == L"ZBUFFER")
                    m_clearFlags |= platform::D3DCLEAR_ZBUFFER;
                else if (word == L"COLOR")
                    m_clearFlags |= platform::D3DCLEAR_TARGET;
                else if (word == L"STENCIL")
                    m_clearFlags |= platform::D3DCLEAR_STENCIL;
                else
                    warnAt(*clear, L"CLEAR: \"" + word + L"\" is none of ZBUFFER COLOR STENCIL; it adds nothing");
            }
        }
    }
}

RenderPassCubeMap::~RenderPassCubeMap()
{
    // Done while m_renderRefCount still has its value, since releasePasses uses it to decide
    // whether render references are owed.
    releasePasses();
    releaseAndClear(m_renderToSurface);
    for (LookAtCamera *&camera : m_faceCameras)
        if (camera) {
            camera->release();
            camera = nullptr;
        }
    if (m_cubeTexture)
        m_cubeTexture->release();
}

void RenderPassCubeMap::releasePasses()
{
    for (RenderPass *pass : m_passes) {
        // The render reference goes back before the object reference, because release may destroy
        // the pass.
        if (m_renderRefCount > 0)
            pass->releaseRenderRef();
        pass->release();
    }
    m_passes.clear();
}

void RenderPassCubeMap::setSceneGraph(SceneGraph *sceneGraph)
{
    m_sceneGraph = sceneGraph;
    createTargets();
    // The old passes are let go before the names are looked up again, otherwise each new scene
    // graph would add a second set.
    releasePasses();
    if (!m_manager)
        return;
    for (const std::wstring &name : m_passNames) {
        RenderPass *pass = m_manager->findRenderPass(name);
        // A pass that named itself would call its own render from renderFaces without end. A name
        // the manager does not know is skipped silently, and a name listed twice is kept twice,
        // with references for each entry.
        if (!pass || pass == this)
            continue;
        pass->addRef();
        m_passes.push_back(pass);
        // setTargetsActive(true) runs only for the first user, so passes found after that must get
        // their render reference here.
        if (m_renderRefCount > 0)
            pass->addRenderRef();
    }
}

// Reaches only the passes resolved so far; those found by a later setSceneGraph keep their own
// settings until this is called again.
void RenderPassCubeMap::setRenderListSettings(const RenderListSettings &settings)
{
    m_listSettings = settings;
    for (RenderPass *pass : m_passes)
        pass->setRenderListSettings(settings);
}

void RenderPassCubeMap::setTargetsActive(const bool &active)
{
    for (RenderPass *pass : m_passes)
        active ? pass->addRenderRef() : pass->releaseRenderRef();
    if (active)
        createTargets();
    else
        releaseTargets();
}

void RenderPassCubeMap::createTargets()
{
    platform::Direct3DDevice *device = m_device->getDevice();
    if (m_targetsReady || !m_cubeTexture || m_renderRefCount == 0 || !device)
        return;
    const auto edge = m_cubeTexture->getEdgeLength();
    const platform::D3DFORMAT format = m_cubeTexture->getFormat();
    if (!platform::D3DXCreateRenderToSurface(device, edge, edge, format, true, platform::D3DFMT_D24X8,
                                             &m_renderToSurface)) {
        releaseAndClear(m_renderToSurface);
        return;
    }
    // Fetched for its depth range only; position and size are then replaced so that the viewport
    // covers the whole face.
    device->getViewport(m_viewport);
    m_viewport.X = m_viewport.Y = 0;
    m_viewport.Width = m_viewport.Height = edge;
    // Edge and format are remembered so that setCubeTexture can notice a cube whose size or format
    // has changed behind the same pointer.
    m_targetEdge = static_cast<std::int32_t>(edge);
    m_targetFormat = format;
    m_targetsReady = true;
}

void RenderPassCubeMap::releaseTargets()
{
    m_targetsReady = false;
    releaseAndClear(m_renderToSurface);
}

void RenderPassCubeMap::setCubeTexture(TextureCube *cube)
{
    if (cube && cube == m_cubeTexture && static_cast<std::int32_t>(cube->getEdgeLength()) == m_targetEdge &&
        cube->getFormat() == m_targetFormat)
        return;
    // The new reference is taken before the old one is dropped, because both may be the same cube,
    // for example one remade with edge 512 instead of 256.
    if (cube)
        cube->addRef();
    if (m_cubeTexture)
        m_cubeTexture->release();
    m_cubeTexture = cube;
    // Must precede createTargets, which returns at once while m_targetsReady is set. With a null
    // cube the pass is then left without targets.
    releaseTargets();
    createTargets();
}

void RenderPassCubeMap::setPosition(const D3DXVECTOR3 &point, const bool &usePosition)
{
    m_position = point;
    if (usePosition)
        m_positionMode = 2;
}

void RenderPassCubeMap::setNearFar(const double &zNear, const double &zFar)
{
    m_zMin = zNear;
    m_zMax = zFar;
    for (LookAtCamera *camera : m_faceCameras)
        camera->setNearFar(zNear, zFar);
}

void RenderPassCubeMap::render(Camera &camera)
{
    if (m_renderRefCount == 0 || !m_sceneGraph || !m_cubeTexture || !m_targetsReady)
        return;
    if (m_positionMode == 1) {
        ObjektList list;
        m_sceneGraph->getRenderList(camera, list, nullptr, true);
        // Every object of that name draws all six faces again, so the last match decides the
        // picture. With no match the cube is left untouched. A box from (0, 0, 0) to (2, 4, 6)
        // gives the point (1, 2, 3).
        for (BaseObjekt *object : list)
            if (object && object->getName() == m_objectName) {
                const BoundingBox &box = object->getBoundingBox();
                renderFaces((box.minimum + box.maximum) * 0.5f);
            }
    } else if (m_positionMode == 0) {
        renderFaces(camera.getEyePosition());
    } else {
        renderFaces(m_position);
    }
}

void RenderPassCubeMap::renderFaces(const D3DXVECTOR3 &point)
{
    platform::Direct3DDevice *device = m_device->getDevice();
    platform::Direct3DCubeTexture *cube = m_cubeTexture ? m_cubeTexture->getD3DCubeTexture() : nullptr;
    m_facesDrawn = 0;
    if (!device || !cube || !m_renderToSurface)
        return;
    for (std::size_t i = 0; i < 6; ++i) {
        m_faceCameras[i]->setEyePosition(point);
        // The target is the point moved along the face's direction: from (5, 0, 0) the second face
        // looks at (4, 0, 0).
        m_faceCameras[i]->setLookAt(point + kFaceDirections[i]);
        m_faceCameras[i]->updateMatrices();
    }
    // Direct3D scenes do not nest and the render-to-surface object begins its own, so an open
    // scene is closed here and reopened at the end. That is why failures below break out of the
    // loop instead of returning.
    const bool inScene = device->inScene();
    if (inScene)
        device->endScene();
    for (std::uint32_t face = 0; face < 6; ++face) {
        platform::Direct3DSurface *surface = nullptr;
        if (!cube->GetCubeMapSurface(face, 0, &surface))
            break;
        if (!m_renderToSurface->BeginScene(surface, &m_viewport)) {
            surface->Release();
            // Said once until the faces draw again, not at every frame.
            if (!m_faceFailed)
                VelLogger_buff::getInstance().log(100, VelLogger_buff::Warning,
                                                  L"RenderPassCubeMap \"" + getName() + L"\": face " +
                                                      std::to_wstring(face) +
                                                      L" could not be drawn into; it and the faces after it keep "
                                                      L"their last picture\n");
            m_faceFailed = true;
            break;
        }
        // Follows BeginScene so that it hits the face and not the former target. It runs once per
        // face, so several passes draw over one another's result.
        if (m_clearFlags != 0)
            device->clear(m_clearFlags, m_clearColor, m_clearZ, static_cast<platform::DWORD>(m_clearStencil));
        LookAtCamera &faceCamera = *m_faceCameras[face];
        // The qualified call draws with the base class directly; a virtual call would come back to
        // this class's render.
        if (m_passes.empty())
            RenderPass::render(faceCamera);
        else
            for (RenderPass *pass : m_passes)
                pass->render(faceCamera);
        m_renderToSurface->EndScene(platform::D3DX_FILTER_NONE);
        surface->Release();
        ++m_facesDrawn;
    }
    if (m_facesDrawn == 6)
        m_faceFailed = false;
    if (inScene)
        device->beginScene();
}

} // namespace Vel3D
