// The program of textured, coloured quads in render-target pixels, with the
// alpha test in the shader: the sprite batches draw with it, and present
// draws the finished picture into the window with it. One program for both
// is one compiled shader less on a driver without a GPU.
#pragma once

namespace platform::internal {

struct QuadProgram {
    unsigned program = 0;
    int viewport = -1;  // vec4: x, y, width, height of the target in pixels
    int alphaFunc = -1; // D3DCMP_*; 8 (always) while the alpha test is off
    int alphaRef = -1;  // 0 to 255
    int picture = -1;   // the texture unit sampled (0 unless present sets it)
};

// Builds the program (program 0 on failure; the compiler's log on stderr).
QuadProgram buildQuadProgram();
void deleteQuadProgram(QuadProgram &quad);

// A vertex array and its buffer for vertices of D3DXSpriteBatch::Vertex,
// attributes bound as the program reads them.
void createQuadVertexArray(unsigned &vertexArray, unsigned &buffer);

} // namespace platform::internal
