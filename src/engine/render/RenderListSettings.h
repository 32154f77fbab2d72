// What a render pass draws and how: a fixed object list or the scene
// graph's, sorting, alpha blending by transparency and a position the
// objects follow in place of the camera's. Passes hand it to their inner
// passes; a plain value (the object pointers are not owned).
#pragma once

#include "engine/scene/BaseObjekt.h"
#include "platform/base/D3DXMath.h"

namespace Vel3D {

struct RenderListSettings {
    // A fixed object list, drawn when useObjects is set.
    ObjektList objects;
    bool useObjects = false;
    // Opaque objects before transparent ones, then by effect, before drawing.
    bool sort = true;
    // Alpha blending switched per object by its transparency.
    bool transparency = true;
    // Carried for a debug display of the objects' boxes; nothing draws them.
    bool drawBoundingBoxes = false;
    // Handed to the objects that follow the camera, when hasCameraPosition.
    D3DXVECTOR3 cameraPosition{0, 0, 0};
    bool hasCameraPosition = false;

    // Note the order: the list, the position, then sort, the boxes and
    // transparency. A list (or a position) given makes it used.
    explicit RenderListSettings(const ObjektList *objectList = nullptr, const D3DXVECTOR3 *position = nullptr,
                                bool sortList = true, bool boxes = false, bool transparent = true)
        : useObjects(objectList != nullptr), sort(sortList), transparency(transparent), drawBoundingBoxes(boxes),
          hasCameraPosition(position != nullptr)
    {
        if (objectList)
            objects = *objectList;
        if (position)
            cameraPosition = *position;
    }
};

} // namespace Vel3D
