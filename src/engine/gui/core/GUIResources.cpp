/*
 * Puts null checks in front of texture and animation calls, so that GUI records can hold, drop and
 * look up pictures without testing pointers; textures come from the device interface's manager,
 * animations from the global one.
 */
#include "engine/gui/core/GUIResources.h"

#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"

namespace Vel3D {

namespace {

TextureManager *deviceTextures() { return D3DInterface::getInstance().getTextureManager(); }

} // namespace

void guiAddRef(Texture2D *texture)
{
    if (texture)
        texture->addRef();
}

void guiRelease(Texture2D *texture)
{
    if (texture)
        texture->release();
}

Texture2D *guiFindTexture(const std::wstring &name)
{
    const TextureManager *manager = deviceTextures();
    // No device manager and an unknown name both end in null, so a caller cannot tell the two
    // apart.
    return manager ? manager->getTexture(name) : nullptr;
}

void guiLoadTextureNode(const XMLNode &node)
{
    // Without a device manager the node is passed over and the caller hears nothing of it.
    if (TextureManager *manager = deviceTextures())
        manager->loadTextures(node, TextureSizeLimits(0, 0xFFFFFFFFu, true, true));
}

void guiAddRef(Texture2DAnimation *animation)
{
    if (animation)
        animation->addRef();
}

void guiRelease(Texture2DAnimation *animation)
{
    if (animation)
        animation->release();
}

Texture2DAnimation *guiCloneAnimation(Texture2DAnimation *animation)
{
    return animation ? animation->clone() : nullptr;
}

void guiUpdateAnimation(Texture2DAnimation *animation, double step)
{
    if (animation)
        animation->update(step);
}

Texture2DAnimation *guiFindAnimation(const std::wstring &name)
{
    return TextureManager::getInstance().findAnimation(name);
}

} // namespace Vel3D
