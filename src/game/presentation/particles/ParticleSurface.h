// What particles spawned on a drawn object start on: the picture the object
// shows, whose opaque pixels are the spawn points.
//
// Cards give the side they show, piles their pile picture, particles their
// current frame; any other object can say its picture by deriving from
// ParticleSurface. Null: the object has no picture (particles then start at
// its corner).
#pragma once

namespace Vel3D {
class Texture2D;
} // namespace Vel3D

namespace Solitaire {

class RenderObjekt;

class ParticleSurface {
public:
    virtual ~ParticleSurface() = default;
    virtual Vel3D::Texture2D *getParticleTexture() = 0;
};

Vel3D::Texture2D *getObjectTexture(RenderObjekt &object);

} // namespace Solitaire
