// Vertex and index buffers over GL buffer objects, and the device's draws
// from them.
#include "platform/gl/Direct3DBuffer.h"

#include "platform/gl/internal/VertexFeed.h"

#include <epoxy/gl.h>

namespace platform {

// Gives a device's vertex and index buffers their GL memory, lets the CPU write them through
// mapped ranges, and draws from them. A buffer starts as a bare GL name from create();
// makeStorage() allocates its bytes at the first lock or draw. The device points at the bound
// buffers without owning them, so a dying buffer clears those pointers itself. Both draws check
// counts and ranges before prepareDraw touches GL, then bind one shared vertex array and unbind it
// afterwards.
Direct3DBuffer::Direct3DBuffer(Direct3DDevice *device, std::uint32_t length, DWORD usage, D3DPOOL pool)
    : m_device(device), m_length(length), m_usage(usage), m_pool(pool)
{
    if (m_device)
        m_device->addResource(this);
}

Direct3DBuffer::~Direct3DBuffer()
{
    // After onDeviceDestroyed the device pointer is null and the GL name is forgotten, so nothing
    // is left to undo.
    if (!m_device)
        return;
    m_device->removeResource(this);
    if (m_device->m_streamSource == this)
        m_device->m_streamSource = nullptr;
    if (m_device->m_indices == this)
        m_device->m_indices = nullptr;
    if (m_name && m_device->makeCurrent()) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, m_name);
        if (m_locked)
            glUnmapBuffer(GL_COPY_WRITE_BUFFER);
        glDeleteBuffers(1, &m_name);
    }
}

bool Direct3DBuffer::create()
{
    if (!m_device || !m_device->makeCurrent())
        return false;
    // Takes away an error left by earlier calls, so that the check at the end speaks for the calls
    // made here.
    glGetError();
    glGenBuffers(1, &m_name);
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_name);
    return glGetError() == GL_NO_ERROR;
}

// Safe to call repeatedly: once the allocation worked it returns at once, and after a failure
// m_stored stays false, so the next lock or draw tries again. The contents are undefined until
// written.
bool Direct3DBuffer::makeStorage()
{
    if (m_stored)
        return true;
    glGetError();
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_name);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(m_length), nullptr,
                 (m_usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    m_stored = glGetError() == GL_NO_ERROR;
    return m_stored;
}

// Nulling m_device is what makes later Lock and Unlock calls fail and the destructor return early.
void Direct3DBuffer::onDeviceDestroyed()
{
    if (m_name && m_device && m_device->alive())
        glDeleteBuffers(1, &m_name);
    m_name = 0;
    m_locked = false;
    m_device = nullptr;
}

bool Direct3DBuffer::Lock(std::uint32_t offset, std::uint32_t size, void **data, DWORD flags)
{
    if (data)
        *data = nullptr;
    if (!data || m_locked || !m_name || !m_device || offset > m_length)
        return false;
    // Size 0 means the rest of the buffer: with length 100 and offset 40 it becomes 60. At offset
    // 100 it stays 0 and is refused below.
    if (size == 0)
        size = m_length - offset;
    // Compared by subtraction because offset + size could wrap in 32 bits; offset is already known
    // to be at most m_length.
    if (size == 0 || size > m_length - offset)
        return false;
    if (m_device->m_failingLocks > 0) {
        --m_device->m_failingLocks;
        return false;
    }
    if (!m_device->makeCurrent() || !makeStorage())
        return false;
    GLbitfield access = GL_MAP_WRITE_BIT;
    const bool writeOnly = (m_usage & D3DUSAGE_WRITEONLY) != 0;
    if (!writeOnly && !(flags & D3DLOCK_DISCARD))
        access |= GL_MAP_READ_BIT;
    // GL refuses to map with the invalidate or unsynchronized bit together with the read bit. A
    // discard therefore never asks for reading, and no-overwrite is honoured only on write-only
    // buffers; on others it becomes an ordinary synchronized map.
    if (m_usage & D3DUSAGE_DYNAMIC) {
        if (flags & D3DLOCK_DISCARD)
            access |= GL_MAP_INVALIDATE_BUFFER_BIT;
        else if ((flags & D3DLOCK_NOOVERWRITE) && writeOnly)
            access |= GL_MAP_UNSYNCHRONIZED_BIT;
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_name);
    void *mapped = glMapBufferRange(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset),
                                    static_cast<GLsizeiptr>(size), access);
    if (!mapped)
        return false;
    // Noted only once the mapping exists, so a failed lock leaves neither a note nor a locked
    // buffer.
    m_device->noteBufferLock(flags, offset, size);
    m_locked = true;
    *data = mapped;
    return true;
}

bool Direct3DBuffer::Unlock()
{
    if (!m_locked || !m_device || !m_device->makeCurrent())
        return false;
    // Cleared before the result is known: GL_FALSE from glUnmapBuffer means the contents were
    // lost, yet the buffer is unmapped and can be locked and filled again.
    m_locked = false;
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_name);
    return glUnmapBuffer(GL_COPY_WRITE_BUFFER) == GL_TRUE;
}

bool Direct3DDevice::createVertexBuffer(std::uint32_t length, DWORD usage, DWORD fvf, std::uint32_t pool,
                                        Direct3DVertexBuffer **buffer)
{
    if (!buffer)
        return false;
    *buffer = nullptr;
    if (length == 0 || !alive())
        return false;
    auto *made = new Direct3DVertexBuffer(this, length, usage, fvf, pool);
    if (!made->create()) {
        // Drops the only reference, and the caller's pointer stays null.
        made->Release();
        return false;
    }
    *buffer = made;
    return true;
}

bool Direct3DDevice::createIndexBuffer(std::uint32_t length, DWORD usage, D3DFORMAT format, std::uint32_t pool,
                                       Direct3DIndexBuffer **buffer)
{
    if (!buffer)
        return false;
    *buffer = nullptr;
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) || !alive())
        return false;
    auto *made = new Direct3DIndexBuffer(this, length, usage, format, pool);
    if (!made->create()) {
        made->Release();
        return false;
    }
    *buffer = made;
    return true;
}

bool Direct3DDevice::setStreamSource(UINT stream, Direct3DVertexBuffer *buffer, UINT offsetInBytes, UINT stride)
{
    // A null buffer is accepted and unbinds the stream. Offset and stride are stored unchecked
    // here; the draws test them against the layout and length.
    if (stream != 0 || (buffer && buffer->device() != this))
        return false;
    m_streamSource = buffer;
    m_streamOffset = offsetInBytes;
    m_streamStride = stride;
    return true;
}

bool Direct3DDevice::setIndices(Direct3DIndexBuffer *buffer)
{
    if (buffer && buffer->device() != this)
        return false;
    m_indices = buffer;
    return true;
}

// The order matters: the attribute pointers capture the buffer bound to GL_ARRAY_BUFFER at that
// moment, and the index buffer binding is stored in the vertex array bound first.
void Direct3DDevice::bindStreamSource(unsigned indexBuffer)
{
    if (!m_bufferVertexArray)
        glGenVertexArrays(1, &m_bufferVertexArray);
    glBindVertexArray(m_bufferVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_streamSource->glName());
    internal::feedAttributes(m_layout, m_streamStride, m_streamOffset, m_colourInputWhite);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
}

bool Direct3DDevice::drawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertex, UINT /*minIndex*/,
                                          UINT /*numVertices*/, UINT startIndex, UINT primitiveCount)
{
    const std::uint32_t count = verticesFor(type, primitiveCount);
    if (count == 0 || !m_streamSource || !m_indices || !m_streamSource->glName() || !m_indices->glName() ||
        m_fvf == 0 || m_streamStride < m_layout.size)
        return false;
    const std::uint64_t indexSize = m_indices->indexSize();
    // Computed in 64 bits so large arguments cannot wrap. Start 6 with 3 indices of 2 bytes needs
    // (6 + 3) * 2 = 18 bytes.
    if ((static_cast<std::uint64_t>(startIndex) + count) * indexSize > m_indices->length())
        return false;
    // GL does not draw from a buffer mapped this way, so a locked one is refused. prepareDraw
    // comes last in the test because it already sends states.
    if (m_streamSource->isLocked() || m_indices->isLocked() || !prepareDraw())
        return false;
    // A buffer drawn from before its first lock gets its memory here.
    if (!m_streamSource->makeStorage() || !m_indices->makeStorage())
        return false;
    bindStreamSource(m_indices->glName());
    // With an index buffer bound, GL takes this pointer as a byte offset: start 6 with 2-byte
    // indices gives 12.
    const void *first = reinterpret_cast<const void *>(static_cast<std::uintptr_t>(startIndex * indexSize));
    glDrawElementsBaseVertex(internal::glPrimitiveMode(type), static_cast<GLsizei>(count),
                             indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, first, baseVertex);
    glBindVertexArray(0);
    noteDraw(type, primitiveCount, startIndex);
    return true;
}

bool Direct3DDevice::drawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    const std::uint32_t count = verticesFor(type, primitiveCount);
    if (count == 0 || !m_streamSource || !m_streamSource->glName() || m_fvf == 0 || m_streamStride < m_layout.size)
        return false;
    const std::uint64_t end = m_streamOffset + (static_cast<std::uint64_t>(startVertex) + count) * m_streamStride;
    // The last vertex needs only its layout's bytes, not a full stride. Offset 16, stride 32,
    // layout 24, start 2 and count 3 give end 176, less 8 is 168 bytes. The stride test above
    // keeps the subtraction from going negative.
    if (end - (m_streamStride - m_layout.size) > m_streamSource->length())
        return false;
    if (m_streamSource->isLocked() || !prepareDraw())
        return false;
    if (!m_streamSource->makeStorage())
        return false;
    bindStreamSource(0);
    glDrawArrays(internal::glPrimitiveMode(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(count));
    glBindVertexArray(0);
    noteDraw(type, primitiveCount, startVertex);
    return true;
}

} // namespace platform
