// The part of a scene object that cameras follow: its camera attach points.
//
// The object owns one reference on each of its attach points, hands its world
// matrix to all of them (setAttachParentMatrix) whenever it rebuilds its own,
// and releases them when it goes, before its own destroyed signal fires; a
// camera that follows one of them hears the attach point's destroyed signal
// first and the object's second.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "engine/graphics/cameras/AttachPoint.h"

#include <string>

namespace Vel3D {

class CameraAttachable : public NamedObject {
public:
    CameraAttachable() = default;
    explicit CameraAttachable(const std::wstring &name) : NamedObject(name) {}
    explicit CameraAttachable(const XMLNode &node) : NamedObject(node) {}
    CameraAttachable(const CameraAttachable &) = delete;
    CameraAttachable &operator=(const CameraAttachable &) = delete;
    ~CameraAttachable() override = default;

    // The index-th camera attach point, null out of range.
    AttachPoint *getCameraAttachPoint(const int &index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < m_cameraAttachPoints.size()
                   ? m_cameraAttachPoints[static_cast<std::size_t>(index)]
                   : nullptr;
    }
    // May be 0.
    int getCameraAttachPointCount() const { return static_cast<int>(m_cameraAttachPoints.size()); }

    // Takes over the caller's reference (null is ignored).
    void adoptCameraAttachPoint(AttachPoint *point)
    {
        if (point)
            m_cameraAttachPoints.adopt(point);
    }
    // Releases every camera attach point.
    void clearCameraAttachPoints() { m_cameraAttachPoints.clear(); }
    void setAttachParentMatrix(const D3DXMATRIX &world)
    {
        for (AttachPoint *point : m_cameraAttachPoints)
            point->setParentMatrix(world);
    }

private:
    NamedObjectRefList<AttachPoint> m_cameraAttachPoints;
};

} // namespace Vel3D
