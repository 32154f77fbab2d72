// Drawing a window tree: the stencil pass that confines windows with
// DRAW_IN_CLIENT_ONLY to their shape, and the recursive draw with culling,
// the listeners' veto and the signals around the own picture.
//
// Every window draws through the GUI sprite drawer inside a batch opened
// with alpha blending. Changing the stencil means ending the batch, so the
// quads drawn so far go out with the states they were drawn under, and
// opening a new one; the states are set just after that Begin and hold
// until the next End.
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/object/KeepAlive.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "platform/gl/Direct3D.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace Vel3D {

namespace {

using namespace platform;

// The depth-stencil buffer has eight bits; bit 0 is the whole screen.
constexpr int kStencilBits = 8;
constexpr DWORD kTrue = 1;

// A performance marker around a scope (a debug group where the context
// offers them); always balanced.
class PerfEvent {
public:
    PerfEvent(D3DCOLOR color, const wchar_t *name) { D3DPERF_BeginEvent(color, name); }
    // The name followed by the suffix, put together in a buffer that stops
    // growing (every window's stencil pass opens one each frame).
    PerfEvent(D3DCOLOR color, const std::wstring &name, const wchar_t *suffix)
    {
        thread_local std::wstring joined;
        joined.assign(name).append(suffix);
        D3DPERF_BeginEvent(color, joined.c_str());
    }
    ~PerfEvent() { D3DPERF_EndEvent(); }
    PerfEvent(const PerfEvent &) = delete;
    PerfEvent &operator=(const PerfEvent &) = delete;
};

bool culled(const FRect &r, const FRect &clip)
{
    return r.bottom <= clip.top || r.top >= clip.bottom || r.right <= clip.left || r.left >= clip.right ||
           r.right == r.left || r.bottom == r.top;
}

// Ends the GUI batch (its quads go out under the states in force) and
// opens the next.
void flushBatch()
{
    BaseSprite *sprite = GUISystem::sprite();
    sprite->End();
    sprite->Begin(D3DXSPRITE_ALPHABLEND, nullptr);
}

Direct3DDevice *currentDevice(D3DInterface *device) { return device ? device->getDevice() : nullptr; }

void setStates(Direct3DDevice *device, std::initializer_list<std::pair<D3DRENDERSTATETYPE, DWORD>> states)
{
    if (!device)
        return;
    for (const auto &[state, value] : states)
        device->setRenderState(state, value);
}

DWORD bitMask(int bit) { return 1u << (static_cast<unsigned>(bit) % 32u); }

} // namespace

D3DXCOLOR &GUIWindow::getEffectiveColor(D3DXCOLOR &out) const
{
    out = m_drawOptions.MODULATE_COLOR;
    out.a = static_cast<float>(m_drawOptions.MODULATE_COLOR.a * getEffectiveAlpha());
    return out;
}

void GUIWindow::render(bool ownBatch)
{
    KeepAlive alive(this);
    if (ownBatch)
        GUISystem::sprite()->Begin(D3DXSPRITE_ALPHABLEND, nullptr);
    const FRect screen(m_device->getScreenRect());
    int counter = 0;
    createStencilBuffer(counter, 0, screen, true);
    draw(screen);
    if (ownBatch)
        GUISystem::sprite()->End();
}

void GUIWindow::createStencilBuffer(int &counter, int parentBit, const FRect &clip, bool root)
{
    m_stencilRef = -1;
    if (!m_options.VISIBLE)
        return;
    KeepAlive alive(this);
    Direct3DDevice *device = currentDevice(m_device);
    std::optional<PerfEvent> rootEvent;
    if (root)
        rootEvent.emplace(0xff800000u, L"createStencilBuffer");
    const bool clips = !culled(m_screenRect, clip) && m_options.DRAW_IN_CLIENT_ONLY;
    if (clips && counter == 0) {
        // The tree's first clipping window: only now is the stencil set to
        // bit 0 everywhere. A tree without one leaves it alone and draws
        // with the test off, which passes wherever bit 0 would.
        GUISystem::sprite()->End();
        if (device)
            device->clear(0, nullptr, D3DCLEAR_STENCIL, 0xff646464u, 1.0f, 1);
        GUISystem::sprite()->Begin(D3DXSPRITE_ALPHABLEND, nullptr);
    }
    {
        PerfEvent event(0xff804000u, getName(), L"_STENCIL");
        int childBit = parentBit;
        if (clips) {
            const int bit = GUISystem::useQualityStencil() ? counter + 1 : parentBit + 1;
            if (bit >= kStencilBits) {
                // Past the buffer the shape would test and write nothing
                // sensible: the window stays inside its parent's clip.
                if (GUISystem::reportStencilOverflow())
                    reportDataWarning(DataPlace{{}, 0, getName()},
                                      L"more clipping windows than the stencil has bits; this one does not clip");
            } else {
                flushBatch();
                setStates(device, {{D3DRS_STENCILENABLE, kTrue},
                                   {D3DRS_STENCILFUNC, D3DCMP_EQUAL},
                                   {D3DRS_STENCILREF, 0xFFFFFFFFu},
                                   {D3DRS_STENCILMASK, bitMask(parentBit)},
                                   {D3DRS_STENCILWRITEMASK, bitMask(bit)},
                                   {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
                                   {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
                                   {D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE},
                                   {D3DRS_COLORWRITEENABLE, 0}});
                drawShape();
                flushBatch();
                ++counter;
                m_stencilRef = bit;
                childBit = bit;
            }
        }
        if (m_options.DRAW_SUBWINDOWS) {
            PerfEvent children(0xff800040u, L"drawSubWindows");
            const FRect inner = clientClip(clip);
            forEachChild([&](std::size_t index, GUIWindow &child) {
                if (acceptsChildDraw(index, &child))
                    child.createStencilBuffer(counter, childBit, inner, false);
            });
        }
    }
    if (root && counter == 0) {
        flushBatch();
        setStates(device, {{D3DRS_STENCILENABLE, 0}, {D3DRS_COLORWRITEENABLE, 15}});
    } else if (root) {
        flushBatch();
        setStates(device, {{D3DRS_STENCILENABLE, kTrue},
                           {D3DRS_STENCILFUNC, D3DCMP_EQUAL},
                           {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
                           {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
                           {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
                           {D3DRS_STENCILREF, 0xFFFFFFFFu},
                           {D3DRS_STENCILMASK, 1},
                           {D3DRS_STENCILENABLE, kTrue},
                           {D3DRS_COLORWRITEENABLE, 15}});
    }
}

FRect GUIWindow::clientClip(const FRect &clip) const
{
    if (!m_options.DRAW_IN_CLIENT_ONLY)
        return clip;
    return FRect(std::max(clip.left, m_screenRect.left), std::max(clip.top, m_screenRect.top),
                 std::min(clip.right, m_screenRect.right), std::min(clip.bottom, m_screenRect.bottom));
}

void GUIWindow::savePixelState()
{
    if (m_savedPixelState) {
        m_savedPixelState->capture();
        return;
    }
    Direct3DDevice *device = currentDevice(m_device);
    if (!device)
        return;
    m_savedPixelState = device->createStateBlock(D3DSBT_PIXELSTATE);
    if (m_savedPixelState && !m_lostConnected) {
        m_lostConnected = true;
        m_device->deviceLost.connect(this, &GUIWindow::onDeviceLost);
    }
}

void GUIWindow::draw(const FRect &clip)
{
    PerfEvent event(0xff808080u, getName().c_str());
    if (!m_options.VISIBLE)
        return;
    KeepAlive alive(this);
    const bool clips = m_stencilRef != -1;
    if (clips) {
        savePixelState();
        flushBatch();
        setStates(currentDevice(m_device), {{D3DRS_STENCILENABLE, kTrue},
                                            {D3DRS_STENCILFUNC, D3DCMP_EQUAL},
                                            {D3DRS_STENCILREF, 0xFFFFFFFFu},
                                            {D3DRS_STENCILMASK, bitMask(m_stencilRef)},
                                            {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
                                            {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
                                            {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP}});
    }
    bool drawChildren = m_options.DRAW_SUBWINDOWS;
    bool shown = false;
    if (!culled(m_screenRect, clip)) {
        shown = true;
        PerfEvent self(0xff008000u, L"drawSelf()");
        bool drawOwn = true, unused = false;
        signalBeforeDraw.emit(*this, drawOwn, unused, drawChildren);
        if (drawOwn)
            drawSelf();
    }
    signalSelfDrawn.emit(*this, shown);
    {
        PerfEvent children(0xff000080u, L"drawSubWindows");
        if (m_options.DRAW_SUBWINDOWS && drawChildren) {
            const FRect inner = clientClip(clip);
            forEachChild([&](std::size_t index, GUIWindow &child) {
                if (acceptsChildDraw(index, &child))
                    child.draw(inner);
            });
        }
    }
    signalAfterDraw.emit(*this, shown);
    if (clips) {
        flushBatch();
        if (m_savedPixelState)
            m_savedPixelState->apply();
    }
}

void GUIWindow::drawSelf()
{
    FRect rect = m_screenRect;
    if (!m_drawOptions.DRAW_USE_FRECT)
        rect = FRect(std::trunc(rect.left), std::trunc(rect.top), std::trunc(rect.right), std::trunc(rect.bottom));
    if (m_drawer)
        m_drawer->draw(*this, rect);
}

void GUIWindow::drawShape()
{
    if (m_drawer)
        m_drawer->drawShape(*this, m_screenRect);
}

} // namespace Vel3D
