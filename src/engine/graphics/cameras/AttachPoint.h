// A named transform relative to an owner's world matrix. Scene objects carry
// attach points for the cameras and lights that ride along with them.
//
// The local matrix is scale, then rotation, then translation by the
// position. The owner hands its world matrix over with setParentMatrix
// whenever that changes; the world matrix (local times parent), its inverse
// and the world position are recomputed lazily by updateWorld, which the
// getters call. Until a parent matrix has been set the world matrix is the
// identity (both constructors mark it current).
//
// Ownership is by reference count (NamedObject); whoever follows an attach
// point without owning it listens to its destroyed signal.
//
// Reading a node never fails: missing children and attributes keep the
// defaults (position 0, scale 1, no rotation); a ROTATION_QUAT child wins
// over ROTATION.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "platform/base/D3DXMath.h"

#include <string>

namespace Vel3D {

class AttachPoint : public NamedObject {
public:
    // NAME, POSITION (X, Y, Z), SCALE (X, Y, Z), ROTATION (YAW, PITCH, ROLL in
    // degrees) or ROTATION_QUAT (X, Y, Z, W, normalised).
    explicit AttachPoint(const XMLNode &node);
    // The identity transform.
    explicit AttachPoint(const std::wstring &name);
    // Name (with a new id), transform, parent matrix and derived values.
    AttachPoint(const AttachPoint &other) = default;
    AttachPoint &operator=(const AttachPoint &) = delete;
    ~AttachPoint() override;

    // NAME, then children POSITION, SCALE and ROTATION_QUAT.
    void save(XMLNode &node) override;

    void setParentMatrix(const D3DXMATRIX &parent);
    void updateWorld();
    const D3DXMATRIX &getWorldMatrix();
    const D3DXMATRIX &getWorldInverse();
    const D3DXVECTOR3 &getWorldPosition();

    const D3DXVECTOR3 &getPosition() const { return m_position; }
    const D3DXVECTOR3 &getScale() const { return m_scale; }
    const D3DXQUATERNION &getRotation() const { return m_rotation; }
    const D3DXMATRIX &getLocalMatrix() const { return m_local; }
    bool isWorldCurrent() const { return m_worldCurrent; }
    // Replaces the transform and rebuilds the local matrix; the world
    // follows at the next updateWorld.
    void setTransform(const D3DXVECTOR3 &position, const D3DXVECTOR3 &scale, const D3DXQUATERNION &rotation);

private:
    void buildLocal();

    D3DXVECTOR3 m_position{0, 0, 0};
    D3DXVECTOR3 m_scale{1, 1, 1};
    D3DXQUATERNION m_rotation{0, 0, 0, 1};
    D3DXMATRIX m_local;
    D3DXMATRIX m_world;
    D3DXMATRIX m_worldInverse;
    D3DXVECTOR3 m_worldPosition{0, 0, 0};
    D3DXMATRIX m_parent;
    bool m_worldCurrent = true;
};

} // namespace Vel3D
