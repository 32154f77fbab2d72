// Direct3D-9-shaped textures over OpenGL: 2D (IDirect3DTexture9), cube
// (IDirect3DCubeTexture9) and volume (IDirect3DVolumeTexture9) textures,
// and the D3DX calls that create them or fill them from image files.
//
// Storage: textures of the managed, system-memory and scratch pools keep
// level 0 on the processor in the exact byte layout of their format
// (PixelFormat.h); LockRect hands out that memory and UnlockRect uploads the
// locked rows. Default-pool textures keep nothing on the processor (a
// dynamic one gets a buffer for the time of a lock; a render target cannot
// be locked). Levels above 0 exist only on the device: glGenerateMipmap
// builds them from level 0 whenever the texture has more than one level or
// was made with D3DUSAGE_AUTOGENMIPMAP (whose level count then reads 1, as
// in Direct3D); they cannot be locked.
//
// A managed 2D texture whose owner can make its picture again (from its
// file) may let its processor copy go once the device holds the picture
// (dropProcessorCopy): a lock then reads level 0 back from the device and
// keeps it from then on. When that device goes, the picture is gone with it
// (contentsLost) and no device is given it again: the owner makes it anew.
//
// Device objects: a texture made with a device gets its GL texture at once;
// a managed texture made without a device (tools, tests, fuzzing) and a
// system-memory texture are processor copies only and get their GL texture
// the first time a device asks for it (glNameFor). When the device is destroyed its textures lose their
// GL names; a managed one is uploaded again by the next device that draws
// it. Luminance and alpha formats sample through GL swizzles as Direct3D
// samples them (L8: l, l, l, 1; A8L8: l, l, l, a; A8: 0, 0, 0, a). DXT
// textures keep their blocks and upload decoded pixels.
//
// Reference counting is COM's: a new texture has one reference; Release at
// 0 deletes it. Failures are false results and null outputs.
#pragma once

#include "platform/base/PixelFormat.h"
#include "platform/gl/Direct3D.h"

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

inline constexpr DWORD D3DUSAGE_RENDERTARGET = 0x1;
inline constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x2;
inline constexpr DWORD D3DUSAGE_DYNAMIC = 0x200;
inline constexpr DWORD D3DUSAGE_AUTOGENMIPMAP = 0x400;

using D3DPOOL = std::uint32_t;
inline constexpr D3DPOOL D3DPOOL_DEFAULT = 0;
inline constexpr D3DPOOL D3DPOOL_MANAGED = 1;
inline constexpr D3DPOOL D3DPOOL_SYSTEMMEM = 2;
inline constexpr D3DPOOL D3DPOOL_SCRATCH = 3;

inline constexpr DWORD D3DLOCK_READONLY = 0x10;
inline constexpr DWORD D3DLOCK_NOSYSLOCK = 0x800;
inline constexpr DWORD D3DLOCK_NOOVERWRITE = 0x1000;
inline constexpr DWORD D3DLOCK_DISCARD = 0x2000;

using D3DRESOURCETYPE = std::uint32_t;
inline constexpr D3DRESOURCETYPE D3DRTYPE_SURFACE = 1;
inline constexpr D3DRESOURCETYPE D3DRTYPE_VOLUME = 2;
inline constexpr D3DRESOURCETYPE D3DRTYPE_TEXTURE = 3;
inline constexpr D3DRESOURCETYPE D3DRTYPE_VOLUMETEXTURE = 4;
inline constexpr D3DRESOURCETYPE D3DRTYPE_CUBETEXTURE = 5;

using D3DXIMAGE_FILEFORMAT = std::uint32_t;
inline constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_BMP = 0;
inline constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_JPG = 1;
inline constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_TGA = 2;
inline constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_PNG = 3;
inline constexpr D3DXIMAGE_FILEFORMAT D3DXIFF_DDS = 4;

inline constexpr std::uint32_t D3DX_DEFAULT = 0xFFFFFFFFu;
inline constexpr std::uint32_t D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
inline constexpr std::uint32_t D3DX_FILTER_NONE = 1;
inline constexpr std::uint32_t D3DX_FILTER_POINT = 2;
inline constexpr std::uint32_t D3DX_FILTER_LINEAR = 3;
inline constexpr std::uint32_t D3DX_FILTER_TRIANGLE = 4;
inline constexpr std::uint32_t D3DX_FILTER_BOX = 5;

// The largest side of any texture or image.
inline constexpr std::uint32_t kMaxTextureSide = 16384;

struct D3DLOCKED_RECT {
    std::int32_t Pitch = 0;
    void *pBits = nullptr;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format = 0;
    D3DRESOURCETYPE Type = 0;
    DWORD Usage = 0;
    D3DPOOL Pool = 0;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
};

struct D3DXIMAGE_INFO {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint32_t Depth = 0;
    std::uint32_t MipLevels = 0;
    D3DFORMAT Format = 0;
    D3DRESOURCETYPE ResourceType = 0;
    D3DXIMAGE_FILEFORMAT ImageFileFormat = 0;
};

struct PALETTEENTRY {
    std::uint8_t peRed = 0, peGreen = 0, peBlue = 0, peFlags = 0;
};

// Cube faces in Direct3D's order.
enum D3DCUBEMAP_FACES : std::uint32_t {
    D3DCUBEMAP_FACE_POSITIVE_X = 0,
    D3DCUBEMAP_FACE_NEGATIVE_X = 1,
    D3DCUBEMAP_FACE_POSITIVE_Y = 2,
    D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
    D3DCUBEMAP_FACE_POSITIVE_Z = 4,
    D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};

class Direct3DBaseTexture : public DeviceResource {
public:
    Direct3DBaseTexture(const Direct3DBaseTexture &) = delete;
    Direct3DBaseTexture &operator=(const Direct3DBaseTexture &) = delete;

    std::uint32_t AddRef() { return ++m_refs; }
    std::uint32_t Release();
    D3DRESOURCETYPE GetType() const { return m_type; }
    std::uint32_t GetLevelCount() const { return m_levels; }

    D3DFORMAT format() const { return m_format; }
    DWORD usage() const { return m_usage; }
    D3DPOOL pool() const { return m_pool; }
    std::uint32_t width() const { return m_width; }
    std::uint32_t height() const { return m_height; }
    std::uint32_t depth() const { return m_depth; }
    // Level 0 of a face (a volume's slices one after the other); empty for
    // default-pool textures. A copy that was let go is read back from the
    // device first (the const form gives it empty).
    const std::vector<std::uint8_t> &levelData(unsigned face = 0) const { return m_faces[face]; }
    std::vector<std::uint8_t> &levelData(unsigned face = 0)
    {
        restoreProcessorCopy();
        m_opaque = kOpaqueUnknown; // the caller may write it
        return m_faces[face];
    }
    // Whether every texel of every level samples with alpha 1, known from
    // the picture itself: a 2D texture that is not drawn into, of a format
    // without alpha, or whose processor copy is A8R8G8B8 with all alpha
    // bytes 255 or DXT1 with no block in its three-colour mode using index
    // 3 (transparent black); the levels below are means of level 0. False
    // for anything else (no copy to look at, unless it was seen on its way
    // to the device). Worked out once per content.
    bool opaqueTexels();
    bool keepsPixels() const { return m_pool != D3DPOOL_DEFAULT; }

    bool processorCopyDropped() const { return m_copyDropped; }
    // The copy was let go and the device that held the picture went.
    bool contentsLost() const { return m_copyDropped && !m_glName; }

    // The GL texture on that device, made when the texture has none there
    // yet: filled from the processor copy, or left empty for a default-pool
    // texture that never had one. 0 when it cannot be (on another device, or
    // a default-pool texture whose device went).
    unsigned glNameFor(Direct3DDevice &device);
    // The GL target: GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP or GL_TEXTURE_3D.
    unsigned glTarget() const;
    Direct3DDevice *device() const { return m_device; }

    // Uploads level 0 of a face again from the processor copy (or from
    // `bytes` for a default-pool texture) and rebuilds the mip levels.
    bool upload(unsigned face, const std::uint8_t *bytes = nullptr);
    // Builds the mip levels of a D3DUSAGE_AUTOGENMIPMAP texture again from
    // level 0 on the device (after drawing into it); nothing for others.
    void rebuildMipChain();

    void onDeviceDestroyed() override;

protected:
    friend class Direct3DDevice; // simulateLostTextures
    Direct3DBaseTexture(D3DRESOURCETYPE type, std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                        std::uint32_t levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    virtual ~Direct3DBaseTexture();

    // Makes the GL texture on the device (with empty levels); false on failure.
    bool createOnDevice(Direct3DDevice &device);
    // Uploads rows [firstRow, lastRow) of level 0 of a face.
    bool uploadRows(unsigned face, const std::uint8_t *bytes, std::uint32_t firstRow, std::uint32_t lastRow);
    // Levels 1 and below of a face from its level 0 of 32-bit pixels (the
    // texture bound to imageTarget's binding).
    void uploadChain(unsigned imageTarget, unsigned format, unsigned type, const std::uint32_t *level0);
    void deleteDeviceObject();
    unsigned faceCount() const { return static_cast<unsigned>(m_faces.size()); }
    // Reads a copy that was let go back from the device; false when it
    // cannot be (the device went).
    bool restoreProcessorCopy();
    // What opaqueTexels answers, from level 0 of a 2D texture (`level0` in
    // the format's layout) that went to the device without a processor copy.
    void learnOpaqueTexels(const std::uint8_t *level0);

    D3DRESOURCETYPE m_type;
    D3DFORMAT m_format;
    DWORD m_usage;
    D3DPOOL m_pool;
    std::uint32_t m_width, m_height, m_depth;
    std::uint32_t m_levels;   // as Direct3D reports them
    std::uint32_t m_glLevels; // levels on the device
    std::vector<std::vector<std::uint8_t>> m_faces;
    Direct3DDevice *m_device = nullptr;
    unsigned m_glName = 0;
    bool m_hadDeviceObject = false;
    bool m_copyDropped = false;
    static constexpr std::int8_t kOpaqueUnknown = -1;
    std::int8_t m_opaque = kOpaqueUnknown; // opaqueTexels: unknown, no (0) or yes (1)
    // What this texture adds to the process's counters (textureMemory).
    std::size_t m_copyBytes = 0;
    std::size_t m_deviceBytes = 0;
    std::uint32_t m_refs = 1;
};

// What the live textures hold over the whole process, in bytes: level 0
// kept on the processor (every pool but the default one) and the levels
// made on the device, as their formats' sizes (a driver may keep more).
struct TextureMemory {
    std::int64_t textures = 0;
    std::int64_t processorCopies = 0;
    std::int64_t deviceTextures = 0;
};
TextureMemory textureMemory();

// Made by the D3DXCreate* functions below, never directly.
class Direct3DSurface;

class Direct3DTexture : public Direct3DBaseTexture {
public:
    // Level 0 as a surface (platform/gl/Direct3DSurface.h), with a reference
    // for the caller; other levels are refused.
    bool GetSurfaceLevel(std::uint32_t level, Direct3DSurface **surface);
    Direct3DTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, DWORD usage, D3DFORMAT format,
                    D3DPOOL pool);
    bool GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC *desc) const;
    // Locks an area of level 0 (null: all of it). Refused: another level,
    // a second lock, an empty area or one outside the level, a DXT area off
    // the 4 x 4 grid, and default-pool textures without D3DUSAGE_DYNAMIC.
    bool LockRect(std::uint32_t level, D3DLOCKED_RECT *locked, const RECT *area, DWORD flags);
    // Uploads the locked rows (unless locked read-only); false when not locked.
    bool UnlockRect(std::uint32_t level);
    bool isLocked() const { return m_locked; }
    // Lets level 0's processor copy go, the device's picture being the only
    // one: a managed texture of a format the device reads back, on a device
    // and not locked. False (and nothing changes) for any other.
    bool dropProcessorCopy();

private:
    bool m_locked = false;
    RECT m_lockArea;
    DWORD m_lockFlags = 0;
    std::vector<std::uint8_t> m_lockBuffer; // a dynamic default-pool texture's level while locked
};

class Direct3DCubeTexture : public Direct3DBaseTexture {
public:
    Direct3DCubeTexture(std::uint32_t edge, std::uint32_t levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    bool GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC *desc) const;
    // Level 0 of a face (D3DCUBEMAP_FACES order) as a surface with a
    // reference for the caller; a render-target cube's face is a render
    // target (setRenderTarget, D3DXRenderToSurface, the read-backs). Other
    // levels and faces are refused.
    bool GetCubeMapSurface(std::uint32_t face, std::uint32_t level, Direct3DSurface **surface);
};

class Direct3DVolumeTexture : public Direct3DBaseTexture {
public:
    Direct3DVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t levels,
                          DWORD usage, D3DFORMAT format, D3DPOOL pool);
    bool GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC *desc, std::uint32_t *depth) const;
};

// A counted reference to a texture: copying adds a reference, reset and
// destruction release one.
template <class T>
class TextureRef {
public:
    TextureRef() = default;
    TextureRef(const TextureRef &other) : m_texture(other.m_texture)
    {
        if (m_texture)
            m_texture->AddRef();
    }
    TextureRef &operator=(const TextureRef &other)
    {
        share(other.m_texture);
        return *this;
    }
    ~TextureRef() { reset(); }

    void reset()
    {
        T *texture = m_texture;
        m_texture = nullptr;
        if (texture)
            texture->Release();
    }
    // Holds the texture with a reference of its own (null: none).
    void share(T *texture)
    {
        if (texture)
            texture->AddRef();
        reset();
        m_texture = texture;
    }
    // Releases what it holds and gives the place where a creation function
    // stores a new texture, whose reference it then holds.
    T **put()
    {
        reset();
        return &m_texture;
    }
    T *get() const { return m_texture; }
    T *operator->() const { return m_texture; }
    explicit operator bool() const { return m_texture != nullptr; }

private:
    T *m_texture = nullptr;
};

// Empty textures. Sides from 1 to kMaxTextureSide; mip levels 0 or
// D3DX_DEFAULT give the whole chain; D3DFMT_UNKNOWN gives A8R8G8B8; the
// default pool needs a live device, a render target the default pool.
bool D3DXCreateTexture(Direct3DDevice *device, std::uint32_t width, std::uint32_t height, std::uint32_t mipLevels,
                       DWORD usage, D3DFORMAT format, D3DPOOL pool, Direct3DTexture **texture);
bool D3DXCreateCubeTexture(Direct3DDevice *device, std::uint32_t size, std::uint32_t mipLevels, DWORD usage,
                           D3DFORMAT format, D3DPOOL pool, Direct3DCubeTexture **texture);
bool D3DXCreateVolumeTexture(Direct3DDevice *device, std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                             std::uint32_t mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                             Direct3DVolumeTexture **texture);

// What an image file holds, from its header (PNG, JPG, BMP, TGA, DDS).
bool D3DXGetImageInfoFromFileInMemory(const void *data, std::size_t size, D3DXIMAGE_INFO *info);
// The same from the start of a file of `fileSize` bytes (readImageInfoOfStart
// in platform/base/Image.h); a DDS file needs all its bytes. False when the
// header does not lie whole in them: then give the whole file.
bool D3DXGetImageInfoFromFileStart(const void *data, std::size_t size, std::uint64_t fileSize, D3DXIMAGE_INFO *info);

// Textures filled from an image file in memory. A side of 0, D3DX_DEFAULT
// or D3DX_DEFAULT_NONPOW2 takes the image's; another size scales the image
// (D3DX_FILTER_NONE crops or pads with transparent black, POINT takes the
// nearest pixel, every other filter is bilinear). D3DFMT_UNKNOWN keeps the
// file's format (A8R8G8B8 for pictures with alpha, X8R8G8B8 without; a DDS
// file's own); another format converts. A colour key other than 0 turns
// pixels equal to it into transparent black. The palette is not used.
bool D3DXCreateTextureFromFileInMemoryEx(Direct3DDevice *device, const void *data, std::size_t size,
                                         std::uint32_t width, std::uint32_t height, std::uint32_t mipLevels,
                                         DWORD usage, D3DFORMAT format, D3DPOOL pool, std::uint32_t filter,
                                         std::uint32_t mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO *sourceInfo,
                                         PALETTEENTRY *palette, Direct3DTexture **texture);
// A DDS cube map gives its six faces; a flat picture fills every face.
bool D3DXCreateCubeTextureFromFileInMemoryEx(Direct3DDevice *device, const void *data, std::size_t size,
                                             std::uint32_t edge, std::uint32_t mipLevels, DWORD usage,
                                             D3DFORMAT format, D3DPOOL pool, std::uint32_t filter,
                                             std::uint32_t mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO *sourceInfo,
                                             PALETTEENTRY *palette, Direct3DCubeTexture **texture);
// A DDS volume gives its slices; a flat picture is one slice deep.
bool D3DXCreateVolumeTextureFromFileInMemoryEx(Direct3DDevice *device, const void *data, std::size_t size,
                                               std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                               std::uint32_t mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                               std::uint32_t filter, std::uint32_t mipFilter, D3DCOLOR colorKey,
                                               D3DXIMAGE_INFO *sourceInfo, PALETTEENTRY *palette,
                                               Direct3DVolumeTexture **texture);

// Draws one pixel sampled from the texture at texture coordinates (u, v, w;
// for a cube map a direction, for a 2D texture w is ignored) with nearest
// filtering and reads it back: how tests see what the device holds.
bool probeTexture(Direct3DDevice &device, Direct3DBaseTexture &texture, const float coordinates[3],
                  D3DCOLOR &argb);

} // namespace platform
