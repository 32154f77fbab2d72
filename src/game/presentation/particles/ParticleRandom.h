// The random draws of particles and emitters: u is a fresh draw of the
// engine's KISS generator in 0..1, a range drawn with one u gives
// u x (min - max) + max, and the few integer choices use the runtime-style
// generator. Kept in one place so that the order of draws stays visible.
#pragma once

#include "engine/core/math/Random.h"

namespace Solitaire {

inline float particleU() { return Vel3D::randomFloat(0.0f, 1.0f); }
inline float rangeU(float min, float max) { return particleU() * (min - max) + max; }
inline int particleRand() { return Vel3D::runtimeRand(); }

} // namespace Solitaire
