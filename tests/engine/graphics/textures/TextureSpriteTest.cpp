/*
 * Checks that pictures load from disk and from an archive, and that sprite batches put them on an
 * offscreen target. A helper encodes single-coloured pictures in memory; they go into a temporary
 * directory or archive, come back through Texture2D and are judged pixel by pixel. The archive
 * test works on a shared manager, so it resets that manager before and after. The drawing test
 * relies on the fixture's device and on draws lying between Begin and End.
 */
#include "engine/graphics/GraphicsFixture.h"

#include "GOBWriter.h"
#include "engine/core/file/ArchiveManager.h"
#include "engine/graphics/textures/Texture2D.h"
#include "platform/base/Image.h"
#include "support/TestSupport.h"

#include <string>

using graphicstest::nearColor;
using graphicstest::OffscreenDevice;

namespace {

std::string png(int width, int height, std::uint32_t argb)
{
    // The pixels are 32-bit ARGB values, all equal, so a reader can check one place and know the
    // expected value. A failed encoding is recorded without stopping the caller.
    platform::Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width * height), argb);
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(platform::encodePng(image, bytes));
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(Texture2D, LoadsPixelsAndRejectsBadFiles)
{
    testsupport::TempDir dir;
    dir.write("pic.png", png(3, 2, 0x80FF0000u));
    const std::string whole = png(3, 2, 0x80FF0000u);
    // Half of the bytes leaves a genuine PNG beginning with its end missing, a different case from
    // text.png, which is no PNG from its first byte.
    dir.write("cut.png", whole.substr(0, whole.size() / 2));
    dir.write("empty.png", "");
    dir.write("text.png", "hello");

    Vel3D::Texture2D texture;
    ASSERT_TRUE(texture.loadFromFile((dir.path() / "pic.png").wstring()));
    EXPECT_EQ(texture.getWidth(), 3u);
    EXPECT_EQ(texture.getHeight(), 2u);
    EXPECT_EQ(texture.getRect().right, 3);
    EXPECT_EQ(texture.getRect().bottom, 2);
    D3DXCOLOR c;
    // Coordinates count from 0, so (2, 1) is the last pixel of a 3 x 2 picture; x = 3 and y = 2
    // are the first values past each edge.
    EXPECT_TRUE(texture.readPixel(c, 2, 1));
    EXPECT_EQ(c.toARGB(), 0x80FF0000u);
    EXPECT_FALSE(texture.readPixel(c, 3, 0)) << "outside";
    EXPECT_FALSE(texture.readPixel(c, 0, 2)) << "outside";

    for (const char *bad : {"cut.png", "empty.png", "text.png", "missing.png"}) {
        Vel3D::Texture2D t;
        EXPECT_FALSE(t.loadFromFile((dir.path() / bad).wstring())) << bad;
        EXPECT_FALSE(t.isLoaded()) << bad;
        EXPECT_FALSE(t.readPixel(c, 0, 0)) << bad;
    }
    // This texture already holds pic.png, so the failed load must also drop the old picture, not
    // just report false.
    EXPECT_FALSE(texture.loadFromFile((dir.path() / "missing.png").wstring()));
    EXPECT_FALSE(texture.isLoaded()) << "a failed load leaves the texture empty";
}

TEST(Texture2D, LoadsArchiveMembersThroughTheDefaultOrder)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(gobpack::writeArchive(dir.path() / "pics.gob", {{"branding\\red.png", png(1, 1, 0xFFFF0000u)}}));
    Vel3D::ArchiveManager::resetInstance();
    Vel3D::ArchiveManager &manager = Vel3D::ArchiveManager::getInstance();
    manager.addArchive(new Vel3D::GOBFile(L"PICS", (dir.path() / "pics.gob").wstring(), 0));
    // Has to follow addArchive: the load below gives a bare member name with no archive, so it
    // depends on the default order knowing PICS.
    manager.rebuildDefaultOrder(0);

    Vel3D::Texture2D texture;
    EXPECT_TRUE(texture.loadFromFile(L"BRANDING/Red.PNG")) << "member names ignore case and slash kind";
    D3DXCOLOR c;
    EXPECT_TRUE(texture.readPixel(c, 0, 0));
    EXPECT_EQ(c.toARGB(), 0xFFFF0000u);
    // Runs before dir goes out of scope and leaves later tests a manager without this archive.
    Vel3D::ArchiveManager::resetInstance();
}

TEST_F(OffscreenDevice, SpriteDrawsWholeTextureStretchedAndTinted)
{
    testsupport::TempDir dir;
    dir.write("white.png", png(2, 2, 0xFFFFFFFFu));
    Vel3D::Texture2D texture;
    ASSERT_TRUE(texture.loadFromFile((dir.path() / "white.png").wstring()));

    Vel3D::SpritePair *sprites = device->getSprites();
    platform::Direct3DDevice *d = device->getDevice();
    d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    d->beginScene();
    ASSERT_TRUE(sprites->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr));
    ASSERT_TRUE(sprites->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr)) << "nested Begin";
    const D3DXVECTOR2 half(16.0f, 24.0f); // 2 x 2 texels over 32 x 48 pixels
    const D3DXVECTOR2 right(32.0f, 0.0f);
    EXPECT_TRUE(sprites->DrawTexture2D(&texture, nullptr, &half, nullptr, nullptr, nullptr, 0xFF00FF00u));
    // Moved right by 32 pixels, this copy covers x 32-64 beside the green one at x 0-32. Alpha
    // 0x80 is 128 of 255, so red over black gives about 128, the 0x80 expected at pixel (63, 0).
    EXPECT_TRUE(sprites->DrawTexture2D(&texture, nullptr, &half, nullptr, nullptr, &right, 0x80FF0000u));
    // Begin was called twice, so the first End merely closes the inner level and returns false;
    // the batch stays open until the second.
    EXPECT_FALSE(sprites->End()) << "inner End draws nothing";
    EXPECT_TRUE(sprites->IsOpen());
    EXPECT_TRUE(sprites->End());
    EXPECT_FALSE(sprites->IsOpen());
    d->endScene();

    EXPECT_TRUE(nearColor(pixel(1, 1), 0xFF00FF00u)) << "white tinted green";
    EXPECT_TRUE(nearColor(pixel(16, 46), 0xFF00FF00u));
    EXPECT_TRUE(nearColor(pixel(63, 0), 0xFF800000u)) << "half-transparent red over black";
    EXPECT_FALSE(sprites->DrawTexture2D(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0)) << "no texture";
    Vel3D::Texture2D empty;
    EXPECT_FALSE(sprites->DrawTexture2D(&empty, nullptr, nullptr, nullptr, nullptr, nullptr, 0)) << "empty";
    EXPECT_FALSE(sprites->DrawTexture2D(&texture, nullptr, nullptr, nullptr, nullptr, nullptr, 0))
        << "outside a batch";

    // A quarter turn about the sprite's own centre: a 2 x 1 strip stands upright.
    d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    ASSERT_TRUE(sprites->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr));
    const platform::RECT strip{0, 0, 2, 1};
    // The strip becomes 20 x 10 pixels, and centre is given in those scaled pixels. Its middle
    // lands at (22 + 10, 19 + 5) = (32, 24); turned, it is 10 wide and 20 high.
    const D3DXVECTOR2 scale(10.0f, 10.0f), centre(10.0f, 5.0f), at(22.0f, 19.0f);
    const float quarter = D3DX_PI / 2;
    EXPECT_TRUE(sprites->DrawTexture2D(&texture, &strip, &scale, &centre, &quarter, &at, 0xFFFFFFFFu));
    sprites->End();
    // Unturned, the strip would cover x 22-42 and y 19-29. These two points would then be black
    // and the two beside it white, so the four together prove the turn.
    EXPECT_TRUE(nearColor(pixel(32, 16), 0xFFFFFFFFu)) << "inside the turned strip (x 27-37, y 14-34)";
    EXPECT_TRUE(nearColor(pixel(32, 32), 0xFFFFFFFFu));
    EXPECT_TRUE(nearColor(pixel(24, 24), 0xFF000000u)) << "left of it";
    EXPECT_TRUE(nearColor(pixel(40, 24), 0xFF000000u)) << "right of it";
}
