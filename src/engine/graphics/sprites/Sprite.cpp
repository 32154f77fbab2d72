/*
 * Queues textured quads between Begin and End and draws them in batches that can mix several
 * textures. The sprite draws transform four corners on the CPU and append them to a 2D or a 3D
 * list. Flush, run by End or after each 2D quad on request, orders the lists; drawList cuts them
 * by texture slots and ring space; drawBatch copies one batch into a vertex buffer used as a ring.
 * Write position, lock mode and hidden marks pass between these steps as members. Init comes
 * first, and Begin fails until the buffers exist and there is an effect.
 */
#include "engine/graphics/sprites/Sprite.h"

#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/graphics/sprites/Vel2DGeom.h"
#include "engine/graphics/textures/Texture2D.h"
#include "platform/gl/Direct3DBuffer.h"
#include "platform/gl/Direct3DSurface.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace Vel3D {

namespace {

using platform::DWORD;

constexpr std::uint32_t kSkipQuads = 4; // left free behind each batch

// A performance event around a scope.
class PerfEvent {
public:
    // Tied to the scope, so the early returns of the methods below close their event too and begin
    // and end stay paired.
    explicit PerfEvent(const wchar_t *name) { platform::D3DPERF_BeginEvent(0xFFFFFFFFu, name); }
    ~PerfEvent() { platform::D3DPERF_EndEvent(); }
    // A copy would end the same event a second time.
    PerfEvent(const PerfEvent &) = delete;
    PerfEvent &operator=(const PerfEvent &) = delete;
};

// Indexed by texture slot. The eight names match the eight entries of a batch's texture table and
// the upper limit Flush puts on m_texCount.
const char *const kTextureNames[8] = {"g_Textur0", "g_Textur1", "g_Textur2", "g_Textur3",
                                      "g_Textur4", "g_Textur5", "g_Textur6", "g_Textur7"};

RECT wholeRect(const platform::Direct3DTexture &texture)
{
    return RECT{0, 0, static_cast<std::int32_t>(texture.width()), static_cast<std::int32_t>(texture.height())};
}

// Texture coordinates of the rectangle's corners (no half-texel offset).
void setTexCoords(SpriteQuad &quad, const RECT &r, const platform::Direct3DTexture &texture)
{
    // The vertex order is top left, top right, bottom left, bottom right, which the index buffer
    // counts on. For a 256 x 128 texture the rectangle 64, 0, 128, 64 gives u 0.25 to 0.5 and v 0
    // to 0.5; a flipped rectangle mirrors the picture.
    const float w = static_cast<float>(texture.width()), h = static_cast<float>(texture.height());
    const float u0 = static_cast<float>(r.left) / w, u1 = static_cast<float>(r.right) / w;
    const float v0 = static_cast<float>(r.top) / h, v1 = static_cast<float>(r.bottom) / h;
    const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        quad.vertices[i].u = us[i];
        quad.vertices[i].v = vs[i];
    }
}

// The screen rectangle a 2D quad covers.
struct QuadBounds {
    // Ordered (left <= right, top <= bottom), because boundsOf builds them from minima and maxima;
    // overlaps and the area in markHiddenQuads count on it.
    float left, top, right, bottom;
    bool overlaps(const QuadBounds &o) const
    {
        // Strict comparisons: quads that only share an edge do not overlap, so neighbouring tiles
        // can still be gathered past each other.
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    void add(const QuadBounds &o)
    {
        left = std::min(left, o.left);
        top = std::min(top, o.top);
        right = std::max(right, o.right);
        bottom = std::max(bottom, o.bottom);
    }
};

QuadBounds boundsOf(const SpriteQuad &quad)
{
    // Starts at a real corner; starting at zero would stretch the bounds to the screen's origin.
    QuadBounds b{quad.vertices[0].x, quad.vertices[0].y, quad.vertices[0].x, quad.vertices[0].y};
    for (const SpriteVertex &v : quad.vertices)
        b.add(QuadBounds{v.x, v.y, v.x, v.y});
    return b;
}

// Puts quads of one texture next to each other where the picture cannot
// tell: a quad moves back to the last earlier run of its texture when no
// quad queued between them overlaps it, so of two quads that share a pixel
// the later one still lies on top. The search looks a bounded way back,
// and a long run it would have to test quad by quad counts as in the way.
void gatherByTexture(std::vector<SpriteQuad> &list)
{
    // Both limits bound the work per quad: at most 64 runs are visited, with at most 64 quad tests
    // in each. Reaching a limit costs a missed gathering, not a wrong order, since the quad then
    // opens a new run at the end.
    constexpr std::size_t kRunsLookedAt = 64;
    constexpr std::size_t kQuadsTested = 64;
    struct Run {
        platform::Direct3DTexture *texture;
        // The union of the run's quads, a cheap first test before they are tried one by one.
        QuadBounds bounds;
        // Indices into the list in ascending order, so the quads of one run keep their order.
        std::vector<std::uint32_t> quads;
    };
    std::vector<Run> runs;
    std::vector<QuadBounds> bounds;
    bounds.reserve(list.size());
    // Take textures A, B, A. If the third quad is clear of the second, the runs become A{0, 2} and
    // B{1} and the list is drawn as 0, 2, 1; if those two overlap, the third quad opens a run of
    // its own.
    for (std::uint32_t i = 0; i < list.size(); ++i) {
        const QuadBounds b = boundsOf(list[i]);
        bounds.push_back(b);
        Run *target = nullptr;
        // With 70 runs last is 6, and the loop visits runs 69 down to 6.
        const std::size_t last = runs.size() > kRunsLookedAt ? runs.size() - kRunsLookedAt : 0;
        for (std::size_t r = runs.size(); r-- > last;) {
            Run &run = runs[r];
            // The texture is compared before the overlap: a quad is appended behind the others of
            // its run, so joining is right even where it overlaps them.
            if (run.texture == list[i].texture) {
                target = &run;
                break;
            }
            if (!run.bounds.overlaps(b))
                continue;
            if (run.quads.size() > kQuadsTested)
                break;
            if (std::any_of(run.quads.begin(), run.quads.end(),
                            [&](std::uint32_t q) { return bounds[q].overlaps(b); }))
                break;
        }
        if (!target)
            target = &runs.emplace_back(Run{list[i].texture, b, {}});
        target->bounds.add(b);
        target->quads.push_back(i);
    }
    // As many runs as quads means that no quad joined an earlier run, so the list already has the
    // right order.
    if (runs.size() == list.size())
        return;
    std::vector<SpriteQuad> gathered;
    gathered.reserve(list.size());
    for (const Run &run : runs)
        for (std::uint32_t q : run.quads)
            gathered.push_back(list[q]);
    list.swap(gathered);
}

// Whether, with the device's states as they are, a quad of the sprite effect
// (texture times the quad's colour) whose alpha is 1 everywhere leaves in
// every pixel it covers the same colour whatever was there before: blending
// off or with a destination factor that is 0 at source alpha 1, no alpha
// test, no depth test or depth write, and no stencil write (a stencil test
// alone treats every quad at a pixel alike).
bool opaqueQuadHidesWhatIsUnder(platform::Direct3DDevice &d)
{
    using namespace platform;
    const auto state = [&d](D3DRENDERSTATETYPE s) {
        DWORD value = 0;
        d.getRenderState(s, value);
        return value;
    };
    // At source alpha 1 both accepted source factors are 1 and both accepted destination factors
    // are 0, so the result is source * 1 + destination * 0.
    const auto sourceFactor = [](DWORD f) { return f == D3DBLEND_SRCALPHA || f == D3DBLEND_ONE; };
    const auto destinationFactor = [](DWORD f) { return f == D3DBLEND_INVSRCALPHA || f == D3DBLEND_ZERO; };
    if (state(D3DRS_ALPHABLENDENABLE)) {
        if (state(D3DRS_BLENDOP) != D3DBLENDOP_ADD || !sourceFactor(state(D3DRS_SRCBLEND)) ||
            !destinationFactor(state(D3DRS_DESTBLEND)))
            return false;
        // With this state off, alpha is blended by the factors tested above and needs no test of
        // its own.
        if (state(D3DRS_SEPARATEALPHABLENDENABLE) &&
            (state(D3DRS_BLENDOPALPHA) != D3DBLENDOP_ADD || !sourceFactor(state(D3DRS_SRCBLENDALPHA)) ||
             !destinationFactor(state(D3DRS_DESTBLENDALPHA))))
            return false;
    }
    if (state(D3DRS_ALPHATESTENABLE))
        return false;
    // A depth test that passes everywhere and writes nothing cannot reject a quad, so that one
    // setting is let through.
    if (state(D3DRS_ZENABLE) && (state(D3DRS_ZWRITEENABLE) || state(D3DRS_ZFUNC) != D3DCMP_ALWAYS))
        return false;
    if (state(D3DRS_STENCILENABLE) && state(D3DRS_STENCILWRITEMASK) != 0) {
        // The counter-clockwise operations take effect only in two-sided mode; outside it their
        // values are ignored here.
        const bool twoSided = state(D3DRS_TWOSIDEDSTENCILMODE) != 0;
        for (D3DRENDERSTATETYPE op : {D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS, D3DRS_CCW_STENCILFAIL,
                                      D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS}) {
            const bool counterClockwise = op == D3DRS_CCW_STENCILFAIL || op == D3DRS_CCW_STENCILZFAIL ||
                                          op == D3DRS_CCW_STENCILPASS;
            if ((twoSided || !counterClockwise) && state(op) != D3DSTENCILOP_KEEP)
                return false;
        }
    }
    return true;
}

// A 2D quad that is an upright rectangle of an opaque picture at full
// alpha: it hides every quad drawn before it inside its rectangle.
bool coversItsRectangle(const SpriteQuad &quad)
{
    const std::array<SpriteVertex, 4> &v = quad.vertices;
    for (const SpriteVertex &corner : v)
        if ((corner.color >> 24) != 0xFFu)
            return false;
    // Corners 0 and 1 make one horizontal edge, 2 and 3 the other. A mirrored rectangle passes;
    // one turned by a quarter has v[0].y != v[1].y and is refused, which only loses a saving.
    const bool upright = v[0].y == v[1].y && v[2].y == v[3].y && v[0].x == v[2].x && v[1].x == v[3].x &&
                         v[0].x != v[1].x && v[0].y != v[2].y;
    return upright && quad.texture && quad.texture->opaqueTexels();
}

// Marks the quads that a later covering quad hides whole (their bounding
// rectangle inside its rectangle): the picture is the same without them.
// The covers looked for are the few largest ones met from the back. The
// count of quads marked.
std::size_t markHiddenQuads(const std::vector<SpriteQuad> &list, std::vector<bool> &hidden)
{
    constexpr std::size_t kCovers = 4;
    std::array<QuadBounds, kCovers> covers{};
    std::size_t coverCount = 0, count = 0;
    const auto area = [](const QuadBounds &b) { return (b.right - b.left) * (b.bottom - b.top); };
    hidden.assign(list.size(), false);
    // Runs from the last quad to the first, so covers holds only quads drawn later than the one
    // under test. A hidden quad is not taken as a cover, since the rectangle hiding it is at least
    // as large.
    for (std::size_t i = list.size(); i-- > 0;) {
        const QuadBounds b = boundsOf(list[i]);
        const auto inside = [&b](const QuadBounds &c) {
            return b.left >= c.left && b.right <= c.right && b.top >= c.top && b.bottom <= c.bottom;
        };
        // Only the first coverCount entries are filled; the zeroed rest is kept out of the search.
        if (std::any_of(covers.begin(), covers.begin() + static_cast<std::ptrdiff_t>(coverCount), inside)) {
            hidden[i] = true;
            ++count;
            continue;
        }
        if (!coversItsRectangle(list[i]))
            continue;
        if (coverCount < kCovers) {
            covers[coverCount++] = b;
            continue;
        }
        // With areas 100, 200, 300 and 400 kept, a new 150 replaces the 100, while a new 50 is
        // dropped.
        QuadBounds *smallest = std::min_element(covers.begin(), covers.end(), [&](const auto &x, const auto &y) {
            return area(x) < area(y);
        });
        if (area(*smallest) < area(b))
            *smallest = b;
    }
    return count;
}

// The render states a batch opens with, in the order they are set.
const std::pair<platform::D3DRENDERSTATETYPE, DWORD> kBeginStates[] = {
    {platform::D3DRS_ALPHABLENDENABLE, 1},
    {platform::D3DRS_ALPHAFUNC, platform::D3DCMP_GREATER},
    {platform::D3DRS_ALPHAREF, 0},
    {platform::D3DRS_BLENDOP, platform::D3DBLENDOP_ADD},
    {platform::D3DRS_CLIPPING, 1},
    {platform::D3DRS_CLIPPLANEENABLE, 0},
    {platform::D3DRS_COLORWRITEENABLE, 15},
    {platform::D3DRS_CULLMODE, platform::D3DCULL_NONE},
    {platform::D3DRS_DESTBLEND, platform::D3DBLEND_INVSRCALPHA},
    {platform::D3DRS_DIFFUSEMATERIALSOURCE, platform::D3DMCS_COLOR1},
    {platform::D3DRS_ENABLEADAPTIVETESSELLATION, 0},
    {platform::D3DRS_FILLMODE, platform::D3DFILL_SOLID},
    {platform::D3DRS_FOGENABLE, 0},
    {platform::D3DRS_INDEXEDVERTEXBLENDENABLE, 0},
    {platform::D3DRS_LIGHTING, 0},
    {platform::D3DRS_RANGEFOGENABLE, 0},
    {platform::D3DRS_SEPARATEALPHABLENDENABLE, 0},
    {platform::D3DRS_SHADEMODE, platform::D3DSHADE_GOURAUD},
    {platform::D3DRS_SPECULARENABLE, 0},
    {platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA},
    {platform::D3DRS_SRGBWRITEENABLE, 0},
    {platform::D3DRS_STENCILENABLE, 0},
    {platform::D3DRS_VERTEXBLEND, platform::D3DVBF_DISABLE},
    {platform::D3DRS_WRAP0, 0},
};

} // namespace

Sprite::Sprite() = default;

Sprite::~Sprite()
{
    releaseDeviceObjects();
    // Gives back the reference SetEffect took.
    if (m_defaultEffect)
        m_defaultEffect->release();
}

// Null before Init and while the interface has no device, so the methods that set up or start
// drawing test it.
platform::Direct3DDevice *Sprite::device() const { return m_d3d ? m_d3d->getDevice() : nullptr; }

// Can run again: it drops the device objects and the old connections first, so no signal ends up
// connected twice. Without a device yet, deviceCreated stands in for the reset call that is
// otherwise made at once.
bool Sprite::Init()
{
    releaseDeviceObjects();
    D3DInterface &d3d = D3DInterface::getInstance();
    m_d3d = &d3d;
    d3d.deviceLost.disconnect(this);
    d3d.deviceReset.disconnect(this);
    d3d.deviceCreated.disconnect(this);
    d3d.deviceLost.connect(this, &Sprite::OnLostDevice);
    d3d.deviceReset.connect(this, &Sprite::OnResetDevice);
    m_openCount = 0;
    if (d3d.getDevice())
        OnResetDevice();
    else
        d3d.deviceCreated.connect(this, &Sprite::OnResetDevice);
    return true;
}

// Can be repeated, because the pointers are nulled after their release. While the vertex buffer is
// null, Begin refuses to open a batch. m_ringQuads is kept, so createDeviceObjects makes the ring
// again at the size it had grown to.
void Sprite::releaseDeviceObjects()
{
    if (m_vertexBuffer)
        m_vertexBuffer->Release();
    if (m_indexBuffer)
        m_indexBuffer->Release();
    m_vertexBuffer = nullptr;
    m_indexBuffer = nullptr;
    m_stateBlock.reset();
}

void Sprite::OnLostDevice() { releaseDeviceObjects(); }

bool Sprite::createDeviceObjects()
{
    releaseDeviceObjects();
    platform::Direct3DDevice *d = device();
    if (!d)
        return false;
    // Begin and End test the block before using it, so without one a batch still draws but
    // restores no states.
    m_stateBlock = d->createStateBlock(platform::D3DSBT_ALL);
    return makeRing(m_ringQuads);
}

// Sets where in the ring the next batch goes, wrapped to the ring's size. Recording the frame
// serial keeps Flush from taking the current frame for a new one and moving the position back to
// 0.
void Sprite::setWritePosition(std::uint32_t quad)
{
    m_writePosition = quad % m_ringQuads;
    if (platform::Direct3DDevice *d = device())
        m_ringFrame = d->frameSerial();
}

// Builds both buffers on the side and swaps them in only when every step worked, so a false result
// leaves the present ring in use. The indices are 16 bits wide: at four vertices a quad, quads may
// be at most 16384 (65536 / 4).
bool Sprite::makeRing(std::uint32_t quads)
{
    platform::Direct3DDevice *d = device();
    if (!d)
        return false;
    platform::Direct3DVertexBuffer *vertices = nullptr;
    platform::Direct3DIndexBuffer *indices = nullptr;
    const std::uint32_t indexCount = quads * 6;
    const auto keepOld = [&] {
        if (vertices)
            vertices->Release();
        if (indices)
            indices->Release();
        return false;
    };
    if (!d->createVertexBuffer(quads * kQuadBytes, platform::D3DUSAGE_DYNAMIC | platform::D3DUSAGE_WRITEONLY, 0,
                               platform::D3DPOOL_DEFAULT, &vertices) ||
        !d->createIndexBuffer(indexCount * 2, platform::D3DUSAGE_WRITEONLY, platform::D3DFMT_INDEX16,
                              platform::D3DPOOL_DEFAULT, &indices))
        return keepOld();
    void *data = nullptr;
    if (!indices->Lock(0, 0, &data, 0))
        return keepOld();
    auto *out = static_cast<std::uint16_t *>(data);
    // Each quad becomes the triangles 0-1-2 and 1-3-2 over its four vertices: quad 1 gets 4, 5, 6,
    // 5, 7, 6. The pattern is written once, and drawBatch picks its part by the start index.
    for (std::uint32_t q = 0; q < quads; ++q) {
        const auto v = static_cast<std::uint16_t>(4 * q);
        std::uint16_t *i = &out[6 * q];
        i[0] = v;
        i[1] = static_cast<std::uint16_t>(v + 1);
        i[2] = static_cast<std::uint16_t>(v + 2);
        i[3] = static_cast<std::uint16_t>(v + 1);
        i[4] = static_cast<std::uint16_t>(v + 3);
        i[5] = static_cast<std::uint16_t>(v + 2);
    }
    if (!indices->Unlock())
        return keepOld();
    if (m_vertexBuffer)
        m_vertexBuffer->Release();
    if (m_indexBuffer)
        m_indexBuffer->Release();
    m_vertexBuffer = vertices;
    m_indexBuffer = indices;
    m_ringQuads = quads;
    m_writePosition = 0;
    // No-overwrite promises the device that quads still being drawn stay untouched, which holds
    // trivially here.
    m_lockMode = platform::D3DLOCK_NOOVERWRITE; // nothing drawn from the new buffer yet
    return true;
}

// The new effect is referenced before the old one is released, so setting the same effect again
// cannot free it in between. Null leaves no default, and Begin then needs an effect of its own.
void Sprite::SetEffect(Effect *effect)
{
    if (effect)
        effect->addRef();
    if (m_defaultEffect)
        m_defaultEffect->release();
    m_defaultEffect = effect;
}

// False when a batch is already open, the buffers are gone, or there is neither a given nor a
// default effect. No reference is taken on the given effect, so the caller has to keep it alive
// until End.
bool Sprite::Begin(std::uint32_t flags, Effect *effect)
{
    PerfEvent event(L"Sprite::Begin()");
    Effect *use = effect ? effect : m_defaultEffect;
    if (m_openCount != 0 || !m_vertexBuffer || !use)
        return false;
    m_currentEffect = use;
    m_openCount = 1;
    m_flags = flags;
    m_texCount = 4;
    // End leaves its quads in the lists, so they are emptied here.
    m_list2D.clear();
    m_list3D.clear();
    // Captured before the states below change, so that the apply in End brings back what was set
    // before the batch.
    if (!(flags & platform::D3DXSPRITE_DONOTSAVESTATE) && m_stateBlock)
        m_stateBlock->capture();
    platform::Direct3DDevice *d = device();
    if (!(flags & platform::D3DXSPRITE_DONOTMODIFY_RENDERSTATE) && d) {
        for (const auto &[state, value] : kBeginStates)
            d->setRenderState(state, value);
    }
    return true;
}

bool Sprite::End()
{
    PerfEvent event(L"Sprite::End()");
    if (m_openCount == 0)
        return false;
    // Flush does not look at the open count; it works from the flags, the effect and the lists,
    // which stay set.
    m_openCount = 0;
    Flush();
    if (!(m_flags & platform::D3DXSPRITE_DONOTSAVESTATE) && m_stateBlock)
        m_stateBlock->apply();
    return true;
}

// Draws what is queued, closes the batch and remembers how to reopen it, so that other drawing can
// come in between. With no batch open it changes nothing, so a second Suspend in a row keeps the
// first one's flags and effect.
bool Sprite::Suspend()
{
    if (m_openCount == 0)
        return true;
    m_suspended = true;
    m_suspendedFlags = m_flags;
    m_suspendedEffect = m_currentEffect;
    End();
    return true;
}

// Reopens the batch with the remembered flags and effect and with empty lists. Because m_suspended
// is cleared, a second Resume does nothing.
bool Sprite::Resume()
{
    if (!m_suspended)
        return true;
    m_suspended = false;
    Begin(m_suspendedFlags, m_suspendedEffect);
    return true;
}

bool Sprite::DrawTexture2D(Texture2D *texture, const RECT *source, const D3DXVECTOR2 *scaling,
                           const D3DXVECTOR2 *rotationCentre, const float *rotation, const D3DXVECTOR2 *translation,
                           D3DCOLOR color)
{
    if (!texture)
        return false;
    // A null source is resolved here through the texture's own rectangle; DrawSprite2D would take
    // the whole device texture instead.
    const RECT rect = source ? *source : texture->getRect();
    return DrawSprite2D(texture->getD3DTexture(), &rect, scaling, rotationCentre, rotation, translation, color);
}

bool Sprite::DrawSprite2D(platform::Direct3DTexture *texture, const RECT *source, const D3DXVECTOR2 *scaling,
                          const D3DXVECTOR2 *rotationCentre, const float *rotation, const D3DXVECTOR2 *translation,
                          D3DCOLOR color)
{
    if (!texture || m_openCount == 0)
        return false;
    PerfEvent event(L"Sprite::DrawSprite2D()");
    const RECT rect = source ? *source : wholeRect(*texture);
    D3DXMATRIX m;
    D3DXMatrixTransformation2D(&m, nullptr, 0.0f, scaling, rotationCentre, rotation ? *rotation : 0.0f, translation);
    // Only the size of the source places the quad: the rectangle 10, 20, 42, 52 gives corners from
    // 0 to 32, and scaling 2 with translation (100, 50) puts them at 100, 50 to 164, 114.
    const float w = static_cast<float>(rect.right - rect.left), h = static_cast<float>(rect.bottom - rect.top);
    const D3DXVECTOR2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    D3DXVECTOR2 moved[4];
    for (int i = 0; i < 4; ++i)
        D3DXVec2TransformCoord(&moved[i], &corners[i], &m);

    // On request, a sprite wholly outside the render target is not queued and gives false; one
    // that just touches the target's edge stays. Without a target to ask, the sprite is queued.
    if (m_flags & SPRITE_CULLING) {
        PerfEvent culling(L"CULLING");
        platform::Direct3DSurface *target = nullptr;
        platform::Direct3DDevice *d = device();
        if (d && d->getRenderTarget(0, &target) && target) {
            const FRect screen(0.0f, 0.0f, static_cast<float>(target->width()), static_cast<float>(target->height()));
            // getRenderTarget handed out a reference; the size has already been copied into
            // screen.
            target->Release();
            if (!Vel2DQuad(moved).getBoundingRect().intersects(screen)) {
                PerfEvent marker(L"OUTSIDE_RENDERTARGET");
                return false;
            }
        }
    }

    SpriteQuad quad;
    for (int i = 0; i < 4; ++i) {
        SpriteVertex &v = quad.vertices[i];
        v.x = moved[i].x;
        v.y = moved[i].y;
        v.z = 0;
        v.w = 1;
        v.color = color;
    }
    setTexCoords(quad, rect, *texture);
    quad.texture = texture;
    m_list2D.push_back(quad);
    if (m_flags & SPRITE_FLUSH_EACH) {
        Flush();
        // Flush does not empty the list; left there, this quad would be drawn again together with
        // the next one and by End.
        m_list2D.clear();
    }
    return true;
}

bool Sprite::DrawSprite3D(platform::Direct3DTexture *texture, const RECT *source, const D3DXVECTOR3 *scaling,
                          const D3DXQUATERNION *rotation, const D3DXVECTOR3 *translation, const D3DXVECTOR3 *centre,
                          D3DCOLOR color)
{
    if (!texture)
        return false;
    const RECT rect = source ? *source : wholeRect(*texture);
    D3DXMATRIX m;
    // A unit square is transformed, so scaling is the size in world units and the source gives
    // only texture coordinates: scaling (2, 3, 1) without rotation makes a quad 2 wide and 3 high.
    // centre is the pivot of both scaling and rotation, given in unit-square coordinates.
    D3DXMatrixTransformation(&m, centre, nullptr, scaling, centre, rotation, translation);
    static const D3DXVECTOR3 kUnitQuad[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    SpriteQuad quad;
    D3DXVECTOR3 sum;
    D3DXVECTOR3 moved[4];
    for (int i = 0; i < 4; ++i) {
        D3DXVec3TransformCoord(&moved[i], &kUnitQuad[i], &m);
        sum.x += moved[i].x;
        sum.y += moved[i].y;
        sum.z += moved[i].z;
    }
    for (int i = 0; i < 4; ++i) {
        SpriteVertex &v = quad.vertices[i];
        v.x = moved[i].x;
        v.y = moved[i].y;
        v.z = moved[i].z;
        v.w = 1;
        v.color = color;
        // All four vertices carry the quad's middle, the mean of its corners; Flush reads it from
        // vertex 0 for the depth sort.
        v.centre[0] = sum.x / 4;
        v.centre[1] = sum.y / 4;
        v.centre[2] = sum.z / 4;
        v.centre[3] = 0;
    }
    setTexCoords(quad, rect, *texture);
    quad.texture = texture;
    m_list3D.push_back(quad);
    return true;
}

// Draws the 3D list first, so the 2D quads come after it, and may reorder both lists in place
// without emptying them. False when both are empty or when the device, the buffer or the effect is
// missing.
bool Sprite::Flush()
{
    platform::Direct3DDevice *d = device();
    if (!m_vertexBuffer || !d || (m_list2D.empty() && m_list3D.empty()))
        return false;
    platform::D3DXEffect *fx = m_currentEffect ? m_currentEffect->getD3DXEffect() : nullptr;
    if (!fx)
        return false;
    // A list the ring cannot hold whole makes it larger; a refusal keeps
    // the ring, which then draws the list in more calls.
    const std::size_t longest = std::max(m_list2D.size(), m_list3D.size()) + kSkipQuads;
    if (longest > m_ringQuads && m_ringQuads < kRingQuads) {
        std::uint32_t quads = m_ringQuads;
        // Doubles up to the limit: from a ring of 1024, a list of 3000 quads needs 3004 and gets
        // 4096, if kRingQuads allows it.
        while (quads < longest && quads < kRingQuads)
            quads *= 2;
        makeRing(quads);
    }
    // A frame starts at the ring's head, so a frame drawn again over the
    // same lists splits them into the same draws as the frame before.
    if (d->frameSerial() != m_ringFrame) {
        m_ringFrame = d->frameSerial();
        if (m_writePosition != 0) {
            // Draws of an earlier frame may still read the head of the ring, so the next lock asks
            // for fresh memory instead of writing over it.
            m_writePosition = 0;
            m_lockMode = platform::D3DLOCK_DISCARD;
        }
    }
    d->setStreamSource(0, m_vertexBuffer, 0, sizeof(SpriteVertex));
    d->setIndices(m_indexBuffer);
    const bool alphaBlend = (m_flags & platform::D3DXSPRITE_ALPHABLEND) != 0;

    if (!m_list3D.empty()) {
        d->setFVF(kFvf3D);
        // The alpha-test flag counts only together with alpha blending.
        fx->SetTechnique(!alphaBlend                     ? "Render3D"
                         : (m_flags & SPRITE_ALPHATEST) ? "Render3DAlphaTest"
                                                        : "Render3DAlpha");
        D3DXMATRIX view, projection, inverse, viewInv;
        d->getTransform(platform::D3DTS_VIEW, view);
        d->getTransform(platform::D3DTS_PROJECTION, projection);
        D3DXMatrixInverse(&inverse, nullptr, &view);
        if (m_flags & platform::D3DXSPRITE_BILLBOARD) {
            viewInv = inverse;
            // Only the rotation is kept, so that it can turn a quad towards the viewer without
            // also moving it to the eye.
            viewInv._41 = viewInv._42 = viewInv._43 = 0.0f;
        }
        const bool backToFront = (m_flags & platform::D3DXSPRITE_SORT_DEPTH_BACKTOFRONT) != 0;
        const bool frontToBack = (m_flags & platform::D3DXSPRITE_SORT_DEPTH_FRONTTOBACK) != 0;
        const bool alphaTest = (m_flags & SPRITE_ALPHATEST) != 0;
        // Back to front wins when both orders are asked for. Under alpha test it is skipped, and
        // the quads then stay in the order they were queued.
        if ((backToFront && !alphaTest) || (frontToBack && !backToFront)) {
            // The fourth row of the inverted view matrix is the eye's position. Squared distances
            // sort like distances, so no root is taken: an eye at the origin and a middle at (3,
            // 4, 0) give 25.
            const float ex = inverse._41, ey = inverse._42, ez = inverse._43;
            for (SpriteQuad &q : m_list3D) {
                const float *c = q.vertices[0].centre;
                const float dx = c[0] - ex, dy = c[1] - ey, dz = c[2] - ez, dw = c[3];
                q.distance = dx * dx + dy * dy + dz * dz + dw * dw;
            }
            // The sorts are stable, so quads at equal distance keep the order they were queued in.
            if (backToFront)
                std::stable_sort(m_list3D.begin(), m_list3D.end(),
                                 [](const SpriteQuad &a, const SpriteQuad &b) { return a.distance > b.distance; });
            else
                std::stable_sort(m_list3D.begin(), m_list3D.end(),
                                 [](const SpriteQuad &a, const SpriteQuad &b) { return a.distance < b.distance; });
        }
        fx->SetMatrix("g_ViewInv", &viewInv);
        fx->SetMatrix("g_View", &view);
        fx->SetMatrix("g_Projection", &projection);
        m_drawing2D = false;
        drawList(m_list3D);
    }

    if (!m_list2D.empty()) {
        d->setFVF(kFvf2D);
        // Sorting by texture can change which of two overlapping quads lies on top, so it is done
        // only on request; gatherByTexture keeps that order.
        if (m_flags & platform::D3DXSPRITE_SORT_TEXTURE)
            std::stable_sort(m_list2D.begin(), m_list2D.end(), [](const SpriteQuad &a, const SpriteQuad &b) {
                return std::less<const platform::Direct3DTexture *>()(a.texture, b.texture);
            });
        else
            gatherByTexture(m_list2D);
        fx->SetTechnique(alphaBlend ? "Render2DAlpha" : "Render2D");
        if (platform::D3DXHANDLE count = fx->GetAnnotationByName("Render2D", "TEX_COUNT")) {
            std::int32_t value = 0;
            // The clamp fits the count to the eight slots: 12 becomes 8 and 0 becomes 1. Without
            // the annotation m_texCount keeps its value, which Begin sets to 4.
            if (fx->GetInt(count, &value))
                m_texCount = std::clamp(value, 1, 8);
        }
        m_drawing2D = true;
        drawList(m_list2D);
        m_drawing2D = false;
    }
    return true;
}

// Cuts the list into batches of neighbouring quads that share one texture table and fit before the
// ring's end. With four slots, the textures A B A C D E give a batch of five quads with slots 0 1
// 0 2 3, and E opens the next batch.
void Sprite::drawList(std::vector<SpriteQuad> &list)
{
    platform::D3DXEffect *fx = m_currentEffect->getD3DXEffect();
    platform::UINT passes = 0;
    if (!fx->Begin(&passes, 0))
        return;
    // Quads of the sprite effect's 2D list that a later opaque quad hides
    // go to the device as empty ones: the draws, the ring and the frame's
    // digest stay those of the whole list, only the pixels are spared. The
    // pass's own states count, so it is begun to see them.
    m_hiddenCount = 0;
    // With a single pass, the states read here hold for the whole draw. Another effect could
    // compute its colours differently, so only the default one qualifies.
    if (m_drawing2D && passes == 1 && m_currentEffect == m_defaultEffect && fx->BeginPass(0)) {
        const bool hides = opaqueQuadHidesWhatIsUnder(*device());
        fx->EndPass();
        if (hides)
            m_hiddenCount = markHiddenQuads(list, m_hidden);
    }
    std::array<platform::Direct3DTexture *, 8> table{};
    int highestSlot = -1;
    const std::size_t n = list.size();
    std::size_t first = 0;
    while (first < n) {
        table.fill(nullptr);
        table[0] = list[first].texture;
        list[first].slot = 0;
        int textures = 1;
        std::size_t count = 1;
        for (;;) {
            const std::size_t next = first + count;
            // The quads taken so far end at m_writePosition + count - 1, so one more needs a place
            // below m_ringQuads: a ring of 1024 at position 1000 takes 24. The first quad goes in
            // untested, as the position itself is below the ring's size.
            if (next >= n || m_writePosition + count >= m_ringQuads)
                break;
            SpriteQuad &quad = list[next];
            int slot = 0;
            while (slot < textures && table[static_cast<std::size_t>(slot)] != quad.texture)
                ++slot;
            if (slot == textures) {
                if (textures >= m_texCount)
                    break;
                table[static_cast<std::size_t>(textures++)] = quad.texture;
            }
            quad.slot = static_cast<std::uint8_t>(slot);
            ++count;
        }
        highestSlot = std::max(highestSlot, textures - 1);
        drawBatch(list, first, count, table, textures, passes);
        first += count;
    }
    // The effect would otherwise keep the last textures alive.
    for (int slot = highestSlot; slot >= 0; --slot)
        fx->SetTexture(kTextureNames[slot], nullptr);
    fx->End();
}

// Either reports the batch to the digest alone or copies it into the ring and draws it once per
// pass, then moves the ring on. The effect must have been begun and the batch must fit before the
// ring's end, as drawList arranges.
void Sprite::drawBatch(const std::vector<SpriteQuad> &list, std::size_t first, std::size_t count,
                       const std::array<platform::Direct3DTexture *, 8> &table, int textures, std::uint32_t passes)
{
    platform::Direct3DDevice *d = device();
    platform::D3DXEffect *fx = m_currentEffect->getD3DXEffect();
    const std::uint32_t p = m_writePosition;
    const auto n = static_cast<std::uint32_t>(count);
    // An open frame digest learns everything the batch draws with.
    if (d->isFrameDigestOpen()) {
        m_digestScratch.clear();
        auto add = [this](const void *bytes, std::size_t size) {
            const auto *b = static_cast<const unsigned char *>(bytes);
            m_digestScratch.insert(m_digestScratch.end(), b, b + size);
        };
        // Set first, so that the effect holds this batch's textures when its value digest is read.
        for (int slot = 0; slot < textures; ++slot)
            fx->SetTexture(kTextureNames[slot], table[static_cast<std::size_t>(slot)]);
        const std::uint64_t values = fx->valueDigest();
        const std::uintptr_t effect = reinterpret_cast<std::uintptr_t>(fx);
        add(&values, sizeof values);
        add(&effect, sizeof effect);
        for (std::size_t q = 0; q < count; ++q)
            for (SpriteVertex v : list[first + q].vertices) {
                // v is a copy: it gets the slot just as the vertex buffer does below, and the list
                // stays unchanged.
                v.slot = static_cast<float>(list[first + q].slot);
                add(&v, sizeof v);
            }
        // Quads of the 2D list come in render-target pixels: the pixels the
        // batch can reach are known.
        m_digestBoundsKnown = false;
        if (m_drawing2D && count > 0) {
            const SpriteVertex &v0 = list[first].vertices[0];
            float bounds[4] = {v0.x, v0.y, v0.x, v0.y};
            for (std::size_t q = 0; q < count; ++q)
                for (const SpriteVertex &v : list[first + q].vertices) {
                    bounds[0] = std::min(bounds[0], v.x);
                    bounds[1] = std::min(bounds[1], v.y);
                    bounds[2] = std::max(bounds[2], v.x);
                    bounds[3] = std::max(bounds[3], v.y);
                }
            m_digestBoundsKnown = platform::pixelsReached(bounds, m_digestBounds);
        }
    }
    // Null when the reach is not known, as for 3D quads; m_digestBounds may then still hold the
    // values of an earlier batch.
    const platform::RECT *reach = d->isFrameDigestOpen() && m_digestBoundsKnown ? &m_digestBounds : nullptr;
    void *data = nullptr;
    if (!d->drawReachesPixels(reach)) {
        // Counted, not drawn (a dry frame, or a batch outside the clip of a
        // frame drawn in place); the ring moves on as if it were, so the
        // batches after it split where the drawn frame's do.
        for (std::uint32_t pass = 0; pass < passes; ++pass) {
            if (!fx->BeginPass(pass))
                continue;
            d->digestDraw(m_digestScratch.data(), m_digestScratch.size(), reach);
            fx->EndPass();
        }
    } else if (m_vertexBuffer->Lock(p * kQuadBytes, n * kQuadBytes, &data, m_lockMode)) {
        // The lock spans just this batch, n quads from quad p, so quads of earlier batches are not
        // written over.
        auto *out = static_cast<SpriteVertex *>(data);
        for (std::size_t q = 0; q < count; ++q) {
            const SpriteQuad &quad = list[first + q];
            const float slot = static_cast<float>(quad.slot);
            // A hidden quad's corners all on its first: two triangles of no
            // area, which cover no pixel.
            const bool hidden = m_hiddenCount != 0 && m_hidden[first + q];
            for (const SpriteVertex &v : quad.vertices) {
                *out = hidden ? quad.vertices[0] : v;
                out->slot = slot;
                ++out;
            }
        }
        m_vertexBuffer->Unlock();
        for (int slot = textures - 1; slot >= 0; --slot)
            fx->SetTexture(kTextureNames[slot], table[static_cast<std::size_t>(slot)]);
        fx->CommitChanges();
        for (std::uint32_t pass = 0; pass < passes; ++pass) {
            if (!fx->BeginPass(pass))
                continue;
            d->digestDraw(m_digestScratch.data(), m_digestScratch.size(), reach);
            // The six indices of quad p start at p * 6 and already point at its vertices, so the
            // base vertex stays 0: p = 10 and n = 3 draw 6 triangles from index 60 over vertices
            // 40 to 51.
            d->drawIndexedPrimitive(platform::D3DPT_TRIANGLELIST, 0, 0, 65536, p * 6, 2 * n);
            fx->EndPass();
        }
    }
    // A batch whose lock failed draws nothing; the ring moves on all the same.
    const std::uint32_t end = p + n + kSkipQuads;
    // Once the batch and its gap reach the ring's end, writing wraps and the next lock discards: a
    // ring of 1024 with p = 1000 and n = 24 gives end = 1028 and the new position 4.
    m_lockMode = end >= m_ringQuads ? platform::D3DLOCK_DISCARD : platform::D3DLOCK_NOOVERWRITE;
    m_writePosition = end % m_ringQuads;
}

} // namespace Vel3D
