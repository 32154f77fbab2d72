// The card table drawn where the game shows it: inside GUI windows at the
// moment they draw themselves (the table window, an optional background
// window behind it and a particle overlay window above), or drawn once into
// a texture of the virtual size that the table window then shows.
//
// Ownership: the renderer holds one reference to each window it serves and
// owns its render target; the sprite drawer, the camera and the particle
// layer are the caller's and must outlive the renderer (or be replaced
// first). The table is the card manager's instance.
//
// Passes: a table pass collects the table's items (and, for particle flag 2
// and a spawn multiplier above 0, the particles of group 0), sorts them
// stably by key and draws them; the background window's pass draws flag 8
// only; the overlay draws particle group 1 unsorted. While render-to-texture
// is on, the table window shows the target's texture, which is drawn anew
// when the flags are set, when it is switched on and after a device reset.
// A target that cannot be made leaves render-to-texture off and says so.
//
// Nothing here fails: without windows nothing is drawn, without a drawer
// the texture pass draws nothing.
#pragma once

#include "engine/graphics/sprites/FRect.h"
#include "platform/base/D3DXMath.h"
#include "platform/base/WinTypes.h"
#include "signals/sigslot.h"

#include <cstdint>

namespace Vel3D {
class BaseSprite;
class GUIWindow;
class RenderToTexture;
} // namespace Vel3D

namespace Solitaire {

class ParticleLayer;
class SolitaireCamera;

class SolitaireRenderer : public sigslot::has_slots<> {
public:
    SolitaireRenderer(Vel3D::BaseSprite *sprite, SolitaireCamera *camera);
    ~SolitaireRenderer() override;
    SolitaireRenderer(const SolitaireRenderer &) = delete;
    SolitaireRenderer &operator=(const SolitaireRenderer &) = delete;

    // The table window (drawTable) and the background window (drawBackground)
    // or none. The old windows are let go before the new ones are connected;
    // with a background window the table pass leaves the background out.
    void setWindows(Vel3D::GUIWindow *table, Vel3D::GUIWindow *background = nullptr);
    // The particle overlay window (drawParticleWindow) or none.
    void setParticleWindow(Vel3D::GUIWindow *window);
    Vel3D::GUIWindow *getTableWindow() const { return m_tableWindow; }
    Vel3D::GUIWindow *getBackgroundWindow() const { return m_backgroundWindow; }
    Vel3D::GUIWindow *getParticleWindow() const { return m_particleWindow; }

    void setSprite(Vel3D::BaseSprite *sprite) { m_sprite = sprite; }
    Vel3D::BaseSprite *getSprite() const { return m_sprite; }
    SolitaireCamera *getCamera() const { return m_camera; }
    // The particle effects the passes draw (null: none).
    void setParticles(ParticleLayer *particles) { m_particles = particles; }

    // The flags of the table passes (bits of RenderContext; -1 everything).
    // While render-to-texture is on the texture is drawn anew at once.
    void setRenderFlags(const int &flags);
    int getRenderFlags() const { return m_flags; }

    // The virtual rectangle the table is laid out in, then render-to-texture
    // switched to `renderToTexture`.
    void setVirtualRect(const platform::RECT &rect, const bool &renderToTexture);
    const platform::RECT &getVirtualRect() const { return m_virtualRect; }
    // On: a target of the virtual size, drawn at once; off: deleted.
    void setRenderToTexture(const bool &on);
    bool isRenderToTexture() const { return m_renderToTexture; }
    Vel3D::RenderToTexture *getRenderTarget() const { return m_target; }

    // The table window's screen rectangle, or the virtual rectangle without
    // one.
    Vel3D::FRect getWindowRect() const;

    // Draws one particle group now, moved by the shift (groups other than 0).
    void drawParticles(const std::int16_t &group, const D3DXVECTOR2 &shift);

    // Table window's screen rectangle to the virtual rectangle and back; the
    // point unchanged when either has no extent, (0, 0) without a table
    // window.
    void windowToVirtual(D3DXVECTOR2 &out, const D3DXVECTOR2 &in) const;
    void virtualToWindow(D3DXVECTOR2 &out, const D3DXVECTOR2 &in) const;
    // 0..1 of the table window to its screen rectangle; unchanged without a
    // table window.
    void normalizedToWindow(D3DXVECTOR2 &out, const D3DXVECTOR2 &in) const;

    // The windows' self-drawn slots and the render target's.
    void drawTable(Vel3D::GUIWindow &window, const bool &drawn);
    void drawBackground(Vel3D::GUIWindow &window, const bool &drawn);
    void drawParticleWindow(Vel3D::GUIWindow &window, const bool &drawn);
    void drawToTexture(Vel3D::RenderToTexture &target);
    void onRenderTargetCreated(Vel3D::RenderToTexture &target);

private:
    using WindowSlot = void (SolitaireRenderer::*)(Vel3D::GUIWindow &, const bool &);
    void replaceWindow(Vel3D::GUIWindow *&member, Vel3D::GUIWindow *window, WindowSlot slot);
    void mapPoint(D3DXVECTOR2 &out, const D3DXVECTOR2 &in, bool toVirtual) const;
    void tablePass(const Vel3D::FRect &view, int flags);
    void particlePass(std::int16_t group, const D3DXVECTOR2 &shift);
    // Draws the target anew, the open batches paused around it.
    void renderTarget();

    Vel3D::RenderToTexture *m_target = nullptr;
    Vel3D::GUIWindow *m_tableWindow = nullptr;
    Vel3D::GUIWindow *m_backgroundWindow = nullptr;
    Vel3D::GUIWindow *m_particleWindow = nullptr;
    Vel3D::BaseSprite *m_sprite = nullptr;
    SolitaireCamera *m_camera = nullptr;
    ParticleLayer *m_particles = nullptr;
    int m_flags = -1;
    bool m_renderToTexture = false;
    platform::RECT m_virtualRect{0, 0, 1024, 768};
};

} // namespace Solitaire
