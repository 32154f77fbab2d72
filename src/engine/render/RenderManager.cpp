#include "engine/render/RenderManager.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/render/PostEffect.h"
#include "engine/render/PostEffectRenderer.h"
#include "engine/render/RenderPass.h"
#include "engine/render/RenderPassZBuffer.h"

#include <algorithm>

namespace Vel3D {

RenderManager::RenderManager(const int &width, const int &height)
    : m_width(width), m_height(height), m_postEffectRenderer(std::make_unique<PostEffectRenderer>(this))
{
    D3DInterface::getInstance().backBufferResized.connect(this, &RenderManager::onBackBufferResized);
}

RenderManager::~RenderManager()
{
    m_postEffectRenderer.reset();
    for (RenderPass *pass : m_renderPasses)
        pass->release();
}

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

void RenderManager::getRenderTargetSize(int &width, int &height) const
{
    width = m_width;
    height = m_height;
    if (width == -1 || height == -1) {
        const D3DInterface &device = D3DInterface::getInstance();
        if (width == -1)
            width = device.getScreenWidth();
        if (height == -1)
            height = device.getScreenHeight();
    }
}

void RenderManager::onBackBufferResized(const unsigned &, const unsigned &)
{
    if (m_width == -1 || m_height == -1)
        renderTargetSizeChanged(*this);
}

RenderPass *RenderManager::findRenderPass(const std::wstring &name) const
{
    for (RenderPass *pass : m_renderPasses)
        if (pass->getName() == name)
            return pass;
    return nullptr;
}

void RenderManager::addRenderPass(RenderPass *pass)
{
    if (!pass)
        return;
    pass->addRef();
    m_renderPasses.push_back(pass);
}

void RenderManager::sortActiveEffects()
{
    std::vector<PostEffect *> &active = m_postEffectRenderer->activeEffects;
    std::stable_sort(active.begin(), active.end(),
                     [](const PostEffect *a, const PostEffect *b) { return a->getPriority() < b->getPriority(); });
}

void RenderManager::activatePostEffect(PostEffect *effect)
{
    std::vector<PostEffect *> &active = m_postEffectRenderer->activeEffects;
    if (!effect || std::find(active.begin(), active.end(), effect) != active.end())
        return;
    effect->initEffect();
    if (effect->registerTargets())
        m_postEffectRenderer->createNamedTargets();
    active.push_back(effect);
    // Frames are not deferred until the deferred renderer exists.
    effect->setDeferred(false);
    sortActiveEffects();
    for (PostEffect *each : active)
        each->setSkipLevel(m_skipLevel);
}

void RenderManager::deactivatePostEffect(PostEffect *effect)
{
    if (!effect)
        return;
    effect->unregisterTargets();
    std::vector<PostEffect *> &active = m_postEffectRenderer->activeEffects;
    active.erase(std::remove(active.begin(), active.end(), effect), active.end());
    sortActiveEffects();
    effect->setDeferred(false);
}

} // namespace Vel3D
