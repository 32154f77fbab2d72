/*
 * Draws sprites through a D3DX sprite batch and sets up and releases a second sprite object beside
 * it. A depth counter lets Begin and End nest, so the batch opens at the first Begin and closes at
 * the End that matches it. Each draw sets the batch's transform just before queueing its picture,
 * so no draw relies on the transform of an earlier one.
 */
#include "engine/graphics/sprites/SpritePair.h"

#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "platform/gl/Direct3D.h"


namespace Vel3D {

D3DXSprite::D3DXSprite() = default;
D3DXSprite::~D3DXSprite() = default;

bool D3DXSprite::Init()
{
    m_sprite.reset();
    D3DInterface &device = D3DInterface::getInstance();
    // Disconnecting first keeps a repeated Init from connecting the same handlers twice.
    device.deviceLost.disconnect(this);
    device.deviceReset.disconnect(this);
    device.deviceLost.connect(this, &D3DXSprite::OnLostDevice);
    device.deviceReset.connect(this, &D3DXSprite::OnResetDevice);
    m_depth = 0;
    // The handlers stay connected here, but they only act on an existing batch, so Init has to run
    // again once there is a device.
    if (!device.getDevice())
        return false;
    m_sprite = platform::D3DXSpriteBatch::create(*device.getDevice());
    return m_sprite != nullptr;
}

// Only the outermost call's flags count: a nested Begin just raises the depth, and its flags are
// dropped. A failed begin leaves the depth at 0.
bool D3DXSprite::Begin(std::uint32_t flags, Effect * /*effect*/)
{
    if (!m_sprite)
        return false;
    if (m_depth == 0) {
        // The batch takes no texture references, so the caller must keep each drawn texture alive
        // until the batch has gone out.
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
    // An inner End returns false because the batch is still open, not because drawing failed.
    return false;
}

bool D3DXSprite::Suspend()
{
    m_savedDepth = m_depth;
    if (m_depth != 0) {
        // Forcing the depth to 1 makes a single End close the batch whatever the nesting; a depth
        // of 3 is kept in m_savedDepth.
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
        // Begin left the depth at 1; the saved value goes back so that the callers' outstanding
        // End calls still match.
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

namespace {

// Scaling comes before rotation, so the rotation centre is in scaled pixels: for a 64 pixel wide
// picture at scale 2 the middle is x = 64. A null rotation means no turn.
D3DXMATRIX transform2D(const D3DXVECTOR2 *scaling, const D3DXVECTOR2 *rotationCentre, const float *rotation,
                       const D3DXVECTOR2 *translation)
{
    D3DXMATRIX m;
    D3DXMatrixTransformation2D(&m, nullptr, 0.0f, scaling, rotationCentre, rotation ? *rotation : 0.0f,
                               translation);
    return m;
}

} // namespace

bool D3DXSprite::DrawSprite2D(platform::Direct3DTexture *texture, const RECT *source, const D3DXVECTOR2 *scaling,
                              const D3DXVECTOR2 *rotationCentre, const float *rotation,
                              const D3DXVECTOR2 *translation, D3DCOLOR color)
{
    if (!texture || !m_sprite)
        return false;
    m_sprite->setTransform(transform2D(scaling, rotationCentre, rotation, translation));
    return m_sprite->draw(*texture, source, nullptr, nullptr, color);
}

bool D3DXSprite::DrawTexture2D(Texture2D *texture, const RECT *source, const D3DXVECTOR2 *scaling,
                               const D3DXVECTOR2 *rotationCentre, const float *rotation,
                               const D3DXVECTOR2 *translation, D3DCOLOR color)
{
    if (!texture || !m_sprite)
        return false;
    // Without a source the rectangle comes from the Texture2D, whereas DrawSprite2D hands the null
    // on to the batch.
    const RECT rect = source ? *source : texture->getRect();
    platform::Direct3DTexture *d3d = texture->getD3DTexture();
    if (!d3d)
        return false;
    m_sprite->setTransform(transform2D(scaling, rotationCentre, rotation, translation));
    return m_sprite->draw(*d3d, &rect, nullptr, nullptr, color);
}

bool D3DXSprite::DrawSprite3D(platform::Direct3DTexture *texture, const RECT *source, const D3DXVECTOR3 *scaling,
                              const D3DXQUATERNION *rotation, const D3DXVECTOR3 *translation,
                              const D3DXVECTOR3 *centre, D3DCOLOR color)
{
    if (!texture || !m_sprite)
        return false;
    D3DXMATRIX m;
    // The centre is left out of the matrix and goes to draw instead, so the matrix scales and
    // turns about the origin.
    D3DXMatrixTransformation(&m, nullptr, nullptr, scaling, nullptr, rotation, translation);
    m_sprite->setTransform(m);
    return m_sprite->draw(*texture, source, centre, nullptr, color);
}

// Both are initialised whatever the first returns, but the result speaks for the D3DX batch alone.
// Here m_sprite is the pair's own object, not the batch pointer D3DXSprite uses under that name.
bool SpritePair::init()
{
    const bool d3dx = Init();
    m_sprite.Init();
    return d3dx;
}

void SpritePair::releaseDeviceObjects()
{
    m_sprite.OnLostDevice();
    OnLostDevice();
}

} // namespace Vel3D
