// How the device's draws feed vertices to GL, shared by draws from memory
// and draws from vertex buffers (DeviceDraw.cpp).
#pragma once

#include "platform/gl/D3DVertexFormat.h"

#include <cstdint>

namespace platform::internal {

// The GL primitive mode of a Direct3D primitive kind (triangles for an
// unknown one).
unsigned glPrimitiveMode(D3DPRIMITIVETYPE type);

// Points the attributes of the layout at the buffer bound to
// GL_ARRAY_BUFFER, `baseOffset` bytes in, `stride` bytes apart, and gives
// the inputs the layout lacks their constant values (colour white).
void feedAttributes(const VertexLayout &layout, std::uint32_t stride, std::uintptr_t baseOffset);

} // namespace platform::internal
