/*
 * Draws textured quads through the platform's sprite batch, counting nested Begin calls in
 * m_depth. Init creates the batch for the current device and subscribes to the device's lost and
 * reset signals. Drawing needs both a batch and an open Begin. DrawTexture2D turns a Texture2D
 * into its device texture and calls DrawSprite2D, which computes the four corners on the processor
 * and hands them to the batch.
 */
#include "engine/graphics/SpritePair.h"

#include "engine/graphics/D3DInterface.h"
#include "engine/graphics/Texture2D.h"
#include "platform/Direct3D.h"

#include <cmath>

namespace Vel3D {

D3DXSprite::D3DXSprite() = default;
D3DXSprite::~D3DXSprite() = default;

bool D3DXSprite::Init()
{
    m_sprite.reset();
    D3DInterface &device = D3DInterface::getInstance();
    // Init runs again when the device is built anew; disconnecting first keeps the handlers from
    // being called twice for one signal.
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
        // With this flag the batch takes no reference to the textures, so a drawn texture must
        // live until the batch is ended.
        if (!m_sprite->begin(flags | platform::D3DXSPRITE_DO_NOT_ADDREF_TEXTURE))
            return false;
        // Flags of nested Begin calls have no effect; those of the outermost are kept for Resume.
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
    // Only the closing End returns the batch's result. An inner one, say from depth 2 to 1,
    // returns false while the batch stays open.
    if (m_depth == 0)
        return m_sprite->end();
    return false;
}

bool D3DXSprite::Suspend()
{
    m_savedDepth = m_depth;
    if (m_depth != 0) {
        // Forcing the depth to 1 makes a single End close the batch however deep the nesting:
        // depth 3 is saved, set to 1, and End takes it to 0.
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
        // Begin has raised the depth from 0 to 1; restoring the saved value lets the outstanding
        // End calls match again.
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

bool D3DXSprite::DrawSprite2D(platform::Direct3DTexture *texture, const RECT *source, const D3DXVECTOR2 *scaling,
                              const D3DXVECTOR2 *rotationCentre, const float *rotation,
                              const D3DXVECTOR2 *translation, D3DCOLOR color)
{
    if (!texture || !m_sprite || !IsOpen())
        return false;
    const RECT rect = source ? *source
                            : RECT{0, 0, static_cast<std::int32_t>(texture->width()),
                                   static_cast<std::int32_t>(texture->height())};
    const D3DXVECTOR2 scale = scaling ? *scaling : D3DXVECTOR2(1.0f, 1.0f);
    const D3DXVECTOR2 centre = rotationCentre ? *rotationCentre : D3DXVECTOR2(0.0f, 0.0f);
    const D3DXVECTOR2 move = translation ? *translation : D3DXVECTOR2(0.0f, 0.0f);
    const float angle = rotation ? *rotation : 0.0f;
    const float cs = std::cos(angle), sn = std::sin(angle);
    const float w = static_cast<float>(rect.right - rect.left), h = static_cast<float>(rect.bottom - rect.top);
    // Scale, then rotate about the centre (row vectors: x' = x cos - y sin,
    // y' = x sin + y cos), then translate.
    const float xs[4] = {0.0f, w, 0.0f, w}, ys[4] = {0.0f, 0.0f, h, h};
    platform::D3DXSpriteBatch::Corners corners{};
    // Corners run top left, top right, bottom left, bottom right.
    for (int i = 0; i < 4; ++i) {
        // The centre is subtracted after scaling, so it is given in scaled units. A source 10 wide
        // at scale 2 with centre 10 turns about its middle: without rotation and with a move of 5,
        // its edges go from -10 and 10 to 5 and 25.
        const float x = xs[i] * scale.x - centre.x, y = ys[i] * scale.y - centre.y;
        corners.x[i] = x * cs - y * sn + centre.x + move.x;
        corners.y[i] = x * sn + y * cs + centre.y + move.y;
    }
    return m_sprite->draw(*texture, &rect, corners, color);
}

bool D3DXSprite::DrawTexture2D(Texture2D *texture, const RECT *source, const D3DXVECTOR2 *scaling,
                               const D3DXVECTOR2 *rotationCentre, const float *rotation,
                               const D3DXVECTOR2 *translation, D3DCOLOR color)
{
    if (!texture)
        return false;
    const RECT rect = source ? *source : texture->getRect();
    // The device texture may be null when there are no pixels or no device; DrawSprite2D then
    // returns false.
    return DrawSprite2D(texture->getD3DTexture(), &rect, scaling, rotationCentre, rotation, translation, color);
}

} // namespace Vel3D
