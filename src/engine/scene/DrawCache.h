// What the objects of a render pass read while they draw, so that they skip
// settings already in force: the effect whose pass is begun and the vertex
// format last set on the device (a flexible vertex format; 0 for none).
//
// Process-wide and single-threaded. A render pass sets both to none before
// it draws its objects, sets currentEffect to each effect it begins and back
// to none when it has ended the last one; an object that sets a vertex
// format on the device writes it to currentVertexDeclaration.
#pragma once

#include <cstdint>

namespace Vel3D {

class Effect;

inline Effect *currentEffect = nullptr;
inline std::uint32_t currentVertexDeclaration = 0;

} // namespace Vel3D
