// Post effects drawn on the off-screen device: the shipped effects of
// "data\FX\post.glfx" and a few of the test's own over small pictures of
// known colours, their parameter uploads, targets and the renderer's life
// through device loss, size and format changes.
#include "SceneFixture.h"

#include "engine/core/console/ConsoleCommand.h"
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/render/PostEffect.h"
#include "engine/render/PostEffectRenderer.h"
#include "engine/render/RenderManager.h"
#include "engine/render/RenderPass.h"
#include "engine/ObjectRelease.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Vel3D;
using platform::D3DCOLOR;
using testsupport::nearColor;

namespace {

using Releaser = enginetest::Release;
using EffectPtr = std::unique_ptr<PostEffect, Releaser>;

// Effects of the test's own: two passes of which the second draws half the
// width; red raised by 64; parameter records and pixel offsets to convert.
const char *const kTestEffects = R"(
uniform sampler2D g_Textur_SRC;
sampler g_Textur_SRC { MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; }
uniform vec4 g_Two[2];
uniform vec4 g_Five[5];
uniform vec2 g_Texel;
uniform float g_Always;
uniform float g_Once;
uniform vec2 g_PixelOffsets[2] = {1, 0, 0, 2};
uniform vec2 g_TexelOffsets[2] < string ConvertPixelsToTexels = "g_PixelOffsets"; >;
vertex VS { out vec2 uv; void main() { gl_Position = fxPixelToClip(fx_Position.xy); uv = fx_TexCoord0.xy; } }
fragment Red { out vec4 c; void main() { c = vec4(1, 0, 0, 1); } }
fragment Green { out vec4 c; void main() { c = vec4(0, 1, 0, 1); } }
fragment AddRed { in vec2 uv; out vec4 c; void main() { c = texture(g_Textur_SRC, uv) + vec4(64.0 / 255.0, 0, 0, 0); } }
#if defined(TWO_PASSES)
technique RenderPost {
    pass P0 { VertexShader = VS; PixelShader = Red; }
    pass P1 < float fScaleX = 0.5; > { VertexShader = VS; PixelShader = Green; }
}
#else
technique RenderPost { pass P0 { VertexShader = VS; PixelShader = AddRed; } }
#endif
)";

// A render-target picture to run the chain over.
class Picture : public rendertest::Target {
public:
    using Target::Target;
    // These two members hide the base class's functions of the same name, hence the qualified
    // calls. They are set once at construction, so the tests can pass plain pointers to the
    // renderer.
    platform::Direct3DTexture *const texture = Target::texture();
    platform::Direct3DSurface *const surface = Target::surface();
    // Reads the whole picture back for one pixel. Tests that look at many pixels call read() once
    // and index the result.
    D3DCOLOR at(int x, int y) const { return rendertest::at(read(), x, y); }
};

// Packs an opaque colour. Nothing is clamped, so each part has to lie between 0 and 255 or it
// spills into its neighbour.
D3DCOLOR rgb(int r, int g, int b)
{
    return 0xff000000u | static_cast<D3DCOLOR>(r << 16) | static_cast<D3DCOLOR>(g << 8) | static_cast<D3DCOLOR>(b);
}

// Saved enlarged (each pixel a square of `factor`), to look at.
void saveEnlarged(const platform::Image &image, const char *name, int factor)
{
    platform::Image large;
    large.width = image.width * factor;
    large.height = image.height * factor;
    large.pixels.resize(static_cast<std::size_t>(large.width) * static_cast<std::size_t>(large.height));
    // Integer division maps each square back to its pixel: with a factor of 32, columns 0 to 31
    // show source column 0 and columns 32 to 63 show column 1.
    for (int y = 0; y < large.height; ++y)
        for (int x = 0; x < large.width; ++x)
            large.pixels[static_cast<std::size_t>(y * large.width + x)] = rendertest::at(image, x / factor, y / factor);
    rendertest::savePicture(large, name);
}

// A known colour for each pixel of a 4 x 4 picture.
D3DCOLOR patternAt(int x, int y) { return rgb(20 + 60 * x, 30 + 50 * y, 200 - 30 * x - 10 * y); }

// Gives each test a list of post effects, a render manager made on request, and pictures for the
// effect chain to work on. The usual order in a test is makeManager(), then activate(), then
// frame(), then reading the picture; make() and activate() need the manager, because each effect
// is given a pointer to the manager's renderer.
class PostDraw : public rendertest::SceneDevice {
protected:
    // Builds the effect list by hand so that the test's own shaders sit next to the shipped ones.
    // The shipped effects share one source file and differ only in the macro each defines, which
    // macroOf() derives from the name.
    void SetUp() override
    {
        SceneDevice::SetUp();
        data.write("fx/posttest.glfx", kTestEffects);
        std::wstring list = L"<EFFECTE>";
        for (const wchar_t *name : {L"PostCopy", L"PostInvert", L"PostTint", L"PostShrink", L"PostBlurH",
                                    L"PostBlurV", L"PostGrow", L"PostGlow", L"PostExtra"})
            list += std::wstring(L"<EFFECT NAME=\"") + name + L"\"><FILE FILENAME=\"data\\FX\\post.glfx\"/>" +
                    L"<MACROS><MACRO NAME=\"" + macroOf(name) + L"\" DEFINITION=\"1\"/></MACROS></EFFECT>";
        // Two effects from one source: without TWO_PASSES the technique adds red in one pass, with
        // it the technique has a red pass and a green one.
        list += L"<EFFECT NAME=\"AddRed\"><FILE FILENAME=\"fx\\posttest.glfx\"/></EFFECT>"
                L"<EFFECT NAME=\"TwoPasses\"><FILE FILENAME=\"fx\\posttest.glfx\"/>"
                L"<MACROS><MACRO NAME=\"TWO_PASSES\" DEFINITION=\"1\"/></MACROS></EFFECT></EFFECTE>";
        loadList(list);
    }
    // The order matters: the effects point at the manager's renderer, and the manager's targets
    // belong to the device that the base class takes down last.
    void TearDown() override
    {
        effects.clear();
        manager.reset();
        SceneDevice::TearDown();
    }
    // Turns an effect's name into its macro by skipping the four letters of "Post" and putting an
    // underscore before each capital: "PostBlurH" becomes POST_BLUR_H.
    static std::wstring macroOf(const std::wstring &name)
    {
        std::wstring macro = L"POST";
        for (std::size_t i = 4; i < name.size(); ++i) {
            if (iswupper(name[i]))
                macro += L'_';
            macro += static_cast<wchar_t>(towupper(name[i]));
        }
        return macro;
    }
    // Replaces any manager already there. Effects made for the old one must be cleared first,
    // since they keep a pointer to its renderer.
    void makeManager(int width, int height) { manager = std::make_unique<RenderManager>(width, height); }
    PostEffectRenderer &renderer() { return manager->getPostEffectRenderer(); }
    // Creates an effect without activating it. The reference stays valid while more are added,
    // because the vector stores pointers and not the effects themselves.
    PostEffect &make(const std::wstring &text)
    {
        XMLNode root;
        EXPECT_TRUE(parseXMLNode(root, text, XML_SOURCE_TEXT));
        effects.emplace_back(new PostEffect(root, &renderer(), nullptr));
        return *effects.back();
    }
    PostEffect &activate(const std::wstring &text)
    {
        PostEffect &e = make(text);
        manager->activatePostEffect(&e);
        return e;
    }
    // One frame over the picture.
    void frame(Picture &picture)
    {
        // The picture plays the part of the finished scene: the chain reads it and leaves its
        // result in it. Extra passes run before the effects, since the effects may read what those
        // passes drew.
        renderer().setLastResult(picture.texture, picture.surface);
        renderer().renderExtraPasses(camera);
        renderer().renderPasses(camera);
    }
    // Makes a new picture on each call, so an untouched copy is always to be had. The colours stay
    // in range without clamping: pixel (3, 3), for one, is (200, 180, 80).
    Picture &pattern()
    {
        pictures.push_back(std::make_unique<Picture>(d(), 4u, 4u));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // The right and bottom edges are exclusive, so this rectangle covers exactly one
                // pixel.
                const platform::RECT r{x, y, x + 1, y + 1};
                pictures.back()->fill(patternAt(x, y), &r);
            }
        return *pictures.back();
    }
    // Reaches into the loaded effect to read or change its parameters directly. The name must be
    // in the list, as the result of the search is dereferenced unchecked.
    platform::D3DXEffect &fx(const std::wstring &name) { return *manager_fx(name); }
    platform::D3DXEffect *manager_fx(const std::wstring &name) { return manager_().findEffect(name)->getD3DXEffect(); }
    // The member named manager hides the base class's function of that name, so the effect manager
    // is reached by a qualified call.
    EffectManager &manager_() { return EffectDevice::manager(); }

    // Declared before the effects, so even without TearDown the effects would be destroyed first
    // and never outlive their renderer.
    std::unique_ptr<RenderManager> manager;
    std::vector<EffectPtr> effects;
    std::vector<std::unique_ptr<Picture>> pictures;
    LookAtCamera camera{L"cam"};
};

TEST_F(PostDraw, ShippedListHasEveryPostEffect)
{
    // Puts the shipped list in place of the one SetUp wrote, which has no PostBright.
    loadEffectList();
    for (const wchar_t *name : {L"PostCopy", L"PostInvert", L"PostBright", L"PostTint", L"PostShrink", L"PostBlurH",
                                L"PostBlurV", L"PostGrow", L"PostGlow", L"PostExtra"}) {
        Effect *effect = manager_().findEffect(name);
        // Asserts rather than expects, because the next line dereferences the pointer.
        ASSERT_NE(effect, nullptr) << name;
        ASSERT_NE(effect->getD3DXEffect(), nullptr) << name;
        EXPECT_NE(effect->getD3DXEffect()->GetTechniqueByName("RenderPost"), nullptr) << name;
    }
}

TEST_F(PostDraw, InvertLeavesEachPixelInvertedInThePicture)
{
    makeManager(4, 4);
    activate(L"<POSTEFFECT NAME=\"inv\" EFFECT=\"PostInvert\"/>");
    Picture &picture = pattern();
    frame(picture);
    const platform::Image image = picture.read();
    saveEnlarged(image, "post_invert.png", 32);
    // A fresh pattern is saved for comparison by eye, as the first one has already been
    // overwritten by the effect.
    saveEnlarged(pattern().read(), "post_invert_before.png", 32);
    // Flipping the 24 colour bits is 255 - c for each channel: pixel (0, 0) goes from (20, 30,
    // 200) to (235, 225, 55). A difference of 2 is allowed for rounding.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(nearColor(rendertest::at(image, x, y), patternAt(x, y) ^ 0x00ffffffu, 2)) << x << "," << y;
    platform::Direct3DTexture *texture = nullptr;
    platform::Direct3DSurface *surface = nullptr;
    // After the frame the renderer's original is the caller's own surface again, not one of its
    // internal targets.
    EXPECT_TRUE(renderer().getOriginal(texture, surface));
    EXPECT_EQ(surface, picture.surface);
}

TEST_F(PostDraw, PassScalesDrawPartOfTheTargetAndTheNextFrameStartsWhole)
{
    makeManager(4, 4);
    activate(L"<POSTEFFECT EFFECT=\"TwoPasses\"/>");
    Picture &picture = pattern();
    // The second round is the real check for the reset: the first frame ends with a scale of 0.5,
    // and if that carried over, the red pass would no longer reach columns 2 and 3.
    for (int round = 0; round < 2; ++round) {
        frame(picture);
        const platform::Image image = picture.read();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(rendertest::at(image, x, y), x < 2 ? 0xff00ff00u : 0xffff0000u)
                    << "frame " << round << " at " << x << "," << y;
        // The last pass's scale is still set after the frame, so it is the start of the next frame
        // that puts it back to whole.
        EXPECT_EQ(renderer().scaleU(), 0.5f);
        EXPECT_EQ(renderer().scaleV(), 1.0f);
    }
}

TEST_F(PostDraw, EffectsDrawInPriorityOrderThenActivationOrder)
{
    makeManager(4, 4);
    // AddRed has none of the fixed parameters, g_Textur_ORG, g_time or
    // g_ZminMaxQuo, and no pass of the three has a scale annotation.
    DataWarningLog warnings;
    // Made without activating, so that the order of activation can be chosen below independently
    // of the order of creation.
    PostEffect &a = make(L"<POSTEFFECT NAME=\"A\" EFFECT=\"PostInvert\"/>");
    PostEffect &b = make(L"<POSTEFFECT NAME=\"B\" EFFECT=\"AddRed\" PRIORITY=\"LOW\"/>");
    PostEffect &c = make(L"<POSTEFFECT NAME=\"C\" EFFECT=\"PostTint\"><VEC4_PARAM_1 X=\"0.5\" Y=\"0.5\" Z=\"0.5\" W=\"1\"/>"
                         L"<FLOAT_PARAM_1 VALUE=\"1\"/></POSTEFFECT>");
    // A is activated twice on purpose; it must appear in the list once and keep its first place.
    for (PostEffect *e : {&a, &b, &c, &a})
        manager->activatePostEffect(e);
    // B comes first because of its LOW priority. A and C share the default priority, so the order
    // in which they were activated decides.
    EXPECT_EQ(renderer().activeEffects, (std::vector<PostEffect *>{&b, &a, &c}));
    Picture picture(d(), 4u, 4u);
    picture.fill(rgb(51, 100, 200));
    // The three effects do not commute, so the colour proves the order: with B last, red would be
    // 51 inverted to 204, halved to 102 and raised to 166, not 70.
    frame(picture);
    // B: red + 64 = 115; A: inverted (140, 155, 55); C: halved.
    EXPECT_TRUE(nearColor(picture.at(1, 1), rgb(70, 77, 27), 2)) << std::hex << picture.at(1, 1);
    EXPECT_TRUE(warnings.warnings().empty()) << "what a shader lacks is no error";

    // One deactivation is enough, although A was activated twice.
    manager->deactivatePostEffect(&a);
    EXPECT_EQ(renderer().activeEffects, (std::vector<PostEffect *>{&b, &c}));
}

TEST_F(PostDraw, HalfFloatTargetsKeepValuesAboveOne)
{
    // The first effect multiplies by 4 and the second by 0.25. From 128, about 0.5, the value
    // between them is about 2: an 8-bit target cuts it to 1 and a quarter of that is 64, while a
    // half-float target keeps it and 128 comes back.
    for (int mode : {0, 4}) {
        makeManager(4, 4);
        renderer().setHDRMode(mode);
        activate(L"<POSTEFFECT EFFECT=\"PostTint\" MAKE_ORIGINAL=\"0\" PRIORITY=\"1\">"
                 L"<VEC4_PARAM_1 X=\"4\" Y=\"4\" Z=\"4\" W=\"1\"/><FLOAT_PARAM_1 VALUE=\"1\"/></POSTEFFECT>");
        activate(L"<POSTEFFECT EFFECT=\"PostTint\" PRIORITY=\"2\">"
                 L"<VEC4_PARAM_1 X=\"0.25\" Y=\"0.25\" Z=\"0.25\" W=\"1\"/><FLOAT_PARAM_1 VALUE=\"1\"/></POSTEFFECT>");
        platform::D3DSURFACE_DESC desc;
        // The format is checked before anything is drawn, so a wrong colour below can be told from
        // targets of the wrong kind.
        ASSERT_TRUE(renderer().getSourceSurface()->GetDesc(&desc));
        EXPECT_EQ(desc.Format, mode ? platform::format::A16B16G16R16F : platform::D3DFMT_A8R8G8B8);
        Picture picture(d(), 4u, 4u);
        picture.fill(rgb(128, 128, 128));
        frame(picture);
        const int expected = mode ? 128 : 64;
        EXPECT_TRUE(nearColor(picture.at(2, 2), rgb(expected, expected, expected), 2))
            << "mode " << mode << ": " << std::hex << picture.at(2, 2);
        // The same order as in TearDown, needed here because the next round makes a new manager
        // and these effects point at the old one's renderer.
        effects.clear();
        manager.reset();
    }
}

TEST_F(PostDraw, GlowChainLightsAroundADotAndKeepsItWhite)
{
    makeManager(64, 64);
    // The chain shrinks the picture, blurs it in two directions, enlarges it and adds the glow.
    // The priorities 1 to 5 fix that order, whatever the order of activation.
    activate(L"<POSTEFFECT EFFECT=\"PostShrink\" MAKE_ORIGINAL=\"0\" PRIORITY=\"1\"/>");
    activate(L"<POSTEFFECT EFFECT=\"PostBlurH\" MAKE_ORIGINAL=\"0\" PRIORITY=\"2\"/>");
    activate(L"<POSTEFFECT EFFECT=\"PostBlurV\" MAKE_ORIGINAL=\"0\" PRIORITY=\"3\"/>");
    activate(L"<POSTEFFECT EFFECT=\"PostGrow\" MAKE_ORIGINAL=\"0\" PRIORITY=\"4\"/>");
    activate(L"<POSTEFFECT EFFECT=\"PostGlow\" PRIORITY=\"5\"/>");
    Picture picture(d(), 64u, 64u);
    picture.fill(0xff000000u);
    // Covers the 4 x 4 pixels from 30 to 33, as the far edges are exclusive.
    const platform::RECT dot{30, 30, 34, 34};
    picture.fill(0xffffffffu, &dot);
    frame(picture);
    const platform::Image image = picture.read();
    saveEnlarged(image, "post_glow.png", 4);
    EXPECT_EQ(rendertest::at(image, 31, 31), 0xffffffffu) << "the dot stays white";
    // Each point is the third pixel outside the dot, one on each side: 27 is three before 30, and
    // 36 is three after 33. Light missing on one side would mean that one blur direction is lost
    // or the picture has shifted.
    for (const auto &[x, y] : std::vector<std::pair<int, int>>{{27, 31}, {36, 32}, {32, 27}, {32, 36}}) {
        const D3DCOLOR c = rendertest::at(image, x, y);
        // The bounds ask for visible light that is clearly weaker than the dot itself, not for an
        // exact blur value.
        EXPECT_GT(c & 0xffu, 8u) << "light beside the dot at " << x << "," << y;
        EXPECT_LT(c & 0xffu, 250u) << x << "," << y;
    }
    EXPECT_EQ(rendertest::at(image, 2, 2), 0xff000000u) << "far from it stays black";
    EXPECT_EQ(rendertest::at(image, 60, 5), 0xff000000u);
}

TEST_F(PostDraw, TargetsSurviveLossFailureAndResetWithTheSamePicture)
{
    // The forward stage's target and the renderer's first.
    d().simulateFailingTextureCreations(2);
    // The failures are set up before this line because the manager makes its targets while it is
    // being constructed.
    makeManager(4, 4);
    EXPECT_FALSE(renderer().areTargetsCreated()) << "a failing creation leaves none";
    activate(L"<POSTEFFECT EFFECT=\"PostInvert\"/>");
    // Without targets a frame must leave the picture alone, even with an active effect.
    Picture &picture = pattern();
    frame(picture);
    EXPECT_EQ(picture.at(3, 3), patternAt(3, 3)) << "nothing drawn";
    platform::Direct3DTexture *texture = nullptr;
    platform::Direct3DSurface *surface = nullptr;
    EXPECT_FALSE(renderer().getOriginal(texture, surface));

    // Resets with unchanged parameters. Both simulated failures are used up by now, so the targets
    // can be made.
    ASSERT_NE(device->resetDevice(device->getPresentParams()), nullptr);
    ASSERT_TRUE(renderer().areTargetsCreated()) << "the reset makes them";
    frame(picture);
    const platform::Image first = picture.read();
    EXPECT_TRUE(nearColor(rendertest::at(first, 3, 3), patternAt(3, 3) ^ 0x00ffffffu, 2));
    picture.fill(0xff000000u);
    // A new pattern is needed because the first picture already holds the inverted result. It is
    // made before the second reset and becomes the last entry in pictures, which is where `again`
    // finds it.
    const platform::Image before = pattern().read();
    ASSERT_NE(device->resetDevice(device->getPresentParams()), nullptr);
    Picture &again = *pictures.back();
    frame(again);
    // Compares the full pixel list exactly: the same input has to give the same output, with no
    // tolerance for rounding.
    EXPECT_EQ(again.read().pixels, first.pixels) << "the same frame after a loss and reset";
    (void)before;
}

TEST_F(PostDraw, RecordsUploadToTheirSizeAndTexelsFollowTheRenderSize)
{
    // Set before the manager is made, because a manager of size -1 x -1 takes its size from the
    // device's mode.
    params->desiredMode.Width = 1024;
    params->desiredMode.Height = 768;
    makeManager(-1, -1);
    // The first record goes to three names at once, one of which the shader does not declare. The
    // parts left out of a PARAM count as 0.
    PostEffect &e = activate(
        L"<POSTEFFECT EFFECT=\"AddRed\">"
        L"<CONSTANT_FLOATS TYPE=\"FLOAT4\"><FILL>\"|g_Two|\" \"|g_Five|\" \"|g_Nothing|\"</FILL>"
        L"<PARAM X=\"1\" Y=\"2\" Z=\"3\" W=\"4\"/><PARAM X=\"5\"/><PARAM X=\"9\" W=\"9\"/></CONSTANT_FLOATS>"
        L"<CONSTANT_FLOATS TYPE=\"FLOAT2_TEXEL\" FILL=\"g_Texel\"><PARAM X=\"512\" Y=\"384\"/></CONSTANT_FLOATS>"
        L"<CONSTANT_FLOATS FILL=\"g_Always\" SET_ALWAYS=\"1\"><PARAM X=\"3\"/></CONSTANT_FLOATS>"
        L"<CONSTANT_FLOATS FILL=\"g_Once\" SET_ALWAYS=\"0\"><PARAM X=\"5\"/></CONSTANT_FLOATS>"
        L"</POSTEFFECT>");
    ASSERT_TRUE(e.isInitialised());
    platform::D3DXEffect &f = fx(L"AddRed");
    float five[20] = {};
    float two[8] = {};
    ASSERT_TRUE(f.GetValue("g_Five", five, sizeof five));
    ASSERT_TRUE(f.GetValue("g_Two", two, sizeof two));
    // g_Two has room for two of the three elements, so the upload must stop after 8 floats.
    EXPECT_EQ(std::vector<float>(two, two + 8), (std::vector<float>{1, 2, 3, 4, 5, 0, 0, 0})) << "two elements";
    // Three elements fill 12 of the 20 floats; the next four are compared as well to show that the
    // upload does not run on.
    EXPECT_EQ(std::vector<float>(five, five + 16),
              (std::vector<float>{1, 2, 3, 4, 5, 0, 0, 0, 9, 0, 0, 9, 0, 0, 0, 0}))
        << "three elements, the rest untouched";
    float texel[2] = {};
    f.GetValue("g_Texel", texel, sizeof texel);
    // FLOAT2_TEXEL values are divided by the render size: 512 / 1024 and 384 / 768 are both 0.5.
    EXPECT_EQ(texel[0], 0.5f);
    EXPECT_EQ(texel[1], 0.5f);
    float offsets[4] = {};
    f.GetValue("g_TexelOffsets", offsets, sizeof offsets);
    // The shader's annotation names g_PixelOffsets as the source, so (1, 0) and (0, 2) pixels
    // become 1/1024 and 2/768 of the picture.
    EXPECT_EQ(std::vector<float>(offsets, offsets + 4), (std::vector<float>{1.0f / 1024, 0, 0, 2.0f / 768}));

    // SET_ALWAYS: at every draw, or only at initialisation and size changes.
    f.SetFloat("g_Always", 0.0f);
    f.SetFloat("g_Once", 0.0f);
    Picture picture(d(), 1024u, 768u);
    frame(picture);
    // Starts at a value neither parameter has, so a read that writes nothing would be noticed.
    float value = -1;
    f.GetFloat("g_Always", &value);
    EXPECT_EQ(value, 3.0f);
    f.GetFloat("g_Once", &value);
    EXPECT_EQ(value, 0.0f);

    params->desiredMode.Width = 2048;
    params->desiredMode.Height = 1536;
    // The mode is changed first and the resize announced afterwards, so the renderer finds the new
    // size when it reacts.
    device->backBufferResized(2048u, 1536u);
    f.GetValue("g_Texel", texel, sizeof texel);
    // The same records against the doubled size: 512 / 2048 and 384 / 1536 are 0.25.
    EXPECT_EQ(texel[0], 0.25f);
    EXPECT_EQ(texel[1], 0.25f);
    f.GetFloat("g_Once", &value);
    // The size change uploads g_Once again, although the frame before it did not.
    EXPECT_EQ(value, 5.0f);
    platform::D3DSURFACE_DESC desc;
    ASSERT_TRUE(renderer().getSourceSurface()->GetDesc(&desc));
    EXPECT_EQ(desc.Width, 2048u) << "the targets follow the size";
}

TEST_F(PostDraw, ExtraTargetsAreDrawnForActiveUsersAndReachLaterEffects)
{
    makeManager(4, 4);
    // The manager takes a reference of its own, so the test gives up its one right away. The plain
    // pointer stays usable while the manager holds the pass.
    auto *pass = new RenderPass(L"EDGES", 0, 0, manager.get());
    manager->addRenderPass(pass);
    pass->release();
    // The pass has no scene graph and draws no objects, so the extra target shows just its clear
    // colour, opaque red, which is the colour expected from the later effect.
    PostEffect &reader = activate(L"<POSTEFFECT NAME=\"R\" EFFECT=\"PostCopy\" PRIORITY=\"1\">"
                                  L"<EXTRA_PASS NAME=\"EDGES\" CLEAR_COLOR=\"ffff0000\"/></POSTEFFECT>");
    EXPECT_EQ(pass->getRenderRefCount(), 1u) << "the target holds its pass";
    activate(L"<POSTEFFECT NAME=\"X\" EFFECT=\"PostExtra\" PRIORITY=\"2\"><FLOAT_PARAM_1 VALUE=\"1\"/></POSTEFFECT>");
    Picture &picture = pattern();

    // Draws a whole frame as well as answering: the trace is emptied, recorded for that frame only
    // and searched for the event that carries the pass's name.
    auto passDrawn = [&] {
        d().clearTrace();
        d().setTraceEnabled(true);
        frame(picture);
        d().setTraceEnabled(false);
        for (const platform::TraceEntry &t : d().trace())
            if (t.kind == platform::TraceKind::BeginEvent && t.name == L"EDGES")
                return true;
        return false;
    };
    EXPECT_TRUE(passDrawn());
    EXPECT_EQ(picture.at(1, 2), 0xffff0000u) << "the later effect read the extra target as g_Textur_EXTRA";
    // A disabled effect stays in the active list and keeps its target; only the drawing of the
    // pass is saved.
    reader.setEnabled(false);
    EXPECT_FALSE(passDrawn()) << "its only user is disabled";
    // Deactivating its only user removes the target, and with it the render reference that the
    // target held on the pass.
    manager->deactivatePostEffect(&reader);
    EXPECT_EQ(renderer().findTarget(L"EDGES"), nullptr);
    EXPECT_EQ(pass->getRenderRefCount(), 0u);
}

TEST_F(PostDraw, DeferredFramesAndTheHDRBitRebuildTheTargets)
{
    makeManager(4, 4);
    activate(L"<POSTEFFECT NAME=\"F\" EFFECT=\"PostInvert\" PRIORITY=\"1\"><EXTRA_PASS NAME=\"FWD\" "
             L"USE_TYPE=\"FORWARD\"/><EXTRA_PASS NAME=\"DEF\" USE_TYPE=\"DEFERRED\"/><EXTRA_PASS NAME=\"ANY\"/>"
             L"</POSTEFFECT>");
    // Lists the extra targets that have a texture, in a fixed order and each followed by a space,
    // so one string comparison covers all three.
    auto textures = [&] {
        std::wstring held;
        for (const wchar_t *name : {L"FWD", L"DEF", L"ANY"}) {
            const PostEffectTarget *target = renderer().findTarget(name);
            if (target && target->texture)
                held += std::wstring(name) + L' ';
        }
        return held;
    };
    // Reads the format from the source surface as it is at the time of the call, since the
    // surfaces are replaced when the mode changes.
    auto pingPongFormat = [&] {
        platform::D3DSURFACE_DESC desc{};
        EXPECT_TRUE(renderer().getSourceSurface() && renderer().getSourceSurface()->GetDesc(&desc));
        return desc.Format;
    };
    EXPECT_EQ(textures(), L"FWD ANY ");
    renderer().setDeferred(true);
    EXPECT_EQ(textures(), L"DEF ANY ") << "a forward-only extra pass has no texture in deferred frames";
    // Switching back must make the forward target's texture again and drop the deferred one.
    renderer().setDeferred(false);
    EXPECT_EQ(textures(), L"FWD ANY ");

    // Bit 4 selects half-float targets. The other bit is set both times, to show that it neither
    // selects them nor keeps them.
    renderer().setHDRMode(4 | 1);
    EXPECT_EQ(pingPongFormat(), platform::format::A16B16G16R16F);
    renderer().setHDRMode(1);
    EXPECT_EQ(pingPongFormat(), platform::D3DFMT_A8R8G8B8) << "clearing the bit makes 8-bit targets again";
    EXPECT_EQ(textures(), L"FWD ANY ");
    Picture &picture = pattern();
    frame(picture);
    // Inverts the pattern's colour and keeps alpha full: (200, 130, 90) is expected as (55, 125,
    // 165).
    EXPECT_TRUE(nearColor(picture.at(3, 2), 0xff000000u | (~patternAt(3, 2) & 0xffffffu), 2))
        << "the rebuilt targets draw: " << std::hex << picture.at(3, 2);
}

TEST_F(PostDraw, MissingEffectIsReportedOnceAndDrawsNothing)
{
    makeManager(4, 4);
    testsupport::TempDir dir;
    // The folder has to be searchable before the file is parsed by name. A real file is used, not
    // text in memory, so that the warning has a file and a line to report.
    addSearchFolder(dir.path().wstring());
    dir.write("missing.rp", "<RP>\n<POSTEFFECT NAME=\"M\" EFFECT=\"NoSuchEffect\"/>\n</RP>\n");
    XMLNode root;
    ASSERT_TRUE(parseXMLNode(root, L"missing.rp"));
    // Begun after parsing, so the one warning counted below comes from the effect.
    DataWarningLog warnings;
    effects.emplace_back(new PostEffect(*root.getChild(L"POSTEFFECT"), &renderer(), nullptr));
    PostEffect &e = *effects.back();
    manager->activatePostEffect(&e);
    // Activation has already tried to initialise the effect; this second try must fail without a
    // second report.
    e.initEffect();
    ASSERT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(warnings.warnings()[0].place.line, 2);
    EXPECT_NE(warnings.warnings()[0].place.file.find(L"missing.rp"), std::wstring::npos);
    Picture &picture = pattern();
    frame(picture);
    EXPECT_EQ(picture.at(2, 1), patternAt(2, 1));
}

TEST_F(PostDraw, ConsoleReloadInitialisesAnActiveEffectOnce)
{
    makeManager(4, 4);
    // Overrides the virtual initEffect() to count its calls, then lets the base class do the work.
    struct Counting : PostEffect {
        using PostEffect::PostEffect;
        void initEffect() override
        {
            ++inits;
            PostEffect::initEffect();
        }
        int inits = 0;
    };
    XMLNode root;
    ASSERT_TRUE(parseXMLNode(root, L"<POSTEFFECT EFFECT=\"PostTint\"/>", XML_SOURCE_TEXT));
    // The vector takes over the reference; the typed pointer is kept only to read the counter.
    auto *e = new Counting(root, &renderer(), nullptr);
    effects.emplace_back(e);
    manager->activatePostEffect(e);
    // Repeated initialisation must not enter the effect several times among those told about a
    // reload, or the count below would exceed 1.
    e->initEffect();
    e->initEffect();
    // Set back to 0, so that only the initialisation caused by the reload is counted.
    e->inits = 0;
    Effect::readCache = false;
    TypedConsoleCommand line(L"FX_reloadEffect PostTint");
    ConsoleCommandBus::getInstance().run(line);
    EXPECT_EQ(e->inits, 1);
    EXPECT_TRUE(e->isInitialised());
}

// The shaders keep what the effects bound only while the renderer holds it:
// targets remade, an effect deactivated or the manager gone free the
// pictures at once, not at the shader's next draw.
TEST_F(PostDraw, ShadersLetGoOfTargetsTheirOwnerReleases)
{
    // References besides the holder's own two: the texture and its level's
    // surface (the caller's picture, or a target of the renderer).
    auto extra = [](platform::Direct3DTexture *texture) {
        // AddRef() returns the raised count, so one less is the count before the call, and the
        // Release() below restores it. A texture with only the holder's two references gives 3,
        // then 2, then 0.
        const std::uint32_t count = texture->AddRef() - 1;
        texture->Release();
        return count - 2;
    };
    // Takes a reference to both targets, so the pointers stay valid after the renderer has dropped
    // them.
    auto held = [&] {
        std::vector<platform::Direct3DTexture *> textures = {renderer().getSourceTexture(),
                                                             renderer().getDestinationTexture()};
        for (platform::Direct3DTexture *t : textures)
            t->AddRef();
        return textures;
    };
    auto freed = [](const std::vector<platform::Direct3DTexture *> &textures) {
        bool all = true;
        // Release() stands before the &&, so each reference is given back even once an earlier one
        // has failed. A result of 0 means that ours was the last one, with no shader still holding
        // the texture.
        for (platform::Direct3DTexture *t : textures)
            all = t->Release() == 0 && all;
        return all;
    };
    Picture picture(d(), 64u, 64u);
    picture.fill(rgb(40, 80, 120));

    makeManager(64, 64);
    XMLNode root;
    ASSERT_TRUE(parseXMLNode(root,
                             L"<RP><POSTEFFECT NAME=\"A\" EFFECT=\"PostGlow\" MAKE_ORIGINAL=\"0\" PRIORITY=\"1\"/>"
                             L"<POSTEFFECT NAME=\"B\" EFFECT=\"PostInvert\" PRIORITY=\"2\"/>"
                             L"<ACTIVE_POSTEFFECTS>\"|A B|\"</ACTIVE_POSTEFFECTS></RP>",
                             XML_SOURCE_TEXT));
    // Here the manager creates the effects from the XML and activates those listed, so they are
    // looked up by name and are not entered in the fixture's list.
    manager->load(root);
    frame(picture);
    // Makes sure that there is something to let go of; otherwise the checks below would pass
    // without testing anything.
    EXPECT_GT(extra(renderer().getSourceTexture()), 0u) << "the shaders hold the targets after drawing";

    // Taken just before the mode changes, as the renderer's getters return the new targets
    // afterwards.
    std::vector<platform::Direct3DTexture *> before = held();
    renderer().setHDRMode(4);
    EXPECT_TRUE(freed(before)) << "targets made again";
    // Draws again so that the shaders bind the new targets, which the deactivations below then
    // have to release.
    frame(picture);

    manager->deactivatePostEffect(manager->findPostEffect(L"A"));
    manager->deactivatePostEffect(manager->findPostEffect(L"B"));
    EXPECT_EQ(extra(renderer().getSourceTexture()), 0u) << "no effect active";
    EXPECT_EQ(extra(renderer().getDestinationTexture()), 0u);
    // The caller's picture was bound as well, so it must be let go like the renderer's own
    // targets.
    EXPECT_EQ(extra(picture.texture), 0u);

    // Binds the targets once more, so that destroying the manager starts with shaders that hold
    // them.
    manager->activatePostEffect(manager->findPostEffect(L"B"));
    frame(picture);
    before = held();
    // No effect is deactivated first: destroying the manager alone must free its targets and the
    // caller's picture.
    manager.reset();
    EXPECT_TRUE(freed(before)) << "manager gone";
    EXPECT_EQ(extra(picture.texture), 0u);
}

} // namespace
