// One textured quad drawn once through the quad program into the bound
// framebuffer (present's picture, a copy between render targets): the
// caller binds the texture to pictureUnit and sets the states it needs; the
// program and its picture unit are left as the sprite batches expect them
// (no program, unit 0).
#pragma once

#include "platform/gl/internal/QuadProgram.h"

#include <cstddef>
#include <cstdint>

namespace platform::internal {

// vertices: four D3DXSpriteBatch::Vertex of a triangle strip, in pixels of a
// width x height target.
void drawOneQuad(const QuadProgram &quad, unsigned vertexArray, unsigned buffer, const void *vertices,
                 std::size_t bytes, std::uint32_t width, std::uint32_t height, int pictureUnit);

} // namespace platform::internal
