#include "engine/render/RenderPassZBuffer.h"

namespace Vel3D {

RenderPassZBuffer::RenderPassZBuffer() : NamedObject(L"ZBUFFER") {}

RenderPassZBuffer::~RenderPassZBuffer() = default;

bool RenderPassZBuffer::getWorldPosition(D3DXVECTOR3 &, Camera &, const D3DXVECTOR2 &, const int &) { return false; }

} // namespace Vel3D
