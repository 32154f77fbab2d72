/*
 * Draws the card table from the self-drawn signals of up to three GUI windows, either straight
 * into the sprite batch or by way of a texture. The window slots lead to drawTableItems or, for
 * the overlay, to the particle layer, with a RenderContext that says what to draw. With
 * render-to-texture on, renderTarget fills m_target through drawToTexture, and drawTable only
 * shows the finished picture. Batches are shared with the GUI: a pass ends only a batch it began
 * itself, and BatchPause sends out the open ones where the order of drawing would otherwise
 * suffer.
 */
#include "game/presentation/table/SolitaireRenderer.h"

#include "engine/core/diagnostics/Logger.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/device/RenderToTexture.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/ParticleLayer.h"
#include "game/presentation/table/RenderContext.h"
#include "game/presentation/table/TableDrawing.h"

#include <array>
#include <cmath>

namespace Solitaire {

namespace {

// A spawn multiplier of 0 also keeps particles that are already running from being drawn.
bool particlesShown() { return StyleManager::getInstance().getParticleSpawnMultiplier() > 0.0f; }

// Pauses the open batches of the drawers (each once) while it lives: what
// they queued goes out first, and they carry on afterwards with their
// flags and effect.
class BatchPause {
public:
    explicit BatchPause(std::array<Vel3D::BaseSprite *, 3> drawers)
    {
        for (Vel3D::BaseSprite *drawer : drawers) {
            bool seen = false;
            // The renderer's drawer can be the GUI's as well, so one already in m_paused is passed
            // over and gets one Suspend and one Resume.
            for (std::size_t i = 0; i < m_count; ++i)
                seen = seen || m_paused[i] == drawer;
            // Only a drawer whose Suspend succeeded is recorded, so the destructor never resumes
            // one that was not paused.
            if (drawer && !seen && drawer->IsOpen() && drawer->Suspend())
                m_paused[m_count++] = drawer;
        }
    }
    ~BatchPause()
    {
        while (m_count > 0)
            m_paused[--m_count]->Resume();
    }
    // A copy would resume the same drawers a second time.
    BatchPause(const BatchPause &) = delete;
    BatchPause &operator=(const BatchPause &) = delete;

private:
    std::array<Vel3D::BaseSprite *, 3> m_paused{};
    std::size_t m_count = 0;
};

} // namespace

SolitaireRenderer::SolitaireRenderer(Vel3D::BaseSprite *sprite, SolitaireCamera *camera)
    : m_sprite(sprite), m_camera(camera)
{
}

SolitaireRenderer::~SolitaireRenderer()
{
    // With a null window the slot argument goes unused; the call only disconnects and releases the
    // old window, so its signal no longer reaches the renderer once that is gone.
    replaceWindow(m_tableWindow, nullptr, &SolitaireRenderer::drawTable);
    replaceWindow(m_backgroundWindow, nullptr, &SolitaireRenderer::drawBackground);
    replaceWindow(m_particleWindow, nullptr, &SolitaireRenderer::drawParticleWindow);
    delete m_target;
    m_target = nullptr;
}

void SolitaireRenderer::replaceWindow(Vel3D::GUIWindow *&member, Vel3D::GUIWindow *window, WindowSlot slot)
{
    // The new window's reference comes first, so setting the same window
    // again never lets it go.
    if (window)
        window->addRef();
    if (member) {
        // Disconnected while the reference still holds, since the release may destroy the window
        // and its signal.
        member->signalSelfDrawn.disconnect(this);
        member->release();
    }
    member = window;
    if (window)
        window->signalSelfDrawn.connect(this, slot);
}

void SolitaireRenderer::setWindows(Vel3D::GUIWindow *table, Vel3D::GUIWindow *background)
{
    replaceWindow(m_tableWindow, table, &SolitaireRenderer::drawTable);
    replaceWindow(m_backgroundWindow, background, &SolitaireRenderer::drawBackground);
}

void SolitaireRenderer::setParticleWindow(Vel3D::GUIWindow *window)
{
    replaceWindow(m_particleWindow, window, &SolitaireRenderer::drawParticleWindow);
}

void SolitaireRenderer::setRenderFlags(const int &flags)
{
    m_flags = flags;
    // The texture still shows the old flags; drawn directly, the table takes the new ones at its
    // next pass.
    if (m_renderToTexture && m_target)
        renderTarget();
}

void SolitaireRenderer::setVirtualRect(const platform::RECT &rect, const bool &renderToTexture)
{
    // Stored first, because setRenderToTexture takes the size of a new target from it.
    m_virtualRect = rect;
    setRenderToTexture(renderToTexture);
}

void SolitaireRenderer::setRenderToTexture(const bool &on)
{
    if (on == m_renderToTexture)
        return;
    delete m_target;
    m_target = nullptr;
    if (on) {
        // The target's area starts at 0, 0 and keeps only the extent: a virtual rectangle from 100
        // to 1124 gives a width of 1024.
        const platform::RECT area{0, 0, m_virtualRect.right - m_virtualRect.left,
                                  m_virtualRect.bottom - m_virtualRect.top};
        m_target = new Vel3D::RenderToTexture(area, platform::D3DFMT_A8R8G8B8, platform::D3DFMT_D24S8, false);
        m_target->renderSignal.connect(this, &SolitaireRenderer::drawToTexture);
        m_target->created.connect(this, &SolitaireRenderer::onRenderTargetCreated);
        m_target->recreate();
        if (!m_target->isReady()) {
            std::wstring message = L"the table's render target of ";
            message += std::to_wstring(area.right);
            message += L" x ";
            message += std::to_wstring(area.bottom);
            message += L" cannot be made; the table is drawn directly\n";
            Vel3D::VelLogger_buff::getInstance().log(0, Vel3D::VelLogger_buff::Warning, message);
            delete m_target;
            m_target = nullptr;
            return;
        }
    }
    // Set only once the target is ready; until then onRenderTargetCreated does not draw, and the
    // first picture comes from the call below.
    m_renderToTexture = on;
    if (m_target)
        renderTarget();
}

Vel3D::FRect SolitaireRenderer::getWindowRect() const
{
    return m_tableWindow ? m_tableWindow->getScreenRect() : Vel3D::FRect(m_virtualRect);
}

void SolitaireRenderer::drawParticles(const std::int16_t &group, const D3DXVECTOR2 &shift)
{
    particlePass(group, shift);
}

void SolitaireRenderer::mapPoint(D3DXVECTOR2 &out, const D3DXVECTOR2 &in, bool toVirtual) const
{
    if (!m_tableWindow) {
        out = D3DXVECTOR2(0.0f, 0.0f);
        return;
    }
    const Vel3D::FRect r = m_tableWindow->getScreenRect();
    const D3DXVECTOR2 window(r.right - r.left, r.bottom - r.top);
    const D3DXVECTOR2 virt(static_cast<float>(m_virtualRect.right - m_virtualRect.left),
                           static_cast<float>(m_virtualRect.bottom - m_virtualRect.top));
    // Without an extent on either side the point stays as it is.
    if (!(window.x != 0.0f && window.y != 0.0f && virt.x != 0.0f && virt.y != 0.0f)) {
        out = in;
        return;
    }
    const D3DXVECTOR2 from = toVirtual ? window : virt, to = toVirtual ? virt : window;
    // The distance from the window's corner is scaled and the corner added back. With the window's
    // left at 100, a width of 512 and a virtual width of 1024, x = 356 becomes 256 / 512 * 1024 +
    // 100 = 612, and the other way 612 gives 356 again.
    out = D3DXVECTOR2((in.x - r.left) / from.x * to.x + r.left, (in.y - r.top) / from.y * to.y + r.top);
}

void SolitaireRenderer::windowToVirtual(D3DXVECTOR2 &out, const D3DXVECTOR2 &in) const { mapPoint(out, in, true); }

void SolitaireRenderer::virtualToWindow(D3DXVECTOR2 &out, const D3DXVECTOR2 &in) const { mapPoint(out, in, false); }

void SolitaireRenderer::normalizedToWindow(D3DXVECTOR2 &out, const D3DXVECTOR2 &in) const
{
    if (!m_tableWindow) {
        out = in;
        return;
    }
    const Vel3D::FRect r = m_tableWindow->getScreenRect();
    // With left at 100 and a width of 512, 0.5 becomes 356, the middle of the window.
    out = D3DXVECTOR2((r.right - r.left) * in.x + r.left, (r.bottom - r.top) * in.y + r.top);
}

void SolitaireRenderer::tablePass(const Vel3D::FRect &view, int flags)
{
    if (!m_sprite)
        return;
    // A window callback draws into the GUI's open batch; a drawer of our
    // own that is not open gets a batch for the pass.
    const bool open = m_sprite->IsOpen();
    if (!open && !m_sprite->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr))
        return;
    RenderContext context(m_sprite, m_camera, view);
    context.flags = flags;
    context.group = 0;
    drawTableItems(Kartenmanager::getInstance(), context, m_particles);
    if (!open)
        m_sprite->End();
}

void SolitaireRenderer::particlePass(std::int16_t group, const D3DXVECTOR2 &shift)
{
    if (!m_particles || !m_sprite || !particlesShown())
        return;
    // The flags stay at PASS_ALL, so m_flags does not affect particles drawn this way.
    RenderContext context(m_sprite, m_camera, Vel3D::FRect(m_virtualRect));
    context.group = group;
    context.shift = shift;
    m_particles->render(context);
}

void SolitaireRenderer::drawTable(Vel3D::GUIWindow &window, const bool &drawn)
{
    if (!drawn)
        return;
    if (!m_renderToTexture || !m_target) {
        // The background window draws the background in its own pass, so its bit is taken out
        // here; -1 keeps all its other bits.
        tablePass(Vel3D::FRect(m_virtualRect),
                  m_backgroundWindow ? (m_flags & ~RenderContext::PASS_BACKGROUND) : m_flags);
        return;
    }
    const Vel3D::FRect r = window.getScreenRect();
    // Cut to whole pixels so the texture is not drawn at a fractional position: 10.7 becomes 10.
    const Vel3D::FRect whole(std::trunc(r.left), std::trunc(r.top), std::trunc(r.right), std::trunc(r.bottom));
    Vel3D::SpritePair *d3dx = Vel3D::D3DInterface::getInstance().getSprites();
    if (!d3dx)
        return;
    // The picture goes in its place among the windows: another drawer's
    // open batch goes out first.
    BatchPause pause({m_sprite == d3dx ? nullptr : m_sprite, Vel3D::GUISystem::sprite() == d3dx
                                                                ? nullptr
                                                                : Vel3D::GUISystem::sprite(),
                      nullptr});
    // d3dx was left out of the pause, since the picture is queued into its own batch.
    const bool open = d3dx->IsOpen();
    if (!open && !d3dx->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr))
        return;
    d3dx->drawTextureInRect(&m_target->getTexture(), nullptr, whole, Vel3D::SDP_SCALE, Vel3D::SDP_SCALE,
                            0xFFFFFFFFu);
    if (!open)
        d3dx->End();
}

void SolitaireRenderer::drawBackground(Vel3D::GUIWindow & /*window*/, const bool &drawn)
{
    if (!drawn || !m_sprite)
        return;
    const Vel3D::FRect view = m_backgroundWindow ? m_backgroundWindow->getScreenRect() : Vel3D::FRect(m_virtualRect);
    const bool open = m_sprite->IsOpen();
    if (!open && !m_sprite->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr))
        return;
    RenderContext context(m_sprite, m_camera, view);
    context.flags = RenderContext::PASS_BACKGROUND;
    context.group = 0;
    drawTableItems(Kartenmanager::getInstance(), context, nullptr);
    if (!open)
        m_sprite->End();
}

void SolitaireRenderer::drawParticleWindow(Vel3D::GUIWindow & /*window*/, const bool &drawn)
{
    if (drawn)
        particlePass(1, D3DXVECTOR2(0.0f, 0.0f));
}

void SolitaireRenderer::drawToTexture(Vel3D::RenderToTexture &target)
{
    if (!m_sprite)
        return;
    platform::Direct3DDevice *device = Vel3D::D3DInterface::getInstance().getDevice();
    // Cleared to transparent black, so that where no item is drawn the window's own content shows
    // through.
    if (device)
        device->clear(platform::D3DCLEAR_TARGET, 0x00000000u, 1.0f, 0);
    // Begin is called without asking IsOpen, which relies on renderTarget having paused an open
    // batch of this drawer.
    if (!m_sprite->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr))
        return;
    // Coverage adds up in the texture's alpha (rather than being blended a
    // second time), so the texture shown over the window gives the colours
    // the table drawn directly has.
    platform::DWORD separate = 0, sourceAlpha = platform::D3DBLEND_ONE, destinationAlpha = platform::D3DBLEND_ZERO;
    if (device) {
        device->getRenderState(platform::D3DRS_SEPARATEALPHABLENDENABLE, separate);
        device->getRenderState(platform::D3DRS_SRCBLENDALPHA, sourceAlpha);
        device->getRenderState(platform::D3DRS_DESTBLENDALPHA, destinationAlpha);
        device->setRenderState(platform::D3DRS_SEPARATEALPHABLENDENABLE, 1);
        device->setRenderState(platform::D3DRS_SRCBLENDALPHA, platform::D3DBLEND_ONE);
        // ONE and INVSRCALPHA give alpha = source + destination * (1 - source): a half-opaque
        // picture over a half-opaque one yields 0.5 + 0.5 * 0.5 = 0.75, where the factors SRCALPHA
        // and INVSRCALPHA would leave 0.5.
        device->setRenderState(platform::D3DRS_DESTBLENDALPHA, platform::D3DBLEND_INVSRCALPHA);
    }
    RenderContext context(m_sprite, m_camera,
                          Vel3D::FRect(0.0f, 0.0f, static_cast<float>(target.getWidth()),
                                       static_cast<float>(target.getHeight())));
    context.flags = m_flags;
    context.group = 0;
    drawTableItems(Kartenmanager::getInstance(), context, m_particles);
    m_sprite->End();
    if (device) {
        // Put back only after End, as the sprites queued until then go out with the states set
        // above.
        device->setRenderState(platform::D3DRS_SEPARATEALPHABLENDENABLE, separate);
        device->setRenderState(platform::D3DRS_SRCBLENDALPHA, sourceAlpha);
        device->setRenderState(platform::D3DRS_DESTBLENDALPHA, destinationAlpha);
    }
}

void SolitaireRenderer::onRenderTargetCreated(Vel3D::RenderToTexture &target)
{
    // m_flags goes back to everything, so the next drawing of the texture takes in all kinds of
    // objects.
    if (&target == m_target)
        m_flags = -1;
    if (m_renderToTexture)
        renderTarget();
}

void SolitaireRenderer::renderTarget()
{
    if (!m_target)
        return;
    // What the drawers have queued is meant for the current target, so it goes out before the
    // switch to the texture.
    BatchPause pause({m_sprite, Vel3D::GUISystem::sprite(), Vel3D::D3DInterface::getInstance().getSprites()});
    m_target->render();
}

} // namespace Solitaire
