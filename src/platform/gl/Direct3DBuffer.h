// Vertex and index buffers of the device (IDirect3DVertexBuffer9 and
// IDirect3DIndexBuffer9) over GL buffer objects.
//
// A buffer is made on the device (createVertexBuffer, createIndexBuffer)
// with its length in bytes, usage and pool, and is counted as COM objects
// are. Lock hands out a pointer to a byte range of the buffer's memory
// (glMapBufferRange) and Unlock gives it back; only one lock at a time. On
// a D3DUSAGE_DYNAMIC buffer, D3DLOCK_DISCARD throws the whole contents away
// (the range is mapped invalidating the buffer, so the card may go on
// reading the old contents) and D3DLOCK_NOOVERWRITE promises not to touch
// what earlier draws read (mapped unsynchronised); other locks wait for the
// card. A D3DUSAGE_WRITEONLY buffer is mapped for writing only; its bytes
// must not be read through the pointer.
//
// The device draws from them with setStreamSource (stream 0, a byte offset
// and the stride), setIndices and drawIndexedPrimitive (Direct3DDevice in
// Direct3D.h). A buffer that goes is unbound from the device; when the
// device goes first, the buffer forgets its GL name and refuses locks.
//
// Failures are false results and null outputs.
#pragma once

#include "platform/gl/D3DXEffect.h"
#include "platform/gl/Direct3D.h"
#include "platform/gl/Direct3DTexture.h"

#include <cstdint>

namespace platform {

inline constexpr DWORD D3DUSAGE_WRITEONLY = 0x8;
inline constexpr D3DFORMAT D3DFMT_INDEX16 = 101;
inline constexpr D3DFORMAT D3DFMT_INDEX32 = 102;

class Direct3DBuffer : public D3DXObject, private DeviceResource {
public:
    std::uint32_t length() const { return m_length; }
    DWORD usage() const { return m_usage; }
    D3DPOOL pool() const { return m_pool; }
    Direct3DDevice *device() const { return m_device; }
    unsigned glName() const { return m_name; }
    bool isLocked() const { return m_locked; }

    // Locks `size` bytes from `offset` (size 0: to the end). Refused: a
    // second lock, a range past the end, a buffer whose device went, and
    // a lock the device's test hook makes fail.
    bool Lock(std::uint32_t offset, std::uint32_t size, void **data, DWORD flags);
    bool Unlock();

protected:
    Direct3DBuffer(Direct3DDevice *device, std::uint32_t length, DWORD usage, D3DPOOL pool);
    ~Direct3DBuffer() override;
    // Makes the GL buffer, without its memory; false when the device cannot.
    bool create();
    // Gives the buffer its memory, once: on the first lock or the first draw
    // from it. A driver without a GPU holds a buffer's whole length resident
    // from the moment it has memory, so a ring that is never drawn from costs
    // nothing. False when the driver refuses the length.
    bool makeStorage();

private:
    friend class Direct3DDevice;
    void onDeviceDestroyed() override;

    Direct3DDevice *m_device;
    std::uint32_t m_length;
    DWORD m_usage;
    D3DPOOL m_pool;
    unsigned m_name = 0;
    bool m_locked = false;
    bool m_stored = false;
};

class Direct3DVertexBuffer : public Direct3DBuffer {
public:
    DWORD fvf() const { return m_fvf; }

private:
    friend class Direct3DDevice;
    Direct3DVertexBuffer(Direct3DDevice *device, std::uint32_t length, DWORD usage, DWORD fvf, D3DPOOL pool)
        : Direct3DBuffer(device, length, usage, pool), m_fvf(fvf)
    {
    }
    DWORD m_fvf;
};

class Direct3DIndexBuffer : public Direct3DBuffer {
public:
    D3DFORMAT format() const { return m_format; }
    // Bytes per index (2 or 4).
    std::uint32_t indexSize() const { return m_format == D3DFMT_INDEX32 ? 4 : 2; }

private:
    friend class Direct3DDevice;
    Direct3DIndexBuffer(Direct3DDevice *device, std::uint32_t length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : Direct3DBuffer(device, length, usage, pool), m_format(format)
    {
    }
    D3DFORMAT m_format;
};

} // namespace platform
