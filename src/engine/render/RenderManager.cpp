#include "engine/render/RenderManager.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "engine/render/RenderPassZBuffer.h"

namespace Vel3D {

RenderManager::RenderManager(const int &width, const int &height) : m_width(width), m_height(height) {}

RenderManager::~RenderManager() = default;

void RenderManager::load(const XMLNode &node)
{
    if (!node.getChildren().empty() || !node.getAttributes().empty())
        reportDataWarning(node.getPlace(), L"the render passes are not read; the 3D view renders nothing");
}

RenderPassZBuffer *RenderManager::getZBufferPass()
{
    if (!m_zBufferPass)
        m_zBufferPass = std::make_unique<RenderPassZBuffer>();
    return m_zBufferPass.get();
}

} // namespace Vel3D
