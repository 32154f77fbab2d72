/*
 * Combines a position, scale and rotation into a local matrix and places it under the owner's
 * matrix on request. Both constructors and setTransform go through buildLocal; setTransform and
 * setParentMatrix also clear m_worldCurrent. The world getters call updateWorld, which multiplies
 * and inverts only while that flag is clear, so several changes in a row cost one recomputation.
 */
#include "engine/graphics/cameras/AttachPoint.h"

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/cameras/VectorNode.h"

namespace Vel3D {

AttachPoint::AttachPoint(const XMLNode &node) : NamedObject(node)
{
    readVectorNode(node.getChild(L"POSITION"), m_position);
    readVectorNode(node.getChild(L"SCALE"), m_scale);
    if (const XMLNode *quat = node.getChild(L"ROTATION_QUAT")) {
        D3DXQUATERNION q(0, 0, 0, 1);
        readFloatAttribute(*quat, L"X", q.x);
        readFloatAttribute(*quat, L"Y", q.y);
        readFloatAttribute(*quat, L"Z", q.z);
        readFloatAttribute(*quat, L"W", q.w);
        // The rotation matrix is built for a unit quaternion, so a stored (0, 0, 0, 2) becomes (0,
        // 0, 0, 1) here. setTransform has no such step and keeps the quaternion it is given.
        D3DXQuaternionNormalize(&m_rotation, &q);
    } else if (const XMLNode *euler = node.getChild(L"ROTATION")) {
        float yaw = 0, pitch = 0, roll = 0;
        readFloatAttribute(*euler, L"YAW", yaw);
        readFloatAttribute(*euler, L"PITCH", pitch);
        readFloatAttribute(*euler, L"ROLL", roll);
        D3DXQuaternionRotationYawPitchRoll(&m_rotation, D3DXToRadian(yaw), D3DXToRadian(pitch), D3DXToRadian(roll));
    }
    buildLocal();
}

AttachPoint::AttachPoint(const std::wstring &name) : NamedObject(name) { buildLocal(); }

AttachPoint::~AttachPoint() = default;

void AttachPoint::save(XMLNode &node)
{
    NamedObject::save(node);
    writeVectorNode(node, L"POSITION", m_position);
    writeVectorNode(node, L"SCALE", m_scale);
    // The rotation is written as a quaternion even when it was read as angles; the constructor
    // looks for this child first.
    XMLNode *quat = node.addChild(new XMLNode(L"ROTATION_QUAT"));
    quat->addAttribute(new XMLAttribute(L"X", m_rotation.x));
    quat->addAttribute(new XMLAttribute(L"Y", m_rotation.y));
    quat->addAttribute(new XMLAttribute(L"Z", m_rotation.z));
    quat->addAttribute(new XMLAttribute(L"W", m_rotation.w));
}

void AttachPoint::setTransform(const D3DXVECTOR3 &position, const D3DXVECTOR3 &scale, const D3DXQUATERNION &rotation)
{
    m_position = position;
    m_scale = scale;
    m_rotation = rotation;
    buildLocal();
    m_worldCurrent = false;
}

void AttachPoint::buildLocal()
{
    // The null arguments are the scaling centre, scaling rotation and rotation centre, so scaling
    // follows the local axes and both work about the origin.
    D3DXMatrixTransformation(&m_local, nullptr, nullptr, &m_scale, nullptr, &m_rotation, &m_position);
}

void AttachPoint::setParentMatrix(const D3DXMATRIX &parent)
{
    m_parent = parent;
    m_worldCurrent = false;
}

void AttachPoint::updateWorld()
{
    if (m_worldCurrent)
        return;
    D3DXMatrixMultiply(&m_world, &m_local, &m_parent);
    // With row vectors the translation sits in the fourth row.
    m_worldPosition = D3DXVECTOR3(m_world._41, m_world._42, m_world._43);
    // A singular world (a zero scale) keeps the last inverse.
    D3DXMatrixInverse(&m_worldInverse, nullptr, &m_world);
    m_worldCurrent = true;
}

const D3DXMATRIX &AttachPoint::getWorldMatrix()
{
    updateWorld();
    return m_world;
}

const D3DXMATRIX &AttachPoint::getWorldInverse()
{
    updateWorld();
    return m_worldInverse;
}

const D3DXVECTOR3 &AttachPoint::getWorldPosition()
{
    updateWorld();
    return m_worldPosition;
}

} // namespace Vel3D
