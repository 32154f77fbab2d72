// The texture manager's readers and lookups, the format names, the
// TEXINITPARAMS record and the maintenance step.
#include "engine/graphics/TextureFixture.h"

#include "engine/graphics/device/FormatNames.h"
#include "engine/graphics/textures/Texture3D.h"
#include "engine/graphics/textures/TextureCube.h"

using namespace Vel3D;
using texturetest::node;
using texturetest::texture2D;
using texturetest::TextureTest;

namespace {

using texturetest::kNoLimits;

// Returns the 2D texture names in list order, so a single comparison checks which textures loaded
// and also that each part follows its parent.
std::vector<std::wstring> names(const TextureManager &manager)
{
    std::vector<std::wstring> out;
    for (const Texture2D *t : manager.getTextures2D())
        out.push_back(t->getName());
    return out;
}

// Takes the inner XML as is; callers pass zero or more TEXTUR2D elements already joined together.
std::wstring textures(const std::wstring &inner) { return L"<TEXTURES>" + inner + L"</TEXTURES>"; }

} // namespace

TEST_F(TextureTest, ReadersSkipNamesAlreadyListed)
{
    using V = std::vector<std::wstring>;
    TextureManager manager;
    // Each entry exercises one skip rule. The second A repeats a texture name, so its part A2 goes
    // with it. Inside B, the part named A collides with the first texture, and BAD starts at
    // column 3 with width 9, so it would reach column 12. B2 comes after BAD to show that a
    // rejected part does not stop the parts behind it.
    const XMLNode sheet = node(textures(
        texture2D(L"A", texturetest::kRgba, L"", L"<TEX_PART NAME=\"A1\" W=\"5\" H=\"5\"/>") +
        texture2D(L"A", texturetest::kAlphas, L"", L"<TEX_PART NAME=\"A2\" W=\"2\" H=\"2\"/>") +
        texture2D(L"B", texturetest::kAlphas, L"",
                  L"<TEX_PART NAME=\"A\" W=\"1\" H=\"1\"/><TEX_PART NAME=\"B1\" W=\"1\" H=\"1\"/>"
                  L"<TEX_PART NAME=\"BAD\" L=\"3\" W=\"9\" H=\"1\"/><TEX_PART NAME=\"B2\" W=\"2\" H=\"1\"/>") +
        texture2D(L"BROKEN", L"data\\missing.png", L"", L"<TEX_PART NAME=\"ORPHAN\" W=\"1\" H=\"1\"/>")));
    manager.loadTextures(sheet, kNoLimits);
    EXPECT_EQ(names(manager), (V{L"A", L"A1", L"B", L"B1", L"B2"}))
        << "the first A and its part; a part named like a texture, a part outside its sheet and a texture that "
           "fails (with its parts) are dropped";
    EXPECT_EQ(manager.getTexture(L"A")->getWidth(), 100u);
    EXPECT_EQ(manager.getTexture(L"A")->getRefCount(), 2) << "the list and the part's parent link";
    EXPECT_EQ(manager.getTexture(L"B1")->getRefCount(), 1) << "only the list";

    // Every name that loaded before is now found in the list, and the entries that failed the
    // first time fail again, so the count stays at five.
    manager.loadTextures(sheet, kNoLimits);
    EXPECT_EQ(manager.getTextures2D().size(), 5u) << "the same node again loads nothing new";

    // Without NAME a texture is looked up under the empty name and keeps its
    // default name (its id), so it loads every time.
    const XMLNode unnamed = node(textures(L"<TEXTUR2D><FILE FILENAME=\"data\\alpha4x4.png\"/></TEXTUR2D>"));
    manager.loadTextures(unnamed, kNoLimits);
    manager.loadTextures(unnamed, kNoLimits);
    // Five named textures plus one from each of the two unnamed loads.
    EXPECT_EQ(manager.getTextures2D().size(), 7u);
    // Index 5 is the first unnamed texture, because new textures go behind the five already
    // listed.
    EXPECT_FALSE(manager.getTextures2D()[5]->getName().empty());
}

TEST_F(TextureTest, LookupsAreExactAndLinear)
{
    TextureManager manager;
    manager.loadTextures(node(textures(texture2D(L"CardBack", texturetest::kAlphas) +
                                       texture2D(L"BackCard", texturetest::kAlphas) +
                                       texture2D(L"backdrop", texturetest::kAlphas) +
                                       texture2D(L"SKY", texturetest::kAlphas))),
                         kNoLimits);
    auto *cube = new TextureCube();
    ASSERT_TRUE(cube->create(4, 1, 0, platform::format::A8R8G8B8, platform::D3DPOOL_MANAGED));
    // The cube shares its name with a 2D texture on purpose: the checks below need the clash to
    // show that the general lookup prefers 2D while the cube lookups still find this one.
    cube->setName(L"SKY");
    ASSERT_TRUE(manager.add(cube, true));
    auto *volume = new Texture3D();
    ASSERT_TRUE(volume->create(2, 2, 2, 1, 0, platform::format::A8R8G8B8, platform::D3DPOOL_MANAGED));
    // No 2D or cube texture is called FOG, so only a lookup that also covers volume textures can
    // find it.
    volume->setName(L"FOG");
    ASSERT_TRUE(manager.add(volume, true));
    EXPECT_FALSE(manager.add(nullptr, false));

    std::vector<std::wstring> found;
    for (Texture2D *t : manager.findTexturesByNamePart(L"Back"))
        found.push_back(t->getName());
    // Matches come back in list order. The entry backdrop is left out because its b is lower case.
    EXPECT_EQ(found, (std::vector<std::wstring>{L"CardBack", L"BackCard"})) << "at either end, case-sensitive";
    EXPECT_TRUE(manager.findTexturesByNamePart(L"BACK").empty());

    EXPECT_EQ(manager.findTexture(L"SKY"), manager.getTexture(L"SKY")) << "2D first";
    EXPECT_EQ(manager.findTexture(L"FOG"), volume);
    EXPECT_EQ(manager.getTexture(L"FOG"), nullptr) << "getTexture knows only 2D textures";
    EXPECT_EQ(manager.findTexture(L"sky"), nullptr);
    TextureCube *c = nullptr;
    EXPECT_TRUE(manager.findTextureCube(L"SKY", c));
    EXPECT_EQ(c, cube);
    EXPECT_EQ(manager.getCubeTexture(L"SKY"), cube);
    EXPECT_EQ(manager.getCubeTexture(L"FOG"), nullptr);
    EXPECT_EQ(findNamedObject(manager.getCubeTextures(), L"SKY"), cube);
    // A non-null marker that is only compared, never dereferenced. Starting from null would hide a
    // failed lookup that overwrites its output argument.
    Texture2D *untouched = reinterpret_cast<Texture2D *>(0x1);
    EXPECT_FALSE(manager.findTexture2D(L"NONE", untouched));
    EXPECT_EQ(untouched, reinterpret_cast<Texture2D *>(0x1));
    EXPECT_EQ(cube->getEdgeLength(), 4u);

    // From here on the checks ask the manager only; the raw cube and volume pointers are not used
    // after the release.
    manager.releaseAll();
    EXPECT_TRUE(manager.getTextures2D().empty());
    EXPECT_EQ(manager.findTexture(L"FOG"), nullptr);
}

TEST_F(TextureTest, ResourceNodesReadTexturesAndTextureFiles)
{
    testsupport::TempDir dir;
    // The resource node names more.tex without a folder, so the temporary directory has to be a
    // search folder before loading starts.
    addSearchFolder(dir.path().wstring());
    dir.write("more.tex", "<TEXTURES><TEXTUR2D NAME=\"FROMFILE\"><FILE FILENAME=\"data\\alpha4x4.png\"/>"
                          "</TEXTUR2D></TEXTURES>");
    // Has to be set before loadResources, since the test expects it to take effect while the
    // textures load.
    TextureSettings::get().suspendOnLoad = true;
    TextureManager manager;
    // The list names two files, but only more.tex was written. The missing one must not keep the
    // inline texture or the other file from loading.
    manager.loadResources(node(L"<RES><TEXTURES>" + texture2D(L"INLINE", texturetest::kRgba) +
                               L"</TEXTURES><TEXTURE_FILES>\"|more.tex|\" \"|missing.tex|\"</TEXTURE_FILES></RES>"));
    ASSERT_NE(manager.getTexture(L"INLINE"), nullptr);
    ASSERT_NE(manager.getTexture(L"FROMFILE"), nullptr);
    Texture2D *inlined = manager.getTexture(L"INLINE");
    EXPECT_TRUE(inlined->isSuspended()) << "SUSPEND_ON_TEX_LOAD";
    EXPECT_EQ(inlined->getWidth(), 100u);
    // Asked a second time because getWidth ran in between: reading the size must not wake a
    // suspended texture.
    EXPECT_TRUE(inlined->isSuspended()) << "its size is known at once";
}

TEST(FormatNames, WithOrWithoutPrefixExactOrDecimal)
{
    struct Case {
        const wchar_t *name;
        D3DFORMAT format;
    };
    // The decimal 827611204 equals 0x31545844, the DXT1 code, so a numeric string passes through
    // as its value. Matching is case-sensitive, and an unrecognised name gives 0, the same result
    // as UNKNOWN, so callers cannot tell the two apart.
    const Case cases[] = {
        {L"X8R8G8B8", 22},       {L"D3DFMT_X8R8G8B8", 22}, {L"x8r8g8b8", 0},
        {L"827611204", 0x31545844u}, {L"D3DFMT_DXT5", 0x35545844u}, {L"UNKNOWN", 0},
        {L"nonsense", 0},        {L"A16B16G16R16F", 113},
    };
    for (const Case &k : cases)
        EXPECT_EQ(formatFromName(k.name), k.format) << k.name;
    // The reverse direction gives the prefixed name, and a value it has no name for, here 20,
    // becomes D3DFMT_UNKNOWN.
    EXPECT_EQ(formatToName(20), L"D3DFMT_UNKNOWN");
    EXPECT_EQ(formatToName(0x31545844u), L"D3DFMT_DXT1");
    EXPECT_EQ(formatToName(51), L"D3DFMT_A8L8");
}

TEST(TexInitParams, LoadsSavesAndApplies)
{
    TexInitParams params;
    params.load(node(L"<TEXINITPARAMS SUSPEND_ON_TEX_CREATE=\"1\" SUSPEND_ON_TEX_LOAD=\"1\" "
                     L"OVERRIDE_AUTO_SUSPEND=\"1\" OVERRIDE_AUTO_SUSPEND_TIME=\"250\" ACTUAL_TICKCOUNT=\"77\"/>"));
    XMLNode saved(L"TEXINITPARAMS");
    params.save(saved);
    // Loading into a fresh record means an attribute that save leaves out shows up as a default:
    // 250 would read as 5000 and 77 as -1.
    TexInitParams again;
    again.load(saved);
    EXPECT_TRUE(again.suspendOnCreate);
    EXPECT_TRUE(again.suspendOnLoad);
    EXPECT_TRUE(again.overrideAutoSuspend);
    EXPECT_EQ(again.autoSuspendTime, 250u);
    EXPECT_EQ(again.tickCount, 77);

    // Clears the shared settings first, so the values checked below can only come from apply.
    TextureSettings::reset();
    again.apply();
    const TextureSettings &s = TextureSettings::get();
    EXPECT_TRUE(s.suspendOnCreate && s.suspendOnLoad && s.autoSuspendDefault);
    EXPECT_EQ(s.autoSuspendTimeDefault, 250u);
    EXPECT_EQ(s.textureClock, 77u);

    // Missing attributes keep what the record holds; -1 starts the clock at
    // the system tick count.
    TexInitParams defaults;
    defaults.load(node(L"<TEXINITPARAMS/>"));
    EXPECT_EQ(defaults.tickCount, -1);
    EXPECT_EQ(defaults.autoSuspendTime, 5000u);
    // The settings are global and this test has no fixture, so it puts them back itself; otherwise
    // the 250 ms time and the clock of 77 would remain for later tests.
    TextureSettings::reset();
}

TEST_F(TextureTest, MaintenanceFiresOnlyAboveOneSecond)
{
    // Deriving from has_slots disconnects the counter when it goes out of scope, so the signal,
    // which outlives this test, keeps no pointer to a dead local.
    struct Counter : sigslot::has_slots<> {
        int count = 0;
        void onMaintenance() { ++count; }
    } counter;
    textureMaintenanceSignal().connect(&counter, &Counter::onMaintenance);
    TextureMaintenance step;
    // 0.25 and 0.75 are exact in binary, so their sum is exactly 1.0 and really tests the limit,
    // which must be exceeded and not just reached.
    step.update(0.25);
    step.update(0.75);
    EXPECT_DOUBLE_EQ(step.getAccumulator(), 1.0);
    EXPECT_EQ(counter.count, 0) << "exactly 1.0 s";
    // Brings the sum to 1.0105, which fires once. The accumulator then returns to zero instead of
    // keeping 0.0105.
    step.update(0.0105);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(step.getAccumulator(), 0.0) << "the excess is dropped";
    // The last step is 10.5 ms but moves the clock by 10, so the three steps add 1010 in total.
    // The clock advances on every update, whether or not the signal fires.
    EXPECT_EQ(TextureSettings::get().textureClock, kClock + 250 + 750 + 10) << "whole milliseconds";
}
