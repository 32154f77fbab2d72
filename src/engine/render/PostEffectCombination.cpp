// The combination: a post effect made of other post effects.
#include "engine/render/PostEffectKinds.h"

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/render/RenderManager.h"
#include "platform/gl/Direct3DSurface.h"

namespace Vel3D {

// Makes several post effects act as one, by building a child for each nested POSTEFFECT element
// that yields an effect and passing calls such as registration, drawing, time and switches on to
// the children in element order. The children draw one after another, so each works on what the
// one before it left in the renderer. The combination owns one reference to each child, from
// creation or from cloning, and gives it back in the destructor.
PE_Combiniation::PE_Combiniation(const XMLNode &element, PostEffectRenderer *renderer,
                                 DeferredRenderer *deferredRenderer)
    : PostEffect(element, renderer, deferredRenderer)
{
    for (const XMLNode *child : element.getChildren())
        if (child->getName() == L"POSTEFFECT")
            if (PostEffect *effect = RenderManager::createPostEffect(*child, renderer, deferredRenderer))
                m_children.push_back(effect);
    // Runs after the loop because it hands the combination's own priority down to the children,
    // replacing what each of them read.
    setSkipPriority(m_skipPriority);
}

PE_Combiniation::PE_Combiniation(const PE_Combiniation &other) : PostEffect(other)
{
    // Children are cloned, not shared, so that both combinations can release their own set.
    for (PostEffect *child : other.m_children)
        m_children.push_back(child->clone());
}

PE_Combiniation::~PE_Combiniation()
{
    // Must come before the releases, as it still calls into the children.
    unregisterTargets();
    for (PostEffect *child : m_children)
        child->release();
}

PostEffect *PE_Combiniation::clone() { return new PE_Combiniation(*this); }

bool PE_Combiniation::registerTargets()
{
    bool added = false;
    // The child's call stands left of the ||, so it runs even when an earlier child has already
    // made the result true.
    for (PostEffect *child : m_children)
        added = child->registerTargets() || added;
    m_targetsRegistered = true;
    return added;
}

bool PE_Combiniation::unregisterTargets()
{
    bool removed = false;
    for (PostEffect *child : m_children)
        removed = child->unregisterTargets() || removed;
    m_targetsRegistered = false;
    return removed;
}

void PE_Combiniation::render(Camera &camera)
{
    if (!countsForTargets())
        return;
    platform::Direct3DDevice *device = m_device->getDevice();
    if (device)
        device->beginEvent(0xff000080u, getName());
    for (PostEffect *child : m_children)
        child->render(camera);
    if (device)
        device->endEvent();
}

void PE_Combiniation::initEffect()
{
    for (PostEffect *child : m_children)
        child->initEffect();
}

void PE_Combiniation::addTime(const double &seconds)
{
    for (PostEffect *child : m_children)
        child->addTime(seconds);
}

void PE_Combiniation::onTargetSizeChanged()
{
    for (PostEffect *child : m_children)
        child->onTargetSizeChanged();
}

PostEffect *PE_Combiniation::findByName(const std::wstring &name)
{
    // The combination's own name wins over a child's equal name; after that the first match in
    // child order is returned.
    if (getName() == name)
        return this;
    for (PostEffect *child : m_children)
        if (PostEffect *found = child->findByName(name))
            return found;
    return nullptr;
}

// The combination's own extra passes are never registered, so its own
// enable and skip steps change no counts.
void PE_Combiniation::setSkipPriority(const int &priority)
{
    m_skipPriority = priority;
    for (PostEffect *child : m_children)
        child->setSkipPriority(priority);
}

void PE_Combiniation::setSkipLevel(const unsigned &level)
{
    m_skipLevel = level;
    for (PostEffect *child : m_children)
        child->setSkipLevel(level);
}

void PE_Combiniation::setEnabled(const bool &enabled)
{
    m_enabled = enabled;
    // Overwrites each child's own switch: a child turned off singly comes on again with the group.
    for (PostEffect *child : m_children)
        child->setEnabled(enabled);
}

void PE_Combiniation::setDeferred(const bool &deferred)
{
    for (PostEffect *child : m_children)
        child->setDeferred(deferred);
}

void PE_Combiniation::unbindTextures()
{
    for (PostEffect *child : m_children)
        child->unbindTextures();
}

bool PE_Combiniation::isActive() const
{
    // One inactive child makes the whole group inactive; with no children the answer is true.
    for (const PostEffect *child : m_children)
        if (!child->isActive())
            return false;
    return true;
}

} // namespace Vel3D
