/*
 * Gives the GUI its textures by passing lookups and loads on to the device interface's texture
 * manager, and wraps reference counting so that a null texture is accepted.
 */
#include "engine/gui/GUIResources.h"

#include "engine/graphics/D3DInterface.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureManager.h"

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

// Null when there is no manager. No reference is added here, so a caller that keeps the texture
// pairs guiAddRef with guiRelease.
Texture2D *guiFindTexture(const std::wstring &name)
{
    const TextureManager *manager = deviceTextures();
    return manager ? manager->getTexture(name) : nullptr;
}

void guiLoadTextureNode(const XMLNode &node)
{
    // These limits equal the defaults of TextureSizeLimits and do not shrink a picture by
    // themselves.
    if (TextureManager *manager = deviceTextures())
        manager->loadTextures(node, TextureSizeLimits(0, 0xFFFFFFFFu, true, true));
}

// Frame animations do not exist yet: their slots stay empty.

void guiAddRef(Texture2DAnimation *) {}
void guiRelease(Texture2DAnimation *) {}
Texture2DAnimation *guiCloneAnimation(const Texture2DAnimation *) { return nullptr; }
void guiUpdateAnimation(Texture2DAnimation *, double) {}
Texture2DAnimation *guiFindAnimation(const std::wstring &) { return nullptr; }

} // namespace Vel3D
