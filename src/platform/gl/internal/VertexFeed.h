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
// GL_ARRAY_BUFFER, `baseOffset` bytes in, `stride` bytes apart. The inputs
// the layout lacks read the context's constant values: (0, 0, 0, 1), as a
// new context holds them, and white for the colour. `colourIsWhite` says
// whether the context's constant colour is white already: it is set the first
// time a layout lacks a colour, not at every draw, since the first constant
// given makes the driver allocate its buffer of immediate vertices (half a
// megabyte for llvmpipe), which draws with colours of their own never need.
void feedAttributes(const VertexLayout &layout, std::uint32_t stride, std::uintptr_t baseOffset,
                    bool &colourIsWhite);

} // namespace platform::internal
