// The Direct3D-9-shaped graphics device of the platform layer, over an
// OpenGL 3.3 core context (libepoxy) on an SDL window.
//
// Direct3D9 is the "Direct3D object": the adapter's display modes (from the
// display service, platform/window/Display.h), its capabilities, the multisample
// check and device creation. Direct3DDevice owns the GL context of one
// window. Its operations follow the device calls the engine makes: test the
// cooperative level, reset, clear, begin/end the scene, present, and the
// state calls below. GL never loses its device, so the level is always "ok"
// unless a test simulates a lost device (simulateCooperativeLevel) or a
// failing reset; a successful reset ends that, a failed one leaves the device
// "not reset". A device whose window was closed counts as lost and makes no
// GL calls.
//
// The back buffer is a framebuffer object of the size and format of the
// present parameters (multisampled when they ask for it and GL_MAX_SAMPLES
// allows, resolved before it is read or shown). Present shows it in the
// window scaled to the largest rectangle of its aspect, with black bars
// (platform/window/Window.h fitPicture; mouse positions are mapped the same way).
// DeviceTexture is a GL texture made from 32-bit A8R8G8B8 pixels; it must be
// destroyed while its device exists or it is orphaned. Failures are null
// pointers and false results; nothing throws.
//
// Conventions every drawing part relies on:
// - Render targets, the back buffer included, are stored top row first: GL
//   row 0 is the picture's top row, so pixel rows, viewports and scissor
//   rectangles (top-left origin) map onto GL rows unchanged.
// - Pre-transformed vertices are in render-target pixels: a vertex at pixel
//   x lies on GL's pixel edge x (no Direct3D 9 half-pixel shift), so a
//   texture drawn 1:1 at integer positions, with texture coordinates of
//   texel edges (left / width), is texel-exact.
// - Vertex shaders of transformed geometry negate clip-space y (Direct3D's
//   +y is the top) and map z from Direct3D's [0, w] to GL's [-w, w]
//   (z' = 2z - w), so Direct3D projection matrices, viewports and depth
//   ranges work unchanged. With that flip, winding as seen in the picture is
//   Direct3D's: the clockwise front stays the front, D3DCULL_CCW culls
//   triangles that run counter-clockwise on screen (GL: front face CCW, cull
//   back; D3DCULL_CW culls GL's front).
// - Matrices are D3DX row-vector matrices (platform/base/D3DXMath.h).
//
// The state layer: render states, sampler states (samplers 0 to 15, each a
// GL sampler object), the textures of the samplers, transforms (VIEW,
// PROJECTION, WORLD), the viewport and the scissor rectangle are kept by the
// device. A set only records the value (setting the value in force changes
// nothing); applyStates, run by every draw, sends the changed groups to GL.
// setReapplyAllStates(true) sends every state before every draw, bypassing
// the cache (tests compare the two). Reset and creation give every state its
// Direct3D default; the viewport covers the back buffer. What reaches GL:
// blending (separate alpha, blend op, blend factor), the colour write mask,
// the stencil family (two-sided too; the reference is taken modulo 256),
// cull mode, fill mode, z enable/write/func, depth bias, scissor test,
// multisample antialias, viewport and depth range, sampler filters, address
// modes, border colour, LOD bias, max mip level and anisotropy. Every other
// known state (fog, lighting, alpha test, material sources, wrap modes ...)
// is stored and read back only: GL core has no fixed function, the shaders
// read them (the sprite batch honours alpha test). Unknown state numbers and
// samplers past 15 give false. Clear works on the viewport (and the scissor
// rectangle while its test is on), ignoring the write masks.
//
// State blocks (createStateBlock): D3DSBT_ALL holds every render state,
// sampler state, transform, the viewport and the scissor rectangle;
// D3DSBT_PIXELSTATE the pixel-pipeline render states (blend, alpha test,
// colour writes, stencil, z, fill, shade, scissor test, fog ranges, depth
// bias, wraps) and the sampler states. Creation snapshots the device, capture
// takes the values again, apply sets them through the cache. Textures are
// not captured. A block must not outlive its device (it is orphaned then).
//
// Performance events (beginEvent/endEvent, D3DPERF_BeginEvent/EndEvent on
// the current device) nest as GL debug groups when the context was made
// for a GL debugger (a debug context offering KHR_debug), and are counted
// and traced either way; present closes any the frame left open (and says
// so on stderr once). A marker (setMarker, D3DPERF_SetMarker) is a single
// point in that stream: a debug message of the application in such a
// context, and an entry of the call trace.
//
// The call trace (setTraceEnabled) records what reached the device: state
// sets that changed a value, texture bindings per sampler, clears, draws,
// buffer locks, events and presents, in order; tests read it with trace().
//
// Drawing with shaders (DeviceDraw.cpp): the effect framework
// (platform/gl/D3DXEffect.h) sets the GL program of a pass with
// setShaderProgram; drawPrimitiveUP draws vertices from memory and
// drawIndexedPrimitive vertices of a vertex buffer through an index buffer
// (platform/gl/Direct3DBuffer.h), both in the layout of the flexible vertex
// format set with setFVF (platform/gl/D3DVertexFormat.h). Before every draw the device sends the
// states the shaders read to the uniform block "fx_DeviceState" (binding
// 0): the viewport, the render target's size and the alpha test.
#pragma once

#include "platform/base/D3DTypes.h"
#include "platform/base/D3DXMath.h"
#include "platform/base/Image.h"
#include "platform/base/WinTypes.h"
#include "platform/gl/D3DStates.h"
#include "platform/gl/D3DVertexFormat.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {

class Direct3DBaseTexture;
class Direct3DDevice;
class Direct3DBuffer;
class Direct3DIndexBuffer;
class Direct3DVertexBuffer;
class Direct3DSurface;
class Direct3DTexture;
class D3DXSpriteBatch;

// An object that holds GL names of a device (textures of Direct3DTexture.h).
// The device tells each one when it goes, with its context current where
// the window still exists; the object then forgets its names.
class DeviceResource {
public:
    virtual void onDeviceDestroyed() = 0;

protected:
    ~DeviceResource() = default;
};

class Direct3DStateBlock;

namespace internal {
struct ProgramCache;
struct QuadProgram;
} // namespace internal

// Every value of the state layer, as a state block keeps it.
struct DeviceStateValues {
    std::array<DWORD, kRenderStateLimit> render{};
    std::array<std::array<DWORD, kSamplerStateLimit>, kSamplerCount> sampler{};
    D3DXMATRIX view, projection, world;
    D3DVIEWPORT9 viewport;
    RECT scissor;
    std::array<D3DXPLANE, 6> clipPlanes{};
    bool operator==(const DeviceStateValues &) const = default;
};

struct TraceEntry {
    TraceKind kind = TraceKind::Present;
    DWORD what = 0;
    DWORD detail = 0;
    DWORD value = 0;
    std::wstring name;
};

class DeviceTexture {
public:
    ~DeviceTexture();
    DeviceTexture(const DeviceTexture &) = delete;
    DeviceTexture &operator=(const DeviceTexture &) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Replaces the pixels (same size); false when the size differs.
    bool update(const std::uint32_t *argb);
    unsigned glName() const { return m_name; }
    // False once its device is gone (the texture must then be made anew).
    bool isValid() const { return m_device != nullptr; }

private:
    friend class Direct3DDevice;
    DeviceTexture(Direct3DDevice *device, unsigned name, int width, int height)
        : m_device(device), m_name(name), m_width(width), m_height(height)
    {
    }
    Direct3DDevice *m_device;
    unsigned m_name;
    int m_width;
    int m_height;
};

// The Direct3D object: what the adapter offers, and device creation.
class Direct3D9 {
public:
    // Direct3DCreate9: null when no video subsystem can be started.
    static std::unique_ptr<Direct3D9> create();

    // The adapter's modes of a format (snapshot of the display service taken
    // by getAdapterModeCount); enumAdapterModes is false past the count.
    unsigned getAdapterModeCount(D3DFORMAT format);
    bool enumAdapterModes(D3DFORMAT format, unsigned index, D3DDISPLAYMODE &mode);
    // Capabilities of the GL the devices get (asked once per process on a
    // hidden window); false when no GL 3.3 core context can be made.
    bool getDeviceCaps(D3DCAPS9 &caps);
    // Whether the format can be drawn with the multisample type; qualityLevels
    // receives the number of quality levels (GL has one per sample count).
    bool checkDeviceMultiSampleType(D3DFORMAT format, bool windowed, std::uint32_t type, std::uint32_t *qualityLevels);
    // CreateDevice: null (and a reason on stderr) on failure.
    std::unique_ptr<Direct3DDevice> createDevice(HWND focusWindow, DWORD behaviour,
                                                 const D3DPRESENT_PARAMETERS &params);

private:
    Direct3D9() = default;
    std::map<D3DFORMAT, std::vector<D3DDISPLAYMODE>> m_modes;
};

class Direct3DDevice {
public:
    // Creates the GL context on the window; null (and a reason on stderr) on
    // failure.
    static std::unique_ptr<Direct3DDevice> create(HWND window, const D3DPRESENT_PARAMETERS &params);
    ~Direct3DDevice();
    Direct3DDevice(const Direct3DDevice &) = delete;
    Direct3DDevice &operator=(const Direct3DDevice &) = delete;

    // Lost as well while the device's window is gone (closed).
    CooperativeLevel testCooperativeLevel() const;
    // False (the device then "not reset") when the new back buffer cannot be
    // made; every state returns to its default on success.
    bool reset(const D3DPRESENT_PARAMETERS &params);
    const D3DPRESENT_PARAMETERS &presentParams() const { return m_params; }
    int backBufferWidth() const { return static_cast<int>(m_params.BackBufferWidth); }
    int backBufferHeight() const { return static_cast<int>(m_params.BackBufferHeight); }
    // Samples per back-buffer pixel (0: not multisampled).
    int backBufferSamples() const { return m_samples; }

    // Clears the viewport, or the given rectangles within it (count 0: all).
    bool clear(DWORD count, const RECT *rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
    bool clear(DWORD flags, D3DCOLOR color, float z, DWORD stencil)
    {
        return clear(0, nullptr, flags, color, z, stencil);
    }
    bool beginScene();
    bool endScene();
    bool inScene() const { return m_inScene; }
    // Shows the back buffer; the present hook (tests) runs first, while the
    // frame can still be read back.
    bool present();

    std::unique_ptr<DeviceTexture> createTexture(int width, int height, const std::uint32_t *argb);
    // Storage of one level of a 2D texture, made ahead for a picture the
    // program is about to make a texture of: a driver without a GPU clears
    // new storage page by page, and made while the program waits for
    // something else (the start, for the driver's shader compiler) it costs
    // the first picture nothing. The next texture of that GL format and size
    // takes it (takeTextureStorageMadeAhead: its name, 0 when none); the
    // first present deletes what nobody took.
    void makeTextureStorageAhead(unsigned internalFormat, unsigned format, unsigned type, int width, int height);
    unsigned takeTextureStorageMadeAhead(unsigned internalFormat, int width, int height);
    std::size_t texturesStorageMadeAhead() const { return m_storageAhead.size(); }
    // Lets the driver free its shader compiler's own data (Mesa keeps the
    // built-in functions of the shading language, some MB, after the first
    // compile). A later compile builds what it needs again; programs already
    // built are untouched. For the end of a loading phase, not per frame.
    void releaseShaderCompiler();
    // Registers an object that holds GL names of this device (and forgets it).
    void addResource(DeviceResource *resource) { m_resources.insert(resource); }
    void removeResource(DeviceResource *resource) { m_resources.erase(resource); }

    // Reads one back-buffer pixel in back-buffer coordinates (top-left origin);
    // the back buffer is X8R8G8B8, so alpha always reads 255.
    bool readBackBufferPixel(int x, int y, D3DCOLOR &argb);
    // The whole back buffer, top row first, alpha 255.
    bool readBackBuffer(Image &image);
    // The picture as present shows it in the window: the window's drawable
    // size, the back buffer scaled onto it with black bars, top row first.
    bool readPresentation(Image &image);

    // The state layer (see the header's comment).
    bool setRenderState(D3DRENDERSTATETYPE state, DWORD value);
    bool getRenderState(D3DRENDERSTATETYPE state, DWORD &value) const;
    bool setSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    bool getSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD &value) const;
    bool setTransform(D3DTRANSFORMSTATETYPE transform, const D3DXMATRIX &matrix);
    bool getTransform(D3DTRANSFORMSTATETYPE transform, D3DXMATRIX &matrix) const;
    // False for an empty viewport or one reaching past the render target.
    bool setViewport(const D3DVIEWPORT9 &viewport);
    bool getViewport(D3DVIEWPORT9 &viewport) const;
    bool setScissorRect(const RECT &rect);
    bool getScissorRect(RECT &rect) const;
    // User clip plane 0 to 5, (a, b, c, d) in the clip space the vertex
    // stages draw in: a point p is kept where a p.x + b p.y + c p.z + d p.w
    // >= 0. A plane applies while D3DRS_CLIPPING is set and its bit of
    // D3DRS_CLIPPLANEENABLE is, and only to programs whose vertex stage
    // calls fxClip. False for another index.
    bool setClipPlane(DWORD index, const D3DXPLANE &plane);
    bool getClipPlane(DWORD index, D3DXPLANE &plane) const;
    // Switches GL's clip distances to the low six bits of the mask; the
    // device's own drawers (sprites, presentation, probes) draw with 0.
    void useClipDistances(std::uint32_t mask);
    // The texture a sampler reads (null: none); bound at the next draw. A
    // texture of Direct3DTexture.h is bound to its own target (2D, cube or
    // volume); false for a texture of another device.
    bool setTexture(DWORD sampler, const DeviceTexture *texture);
    bool setTexture(DWORD sampler, Direct3DBaseTexture *texture);
    // Null for a type other than D3DSBT_ALL and D3DSBT_PIXELSTATE.
    std::unique_ptr<Direct3DStateBlock> createStateBlock(D3DSTATEBLOCKTYPE type);
    const DeviceStateValues &stateValues() const { return m_state; }
    // Sends the changed states to GL (every state with the re-apply switch).
    void applyStates();
    void setReapplyAllStates(bool on);

    // Drawing with shaders (DeviceDraw.cpp). setFVF is false for a format
    // vertexLayoutOf refuses (the format in force stays).
    bool setFVF(DWORD fvf);
    DWORD getFVF() const { return m_fvf; }
    // The GL program draws run (0: none; draws then fail).
    // clips: the program's vertex stage calls fxClip, so the enabled user
    // clip planes apply to what it draws.
    void setShaderProgram(unsigned program, bool clips = false)
    {
        m_program = program;
        m_programClips = clips;
    }
    unsigned shaderProgram() const { return m_program; }
    // Draws primitives whose vertices lie in memory, `stride` bytes apart,
    // in the layout of the format in force; false without a program, a
    // format, vertices or primitives, or with a stride below the layout's.
    bool drawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void *vertices, UINT stride);
    // Applies the states, sends the uniform block and binds the program;
    // what every draw does first. False when nothing can be drawn.
    bool prepareDraw();
    // Vertex and index buffers (platform/gl/Direct3DBuffer.h). The new buffer
    // has one reference, for the caller.
    bool createVertexBuffer(std::uint32_t length, DWORD usage, DWORD fvf, std::uint32_t pool,
                            Direct3DVertexBuffer **buffer);
    bool createIndexBuffer(std::uint32_t length, DWORD usage, D3DFORMAT format, std::uint32_t pool,
                           Direct3DIndexBuffer **buffer);
    // Stream 0 only; the buffers are not held: one that goes unbinds itself.
    bool setStreamSource(UINT stream, Direct3DVertexBuffer *buffer, UINT offsetInBytes, UINT stride);
    bool setIndices(Direct3DIndexBuffer *buffer);
    // Draws primitives whose indices start at `startIndex` of the index
    // buffer; an index plus baseVertex names a vertex of stream 0, read in
    // the layout of the format in force. False without a program, a format,
    // both buffers or primitives, with a stride below the layout's or with
    // indices past the index buffer's end. minIndex and numVertices are
    // Direct3D's hints and are not needed.
    bool drawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertex, UINT minIndex, UINT numVertices,
                              UINT startIndex, UINT primitiveCount);
    // Draws primitives from the vertices of stream 0 from `startVertex` on,
    // read in the layout of the format in force. False without a program, a
    // format, the buffer or primitives, with a stride below the layout's or
    // with vertices past the buffer's end.
    bool drawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
    // Render targets and depth-stencil surfaces (RenderTargets.cpp,
    // platform/gl/Direct3DSurface.h). Only target 0 exists; the getters add a
    // reference for the caller.
    bool createDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                   Direct3DSurface **surface);
    bool getRenderTarget(DWORD index, Direct3DSurface **surface);
    // A render-target texture's surface or the back buffer; the viewport and
    // the scissor rectangle become the whole target.
    bool setRenderTarget(DWORD index, Direct3DSurface *surface);
    bool getDepthStencilSurface(Direct3DSurface **surface);
    // A depth-stencil surface of this device, or null for none.
    bool setDepthStencilSurface(Direct3DSurface *surface);
    // Reads a render target into a surface of a system-memory texture of
    // its size.
    bool getRenderTargetData(Direct3DSurface *renderTarget, Direct3DSurface *destination);
    // A render target's pixels (A8R8G8B8, top row first).
    bool readRenderTarget(Direct3DSurface *renderTarget, Image &image);
    // A render target's pixels in its own precision: r, g, b, a as floats
    // per pixel, top row first (a half-float target reads beyond 0..1).
    bool readRenderTarget(Direct3DSurface *renderTarget, std::vector<float> &rgba);
    // StretchRect (StretchRect.cpp): copies an area of one render target (a
    // render-target texture's surface or the back buffer; null: the whole
    // surface) onto an area of another, scaled with D3DTEXF_NONE or
    // D3DTEXF_POINT (nearest) or D3DTEXF_LINEAR, converting between their
    // formats (8-bit and half-float). False for a surface onto itself, an
    // empty area or one outside its surface, another filter, and any other
    // kind of surface. The render target set stays set. A copy from a
    // render-target texture is drawn, so it neither follows nor changes the
    // drawing states; one from the back buffer is a framebuffer blit.
    bool stretchRect(Direct3DSurface *source, const RECT *sourceArea, Direct3DSurface *destination,
                     const RECT *destinationArea, DWORD filter);
    // The size of the target draws go to.
    int renderTargetWidth() const;
    int renderTargetHeight() const;
    // The effect framework's programs, shared by their source text.
    internal::ProgramCache &programCache();
    // How many of those programs are linked now (the memory counters).
    std::size_t effectProgramCount() const;
    // The program the sprite batches and present draw textured quads with
    // (QuadProgram.h); null when it did not build.
    // The quad program, built on first use; null when it cannot be.
    const internal::QuadProgram *quadProgram();

    // Notes for the trace, made by the drawing code.
    void noteDraw(DWORD primitiveKind, DWORD primitives, DWORD startIndex = 0);
    void noteBufferLock(DWORD flags, DWORD offset, DWORD size);

    // Performance events; each returns the number of events open afterwards
    // (endEvent -1 when none was open).
    int beginEvent(D3DCOLOR color, const std::wstring &name);
    int endEvent();
    int eventDepth() const { return m_eventDepth; }
    void setMarker(D3DCOLOR color, const std::wstring &name);

    void setTraceEnabled(bool on) { m_tracing = on; }
    const std::vector<TraceEntry> &trace() const { return m_trace; }
    void clearTrace() { m_trace.clear(); }

    HWND window() const { return m_window; }
    // The window still exists, so GL may be called.
    bool alive() const;
    bool makeCurrent();

    // Unchanged frames. While a frame digest is open, the drawing code
    // that knows every input of its draws feeds them (digestDraw before the
    // draw, which adds the device's states, bound textures, program and
    // target), and each clear feeds itself; any other draw or copy that
    // writes pixels makes the frame uncertain. A dry digest
    // (beginFrameDigest(true)) reaches no pixels: clears and fed draws are
    // only counted, and present presents nothing. endFrameDigest then says
    // whether that frame would equal the picture last presented: the last
    // present closed a certain digest with the same value (which holds the
    // stamps of the textures each draw reads), no texture's content changed
    // since in a way not told by name, no pixel of the back buffer was
    // written, the window asked for no repaint and the device was not reset.
    // A drawing digest is closed by present, which keeps it as the shown
    // picture's.
    void beginFrameDigest(bool dry);
    bool endFrameDigest();
    bool isFrameDigestOpen() const { return m_digestOpen; }
    bool isDryFrame() const { return m_digestOpen && m_digestDry; }
    // `bounds`, when the caller knows them: the back buffer pixels the draw
    // can reach (its vertices are render-target pixels). The draw that
    // follows is to be made only where drawReachesPixels says so.
    void digestDraw(const void *bytes, std::size_t size, const RECT *bounds = nullptr);
    // Whether a draw reaching `bounds` (null: not known) is made: not in a
    // dry frame, nor while a frame clip holds draws into the back buffer
    // when the draw reaches no pixel inside the clip. A draw not made is
    // fed to the digest all the same and writes no pixel.
    bool drawReachesPixels(const RECT *bounds) const;
    // After endFrameDigest found a dry frame different from the picture
    // shown: whether only known places changed, and the rectangle that
    // holds them. The frames were otherwise alike (every draw accounted
    // for and into the back buffer), and each draw that differs, or came
    // or went, has known bounds. Drawing the frame again with that
    // rectangle as the frame clip gives the frame's picture.
    bool changedArea(RECT &area) const;
    // The same as a few rectangles, apart from each other where drawing
    // the frame once more costs less than the pixels between them (changes
    // at opposite corners of the screen); every pixel that can differ lies
    // in one of them. Empty, and false, where changedArea is false.
    bool changedAreas(std::vector<RECT> &areas) const;
    // While set, clears and draws into the back buffer stay inside the
    // rectangle: the rest of the back buffer keeps the picture shown.
    // `morePasses`: the frame is drawn again inside further clips before
    // it is shown, so the present that ends this pass shows nothing (nor
    // counts, nor calls the present hook) and keeps the clip; the present
    // of the last pass shows every clip of the frame.
    void setFrameClip(const RECT *clip, bool morePasses = false);
    // The shown picture is not to be trusted (the next dry frame differs).
    void forgetShownFrame() { m_shownValid = false; }

    // Test hooks.
    void simulateCooperativeLevel(CooperativeLevel level) { m_level = level; }
    // The next count resets fail (the device is left "not reset").
    void simulateFailingResets(int count) { m_failingResets = count; }
    // The next count beginScene calls fail.
    void simulateFailingBeginScenes(int count) { m_failingBeginScenes = count; }
    // The next count render-state reads fail.
    void simulateFailingStateReads(int count) { m_failingStateReads = count; }
    // The next count buffer locks fail.
    void simulateFailingLocks(int count) { m_failingLocks = count; }
    // The next count texture creations on this device fail.
    void simulateFailingTextureCreations(int count) { m_failingTextureCreations = count; }
    // The device loses what it holds of the textures that keep their pixels
    // (every pool but the default one) and waits to be reset: the next draw
    // gives a texture its picture again from its processor copy; one that
    // let its copy go has lost its picture (Direct3DTexture.h).
    void simulateLostTextures();
    // Whether a texture creation is to fail now (counts one down).
    bool takeFailingTextureCreation()
    {
        if (m_failingTextureCreations <= 0)
            return false;
        --m_failingTextureCreations;
        return true;
    }
    void setPresentHook(std::function<void()> hook) { m_presentHook = std::move(hook); }
    unsigned presentCount() const { return m_presents; }
    // Another value once a frame begins: at each present and each frame
    // digest's begin.
    unsigned frameSerial() const { return m_frameSerial; }
    // The presents whose frame was drawn inside a frame clip.
    unsigned presentsInPlace() const { return m_presentsInPlace; }
    // Of those, the presents that sent the window only the changed area.
    unsigned presentsOfArea() const { return m_presentsOfArea; }
    // The back buffer's pixels those presents' frames were drawn in, all
    // their passes' clips counted: how much such frames drew, where the
    // count of presents cannot tell a blinking cursor from a deal.
    std::uint64_t pixelsDrawnInPlace() const { return m_pixelsInPlace; }

private:
    friend class D3DXSpriteBatch;
    friend class Direct3DBuffer;
    friend class Direct3DSurface;
    friend class DeviceTexture;
    friend class Direct3DBaseTexture;
    friend class Direct3DStateBlock;
    Direct3DDevice() = default;
    bool createBackBuffer();
    // Binds the buffer draws' vertex array with stream 0 in the layout in
    // force and the index buffer (0: none).
    void bindStreamSource(unsigned indexBuffer);
    void destroyBackBuffer();
    // The framebuffer holding the finished picture (resolved when multisampled).
    unsigned resolvedFrameBuffer();
    // A texture of the back buffer's size and format, for the finished picture.
    unsigned createPictureTexture(unsigned storage, int width, int height);
    // Draws the picture onto a framebuffer of the size as present shows it
    // (Presentation.cpp). The picture is drawn as a textured quad with the
    // sprite batches' program: a driver without a GPU builds a blit from
    // shaders of its own, much slower to prepare for the first picture, and
    // holds every program it compiled.
    // `area`: only those pixels of the target (top-down, inside the
    // picture) are drawn, each as the whole drawing draws it.
    void compose(unsigned target, int width, int height, bool flipRows, const RECT *area = nullptr);
    // Present of a frame drawn in place into a window that shows the frame
    // before: only the window's pixels the frame clip can reach are drawn
    // and sent to the window system. False, and the window left to a whole
    // present, where the window system cannot show part of a window.
    bool presentArea(const RECT &clip, int width, int height);
    // A pass of a frame drawn in several clips ended (setFrameClip).
    bool endFramePass();
    // The quad program and present's vertex array, made with the context.
    bool createQuadDrawing();
    void destroyQuadDrawing();
    // Copies the area of a render-target texture onto the area of the
    // framebuffer's target (of the size given) as a textured quad, nearest
    // or linear: drawn, where a software driver copies an unscaled blit on
    // the calling thread after waiting for its drawing. False without the
    // quad program.
    bool copyByDrawing(unsigned sourceTexture, std::uint32_t sourceWidth, std::uint32_t sourceHeight,
                       const RECT &from, unsigned frameBuffer, std::uint32_t width, std::uint32_t height,
                       const RECT &to, bool linear);
    bool readFrameBuffer(unsigned frameBuffer, int width, int height, Image &image);
    void resetStates();
    // Tells the resources, deletes the programs and the draw objects.
    void releaseDrawObjects(bool current);
    // The back buffer and its depth buffer as the targets again.
    void resetRenderTargets();
    // Binds the framebuffer of the render target (attaching a texture
    // target and its depth-stencil surface when they changed). `planesUsed`
    // (GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT): the caller clears part of
    // or tests those planes, so the back buffer's depth-stencil buffer is made
    // for them if it is not yet.
    void bindRenderTarget(unsigned planesUsed = 0);
    bool backBufferIsTarget() const;
    // Whether a render-target texture is drawn with the device's depth-stencil
    // buffer for texture targets: while the automatic depth-stencil surface
    // is set and the texture is no larger than the back buffer.
    bool drawsWithDeviceDepth(const Direct3DBaseTexture &texture) const;
    // The back buffer's depth-stencil buffer (without samples) is made when
    // a draw first tests depth or stencil or a clear touches part of it: a
    // driver without a GPU holds a buffer's memory from its creation, and a
    // screen that never tests them (the splash pictures, a blank screen)
    // need not. A clear of the whole buffer before then is kept and applied
    // when it is made, each plane on its own (the frames clear depth, the
    // GUI stencil), and a clear of part of a plane that already waits with
    // the same value changes nothing. While only the stencil is used (the
    // GUI's clipping over 2D pictures) a stencil buffer alone is made, a
    // quarter of the whole, where the driver copies its stencil into the
    // whole buffer once depth is used too. Needs the back buffer's
    // framebuffer bound.
    void makeBackBufferDepth(unsigned planes);
    // Makes the stencil buffer alone; false where the driver cannot (the
    // whole buffer is made instead).
    bool makeBackBufferStencil();
    // Whether the driver takes a framebuffer with a stencil buffer alone and
    // takes its copy into the whole depth-stencil format: asked once, with
    // an empty copy that draws nothing.
    bool stencilAloneWorks();
    // For clear: the planes of `mask` whose clear in `area` (or in
    // rectangles inside it) waits for the buffer not made yet; a whole clear
    // of a waiting plane waits, a clear of part of it only with its waiting
    // value.
    unsigned deferBackBufferDepthClear(unsigned mask, const RECT &area, bool inRects, float z, DWORD stencil);
    void releaseRenderTargets(bool current);
    void markGlTouched(unsigned groups) { m_dirty |= groups; }
    void record(TraceKind kind, DWORD what, DWORD detail, DWORD value, const std::wstring &name = {});
    // A texture is about to be deleted: an open sprite batch draws the
    // quads it queued of it first (they were drawn from it), and the
    // device forgets it on every unit.
    void forgetTexture(unsigned name);
    // Binds a texture for uploading on a unit no sampler uses.
    void bindForUpload(unsigned name);
    bool bindTexture(DWORD sampler, unsigned name, unsigned target = 0x0DE1 /* GL_TEXTURE_2D */);

    HWND m_window = nullptr;
    void *m_context = nullptr;
    D3DPRESENT_PARAMETERS m_params;
    CooperativeLevel m_level = CooperativeLevel::Ok;
    bool m_inScene = false;
    int m_samples = 0;
    unsigned m_frameBuffer = 0;
    unsigned m_colorBuffer = 0;    // multisampled only; otherwise the picture texture is drawn into
    unsigned m_pictureTexture = 0; // the finished picture (resolved into when multisampled)
    unsigned m_depthBuffer = 0;
    unsigned m_stencilBuffer = 0; // the stencil alone, while the depth plane waits
    enum class StencilAlone { Untried, Works, Refused } m_stencilAlone = StencilAlone::Untried;
    unsigned m_depthStorage = 0; // GL format of the depth-stencil buffer not made yet
    unsigned m_autoDepthStorage = 0; // GL format of the automatic depth-stencil surface (0: none)
    unsigned m_targetDepthBuffer = 0; // the texture targets' depth-stencil buffer, made on first use
    bool m_depthHasStencil = false;
    bool m_depthClearPending = false;   // the depth plane waits with m_pendingDepth
    bool m_stencilClearPending = false; // the stencil plane waits with m_pendingStencil
    float m_pendingDepth = 1.0f;
    DWORD m_pendingStencil = 0;
    unsigned m_resolveFrameBuffer = 0;
    std::unique_ptr<internal::QuadProgram> m_quad;
    bool m_quadTried = false; // its build was tried (made at the first present or copy)
    unsigned m_composeVertexArray = 0;
    unsigned m_composeBuffer = 0;
    std::array<unsigned, 2> m_copySamplers{}; // nearest, linear; made on the first copy
    unsigned m_presents = 0;
    unsigned m_frameSerial = 0;
    unsigned m_presentsInPlace = 0;
    unsigned m_presentsOfArea = 0;
    std::uint64_t m_pixelsInPlace = 0;
    // The window's drawable size at the last present (0: nothing shown yet).
    int m_shownWindowWidth = 0, m_shownWindowHeight = 0;
    int m_failingResets = 0;
    mutable int m_failingStateReads = 0;
    std::function<void()> m_presentHook;
    std::set<DeviceTexture *> m_textures;     // alive, so the device can orphan them
    struct StorageAhead {
        unsigned name = 0;
        unsigned internalFormat = 0;
        int width = 0, height = 0;
    };
    std::vector<StorageAhead> m_storageAhead; // until taken or the first present
    void dropTextureStorageMadeAhead(bool current);
    std::set<Direct3DStateBlock *> m_blocks;  // likewise
    std::set<DeviceResource *> m_resources;   // likewise
    std::vector<D3DXSpriteBatch *> m_openSpriteBatches; // between their begin and end
    std::unique_ptr<internal::ProgramCache> m_programs;
    unsigned m_program = 0;
    bool m_programClips = false;
    std::uint32_t m_appliedClipMask = 0; // the GL clip distances switched on
    bool m_colourInputWhite = false;     // the context's constant colour input is white
    DWORD m_fvf = 0;
    VertexLayout m_layout;
    unsigned m_drawVertexArray = 0;
    unsigned m_drawBuffer = 0;
    unsigned m_stateUniforms = 0; // the buffer of "fx_DeviceState"
    std::array<std::uint32_t, 36> m_sentUniforms{};
    bool m_uniformsSent = false;
    Direct3DSurface *m_backBufferSurface = nullptr;      // held
    Direct3DSurface *m_backBufferDepthSurface = nullptr; // held
    Direct3DSurface *m_renderTarget = nullptr;           // held
    Direct3DSurface *m_depthStencil = nullptr;           // held, may be null
    unsigned m_targetFrameBuffer = 0;
    unsigned m_readFrameBuffer = 0;
    bool m_targetDirty = true;
    int m_failingBeginScenes = 0;
    int m_failingLocks = 0;
    int m_failingTextureCreations = 0;
    unsigned m_blitFrameBuffer = 0;
    Direct3DVertexBuffer *m_streamSource = nullptr; // not held
    UINT m_streamOffset = 0;
    UINT m_streamStride = 0;
    Direct3DIndexBuffer *m_indices = nullptr; // not held
    unsigned m_bufferVertexArray = 0;

    DeviceStateValues m_state;
    std::array<unsigned, kSamplerCount> m_samplerObjects{};
    std::array<unsigned, kSamplerCount> m_boundTextures{}; // wanted GL names
    std::array<unsigned, kSamplerCount> m_boundTargets{};  // and their targets
    std::array<unsigned, kSamplerCount> m_appliedTargets{}; // the targets GL has them on
    unsigned m_dirty = 0;                                   // groups GL may differ in
    std::uint32_t m_dirtySamplers = 0;                      // one bit per sampler
    std::uint32_t m_dirtyTextures = 0;                      // one bit per sampler
    bool m_reapplyAll = false;
    int m_debugGroupLimit = 0; // GL's debug-group stack depth; 0 without a debug context with KHR_debug
    int m_eventDepth = 0;
    bool m_warnedOpenEvents = false;
    bool m_tracing = false;
    std::vector<TraceEntry> m_trace;
    // The frame digest (FrameDigest.cpp).
    void digestBytes(const void *bytes, std::size_t size);
    void digestStates();
    // One draw's (or clear's) digest of its own: start returns the frame's
    // digest so far; finish takes the draw's into it and notes the draw,
    // with the back buffer pixels it can reach when known.
    std::uint64_t startDrawDigest();
    void finishDrawDigest(std::uint64_t frame, const RECT *bounds);
    // The back buffer rectangles of the draws that differ from the shown
    // frame's (changedArea).
    bool changedRects(std::vector<RECT> &rects) const;
    // What a clear reads: the target, the viewport and the scissor.
    void digestTarget();
    // A draw, clear or copy that wrote pixels of the current target.
    void notePixelWrite();
    bool m_digestOpen = false;
    bool m_digestDry = false;
    bool m_digestCertain = false;
    int m_accountedDraws = 0;
    std::uint64_t m_digest = 0;
    bool m_shownValid = false;
    std::uint64_t m_shownDigest = 0;
    // Each draw and clear of the open digest and of the shown picture.
    struct DigestedDraw {
        std::uint64_t digest = 0;
        RECT bounds{};
        bool bounded = false;
        bool intoBackBuffer = false;
    };
    std::vector<DigestedDraw> m_frameDraws, m_shownDraws;
    // The last dry frame could be compared with the shown picture draw by draw.
    bool m_dryComparable = false;
    bool m_frameClipped = false;
    RECT m_frameClip{};
    // The open digest's frame was drawn inside a frame clip.
    bool m_frameInPlace = false;
    // The frame is drawn in more passes; the clips of the passes drawn.
    bool m_morePasses = false;
    std::vector<RECT> m_passClips;
    std::uint64_t m_shownTextures = 0;
    unsigned m_shownRepaints = 0;
    bool m_backBufferWritten = true;
};

class Direct3DStateBlock {
public:
    ~Direct3DStateBlock();
    Direct3DStateBlock(const Direct3DStateBlock &) = delete;
    Direct3DStateBlock &operator=(const Direct3DStateBlock &) = delete;

    D3DSTATEBLOCKTYPE type() const { return m_type; }
    // Takes the device's current values of the block's states.
    bool capture();
    // Sets the block's values on the device.
    bool apply();
    bool isValid() const { return m_device != nullptr; }

private:
    friend class Direct3DDevice;
    Direct3DStateBlock(Direct3DDevice *device, D3DSTATEBLOCKTYPE type) : m_device(device), m_type(type) {}
    Direct3DDevice *m_device;
    D3DSTATEBLOCKTYPE m_type;
    DeviceStateValues m_values;
};

// The device made last that still exists (null: none).
Direct3DDevice *currentDirect3DDevice();

// A count that grows whenever the pixels of a texture change in a way not
// told by name (drawn into, copied onto); frame digests compare it.
std::uint64_t textureContentVersion();
void noteTextureContentChanged();
// The pixels of the texture of that GL name changed (made, uploaded): only
// the draws that read it differ from the frame shown, by its stamp. Names
// too large to keep a stamp for count as the change above.
void noteTextureContentChanged(unsigned name);
// The texture's stamp: another value after each named change (0: none yet).
std::uint64_t textureContentStamp(unsigned name);

// The pixels a draw whose vertices lie within `bounds` (left, top, right,
// bottom in render-target pixels) can reach, a pixel to spare each side;
// false for bounds that are not finite or reach past any picture.
bool pixelsReached(const float bounds[4], RECT &reach);

// The performance events of the current device (the one made last).
int D3DPERF_BeginEvent(D3DCOLOR color, const wchar_t *name);
int D3DPERF_EndEvent();
void D3DPERF_SetMarker(D3DCOLOR color, const wchar_t *name);

// Begin flags of the sprite batch (the D3DX sprite's values).
inline constexpr DWORD D3DXSPRITE_DONOTSAVESTATE = 0x1;
inline constexpr DWORD D3DXSPRITE_DONOTMODIFY_RENDERSTATE = 0x2;
inline constexpr DWORD D3DXSPRITE_BILLBOARD = 0x8;
inline constexpr DWORD D3DXSPRITE_ALPHABLEND = 0x10;
inline constexpr DWORD D3DXSPRITE_SORT_TEXTURE = 0x20;
inline constexpr DWORD D3DXSPRITE_SORT_DEPTH_FRONTTOBACK = 0x40;
inline constexpr DWORD D3DXSPRITE_SORT_DEPTH_BACKTOFRONT = 0x80;
inline constexpr DWORD D3DXSPRITE_DO_NOT_ADDREF_TEXTURE = 0x100;

// The D3DX-sprite-shaped drawer: textured, tinted quads in render-target
// pixels collected between begin and end and drawn at end (or when the
// texture changes). Texture colour is multiplied by the quad's colour.
// begin saves the device state in a D3DSBT_ALL block (unless
// D3DXSPRITE_DONOTSAVESTATE) that end applies again, and sets the sprite's
// states (unless D3DXSPRITE_DONOTMODIFY_RENDERSTATE): blending as the
// alpha-blend flag says (source alpha, inverse source alpha, add), alpha
// test greater than 0, all colour writes, no culling, solid fill, no stencil,
// no z, and sampler 0 clamped with linear filters.
class D3DXSpriteBatch {
public:
    // A quad's corners: top-left, top-right, bottom-left, bottom-right.
    struct Corners {
        float x[4];
        float y[4];
    };
    // A vertex as the batch hands it to GL: render-target pixels, texture
    // coordinates and an A8R8G8B8 colour.
    struct Vertex {
        float x, y, u, v;
        std::uint32_t color;
    };

    static std::unique_ptr<D3DXSpriteBatch> create(Direct3DDevice &device);
    ~D3DXSpriteBatch();
    D3DXSpriteBatch(const D3DXSpriteBatch &) = delete;
    D3DXSpriteBatch &operator=(const D3DXSpriteBatch &) = delete;

    bool begin(DWORD flags);
    bool end();
    bool isOpen() const { return m_open; }
    // Queues the source rectangle of the texture (null: all of it) drawn onto
    // the corners. False outside a batch.
    bool draw(const DeviceTexture &texture, const RECT *source, const Corners &corners, D3DCOLOR color);
    // The same for a texture of Direct3DTexture.h (its level 0 gives the
    // texel size).
    bool draw(Direct3DTexture &texture, const RECT *source, const Corners &corners, D3DCOLOR color);
    // The sprite's transform (the identity at first), used by the draw
    // below.
    void setTransform(const D3DXMATRIX &transform) { m_transform = transform; }
    const D3DXMATRIX &getTransform() const { return m_transform; }
    // The source rectangle (null: all of it), one unit per texel, placed so
    // that `centre` (null: its top-left corner) lies on `position` (null:
    // the origin), then through the transform; x and y of the result are
    // render-target pixels.
    bool draw(Direct3DTexture &texture, const RECT *source, const D3DXVECTOR3 *centre, const D3DXVECTOR3 *position,
              D3DCOLOR color);
    void onLostDevice();
    void onResetDevice();
    Direct3DDevice &getDevice() const { return m_device; }

private:
    friend class Direct3DDevice;
    explicit D3DXSpriteBatch(Direct3DDevice &device) : m_device(device) {}
    bool flush();
    // The batch is open or closed: the device knows its open batches.
    void setOpen(bool open);
    // The quads queued of the texture (a GL name about to be deleted) are
    // drawn now, while it still holds their texels.
    void drawQueuedOf(unsigned name);
    bool queue(unsigned name, int width, int height, const RECT *source, const Corners &corners, D3DCOLOR color);

    Direct3DDevice &m_device;
    unsigned m_program = 0;
    unsigned m_vertexArray = 0;
    unsigned m_vertexBuffer = 0;
    int m_viewportUniform = -1;
    int m_alphaFuncUniform = -1;
    int m_alphaRefUniform = -1;
    bool m_open = false;
    DWORD m_flags = 0;
    unsigned m_texture = 0; // GL name of the queued quads' texture
    D3DXMATRIX m_transform;
    std::unique_ptr<Direct3DStateBlock> m_saved;
    std::vector<Vertex> m_vertices;
    std::vector<unsigned char> m_digestScratch; // a flush's inputs for the frame digest
};

} // namespace platform
