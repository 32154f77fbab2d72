/*
 * Keeps an object's placement, world box, render pass names and current effect. The setters
 * rebuild the world matrix at once but only mark the world box stale; getBoundingBox recomputes it
 * on demand. An effect can be selected only after setEffectBundle has supplied a bundle, whose
 * permutations are looked up by name.
 */
#include "engine/scene/BaseObjekt.h"

#include "engine/graphics/cameras/Camera.h"
#include "engine/graphics/effects/EffectBundle.h"
#include "engine/scene/RenderPassTechnique.h"

#include <algorithm>

namespace Vel3D {

namespace {

// Radians per degree: 90 becomes about 1.5708.
constexpr float kDegree = 0.017453292f;

// The permutation of the base selection for a pass technique (null: none).
const wchar_t *permutationFor(int technique, int quality)
{
    switch (technique) {
    case T_DIFFUSE: return L"Render";
    case T_DEPTH: return L"RenderDepth";
    case T_DEPTH_LINEAR: return L"RenderDepthLinear";
    case T_DEPTH_WATER: return L"RenderWaterDepth";
    case T_SHADOW:
        // A shadow quality outside 1 to 3 falls back to the plain permutation.
        switch (quality) {
        case 1: return L"RenderShadowLOW";
        case 2: return L"RenderShadowMED";
        case 3: return L"RenderShadowHIGH";
        default: return L"Render";
        }
    case T_SPECIAL:
    case T_DEFERRED_3RT: return L"Render_Deferred_3Rts";
    case T_NORMAL: return L"RenderNormal";
    case T_MASK: return L"RenderMask";
    case T_SSOA: return L"RenderSSOA";
    case T_DEFERRED_1RT: return L"Render_Deferred_1Rt";
    case T_DISTANCE: return L"RenderDistance";
    default: return nullptr;
    }
}

} // namespace

BaseObjekt::BaseObjekt(const std::wstring &name) : CameraAttachable(name) {}

BaseObjekt::~BaseObjekt()
{
    // Gives back the reference setEffectBundle took.
    if (m_bundle)
        m_bundle->release();
}

bool BaseObjekt::setPosition(const D3DXVECTOR3 &position)
{
    if (position == m_position)
        return false;
    m_position = position;
    updateWorldMatrix();
    return true;
}

bool BaseObjekt::setScale(const D3DXVECTOR3 &scale)
{
    if (scale == m_scale)
        return false;
    m_scale = scale;
    updateWorldMatrix();
    return true;
}

bool BaseObjekt::setRotationYawPitchRoll(const float &yaw, const float &pitch, const float &roll)
{
    D3DXQUATERNION rotation;
    D3DXQuaternionRotationYawPitchRoll(&rotation, yaw * kDegree, pitch * kDegree, roll * kDegree);
    // Compares quaternions, not angles: a yaw of 360 gives w near -1 where 0 gives 1, so it counts
    // as a change.
    if (rotation == m_rotation)
        return false;
    m_rotation = rotation;
    updateWorldMatrix();
    return true;
}

void BaseObjekt::updateWorldMatrix()
{
    // The null centres make it scale, then rotate about the object's origin, then translate.
    D3DXMatrixTransformation(&m_world, nullptr, nullptr, &m_scale, nullptr, &m_rotation, &m_position);
    setAttachParentMatrix(m_world);
    m_boxDirty = true;
}

void BaseObjekt::setLocalBoundingBox(const BoundingBox &box)
{
    m_localBox = box;
    m_boxDirty = true;
}

const BoundingBox &BaseObjekt::getBoundingBox()
{
    if (!m_boxDirty)
        return m_worldBox;
    m_boxDirty = false;
    D3DXVECTOR3 corners[8];
    m_localBox.getCorners(corners);
    // Rotation can make any corner the extreme one, so all eight are transformed. A box from -1 to
    // 1 yawed by 45 degrees spans about -1.414 to 1.414 in x and z. Starting from the first corner
    // keeps the world origin out of the result.
    for (int i = 0; i < 8; ++i) {
        D3DXVECTOR3 world;
        D3DXVec3TransformCoord(&world, &corners[i], &m_world);
        if (i == 0) {
            m_worldBox = BoundingBox(world, world);
            continue;
        }
        D3DXVec3Minimize(&m_worldBox.minimum, &m_worldBox.minimum, &world);
        D3DXVec3Maximize(&m_worldBox.maximum, &m_worldBox.maximum, &world);
    }
    return m_worldBox;
}

void BaseObjekt::addRenderPass(const std::wstring &name)
{
    if (!isInRenderPass(name))
        m_renderPasses.push_back(name);
}

void BaseObjekt::removeRenderPass(const std::wstring &name) { std::erase(m_renderPasses, name); }

bool BaseObjekt::isInRenderPass(const std::wstring &name) const
{
    return std::find(m_renderPasses.begin(), m_renderPasses.end(), name) != m_renderPasses.end();
}

void BaseObjekt::selectTechnique(const int &technique, const int &quality)
{
    const wchar_t *name = permutationFor(technique, quality);
    if (!m_bundle || !name)
        return;
    const EffectPermutation *permutation = m_bundle->findPermutation(name);
    // The wanted effect is already current, so nothing is reselected.
    if (m_effect && permutation && permutation->effect == m_effect)
        return;
    if (selectPermutation(name))
        m_passTechnique = technique;
}

bool BaseObjekt::selectPermutation(const std::wstring &name)
{
    const EffectPermutation *permutation = m_bundle ? m_bundle->findPermutation(name) : nullptr;
    if (!permutation || !permutation->effect)
        return false;
    m_effect = permutation->effect;
    return true;
}

void BaseObjekt::renderInPass(Camera &) {}

void BaseObjekt::followCamera(Camera &camera, const D3DXVECTOR3 *point)
{
    const D3DXVECTOR3 eye = camera.getPosition();
    const D3DXVECTOR3 d = eye - m_position;
    // Squared, which spares the root: 3 and 4 units apart on two axes gives 25. It is measured
    // from the camera even when a point is given.
    m_cameraDistanceSq = D3DXVec3LengthSq(&d);
    if (!point)
        m_cameraPosition = eye;
}

void BaseObjekt::setEffectBundle(EffectBundle *bundle)
{
    if (bundle == m_bundle)
        return;
    // The new bundle is held before the old one is released, in case that release drops the last
    // other reference to it.
    if (bundle)
        bundle->addRef();
    if (m_bundle)
        m_bundle->release();
    m_bundle = bundle;
    // The effect came from the old bundle, so it must not outlive the switch; a new selection has
    // to follow.
    m_effect = nullptr;
    m_passTechnique = -1;
}

} // namespace Vel3D
