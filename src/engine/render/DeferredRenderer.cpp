/*
 * Keeps the wish, the permission and the light list of a stage that draws nothing: render is empty
 * and the picture getters answer false without writing their arguments. Lights enter through
 * addLight, are found by name and leave through removeLight or the destructor; each entry in
 * m_lights stands for one reference.
 */
#include "engine/render/DeferredRenderer.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/render/DeferredLight.h"

#include <algorithm>

namespace Vel3D {

namespace {

bool &permission()
{
    static bool allowed = false;
    return allowed;
}

} // namespace

bool DeferredRenderer::isAllowed() { return permission(); }

void DeferredRenderer::setAllowed(const bool &allowed) { permission() = allowed; }

DeferredRenderer::DeferredRenderer(RenderManager *manager) : m_manager(manager) {}

DeferredRenderer::~DeferredRenderer()
{
    for (DeferredLight *light : m_lights)
        light->release();
}

void DeferredRenderer::load(const XMLNode &element)
{
    bool enabled = m_wanted;
    if (readBool(element, L"ENABLE", enabled))
        setEnabled(enabled);
}

bool DeferredRenderer::setEnabled(const bool &enabled)
{
    // m_enabled is not touched, so even setEnabled(true) answers false.
    m_wanted = enabled;
    return m_enabled;
}

void DeferredRenderer::render(Camera &) {}

bool DeferredRenderer::saveAll(const std::wstring &) { return false; }

bool DeferredRenderer::getGBuffer(platform::Direct3DTexture *&, platform::Direct3DTexture *&,
                                  platform::Direct3DTexture *&, platform::Direct3DTexture *&) const
{
    return false;
}

bool DeferredRenderer::getOutput(platform::Direct3DTexture *&, platform::Direct3DSurface *&) const { return false; }

DeferredLight *DeferredRenderer::findActiveLight(const std::wstring &name) const
{
    for (DeferredLight *light : m_lights)
        if (light->getName() == name)
            return light;
    return nullptr;
}

bool DeferredRenderer::addLight(DeferredLight *light)
{
    // A second entry for the same light would take a second reference and make findActiveLight's
    // order ambiguous to callers.
    if (!light || std::find(m_lights.begin(), m_lights.end(), light) != m_lights.end())
        return false;
    light->addRef();
    m_lights.push_back(light);
    return true;
}

bool DeferredRenderer::removeLight(DeferredLight *light)
{
    bool found = false;
    // Walking from the back, an erase shifts only entries already visited. The test comes before
    // the decrement, so an empty list never enters the body.
    for (std::size_t i = m_lights.size(); i-- > 0;)
        if (m_lights[i] == light) {
            m_lights.erase(m_lights.begin() + static_cast<std::ptrdiff_t>(i));
            light->release();
            found = true;
        }
    return found;
}

} // namespace Vel3D
