/*
 * Checks the device's vertex and index buffers through their public calls: which locks and draws
 * are granted, what the trace records, and when the driver gives a buffer its storage. One test
 * takes a vertex and an index buffer from creation through locking, binding and refused draws to
 * release, the index buffer outliving its device. The other makes large vertex buffers and asks GL
 * for their size before and after the first lock.
 */
#include "platform/DeviceFixture.h"

#include "platform/gl/Direct3DBuffer.h"

#include <epoxy/gl.h>

#include <cstring>
#include <tuple>
#include <vector>

using namespace platform;

namespace {

class DeviceBuffers : public devicetest::DeviceFixture {};

// The bytes the driver holds for a buffer (GL_BUFFER_SIZE).
GLint driverBytes(const Direct3DBuffer &buffer)
{
    // Stays -1 if the query writes nothing, so a failed query can't pass for a buffer of 0 bytes.
    GLint bytes = -1;
    // The copy-read target leaves the vertex and index bindings that draws use untouched.
    glBindBuffer(GL_COPY_READ_BUFFER, buffer.glName());
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &bytes);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    return bytes;
}

} // namespace

TEST_F(DeviceBuffers, LocksAreRangesOfTheBufferOneAtATime)
{
    Direct3DVertexBuffer *vertices = nullptr;
    ASSERT_TRUE(device->createVertexBuffer(192, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vertices));
    device->setTraceEnabled(true);
    void *data = nullptr;
    // From byte 48 of 192 this grants 144 bytes, the size the memset fills and the trace must
    // show.
    ASSERT_TRUE(vertices->Lock(48, 0, &data, D3DLOCK_DISCARD)) << "size 0: to the end";
    std::memset(data, 0, 144);
    void *again = nullptr;
    EXPECT_FALSE(vertices->Lock(0, 48, &again, 0)) << "a second lock";
    EXPECT_EQ(again, nullptr);
    EXPECT_TRUE(vertices->Unlock());
    EXPECT_FALSE(vertices->Unlock()) << "not locked";
    // 100 + 100 = 200, 8 bytes beyond the 192.
    EXPECT_FALSE(vertices->Lock(100, 100, &data, 0)) << "past the end";
    EXPECT_FALSE(vertices->Lock(193, 0, &data, 0)) << "starts past the end";
    device->simulateFailingLocks(1);
    EXPECT_FALSE(vertices->Lock(0, 48, &data, D3DLOCK_NOOVERWRITE)) << "the test hook";
    ASSERT_TRUE(vertices->Lock(0, 48, &data, D3DLOCK_NOOVERWRITE)) << "only the next lock fails";
    EXPECT_TRUE(vertices->Unlock());
    device->setTraceEnabled(false);
    std::vector<std::tuple<DWORD, DWORD, DWORD>> locks;
    for (const TraceEntry &e : device->trace())
        if (e.kind == TraceKind::BufferLock)
            locks.emplace_back(e.what, e.detail, e.value);
    // The refused locks in between leave no entry, and the size 0 is recorded as the 144 bytes it
    // came to.
    EXPECT_EQ(locks, (std::vector<std::tuple<DWORD, DWORD, DWORD>>{{D3DLOCK_DISCARD, 48, 144},
                                                                   {D3DLOCK_NOOVERWRITE, 0, 48}}));

    Direct3DIndexBuffer *indices = nullptr;
    EXPECT_FALSE(device->createIndexBuffer(12, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &indices)) << "not an index format";
    ASSERT_TRUE(device->createIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices));
    EXPECT_EQ(indices->indexSize(), 2u);
    ASSERT_TRUE(device->setStreamSource(0, vertices, 0, 48));
    EXPECT_FALSE(device->setStreamSource(1, vertices, 0, 48)) << "one stream";
    ASSERT_TRUE(device->setIndices(indices));
    ASSERT_TRUE(device->setFVF(0x2C0344));
    // 12 bytes hold six 16-bit indices, just enough for two triangles, so the range is not what
    // refuses this draw.
    EXPECT_FALSE(device->drawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2)) << "no program";
    // Starting at index 4, one triangle needs indices 4 to 6, but the last is 5.
    EXPECT_FALSE(device->drawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 4, 1)) << "indices past the end";

    // A buffer that goes unbinds itself; one whose device went refuses locks.
    vertices->Release();
    EXPECT_FALSE(device->drawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1)) << "no stream source";
    close();
    EXPECT_FALSE(indices->Lock(0, 0, &data, 0));
    // The test's reference outlives the device and still has to be given back.
    indices->Release();
}

TEST_F(DeviceBuffers, ABufferTakesItsMemoryAtItsFirstLock)
{
    // A sprite ring of 3 MB that nothing draws from costs the driver nothing.
    struct Case {
        const char *what;
        DWORD usage;
        DWORD flags;
    };
    const Case cases[] = {
        {"dynamic, discarded", D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DLOCK_DISCARD},
        {"dynamic, not overwritten", D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DLOCK_NOOVERWRITE},
        {"static, read back", 0, 0},
    };
    constexpr std::uint32_t kLength = 3u << 20;
    for (const Case &c : cases) {
        Direct3DVertexBuffer *vertices = nullptr;
        ASSERT_TRUE(device->createVertexBuffer(kLength, c.usage, 0, D3DPOOL_DEFAULT, &vertices)) << c.what;
        EXPECT_NE(vertices->glName(), 0u) << c.what;
        EXPECT_EQ(driverBytes(*vertices), 0) << c.what;
        void *data = nullptr;
        // Only the last 48 bytes are locked, yet the driver must then hold all 3145728: storage
        // comes whole, not by the range locked.
        ASSERT_TRUE(vertices->Lock(kLength - 48, 48, &data, c.flags)) << c.what;
        std::memset(data, 0x5A, 48);
        ASSERT_TRUE(vertices->Unlock()) << c.what;
        EXPECT_EQ(driverBytes(*vertices), static_cast<GLint>(kLength)) << c.what;
        // Only a buffer made without the write-only usage is read back.
        if (!(c.usage & D3DUSAGE_WRITEONLY)) {
            ASSERT_TRUE(vertices->Lock(kLength - 48, 48, &data, 0)) << c.what;
            // Byte 47 of this range is the very last of the buffer.
            EXPECT_EQ(static_cast<const unsigned char *>(data)[47], 0x5A) << c.what << ": the bytes written stay";
            EXPECT_TRUE(vertices->Unlock()) << c.what;
        }
        vertices->Release();
    }
}
