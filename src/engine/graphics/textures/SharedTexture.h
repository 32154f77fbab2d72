// What volume and cube textures have in common: one device texture of their
// kind, shared between copies, and the file information it was made from.
//
// A copy (and clone) shares the device texture (one more reference); clone
// with a replacement of the same resource kind shares that one instead.
// release(disconnect) lets the device texture go, marks the texture not
// loaded, clears the filter lists and, with disconnect, stops listening to
// the device.
#pragma once

#include "engine/graphics/textures/BaseTexture.h"
#include "engine/graphics/textures/TextureParams.h"

namespace Vel3D {

template <class Self, class Interface, platform::D3DRESOURCETYPE Kind>
class SharedTexture : public BaseTexture {
public:
    BaseTexture *clone(platform::Direct3DBaseTexture *replacement) const override
    {
        auto *copy = new Self(static_cast<const Self &>(*this));
        if (replacement && replacement->GetType() == Kind)
            copy->m_texture.share(static_cast<Interface *>(replacement));
        return copy;
    }
    platform::Direct3DBaseTexture *getBaseInterface() override { return m_texture.get(); }

    // (release() without an argument is the reference count's.)
    void release(const bool &disconnect)
    {
        m_texture.reset();
        m_loaded = false;
        clearFilterLists();
        if (disconnect)
            disconnectDevice();
    }
    using NamedObject::release;

    const TextureFileInfo &getFileInfo() const { return m_fileInfo; }

protected:
    SharedTexture() = default;
    SharedTexture(const SharedTexture &) = default;

    platform::TextureRef<Interface> m_texture;
    TextureFileInfo m_fileInfo;
};

} // namespace Vel3D
