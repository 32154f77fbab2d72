// Textures on the off-screen device: what the GL textures hold, drawing,
// cube and volume textures, and device loss for the default pool.
#include "engine/graphics/GraphicsFixture.h"
#include "engine/graphics/TextureFixture.h"

#include "engine/graphics/textures/Texture3D.h"
#include "engine/graphics/textures/TextureCube.h"
#include "platform/gl/TextureFromFile.h"
#include "platform/gl/internal/TextureCreation.h"

using namespace Vel3D;
using graphicstest::OffscreenDevice;
using texturetest::node;
using texturetest::texture2D;

namespace {

namespace fmt = platform::format;

using texturetest::kNoLimits;

// A device of 160 x 120 with the texture settings and fixture folder of
// the texture tests.
class TextureDevice : public OffscreenDevice {
protected:
    // Large enough for the 100 by 60 fixture picture at (37, 21), which ends at x 137 and y 81 and
    // leaves a margin to check beside it.
    TextureDevice() : OffscreenDevice(160, 120) {}
    void SetUp() override
    {
        // The device comes up first. Texture settings and search folders do not belong to the
        // fixture object, so what an earlier test left is cleared before this test's folders are
        // added.
        OffscreenDevice::SetUp();
        TextureSettings::reset();
        clearSearchFolders();
        addSearchFolder((testsupport::sourceDir() / "tests" / "engine" / "graphics").wstring());
        // Files that a test writes are then found by their bare names, as with sky.dds.
        addSearchFolder(dir.path().wstring());
    }
    void TearDown() override
    {
        // Undone in reverse, the device last. Tests change settings such as suspendOnCreate and
        // leave the restoring to this reset.
        clearSearchFolders();
        TextureSettings::reset();
        OffscreenDevice::TearDown();
    }
    std::uint32_t probe(platform::Direct3DBaseTexture *texture, float u, float v, float w = 0.0f)
    {
        // Three coordinates serve all kinds of texture: a direction for a cube, u, v and depth for
        // a volume, while 2D textures leave w at 0.
        const float at[3] = {u, v, w};
        platform::D3DCOLOR c = 0;
        // The null test comes first, so a texture that was not made is reported as a failure, with
        // 0 returned, instead of being dereferenced.
        EXPECT_TRUE(texture && platform::probeTexture(*device->getDevice(), *texture, at, c));
        return c;
    }
    // Draws the texture at an eighth of its size at (10, 10) over red.
    void drawAtAnEighth(Texture2D &texture)
    {
        platform::Direct3DDevice *d = device->getDevice();
        // Red is none of the greys the callers expect, so a picture that was not drawn shows up.
        d->clear(platform::D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
        d->beginScene();
        SpritePair *sprites = device->getSprites();
        ASSERT_TRUE(sprites->Begin(0, nullptr));
        // At an eighth, 16 by 16 texels cover 2 by 2 pixels and 8 by 8 cover one, which calls for
        // a small mip level instead of level 0.
        const D3DXVECTOR2 eighth(0.125f, 0.125f), at(10.0f, 10.0f);
        ASSERT_TRUE(sprites->DrawTexture2D(&texture, nullptr, &eighth, nullptr, nullptr, &at, 0xFFFFFFFFu));
        sprites->End();
        d->endScene();
    }

    // A member and not a local of each test, so it exists before SetUp adds it to the search
    // folders and goes only after TearDown has cleared them.
    testsupport::TempDir dir;
};

} // namespace

TEST_F(TextureDevice, EveryFormatSamplesAsDirect3DWouldShowIt)
{
    struct Case {
        D3DFORMAT format;
        D3DXCOLOR written;
        // Channels that a format lacks are filled in: G16R16 shows blue as 00, A8 shows all
        // colours as 00, and a format without alpha shows FF.
        std::uint32_t sampled;
    };
    const D3DXCOLOR c(0.2f, 0.4f, 0.6f, 0.8f), opaque(0.2f, 0.4f, 0.6f, 1.0f);
    // R5G6B5 cuts instead of rounding: blue 0.6 is 18.6 of 31, stored as 18 and seen as 148, 0x94.
    // Two bits hold alpha 0.8 as 2 of 3, 0xAA. The luminance formats take the red value and show
    // it in all three colours. V16U16 is signed, so 0.75 comes back as 0.5, 0x80, and 0.5 as 0.
    const Case cases[] = {
        {fmt::A8R8G8B8, c, 0xCC336699u},      {fmt::X8R8G8B8, c, 0xFF336699u},
        {fmt::R8G8B8, c, 0xFF336699u},        {fmt::R5G6B5, c, 0xFF316594u},
        {fmt::X1R5G5B5, c, 0xFF316394u},      {fmt::A1R5G5B5, opaque, 0xFF316394u},
        {fmt::A4R4G4B4, c, 0xCC336699u},      {fmt::X4R4G4B4, c, 0xFF336699u},
        {fmt::A8, c, 0xCC000000u},            {fmt::L8, c, 0xFF333333u},
        {fmt::A8L8, c, 0xCC333333u},          {fmt::L16, c, 0xFF333333u},
        {fmt::G16R16, c, 0xFF336600u},        {fmt::A2R10G10B10, c, 0xAA336699u},
        {fmt::A16B16G16R16, c, 0xCC336699u},  {fmt::V16U16, D3DXCOLOR(0.75f, 0.5f, 0, 0), 0xFF800000u},
        {fmt::R16F, c, 0xFF330000u},          {fmt::G16R16F, c, 0xFF336600u},
        {fmt::A16B16G16R16F, c, 0xCC336699u}, {fmt::R32F, c, 0xFF330000u},
        {fmt::A32B32G32R32F, c, 0xCC336699u},
    };
    for (const Case &k : cases) {
        platform::Direct3DTexture *t = nullptr;
        ASSERT_TRUE(platform::D3DXCreateTexture(device->getDevice(), 2, 2, 1, 0, k.format,
                                                platform::D3DPOOL_MANAGED, &t))
            << k.format;
        platform::D3DLOCKED_RECT locked;
        ASSERT_TRUE(t->LockRect(0, &locked, nullptr, 0));
        const float rgba[4] = {k.written.r, k.written.g, k.written.b, k.written.a};
        // Rows are stepped by Pitch, which may exceed the bytes of two pixels, and pixels by the
        // format's own size.
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                ASSERT_TRUE(platform::encodeAnyPixel(k.format,
                                                     static_cast<std::uint8_t *>(locked.pBits) + i * locked.Pitch +
                                                         j * platform::bytesPerPixel(k.format),
                                                     rgba));
        ASSERT_TRUE(t->UnlockRect(0)) << "uploads the rows";
        // All four texels are equal and the point is the middle of one of them, so filtering has
        // no influence; one step is allowed for rounding.
        EXPECT_TRUE(graphicstest::nearColor(probe(t, 0.25f, 0.75f), k.sampled, 1)) << k.format;
        t->Release();
    }
}

TEST_F(TextureDevice, APictureDrawnOneToOneReadsBackExactly)
{
    Texture2D picture;
    ASSERT_TRUE(picture.loadFromFile(texturetest::kRgba));
    platform::Direct3DDevice *d = device->getDevice();
    d->clear(platform::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    d->beginScene();
    SpritePair *sprites = device->getSprites();
    ASSERT_TRUE(sprites->Begin(0, nullptr)) << "no blending: the picture's colours as they are";
    // Whole numbers, unequal in x and y, put each texel on exactly one pixel and reveal exchanged
    // axes.
    const D3DXVECTOR2 at(37.0f, 21.0f);
    ASSERT_TRUE(sprites->DrawTexture2D(&picture, nullptr, nullptr, nullptr, nullptr, &at, 0xFFFFFFFFu));
    sprites->End();
    d->endScene();
    // Mismatches are counted, because a shifted picture would otherwise report up to 6000 separate
    // failures.
    int wrong = 0;
    for (unsigned y = 0; y < 60; ++y)
        for (unsigned x = 0; x < 100; ++x)
            if (pixel(37 + static_cast<int>(x), 21 + static_cast<int>(y)) !=
                (texturetest::fixtureColor(x, y) | 0xFF000000u))
                ++wrong;
    EXPECT_EQ(wrong, 0) << "tolerance 0";
    // The picture covers x 37 to 136, so columns 36 and 137 must still show the cleared black.
    EXPECT_EQ(pixel(36, 21), 0xFF000000u) << "nothing left of it";
    EXPECT_EQ(pixel(137, 21), 0xFF000000u) << "nothing right of it";
}

TEST_F(TextureDevice, CubeFacesAndVolumeSlicesHoldTheirOwnColours)
{
    // Six different colours, so exchanged faces or slices cannot go unnoticed; the volume uses the
    // first four.
    const std::uint32_t faces[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};
    platform::DdsImage cube;
    cube.format = fmt::A8R8G8B8;
    cube.kind = platform::DdsKind::Cube;
    cube.width = cube.height = 4;
    for (std::uint32_t colour : faces)
        cube.surfaces.push_back({texturetest::solidLevel(colour, 16)});
    texturetest::writeDds(dir, "sky.dds", cube);
    TextureCube sky;
    ASSERT_TRUE(sky.loadFromNode(node(L"<TEXTURCUBE NAME=\"SKY\"><FILE FILENAME=\"sky.dds\"/></TEXTURCUBE>")));
    EXPECT_EQ(sky.getName(), L"SKY");
    EXPECT_EQ(sky.getEdgeLength(), 4u);
    EXPECT_EQ(sky.getFormat(), fmt::A8R8G8B8);
    // The surfaces follow the Direct3D face order +X, -X, +Y, -Y, +Z, -Z. Each direction points at
    // the middle of its face, away from the edges where faces meet.
    const float directions[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(probe(sky.getD3DCubeTexture(), directions[f][0], directions[f][1], directions[f][2]), faces[f])
            << "face " << f;

    platform::DdsImage volume;
    volume.format = fmt::A8R8G8B8;
    volume.kind = platform::DdsKind::Volume;
    volume.width = volume.height = 2;
    volume.depth = 4;
    // A volume level is one run of bytes with its slices in sequence, where the cube has six
    // surfaces. Each slice is 2 by 2, so 4 pixels.
    std::vector<std::uint8_t> slices;
    for (int z = 0; z < 4; ++z) {
        const std::vector<std::uint8_t> slice = texturetest::solidLevel(faces[z], 4);
        slices.insert(slices.end(), slice.begin(), slice.end());
    }
    volume.surfaces = {{slices}};
    texturetest::writeDds(dir, "fog.dds", volume);
    Texture3D fog;
    ASSERT_TRUE(fog.loadFromNode(node(L"<TEXTUR3D NAME=\"FOG\"><FILE FILENAME=\"fog.dds\"/></TEXTUR3D>")));
    EXPECT_EQ(fog.getDepth(), 4u);
    EXPECT_EQ(fog.getWidth(), 2u);
    // Depth (z + 0.5) / 4 is the middle of a slice, 0.125 for the first, where no neighbour is
    // mixed in and colours can be compared exactly.
    for (int z = 0; z < 4; ++z)
        EXPECT_EQ(probe(fog.getVolumeInterface(), 0.5f, 0.5f, (static_cast<float>(z) + 0.5f) / 4), faces[z])
            << "slice " << z;
}

TEST_F(TextureDevice, CubeAndVolumeCopiesShareTheirDeviceTextureOfTheirKind)
{
    platform::DdsImage cube;
    cube.format = fmt::A8R8G8B8;
    cube.kind = platform::DdsKind::Cube;
    cube.width = cube.height = 2;
    for (int f = 0; f < 6; ++f)
        cube.surfaces.push_back({texturetest::solidLevel(0xFF808080u, 4)});
    texturetest::writeDds(dir, "box.dds", cube);
    platform::DdsImage volume;
    volume.format = fmt::A8R8G8B8;
    volume.kind = platform::DdsKind::Volume;
    volume.width = volume.height = volume.depth = 2;
    volume.surfaces = {{texturetest::solidLevel(0xFF808080u, 8)}};
    texturetest::writeDds(dir, "mist.dds", volume);
    TextureCube box, otherBox;
    Texture3D mist, otherMist;
    for (TextureCube *t : {&box, &otherBox})
        ASSERT_TRUE(t->loadFromNode(node(L"<TEXTURCUBE NAME=\"BOX\"><FILE FILENAME=\"box.dds\"/></TEXTURCUBE>")));
    for (Texture3D *t : {&mist, &otherMist})
        ASSERT_TRUE(t->loadFromNode(node(L"<TEXTUR3D NAME=\"MIST\"><FILE FILENAME=\"mist.dds\"/></TEXTUR3D>")));

    struct Case {
        const char *name;
        // References to the base class let one loop run over cubes and volumes, while clone still
        // acts on the real kind.
        BaseTexture &texture, &sameKind, &otherKind;
    };
    const Case cases[] = {{"cube", box, otherBox, mist}, {"volume", mist, otherMist, box}};
    for (const Case &c : cases) {
        platform::Direct3DBaseTexture *own = c.texture.getBaseInterface();
        ASSERT_NE(own, nullptr) << c.name;
        // Loading one file twice must make two device textures; if they were shared, the check of
        // the replacement below would prove nothing.
        ASSERT_NE(c.sameKind.getBaseInterface(), own) << c.name;
        BaseTexture *copy = c.texture.clone(nullptr);
        BaseTexture *replaced = c.texture.clone(c.sameKind.getBaseInterface());
        // A volume's texture is offered to a cube here and a cube's to a volume. The clone is
        // still made, but with its source's texture.
        BaseTexture *refused = c.texture.clone(c.otherKind.getBaseInterface());
        EXPECT_EQ(copy->getBaseInterface(), own) << c.name;
        EXPECT_EQ(replaced->getBaseInterface(), c.sameKind.getBaseInterface()) << c.name;
        EXPECT_EQ(refused->getBaseInterface(), own) << c.name << ": another kind is no replacement";
        for (BaseTexture *made : {copy, replaced, refused})
            made->release();
    }

    // Letting go of the device texture leaves a copy's share alone.
    BaseTexture *copy = box.clone(nullptr);
    // Noted before box lets go, since afterwards box has nothing left to compare with.
    platform::Direct3DBaseTexture *shared = box.getBaseInterface();
    // box is a local variable and is asked again on the next line, so this call drops its texture
    // but not the object.
    box.release(false);
    EXPECT_EQ(box.getBaseInterface(), nullptr);
    EXPECT_EQ(copy->getBaseInterface(), shared);
    copy->release();
}

TEST_F(TextureDevice, DefaultPoolTexturesAreRebuiltAfterAReset)
{
    Texture2D fromNode, fromFile, managed;
    // There are two ways into the default pool. The node's attribute is read again on a rebuild;
    // the TextureFileInfo handed to loadFromFile is not, so the two textures end up in different
    // pools.
    ASSERT_TRUE(fromNode.loadFromNode(node(texture2D(L"N", texturetest::kRgba, L"", L"<FILE_INFO Pool=\"DEFAULT\"/>")),
                                      kNoLimits));
    TextureFileInfo info;
    info.Pool = platform::D3DPOOL_DEFAULT;
    ASSERT_TRUE(fromFile.loadFromFile(texturetest::kRgba, kNoLimits, info));
    ASSERT_TRUE(managed.loadFromFile(texturetest::kRgba));
    EXPECT_EQ(fromNode.getD3DTexture()->pool(), platform::D3DPOOL_DEFAULT);
    EXPECT_EQ(fromFile.getD3DTexture()->pool(), platform::D3DPOOL_DEFAULT);
    platform::Direct3DTexture *kept = managed.getD3DTexture();

    // has_slots cuts its connections when it is destroyed. Declared after the textures, the
    // listener goes first, while their signals still exist.
    struct Listener : sigslot::has_slots<> {
        std::vector<BaseTexture *> lost, restored;
        void onLost(BaseTexture *t) { lost.push_back(t); }
        void onRestored(BaseTexture *t) { restored.push_back(t); }
    } listener;
    // The managed texture is connected as well, so its absence from both lists shows that it sent
    // nothing.
    for (Texture2D *t : {&fromNode, &fromFile, &managed}) {
        t->deviceLost.connect(&listener, &Listener::onLost);
        t->deviceRestored.connect(&listener, &Listener::onRestored);
    }
    // One isDeviceReady call performs the reset and still answers false; the next one answers
    // true.
    device->getDevice()->simulateCooperativeLevel(platform::CooperativeLevel::DeviceNotReset);
    EXPECT_FALSE(device->isDeviceReady()) << "this pass resets";
    EXPECT_TRUE(device->isDeviceReady());

    // Comparing whole lists checks three things: one signal per texture, the order of loading, and
    // silence from the managed one.
    EXPECT_EQ(listener.lost, (std::vector<BaseTexture *>{&fromNode, &fromFile}));
    EXPECT_EQ(listener.restored, (std::vector<BaseTexture *>{&fromNode, &fromFile}));
    ASSERT_NE(fromNode.getD3DTexture(), nullptr);
    EXPECT_EQ(fromNode.getD3DTexture()->pool(), platform::D3DPOOL_DEFAULT) << "rebuilt from its node";
    // Adding 0.5 aims at the middle of texel (10, 20) in the 100 by 60 picture, so the fixture's
    // exact colour is expected.
    EXPECT_EQ(probe(fromNode.getD3DTexture(), 10.5f / 100, 20.5f / 60), texturetest::fixtureColor(10, 20));
    ASSERT_NE(fromFile.getD3DTexture(), nullptr);
    EXPECT_EQ(fromFile.getD3DTexture()->pool(), platform::D3DPOOL_MANAGED) << "rebuilt with the default file info";
    EXPECT_EQ(managed.getD3DTexture(), kept) << "managed textures keep theirs";

    // A render target of the default pool is never suspended.
    Texture2D target;
    ASSERT_TRUE(target.create(32, 32, 1, platform::D3DUSAGE_RENDERTARGET, fmt::A8R8G8B8, platform::D3DPOOL_DEFAULT));
    EXPECT_FALSE(target.canSuspend());
    EXPECT_FALSE(target.isAutoSuspend());
    // Neither the direct request nor the automatic one below may take effect: a render target has
    // no file from which its contents could be loaded again.
    target.suspend();
    target.setAutoSuspend(true, 0);
    // Moving the clock on and raising the maintenance signal gives automatic suspension its chance
    // to act.
    TextureSettings::get().textureClock += 1000;
    textureMaintenanceSignal()();
    EXPECT_FALSE(target.isSuspended());
    EXPECT_NE(target.getD3DTexture(), nullptr);
    platform::D3DLOCKED_RECT locked;
    EXPECT_FALSE(target.lockRect(0, locked, target.getRect(), 0)) << "render targets have no pixels to lock";
}

// A picture read from a file keeps no processor copy once the device has it:
// a lock reads it back, and after the device lost its textures the picture
// is read from its file again. A picture that was written to, or changed
// after loading (CLEAR_RGB), keeps its copy and comes back from it.
TEST_F(TextureDevice, PicturesFromFilesKeepNoProcessorCopyAndComeBackAfterALoss)
{
    // The counter is not tied to one texture, so only its change from here on says something about
    // the ones loaded below.
    const std::int64_t before = platform::textureMemory().processorCopies;
    Texture2D fromNode, fromFile, part, cleared, written;
    ASSERT_TRUE(fromNode.loadFromNode(node(texture2D(L"N", texturetest::kRgba)), kNoLimits));
    ASSERT_TRUE(fromFile.loadFromFile(texturetest::kRgba));
    // The part uses fromNode's device texture, so it adds no copy of its own and has to follow
    // when the parent is loaded again.
    ASSERT_TRUE(part.loadPart(node(L"<TEX_PART L=\"10\" T=\"20\" W=\"30\" H=\"20\"/>"), &fromNode));
    EXPECT_EQ(platform::textureMemory().processorCopies, before) << "the device's copies only";
    EXPECT_TRUE(fromNode.getD3DTexture()->processorCopyDropped());
    EXPECT_TRUE(fromFile.getD3DTexture()->processorCopyDropped());

    ASSERT_TRUE(cleared.loadFromNode(node(texture2D(L"C", texturetest::kRgba, L"CLEAR_RGB=\"1\"")), kNoLimits));
    ASSERT_TRUE(written.create(4, 4, 1, 0, fmt::A8R8G8B8, platform::D3DPOOL_MANAGED));
    platform::D3DLOCKED_RECT locked;
    // A texture made by create has no file behind it, so what is written here can only come back
    // from the processor copy.
    ASSERT_TRUE(written.lockRect(0, locked, written.getRect(), 0));
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 4; ++x)
            ASSERT_TRUE(written.setPixel(D3DXCOLOR(0.0f, 0.0f, 1.0f, 1.0f), x, y));
    ASSERT_TRUE(written.unlockRect(0));
    EXPECT_FALSE(cleared.getD3DTexture()->processorCopyDropped()) << "changed after loading";
    EXPECT_FALSE(written.getD3DTexture()->processorCopyDropped());

    // A lock reads the picture back from the device and keeps it.
    ASSERT_TRUE(fromFile.lockRect(0, locked, fromFile.getRect(), platform::D3DLOCK_READONLY));
    D3DXCOLOR c;
    ASSERT_TRUE(fromFile.getPixel(c, 10, 20));
    EXPECT_EQ(static_cast<std::uint32_t>(c), texturetest::fixtureColor(10, 20));
    ASSERT_TRUE(fromFile.unlockRect(0));
    EXPECT_FALSE(fromFile.getD3DTexture()->processorCopyDropped());

    // The textures now stand for the different ways back: fromNode from its file, part through its
    // parent, written and cleared from their copies, and fromFile after it has regained one.
    device->getDevice()->simulateLostTextures();
    EXPECT_FALSE(device->isDeviceReady()) << "this pass resets";
    EXPECT_TRUE(device->isDeviceReady());
    EXPECT_EQ(probe(fromNode.getD3DTexture(), 10.5f / 100, 20.5f / 60), texturetest::fixtureColor(10, 20))
        << "read from its file again";
    // The rebuild drops the copy again, so a loss does not raise memory use for good.
    EXPECT_TRUE(fromNode.getD3DTexture()->processorCopyDropped());
    EXPECT_EQ(part.getD3DTexture(), fromNode.getD3DTexture()) << "the part shows its parent's new picture";
    EXPECT_EQ(probe(fromFile.getD3DTexture(), 60.5f / 100, 5.5f / 60), texturetest::fixtureColor(60, 5));
    EXPECT_EQ(probe(written.getD3DTexture(), 0.5f, 0.5f), 0xFF0000FFu) << "from its processor copy";
    // CLEAR_RGB left this pixel's colour alone, so the fixture's value still applies.
    EXPECT_EQ(probe(cleared.getD3DTexture(), 10.5f / 100, 20.5f / 60), texturetest::fixtureColor(10, 20));
}

// A picture made without a processor copy goes from the file to the device
// with the same bytes the copy would have held, for the file's own format
// and for every conversion a request may ask; where the device cannot take
// it that way (no device) the texture keeps its copy.
TEST_F(TextureDevice, APictureMadeWithoutACopyHoldsWhatTheCopyWouldHold)
{
    // Both sides divide by four, so the DXT1 case has whole blocks only.
    platform::Image image;
    image.width = 12;
    image.height = 8;
    // Stepping by 7 and 5 spreads the fixture colours over the small picture. Column 3 keeps the
    // fixture's own alpha, the others are opaque.
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 12; ++x)
            image.pixels.push_back(texturetest::fixtureColor(x * 7, y * 5) | (x == 3 ? 0u : 0xFF000000u));
    std::vector<std::uint8_t> file;
    ASSERT_TRUE(platform::encodePng(image, file));
    // Taken from column 6, row 5, so the key hits at least one pixel. That column is opaque, so
    // the key cannot be 0, which would mean no key at all.
    const D3DCOLOR key = image.pixels[5 * 12 + 6];
    struct Case {
        const char *what;
        std::uint32_t width, height;
        D3DFORMAT format;
        std::uint32_t filter;
        D3DCOLOR key;
        bool onDevice;
        bool dropped;
    };
    // A size or format of 0 leaves the choice to the file. Without a device the call still
    // succeeds, but the picture has nowhere else to go and the copy stays.
    const Case cases[] = {
        {"as the file is", 0, 0, 0, platform::D3DX_DEFAULT, 0, true, true},
        {"another format", 0, 0, fmt::R5G6B5, platform::D3DX_DEFAULT, 0, true, true},
        {"another size", 20, 6, 0, platform::D3DX_FILTER_POINT, 0, true, true},
        {"a colour key", 0, 0, 0, platform::D3DX_DEFAULT, key, true, true},
        {"DXT blocks", 0, 0, fmt::DXT1, platform::D3DX_DEFAULT, 0, true, true},
        {"no device", 0, 0, 0, platform::D3DX_DEFAULT, 0, false, false},
    };
    for (const Case &k : cases) {
        platform::Direct3DDevice *d = k.onDevice ? device->getDevice() : nullptr;
        platform::Direct3DTexture *kept = nullptr, *left = nullptr;
        // The ordinary load with the same request supplies the reference.
        ASSERT_TRUE(platform::D3DXCreateTextureFromFileInMemoryEx(d, file.data(), file.size(), k.width, k.height, 1,
                                                                  0, k.format, platform::D3DPOOL_MANAGED, k.filter,
                                                                  0, k.key, nullptr, nullptr, &kept))
            << k.what;
        // Read after the reference is made, so that its copy does not count.
        const std::int64_t copies = platform::textureMemory().processorCopies;
        platform::D3DXIMAGE_INFO info{};
        ASSERT_TRUE(platform::createTextureFromFileWithoutCopy(d, file.data(), file.size(), k.width, k.height, 1, 0,
                                                               k.format, k.filter, k.key, &info, &left))
            << k.what;
        // info tells the file's width, 12, even in the case that asks for 20.
        EXPECT_EQ(info.Width, 12u) << k.what;
        EXPECT_EQ(left->processorCopyDropped(), k.dropped) << k.what;
        // The counter must stay equal exactly when the flag says dropped, so flag and accounting
        // check each other.
        EXPECT_EQ(platform::textureMemory().processorCopies == copies, k.dropped) << k.what;
        EXPECT_EQ(left->format(), kept->format()) << k.what;
        EXPECT_EQ(left->width(), kept->width()) << k.what;
        // Bound by reference, so kept has to live until the comparison is done.
        const std::vector<std::uint8_t> &expected = static_cast<const platform::Direct3DTexture *>(kept)->levelData();
        EXPECT_TRUE(left->levelData() == expected) << k.what << ": the bytes on the device (read back)";
        kept->Release();
        left->Release();
    }
}

// A DXT texture of one level stays in its blocks on a driver that samples
// them (llvmpipe does), at the blocks' size in the device counter, without
// a processor copy, and samples and reads back as the blocks say; the
// premultiplied formats, a mip chain and a driver without S3TC take the
// decoded way and keep the copy.
TEST_F(TextureDevice, DxtBlocksStayBlocksOnTheDeviceWhereTheDriverSamplesThem)
{
    // 16 x 8: every 4 x 4 block one colour and alpha of its own.
    std::vector<std::uint32_t> pixels(16 * 8);
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 16; ++x) {
            const std::uint32_t block = (y / 4) * 4 + x / 4;
            // Alpha runs from 16 in block 0 to 240 in block 7, so no block is fully transparent or
            // fully opaque.
            pixels[y * 16 + x] = ((block * 32 + 16) << 24) | ((200 - block * 20) << 16) | ((block * 30) << 8) | 0x40;
        }
    struct Case {
        const char *what;
        D3DFORMAT format;
        std::uint32_t levels;
        bool driverTakesBlocks;
        std::int64_t deviceBytes;
    };
    // 512 bytes. A device size below this marks the cases that stay in blocks.
    const std::int64_t decoded = 16 * 8 * 4;
    // 16 by 8 pixels make 8 blocks of 8 or 16 bytes, so 64 or 128. A level count of 0 asks for the
    // whole chain 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1: 171 texels of four bytes, 684.
    const Case cases[] = {
        {"DXT1", fmt::DXT1, 1, true, 8 * 8},
        {"DXT3", fmt::DXT3, 1, true, 8 * 16},
        {"DXT5", fmt::DXT5, 1, true, 8 * 16},
        {"DXT2, premultiplied", fmt::DXT2, 1, true, decoded},
        {"DXT1 with its mip chain", fmt::DXT1, 0, true, (128 + 32 + 8 + 2 + 1) * 4},
        {"DXT1 on a driver without S3TC", fmt::DXT1, 1, false, decoded},
    };
    for (const Case &k : cases) {
        platform::DdsImage dds;
        dds.format = k.format;
        dds.width = 16;
        dds.height = 8;
        // One surface with one empty level, which encodeBlocks then fills in place.
        dds.surfaces = {{{}}};
        ASSERT_TRUE(platform::encodeBlocks(k.format, pixels.data(), 16, 8, dds.surfaces[0][0])) << k.what;
        const std::vector<std::uint8_t> &blocks = dds.surfaces[0][0];
        std::vector<std::uint32_t> expected(pixels.size());
        // Block compression loses precision, so the probes are measured against the decoded blocks
        // and not against the pixels that went in.
        ASSERT_TRUE(platform::decodeBlocks(k.format, blocks.data(), blocks.size(), 16, 8, expected.data()));
        std::vector<std::uint8_t> file;
        ASSERT_TRUE(platform::writeDds(dds, file));

        // The switch outlasts the call, so it is set back right after it and ahead of the ASSERT;
        // a failure then cannot carry it into later cases or tests.
        platform::internal::allowCompressedBlocks(k.driverTakesBlocks);
        const platform::TextureMemory before = platform::textureMemory();
        platform::Direct3DTexture *t = nullptr;
        const bool made = platform::createTextureFromFileWithoutCopy(device->getDevice(), file.data(), file.size(), 0,
                                                                     0, k.levels, 0, 0, platform::D3DX_DEFAULT, 0,
                                                                     nullptr, &t);
        platform::internal::allowCompressedBlocks(true);
        ASSERT_TRUE(made) << k.what;
        const bool asBlocks = k.deviceBytes < decoded;
        EXPECT_EQ(t->format(), k.format) << k.what;
        EXPECT_EQ(t->processorCopyDropped(), asBlocks) << k.what;
        const platform::TextureMemory now = platform::textureMemory();
        EXPECT_EQ(now.deviceTextures - before.deviceTextures, k.deviceBytes) << k.what;
        // A kept copy holds the file's blocks, not decoded pixels. The mip chain's case expects
        // the same size, so its smaller levels add nothing here.
        EXPECT_EQ(now.processorCopies - before.processorCopies, asBlocks ? 0 : static_cast<std::int64_t>(blocks.size()))
            << k.what;
        // Steps of 4 starting at 1 visit one texel inside each of the 8 blocks, where the texels
        // around it belong to the same block.
        for (std::uint32_t y = 1; y < 8; y += 4)
            for (std::uint32_t x = 1; x < 16; x += 4)
                EXPECT_TRUE(graphicstest::nearColor(probe(t, (x + 0.5f) / 16, (y + 0.5f) / 8), expected[y * 16 + x], 2))
                    << k.what << " at " << x << "," << y;
        EXPECT_TRUE(t->levelData() == blocks) << k.what << ": a lock reads the file's blocks";

        // A block written through a lock reaches the device: the first
        // block becomes a copy of the second.
        platform::D3DLOCKED_RECT locked;
        ASSERT_TRUE(t->LockRect(0, &locked, nullptr, 0)) << k.what;
        // DXT1 packs a block into 8 bytes, the other formats of the table into 16.
        const std::size_t blockBytes = k.format == fmt::DXT1 ? 8 : 16;
        auto *bits = static_cast<std::uint8_t *>(locked.pBits);
        std::copy(bits + blockBytes, bits + 2 * blockBytes, bits);
        ASSERT_TRUE(t->UnlockRect(0)) << k.what;
        // The second block spans x 4 to 7 in the top rows, so texel (1, 1) must now show
        // expected[5], the decoded pixel (5, 0).
        EXPECT_TRUE(graphicstest::nearColor(probe(t, 1.5f / 16, 1.5f / 8), expected[5], 2)) << k.what;
        t->Release();
    }
}

TEST_F(TextureDevice, TexturesAreMadeOnTheDeviceOnceAtTheirDeviceSize)
{
    platform::Direct3DDevice *d = device->getDevice();
    d->setTraceEnabled(true);
    // Filters the trace afresh at each call, so it can be asked again after clearTrace.
    auto creations = [d] {
        std::vector<platform::TraceEntry> made;
        for (const platform::TraceEntry &e : d->trace())
            if (e.kind == platform::TraceKind::CreateTexture)
                made.push_back(e);
        return made;
    };
    Texture2D mipped, plain;
    // The device texture grows from 100 by 60 to 128 by 64, yet getWidth must go on reporting the
    // 100 asked for.
    ASSERT_TRUE(mipped.create(100, 60, 0, platform::D3DUSAGE_AUTOGENMIPMAP, fmt::A8R8G8B8, platform::D3DPOOL_MANAGED));
    ASSERT_TRUE(plain.create(100, 60, 1, 0, fmt::R5G6B5, platform::D3DPOOL_MANAGED));
    std::vector<platform::TraceEntry> made = creations();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].what, 128u) << "AUTOGENMIPMAP asks for power-of-two sides";
    EXPECT_EQ(made[0].detail, 64u);
    EXPECT_EQ(made[0].name, L"2D");
    EXPECT_EQ(made[1].what, 100u);
    EXPECT_EQ(made[1].detail, 60u);
    EXPECT_EQ(made[1].value, fmt::R5G6B5);
    EXPECT_EQ(mipped.getWidth(), 100u);
    EXPECT_EQ(mipped.getD3DTexture()->GetLevelCount(), 1u) << "as Direct3D counts automatic levels";

    // Suspended on creation: the size costs no device texture, the first
    // use makes exactly one.
    d->clearTrace();
    // TearDown resets this setting, so it is not restored here.
    TextureSettings::get().suspendOnCreate = true;
    Texture2D lazy;
    ASSERT_TRUE(lazy.loadFromNode(node(texture2D(L"LAZY", texturetest::kRgba)), kNoLimits));
    EXPECT_EQ(lazy.getWidth(), 100u);
    // Called for its side effects only: asking for the size must not bring the texture to the
    // device.
    lazy.getRect();
    EXPECT_TRUE(creations().empty());
    ASSERT_NE(lazy.getD3DTexture(), nullptr);
    // A second request has to find the texture already made, otherwise the trace would show two
    // creations.
    lazy.getD3DTexture();
    made = creations();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].what, 100u);
    EXPECT_EQ(made[0].detail, 60u);
    d->setTraceEnabled(false);
}

TEST_F(TextureDevice, AutomaticMipMapsAverageWhatIsDrawnSmall)
{
    Texture2D checker;
    ASSERT_TRUE(checker.create(16, 16, 0, platform::D3DUSAGE_AUTOGENMIPMAP, fmt::A8R8G8B8, platform::D3DPOOL_MANAGED));
    platform::D3DLOCKED_RECT locked;
    ASSERT_TRUE(checker.lockRect(0, locked, checker.getRect(), 0));
    // White columns 3, 4, 11 and 12: a quarter of each 8 x 8 block, and just
    // where a single bilinear sample for the block's pixel would fall.
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned x = 0; x < 16; ++x)
            checker.setPixel(x % 8 == 3 || x % 8 == 4 ? D3DXCOLOR(1, 1, 1, 1) : D3DXCOLOR(0, 0, 0, 1), x, y);
    ASSERT_TRUE(checker.unlockRect(0)) << "uploads level 0 and builds the levels below it";

    // Each pixel stands for 8 by 8 texels. Two white columns in eight average to a quarter of 255,
    // 0x40, whereas sampling level 0 alone would hit the white columns and show FF.
    drawAtAnEighth(checker);
    for (int y = 10; y < 12; ++y)
        for (int x = 10; x < 12; ++x)
            EXPECT_TRUE(graphicstest::nearColor(pixel(x, y), 0xFF404040u))
                << x << "," << y << ": the 2 x 2 level's average";
}

TEST_F(TextureDevice, ALockedPartRebuildsTheSmallestLevelFromTheWholePicture)
{
    Texture2D picture;
    ASSERT_TRUE(picture.create(8, 8, 0, platform::D3DUSAGE_AUTOGENMIPMAP, fmt::A8R8G8B8, platform::D3DPOOL_MANAGED));
    platform::D3DLOCKED_RECT locked;
    ASSERT_TRUE(picture.lockRect(0, locked, picture.getRect(), 0));
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 8; ++x)
            picture.setPixel(D3DXCOLOR(0, 0, 0, 1), x, y);
    // This first unlock leaves a chain that is black throughout, so white in the smallest level
    // can only stem from the second one.
    ASSERT_TRUE(picture.unlockRect(0));
    // The bottom edge is exclusive, so this is rows 4 to 7, and setPixel's y 0 means row 4 while
    // it is locked.
    const RECT bottom{0, 4, 8, 8};
    ASSERT_TRUE(picture.lockRect(0, locked, bottom, 0));
    for (unsigned y = 0; y < 4; ++y) // within the locked part
        for (unsigned x = 0; x < 8; ++x)
            picture.setPixel(D3DXCOLOR(1, 1, 1, 1), x, y);
    ASSERT_TRUE(picture.unlockRect(0));

    // 32 of 64 texels are white, which averages to 0x80. Levels built from the locked part alone
    // would show white, and levels left as they were would show black.
    drawAtAnEighth(picture);
    EXPECT_TRUE(graphicstest::nearColor(pixel(10, 10), 0xFF808080u)) << "the 1 x 1 level: half white";
}
