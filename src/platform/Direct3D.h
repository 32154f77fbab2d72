// The Direct3D-9-shaped graphics device of the platform layer, over an
// OpenGL 3.3 core context (libepoxy) on an SDL window.
//
// Direct3DDevice owns the GL context of one window. Its operations follow the
// device calls the engine makes: test the cooperative level, reset, clear,
// begin/end the scene, present. GL never loses its device, so the level is
// always "ok" unless a test simulates a lost device (simulateCooperativeLevel)
// to drive the engine's lost/reset protocol; a successful reset ends that.
// A device whose window was closed counts as lost and makes no GL calls.
//
// The back buffer has the size given in the present parameters; the window's drawable
// shows it scaled (full screen on a larger desktop). DeviceTexture is a GL
// texture made from 32-bit A8R8G8B8 pixels; it must be destroyed while its
// device exists. Failures are null pointers and false results.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace platform {

using D3DCOLOR = std::uint32_t; // A8R8G8B8

inline constexpr DWORD D3DCLEAR_TARGET = 0x1;
inline constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
inline constexpr DWORD D3DCLEAR_STENCIL = 0x4;

inline constexpr D3DCOLOR D3DCOLOR_ARGB(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return ((a & 0xFFu) << 24) | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}

// Integer rectangle (left, top, right, bottom), as RECT.
struct RECT {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

enum class CooperativeLevel { Ok, DeviceLost, DeviceNotReset };

// Pixel formats by their Direct3D numbers.
using D3DFORMAT = std::uint32_t;
inline constexpr D3DFORMAT D3DFMT_UNKNOWN = 0;
inline constexpr D3DFORMAT D3DFMT_A8R8G8B8 = 21;
inline constexpr D3DFORMAT D3DFMT_X8R8G8B8 = 22;
inline constexpr D3DFORMAT D3DFMT_R5G6B5 = 23;
inline constexpr D3DFORMAT D3DFMT_X1R5G5B5 = 24;
inline constexpr D3DFORMAT D3DFMT_A1R5G5B5 = 25;
inline constexpr D3DFORMAT D3DFMT_A2R10G10B10 = 35;
inline constexpr D3DFORMAT D3DFMT_D24S8 = 75;

inline constexpr std::uint32_t D3DSWAPEFFECT_DISCARD = 1;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_ONE = 1;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

struct D3DDISPLAYMODE {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t RefreshRate = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
};

// The present parameters the device is created and reset with; members the
// GL device does not use are kept for the configuration file.
struct D3DPRESENT_PARAMETERS {
    std::uint32_t BackBufferWidth = 0;
    std::uint32_t BackBufferHeight = 0;
    D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
    std::uint32_t BackBufferCount = 0;
    std::uint32_t MultiSampleType = 0;
    std::uint32_t MultiSampleQuality = 0;
    std::uint32_t SwapEffect = 0;
    HWND hDeviceWindow = nullptr;
    bool Windowed = false;
    bool EnableAutoDepthStencil = false;
    D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    std::uint32_t Flags = 0;
    std::uint32_t FullScreen_RefreshRateInHz = 0;
    std::uint32_t PresentationInterval = 0;
};

class Direct3DDevice;
class Direct3DTexture;

// An object that holds GL names of a device (textures of Direct3DTexture.h).
// The device tells each one when it goes, with its context current where
// the window still exists; the object then forgets its names.
class DeviceResource {
public:
    virtual void onDeviceDestroyed() = 0;

protected:
    ~DeviceResource() = default;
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
    bool reset(const D3DPRESENT_PARAMETERS &params);
    const D3DPRESENT_PARAMETERS &presentParams() const { return m_params; }
    int backBufferWidth() const { return static_cast<int>(m_params.BackBufferWidth); }
    int backBufferHeight() const { return static_cast<int>(m_params.BackBufferHeight); }

    bool clear(DWORD flags, D3DCOLOR color, float z, DWORD stencil);
    bool beginScene();
    bool endScene();
    bool inScene() const { return m_inScene; }
    // Shows the back buffer; the present hook (tests) runs first, while the
    // frame can still be read back.
    bool present();

    std::unique_ptr<DeviceTexture> createTexture(int width, int height, const std::uint32_t *argb);
    // Registers an object that holds GL names of this device (and forgets it).
    void addResource(DeviceResource *resource) { m_resources.insert(resource); }
    void removeResource(DeviceResource *resource) { m_resources.erase(resource); }

    // Reads one back-buffer pixel in back-buffer coordinates (top-left origin);
    // the back buffer is X8R8G8B8, so alpha always reads 255.
    bool readBackBufferPixel(int x, int y, D3DCOLOR &argb);

    HWND window() const { return m_window; }
    // The window still exists, so GL may be called.
    bool alive() const;
    bool makeCurrent();

    // Test hooks.
    void simulateCooperativeLevel(CooperativeLevel level) { m_level = level; }
    void setPresentHook(std::function<void()> hook) { m_presentHook = std::move(hook); }
    unsigned presentCount() const { return m_presents; }

private:
    friend class D3DXSpriteBatch;
    friend class DeviceTexture;
    Direct3DDevice() = default;
    bool createBackBuffer();
    void destroyBackBuffer();

    HWND m_window = nullptr;
    void *m_context = nullptr;
    D3DPRESENT_PARAMETERS m_params;
    CooperativeLevel m_level = CooperativeLevel::Ok;
    bool m_inScene = false;
    unsigned m_frameBuffer = 0;
    unsigned m_colorBuffer = 0;
    unsigned m_depthBuffer = 0;
    unsigned m_presents = 0;
    std::function<void()> m_presentHook;
    std::set<DeviceTexture *> m_textures; // alive, so the device can orphan them
    std::set<DeviceResource *> m_resources;
};

// Begin flags of the sprite batch (the D3DX sprite's values).
inline constexpr DWORD D3DXSPRITE_DONOTSAVESTATE = 0x1;
inline constexpr DWORD D3DXSPRITE_DONOTMODIFY_RENDERSTATE = 0x2;
inline constexpr DWORD D3DXSPRITE_ALPHABLEND = 0x10;
inline constexpr DWORD D3DXSPRITE_DO_NOT_ADDREF_TEXTURE = 0x100;

// The D3DX-sprite-shaped drawer: textured, tinted quads in back-buffer pixels
// collected between begin and end and drawn at end (or when the texture
// changes). Texture colour is multiplied by the quad's colour.
class D3DXSpriteBatch {
public:
    // A quad's corners: top-left, top-right, bottom-left, bottom-right.
    struct Corners {
        float x[4];
        float y[4];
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
    void onLostDevice();
    void onResetDevice();

private:
    explicit D3DXSpriteBatch(Direct3DDevice &device) : m_device(device) {}
    bool flush();
    bool queue(unsigned name, int width, int height, const RECT *source, const Corners &corners, D3DCOLOR color);

    Direct3DDevice &m_device;
    unsigned m_program = 0;
    unsigned m_vertexArray = 0;
    unsigned m_vertexBuffer = 0;
    int m_sizeUniform = -1;
    bool m_open = false;
    DWORD m_flags = 0;
    unsigned m_texture = 0;
    struct Vertex {
        float x, y, u, v;
        std::uint32_t color;
    };
    std::vector<Vertex> m_vertices;
};

} // namespace platform
