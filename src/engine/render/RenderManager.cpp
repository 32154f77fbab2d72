#include "engine/render/RenderManager.h"

#include "engine/render/RenderPassZBuffer.h"

namespace Vel3D {

RenderManager::RenderManager(const int &width, const int &height) : m_width(width), m_height(height) {}

RenderManager::~RenderManager() = default;

RenderPassZBuffer *RenderManager::getZBufferPass()
{
    if (!m_zBufferPass)
        m_zBufferPass = std::make_unique<RenderPassZBuffer>();
    return m_zBufferPass.get();
}

} // namespace Vel3D
