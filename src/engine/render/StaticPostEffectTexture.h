// A texture a post effect binds to one texture parameter of its shader
// (the STATIC_TEXTURE element, or a texture given at run time).
//
// From an element: NAME, HANDLE (the texture parameter; "g_Textur_EXTRA"
// when missing), TEXTUREN (a texture list loaded into a registry that lives
// only during the constructor) and TEXTURE_NAME, looked up in that registry
// first, then in the device's. The object holds one reference on the
// texture it found; a name that finds none is reported with the element's
// file and line, and the object binds null. From a texture: named by its
// object id, the texture (may be null) held with one reference.
#pragma once

#include "engine/core/object/NamedObject.h"

#include <string>

namespace Vel3D {

class BaseTexture;
class XMLNode;

class StaticPostEffectTexture : public NamedObject {
public:
    explicit StaticPostEffectTexture(const XMLNode &element);
    StaticPostEffectTexture(BaseTexture *texture, const std::string &handleName);
    ~StaticPostEffectTexture() override;
    StaticPostEffectTexture(const StaticPostEffectTexture &) = delete;
    StaticPostEffectTexture &operator=(const StaticPostEffectTexture &) = delete;

    const std::string &getHandleName() const { return m_handleName; }
    BaseTexture *getTexture() const { return m_texture; }

private:
    std::string m_handleName = "g_Textur_EXTRA";
    BaseTexture *m_texture = nullptr; // one reference
};

} // namespace Vel3D
