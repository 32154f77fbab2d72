// The engine's own sprite batcher: quads collected between Begin and End,
// sorted, and drawn with a compiled effect (the "Sprite" effect of
// "data\FX\effecte.fxf") in as few draw calls as it can.
//
// Begin opens a batch with the D3DX sprite's begin flags and the batcher's
// own (SPRITE_ALPHATEST, SPRITE_CULLING, SPRITE_FLUSH_EACH) and an effect,
// or the default effect (SetEffect); it captures the device state into a
// state block (unless D3DXSPRITE_DONOTSAVESTATE), which End applies again,
// and sets the sprite's render states (unless
// D3DXSPRITE_DONOTMODIFY_RENDERSTATE). 2D draws queue screen-space quads
// (refused outside a batch); 3D draws queue world-space quads (always; a
// quad queued outside a batch is thrown away by the next Begin). End (or
// every 2D draw with SPRITE_FLUSH_EACH) flushes: the 3D list first, sorted
// by distance to the eye when asked, then the 2D list, sorted stably by
// texture when asked. Unsorted, a 2D quad joins the last earlier quads of
// its texture when no quad queued between them overlaps its bounding
// rectangle, so of two quads that share a pixel the later one still lies on
// top and the picture is the one drawn quad by quad. With the default
// effect (texture times the quad's colour), a 2D quad whose bounding
// rectangle lies inside a later upright quad of an opaque texture
// (platform::Direct3DBaseTexture::opaqueTexels) with alpha 255 at every
// corner goes to the device as an empty quad (all corners on one point)
// when the pass's states let that later quad write its own colour over
// whatever lay there: blending off or with a destination factor of 0 at
// source alpha 1 (INVSRCALPHA or ZERO, for the colour and a separate alpha
// alike), no alpha test, no depth test or write, no stencil write. The
// draws, the ring and the frame digest are those of the whole list. The
// lists stay filled until the next Begin.
//
// Drawing a list: a draw call takes the next quads while they fit into the
// ring and use at most TEX_COUNT different textures (4, or the "TEX_COUNT"
// annotation of the technique "Render2D", limited to 1..8); each vertex
// carries the slot of its texture among "g_Textur0" to "g_Textur7". The
// vertex buffer is a ring of quads written with D3DLOCK_NOOVERWRITE behind
// the last batch; after each batch the write position skips 4 quads, and
// when it wraps the next lock discards the buffer. The first flush of a
// frame (the device presented or began a frame digest since the last one)
// starts at the ring's head with a discard, so the same lists drawn in the
// next frame split into the same draws. A batch whose lock fails
// draws nothing; the next one goes on. The ring starts at 1024 quads, which
// a screen's frame fills several times over before it wraps, and doubles,
// up to 16384 quads, when a flush brings a list it cannot hold whole, so a
// long list still goes out in as few draw calls as the larger ring allows.
// The ring keeps its size across device resets.
//
// The render states in force when a batch goes out are the ones it draws
// with, so a caller may change the stencil between draws of one batch only
// by ending it. The sprite effect's shaders throw away fragments of alpha 0
// (Begin's alpha test, greater than 0), so stencil shapes are written only
// where the picture is not transparent.
//
// Device: Init creates the buffers at once when the device exists, else
// when it is created; deviceLost releases them, deviceReset creates them
// anew (write position 0). A queued quad holds its device texture without a
// reference: the caller keeps every texture it drew alive until End.
#pragma once

#include "engine/graphics/sprites/BaseSprite.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class Direct3DDevice;
class Direct3DIndexBuffer;
class Direct3DStateBlock;
class Direct3DVertexBuffer;
} // namespace platform

namespace Vel3D {

class D3DInterface;

// Begin flags of the batcher beside the D3DX sprite's.
inline constexpr std::uint32_t SPRITE_ALPHATEST = 0x200; // with alpha blending: "Render3DAlphaTest", no depth sort
inline constexpr std::uint32_t SPRITE_CULLING = 0x400;   // 2D quads wholly outside the render target are dropped
inline constexpr std::uint32_t SPRITE_FLUSH_EACH = 0x800; // every 2D draw goes out at once

// One vertex of either list (48 bytes): 2D quads in render-target pixels
// (z 0, w 1), 3D quads in world space (w 1) with the quad's centre.
struct SpriteVertex {
    float x = 0, y = 0, z = 0, w = 1;
    D3DCOLOR color = 0;
    float u = 0, v = 0;
    float slot = 0; // the texture's slot within its draw call
    float centre[4] = {0, 0, 0, 0};
};
static_assert(sizeof(SpriteVertex) == 48);

// Corners top-left, top-right, bottom-left, bottom-right.
struct SpriteQuad {
    std::array<SpriteVertex, 4> vertices;
    platform::Direct3DTexture *texture = nullptr; // not referenced
    std::uint8_t slot = 0;                        // assigned while drawing
    float distance = 0;                           // squared distance to the eye (3D)
};

class Sprite : public BaseSprite {
public:
    static constexpr std::uint32_t kFirstRingQuads = 1024;
    static constexpr std::uint32_t kRingQuads = 16384; // the most the ring grows to
    static constexpr std::uint32_t kQuadBytes = 4 * sizeof(SpriteVertex);
    static constexpr std::uint32_t kFvf2D = 0x2C0344; // XYZRHW, diffuse, sets of 2, 1 and 4 floats
    static constexpr std::uint32_t kFvf3D = 0x2C4342; // XYZW, the same

    Sprite();
    ~Sprite() override;
    Sprite(const Sprite &) = delete;
    Sprite &operator=(const Sprite &) = delete;

    bool Init() override;
    bool Begin(std::uint32_t flags, Effect *effect) override;
    bool End() override;
    // Suspend sends an open batch out as End does and remembers its flags
    // and effect; Resume opens a batch with them again (both true, also
    // when there was nothing to do). Something else may draw in between.
    bool Resume() override;
    bool Suspend() override;
    bool IsOpen() const override { return m_openCount != 0; }
    void OnLostDevice() override;
    void OnResetDevice() override { createDeviceObjects(); }
    bool DrawTexture2D(Texture2D *texture, const RECT *source, const D3DXVECTOR2 *scaling,
                       const D3DXVECTOR2 *rotationCentre, const float *rotation, const D3DXVECTOR2 *translation,
                       D3DCOLOR color) override;
    bool DrawSprite2D(platform::Direct3DTexture *texture, const RECT *source, const D3DXVECTOR2 *scaling,
                      const D3DXVECTOR2 *rotationCentre, const float *rotation, const D3DXVECTOR2 *translation,
                      D3DCOLOR color) override;
    // The unit quad scaled, turned and moved about `centre`: the scaling
    // gives the world size, the rectangle only the texture coordinates.
    bool DrawSprite3D(platform::Direct3DTexture *texture, const RECT *source, const D3DXVECTOR3 *scaling,
                      const D3DXQUATERNION *rotation, const D3DXVECTOR3 *translation, const D3DXVECTOR3 *centre,
                      D3DCOLOR color) override;

    // Draws what is queued (see the header comment); false without a
    // vertex buffer or when nothing is queued.
    bool Flush();
    // The effect Begin uses when it is given none (a reference is held).
    void SetEffect(Effect *effect);
    Effect *getEffect() const { return m_defaultEffect; }

    // Creates the state block and both buffers at the ring's size and fills
    // the index buffer; false, without buffers, when the device refuses.
    bool createDeviceObjects();

    // What tests look at.
    const std::vector<SpriteQuad> &getList2D() const { return m_list2D; }
    const std::vector<SpriteQuad> &getList3D() const { return m_list3D; }
    std::uint32_t getWritePosition() const { return m_writePosition; }
    // Places the ring's write position for the frame under way.
    void setWritePosition(std::uint32_t quad);
    std::uint32_t getRingQuads() const { return m_ringQuads; }
    int getTexCount() const { return m_texCount; }
    // The quads of the last 2D list drawn that went as empty ones.
    std::size_t getHiddenCount() const { return m_hiddenCount; }
    bool hasDeviceObjects() const { return m_vertexBuffer != nullptr; }

private:
    void releaseDeviceObjects();
    // Both buffers made anew for a ring of `quads` (write position 0);
    // false, the old ones kept, when the device refuses.
    bool makeRing(std::uint32_t quads);
    platform::Direct3DDevice *device() const;
    void drawList(std::vector<SpriteQuad> &list);
    void drawBatch(const std::vector<SpriteQuad> &list, std::size_t first, std::size_t count,
                   const std::array<platform::Direct3DTexture *, 8> &table, int textures, std::uint32_t passes);

    int m_openCount = 0;
    Effect *m_currentEffect = nullptr; // not referenced
    Effect *m_defaultEffect = nullptr; // referenced
    platform::Direct3DVertexBuffer *m_vertexBuffer = nullptr;
    platform::Direct3DIndexBuffer *m_indexBuffer = nullptr;
    std::uint32_t m_flags = 0;
    bool m_suspended = false;
    std::uint32_t m_suspendedFlags = 0;
    Effect *m_suspendedEffect = nullptr; // not referenced
    std::vector<SpriteQuad> m_list2D;
    std::vector<SpriteQuad> m_list3D;
    std::uint32_t m_writePosition = 0;
    std::uint32_t m_ringQuads = kFirstRingQuads;
    std::vector<unsigned char> m_digestScratch; // a batch's inputs for the frame digest
    platform::RECT m_digestBounds{};             // and the pixels it can reach,
    bool m_digestBoundsKnown = false;            // when its quads are 2D ones
    bool m_drawing2D = false;                    // the 2D list is drawn
    std::vector<bool> m_hidden;                  // its quads hidden by a later one,
    std::size_t m_hiddenCount = 0;               // and how many
    std::uint32_t m_lockMode = 0;
    unsigned m_ringFrame = 0; // the device's frame serial at the last flush
    int m_texCount = 4;
    std::unique_ptr<platform::Direct3DStateBlock> m_stateBlock;
    D3DInterface *m_d3d = nullptr;
};

} // namespace Vel3D
