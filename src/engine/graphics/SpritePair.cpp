#include "engine/graphics/SpritePair.h"

#include "engine/graphics/D3DInterface.h"
#include "engine/graphics/Texture2D.h"
#include "platform/Direct3D.h"

namespace Vel3D {

D3DXSprite::D3DXSprite() = default;
D3DXSprite::~D3DXSprite() = default;

bool D3DXSprite::Init()
{
    m_sprite.reset();
    D3DInterface &device = D3DInterface::getInstance();
    device.deviceLost.disconnect(this);
    device.deviceReset.disconnect(this);
    device.deviceLost.connect(this, &D3DXSprite::OnLostDevice);
    device.deviceReset.connect(this, &D3DXSprite::OnResetDevice);
    m_depth = 0;
    if (!device.getDevice())
        return false;
    m_sprite = platform::D3DXSpriteBatch::create(*device.getDevice());
    return m_sprite != nullptr;
}

bool D3DXSprite::Begin(std::uint32_t flags, Effect * /*effect*/)
{
    if (!m_sprite)
        return false;
    if (m_depth == 0) {
        if (!m_sprite->begin(flags | platform::D3DXSPRITE_DO_NOT_ADDREF_TEXTURE))
            return false;
        m_beginFlags = flags;
    }
    ++m_depth;
    return true;
}

bool D3DXSprite::End()
{
    if (!m_sprite)
        return false;
    if (m_depth > 0)
        --m_depth;
    if (m_depth == 0)
        return m_sprite->end();
    return false;
}

bool D3DXSprite::Suspend()
{
    m_savedDepth = m_depth;
    if (m_depth != 0) {
        m_depth = 1;
        End();
        m_depth = 0;
    }
    return true;
}

bool D3DXSprite::Resume()
{
    if (m_savedDepth != 0) {
        Begin(m_beginFlags, nullptr);
        m_depth = m_savedDepth;
        m_savedDepth = 0;
    }
    return true;
}

void D3DXSprite::OnLostDevice()
{
    if (m_sprite)
        m_sprite->onLostDevice();
}

void D3DXSprite::OnResetDevice()
{
    if (m_sprite)
        m_sprite->onResetDevice();
}

bool D3DXSprite::DrawTextureStretched(Texture2D *texture, const RECT *source, float left, float top, float right,
                                      float bottom, D3DCOLOR color)
{
    if (!texture || !m_sprite)
        return false;
    const RECT rect = source ? *source : texture->getRect();
    platform::DeviceTexture *deviceTexture = texture->getD3DTexture();
    if (!deviceTexture)
        return false;
    const platform::D3DXSpriteBatch::Corners corners{{left, right, left, right}, {top, top, bottom, bottom}};
    return m_sprite->draw(*deviceTexture, &rect, corners, color);
}

} // namespace Vel3D
