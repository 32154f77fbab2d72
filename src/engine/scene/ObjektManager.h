// The object manager of the 3D scene objects: factory, object files and the
// OBJ_* commands. Created and owned by the engine; holds no objects until
// the developer console loads some.
#pragma once

namespace Vel3D {

class ObjektManager {
public:
    ObjektManager() = default;
    virtual ~ObjektManager() = default;
    ObjektManager(const ObjektManager &) = delete;
    ObjektManager &operator=(const ObjektManager &) = delete;

    // Creates the device buffers the bounding boxes are drawn with; called by
    // engine init after the device steps succeeded.
    void createBoundingBoxBuffers() { m_boundingBoxBuffers = true; }
    bool hasBoundingBoxBuffers() const { return m_boundingBoxBuffers; }

private:
    bool m_boundingBoxBuffers = false;
};

} // namespace Vel3D
