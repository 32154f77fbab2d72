#include "engine/render/RenderManager.h"

namespace Vel3D {

RenderManager::RenderManager(const int &width, const int &height) : m_width(width), m_height(height) {}

RenderManager::~RenderManager() = default;

} // namespace Vel3D
