/*
 * Finds or takes over one texture for a shader parameter and keeps it alive by a counted
 * reference, taken in either constructor and given back in the destructor.
 */
#include "engine/render/StaticPostEffectTexture.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/text/TextConvert.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/BaseTexture.h"
#include "engine/graphics/textures/TextureManager.h"

namespace Vel3D {

StaticPostEffectTexture::StaticPostEffectTexture(const XMLNode &element) : NamedObject(element)
{
    std::wstring handle;
    if (readText(element, L"HANDLE", handle))
        m_handleName = toNarrow(handle);
    TextureManager loaded;
    if (const XMLNode *list = element.getChild(L"TEXTUREN"))
        loaded.loadTextures(*list, TextureSizeLimits(0, 0xFFFFFFFFu, true, true));
    std::wstring name;
    // The handle name is already set at this point, so the object stays usable and simply holds a
    // null texture.
    if (!readText(element, L"TEXTURE_NAME", name)) {
        warnAt(element, L"TEXTURE_NAME is missing; no texture is bound");
        return;
    }
    // The element's own list comes first, so its texture hides one of the same name in the
    // device's registry.
    m_texture = loaded.findTexture(name);
    if (!m_texture && D3DInterface::exists())
        if (TextureManager *registry = D3DInterface::getInstance().getTextureManager())
            m_texture = registry->findTexture(name);
    if (m_texture)
        m_texture->addRef();
    else
        warnAt(element, L"TEXTURE_NAME: \"" + name + L"\" names no loaded texture; no texture is bound");
}

StaticPostEffectTexture::StaticPostEffectTexture(BaseTexture *texture, const std::string &handleName)
    : m_texture(texture)
{
    // An empty name keeps the default handle.
    if (!handleName.empty())
        m_handleName = handleName;
    if (m_texture)
        m_texture->addRef();
}

StaticPostEffectTexture::~StaticPostEffectTexture()
{
    if (m_texture)
        m_texture->release();
}

} // namespace Vel3D
