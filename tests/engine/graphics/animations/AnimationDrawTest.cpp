/*
 * Draws animation frames that are put together from several texture parts and checks where each
 * part lands. The first test hands the animation a recording sprite and compares the source
 * rectangles, translations and scalings of the draws. The device tests render the same kind of
 * animation into a real back buffer and compare single pixels with the colours of the sheet's
 * cells. All animations come from XML text that is wrapped together with the sheet's texture
 * nodes. For device tests the working directory must be set after the device exists and before an
 * animation is loaded, and textures must go before the device does.
 */
#include "engine/graphics/AnimationFixture.h"
#include "engine/graphics/GraphicsFixture.h"
#include "support/RecordingSprite.h"

#include "engine/graphics/sprites/SpritePair.h"
#include "platform/base/Image.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

using namespace graphicstest;
using Vel3D::SpriteDrawParams;

namespace {

// A 64 x 64 frame: the left half from the sheet's cell 0, the right half
// from the right half of cell 5.
constexpr const wchar_t *kHalves = L"<FRAME FRAME_SIZE=\"64\" TEXTUR=\"SHEET\">"
                                   L"<FRAME_PART TL=\"0\" RB=\"-32 0\" TEX_RECT=\"0 0 32 64\"/>"
                                   L"<FRAME_PART TL=\"32 0\" TEX_RECT=\"96 64 128 128\"/></FRAME>";

std::wstring sheetAnimation(const std::wstring &frames)
{
    return L"<ANIMATION_2D>" + std::wstring(kSheetTextures) + frames + L"</ANIMATION_2D>";
}

std::string str(const platform::RECT &r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The screen point of a point of the placement's box.
D3DXVECTOR2 onScreen(const SpriteDrawParams &placement, float x, float y)
{
    // The expected point comes from the placement's own matrix, so a test need not repeat the
    // turning and centring rules. The input is in units of the box, from its top-left corner.
    D3DXMATRIX m;
    placement.getTransform(m);
    const D3DXVECTOR2 in(x, y);
    D3DXVECTOR2 out;
    D3DXVec2TransformCoord(&out, &in, &m);
    return out;
}

} // namespace

using AnimationDrawTest = AnimationTest;

TEST_F(AnimationDrawTest, EachPartIsDrawnWithItsOwnRectangle)
{
    Animation animation(sheetAnimation(kHalves));
    RecordingSprite sprite;
    // The box is 128 x 128 for a frame of 64 x 64, which gives the scaling of 2. The right half
    // starts 32 frame units in, so at 10 + 32 * 2 = 74.
    const SpriteDrawParams box(Vel3D::FRect(10, 20, 138, 148), 0, {}, 0);
    animation->draw(&sprite, box, Vel3D::SDP_SCALE, Vel3D::SDP_SCALE, 0xFFFFFFFFu);
    ASSERT_EQ(sprite.draws.size(), 2u);
    EXPECT_EQ(str(sprite.draws[0].source), "0,0,32,64");
    EXPECT_EQ(sprite.draws[0].translation.x, 10);
    EXPECT_EQ(sprite.draws[0].scaling.x, 2);
    EXPECT_EQ(str(sprite.draws[1].source), "96,64,128,128");
    EXPECT_EQ(sprite.draws[1].translation.x, 10 + 64) << "the right half starts half a frame in";

    // Tiles of the frame across at its own size: the second tile shows only
    // the first 32 units, all of them from the left part.
    sprite.draws.clear();
    // 96 units hold one and a half tiles of 64. The first tile gives two draws; the second is cut
    // at 32, where the right part would only begin, so it adds one draw and the total is three.
    const SpriteDrawParams strip(Vel3D::FRect(0, 0, 96, 64), 0, {}, 0);
    animation->draw(&sprite, strip, Vel3D::SDP_REPEAT, Vel3D::SDP_SCALE, 0xFFFFFFFFu);
    ASSERT_EQ(sprite.draws.size(), 3u);
    EXPECT_EQ(str(sprite.draws[2].source), "0,0,32,64");
    EXPECT_EQ(sprite.draws[2].translation.x, 64);

    // A frame without a size (no FRAME_SIZE) and the empty frame draw nothing.
    sprite.draws.clear();
    Animation sizeless(sheetAnimation(L"<FRAME TEXTUR=\"SHEET\"><FRAME_PART TEX_RECT=\"0 0 32 64\"/></FRAME>"));
    sizeless->draw(&sprite, box, Vel3D::SDP_SCALE, Vel3D::SDP_SCALE, 0xFFFFFFFFu);
    // The animation has one frame, so index 1 equals the frame count and the current frame is one
    // without parts.
    animation->loadState(nodeOf(L"<STATE PLAYTYPE=\"2\" FRAME=\"1\"/>")); // ONCE, just past the end
    ASSERT_TRUE(animation->getCurrentFrame().getParts().empty());
    animation->draw(&sprite, box, Vel3D::SDP_SCALE, Vel3D::SDP_SCALE, 0xFFFFFFFFu);
    // One check covers both draws, since the list was last cleared before the sizeless one.
    EXPECT_TRUE(sprite.draws.empty());
}

// Adds to the off-screen device a working directory from which the animation's files are found.
// The archive manager is reset after each change of directory, so that no instance made under one
// directory serves the other.
class AnimationOnTheDevice : public OffscreenDevice {
protected:
    AnimationOnTheDevice() : OffscreenDevice(64, 48) {}
    void SetUp() override
    {
        OffscreenDevice::SetUp();
        std::filesystem::current_path(testsupport::sourceDir() / "gamedata");
        Vel3D::ArchiveManager::resetInstance();
    }
    void TearDown() override
    {
        // The base class destroys the device interface, so animations and textures are released
        // while it still exists.
        Vel3D::TextureManager::getInstance().releaseAnimations();
        Vel3D::TextureManager::getInstance().releaseAll();
        std::filesystem::current_path(m_previous);
        Vel3D::ArchiveManager::resetInstance();
        OffscreenDevice::TearDown();
    }
    // Clears to opaque black, the colour the tests expect wherever nothing was drawn. The sprite
    // batch has to begin and end inside the scene; the same draw type is used for both axes.
    void drawFrame(Vel3D::Texture2DAnimation &animation, const SpriteDrawParams &placement, std::uint32_t type)
    {
        platform::Direct3DDevice *d = device->getDevice();
        d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        d->beginScene();
        Vel3D::SpritePair *sprites = device->getSprites();
        ASSERT_TRUE(sprites->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr));
        animation.draw(sprites, placement, type, type, 0xFFFFFFFFu);
        sprites->End();
        d->endScene();
    }
    // With SOL_TEST_PICTURES set, the back buffer is written there to be
    // looked at.
    void keepPicture(const std::string &name)
    {
        // Without the variable the function returns before it reads the back buffer. The file is
        // opened as binary because a text stream may change line-end bytes inside the PNG.
        const char *folder = std::getenv("SOL_TEST_PICTURES");
        platform::Image image;
        if (!folder || !device->getDevice()->readBackBuffer(image))
            return;
        std::vector<std::uint8_t> bytes;
        if (platform::encodePng(image, bytes))
            std::ofstream(std::filesystem::path(folder) / name, std::ios::binary)
                .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    // Initialised when the fixture is constructed, which is before SetUp changes the directory;
    // TearDown goes back to this path.
    std::filesystem::path m_previous = std::filesystem::current_path();
};

TEST_F(AnimationOnTheDevice, AFrameOfTheSheetFillsARectangle)
{
    Animation animation(sheetAnimation(L"<FRAMES TEXTUR=\"SHEET\"><FRAME_PARAMS ANZ_FRAMES=\"8\" SPALTEN=\"4\"/>"
                                       L"</FRAMES>"));
    // With four columns, frame 5 is the second cell of the second row.
    animation->setFrame(5.0);
    drawFrame(*animation, SpriteDrawParams(Vel3D::FRect(8, 8, 40, 40), 0, {}, 0), Vel3D::SDP_SCALE);
    keepPicture("animation_frame5.png");
    for (const auto &[x, y] : {std::pair{12, 12}, std::pair{36, 36}, std::pair{12, 36}})
        EXPECT_TRUE(nearColor(pixel(x, y), kSheetColours[5])) << "cell 5 at " << x << "," << y;
    // The rectangle ends at 40 on both axes, so x = 44 and y = 44 lie just outside it but still on
    // the 64 x 48 target.
    EXPECT_TRUE(nearColor(pixel(44, 20), 0xFF000000u)) << "nothing beside the rectangle";
    EXPECT_TRUE(nearColor(pixel(20, 44), 0xFF000000u));
}

TEST_F(AnimationOnTheDevice, TwoPartsOfATurnedFrameLandWhereThePlacementPutsThem)
{
    Animation animation(sheetAnimation(kHalves));
    // A 32 x 32 box turned a quarter about its centre, which stands at (32, 24).
    const SpriteDrawParams placement({32, 24}, {32, 32}, 90, {0.5f, 0.5f},
                                     SpriteDrawParams::CENTRE_RELATIVE | SpriteDrawParams::POSITION_AT_CENTRE);
    drawFrame(*animation, placement, Vel3D::SDP_SCALE);
    keepPicture("animation_turned_halves.png");
    // Each half is 16 units wide in the 32 x 32 box, so x = 8 and x = 24 are their middles. After
    // the quarter turn these points differ by 16 pixels in y and not in x.
    const D3DXVECTOR2 left = onScreen(placement, 8, 16), right = onScreen(placement, 24, 16);
    EXPECT_TRUE(nearColor(pixel(static_cast<int>(left.x), static_cast<int>(left.y)), kSheetColours[0]))
        << "the left half (cell 0) at " << left.x << "," << left.y;
    EXPECT_TRUE(nearColor(pixel(static_cast<int>(right.x), static_cast<int>(right.y)), kSheetColours[5]))
        << "the right half (cell 5) at " << right.x << "," << right.y;
    EXPECT_LT(std::fabs(left.x - right.x), 1.0f) << "turned: the halves stand one above the other";
    // The turned square still covers x from 16 to 48, so x = 10 is to the left of it.
    EXPECT_TRUE(nearColor(pixel(10, 24), 0xFF000000u)) << "outside the turned box";
}
