// Water surfaces and mirrors of the 3D scene, as the water and reflection
// render passes see them.
//
// A WaterObjekt is a scene object whose surface is the plane of its own
// x-z plane (its local up through the world matrix) lifted to the larger
// of its two wave heights plus 0.01, so that the surface never cuts the
// waves it draws. getSurfacePlane faces the way the object's up does (what
// lies above is kept when the scene is mirrored about it);
// getInverseSurfacePlane faces the other way (what lies below, for
// refraction). MAX_REFRACT_DEPTH (200) is the depth of water under the
// surface at which it is no longer seen through.
//
// A ReflektionObjekt is a water object that stands for a mirror: the
// reflection pass draws it with the mirrored scene; a water pass treats it
// as water.
//
// The base draws nothing: kinds that draw derive from these and draw their
// surface in renderInPass. Counted as every scene object.
#pragma once

#include "engine/scene/BaseObjekt.h"

namespace Vel3D {

class XMLNode;

class WaterObjekt : public BaseObjekt {
public:
    explicit WaterObjekt(const std::wstring &name);

    // The wave heights above the object's position; the larger one lifts
    // the surface.
    void setWaveHeights(const float &first, const float &second);
    float getMaxWaveHeight() const;
    void setMaxRefractDepth(const float &depth) { m_maxRefractDepth = depth; }
    float getMaxRefractDepth() const { return m_maxRefractDepth; }

    // Reads WAVE_HEIGHT_1, WAVE_HEIGHT_2 and MAX_REFRACT_DEPTH (above 0) of
    // an element; what is not understood is reported with the file and
    // line (a depth of 0 or less keeps the old value).
    void read(const XMLNode &element);

    // The plane (a, b, c, d), normalised, with a x + b y + c z + d = 0 on
    // the surface and positive above it.
    D3DXPLANE getSurfacePlane() const;
    // The same plane facing the other way.
    D3DXPLANE getInverseSurfacePlane() const;

private:
    float m_waveHeights[2] = {0.0f, 0.0f};
    float m_maxRefractDepth = 200.0f;
};

class ReflektionObjekt : public WaterObjekt {
public:
    explicit ReflektionObjekt(const std::wstring &name) : WaterObjekt(name) {}
};

} // namespace Vel3D
