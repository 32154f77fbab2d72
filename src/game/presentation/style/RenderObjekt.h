// Everything drawn on the card table and under it: a named object that
// queues itself for drawing and for picking, and has bounds and a draw-order
// key.
//
// Reference-counted (NamedObject). Concrete classes supply the queuing and
// the bounds; what a card or a pile looks like is the drawing code's (above
// the card table, game/presentation/table), which draws the queued objects
// of a render list in key order. Objects the drawing code does not know
// (the particles, the table's background) draw themselves with render. An
// object without a key of its own is drawn last.
#pragma once

#include "engine/core/object/NamedObject.h"
#include "platform/base/D3DXMath.h"

namespace Vel3D {
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

class RenderContext;
class RenderList;

// A rectangle in table coordinates (left, top, right, bottom) turned by
// `rotation` degrees about `pivot` (relative, 0.5/0.5 is the centre).
struct TableBounds {
    float left = 0, top = 0, right = 0, bottom = 0;
    float rotation = 0;
    D3DXVECTOR2 pivot{0.5f, 0.5f};
};

class RenderObjekt : public Vel3D::NamedObject {
public:
    static constexpr float kDefaultSortKey = 8.5070587e37f;

    RenderObjekt() = default;
    explicit RenderObjekt(const std::wstring &name) : Vel3D::NamedObject(name) {}
    explicit RenderObjekt(const Vel3D::XMLNode &node) : Vel3D::NamedObject(node) {}
    explicit RenderObjekt(const Vel3D::NamedObject &other) : Vel3D::NamedObject(other) {}

    virtual void addToRenderList(RenderList &list) = 0;
    virtual TableBounds getBounds() = 0;
    // Draws the object in a pass (the drawing above the card table draws
    // cards and piles itself; effects draw themselves).
    virtual void render(const RenderContext &) {}
    virtual float getSortKey() { return kDefaultSortKey; }
};

} // namespace Solitaire
