/*
 * Builds effects from source text held in memory, draws with them on an 80 x 60 device and checks
 * the pixels, messages and reflected values that result. The path through a test is make, which
 * runs the three creation steps and reports the one that failed, then a draw through drawWith or a
 * hand-written Begin, BeginPass, draw, EndPass, End sequence, then pixel compared through near.
 * Effects, textures, surfaces and pools are reference counted, so a test releases what it was
 * handed. Device state carries over from one draw to the next within a test, and several tests
 * depend on that order.
 */
#include "platform/DeviceFixture.h"

#include "platform/base/PixelFormat.h"
#include "platform/gl/D3DXEffect.h"
#include "platform/gl/Direct3DSurface.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>

using devicetest::DeviceFixture;
using devicetest::near;
using namespace platform;

namespace {

// The pointers Open hands out point straight into the strings of the map, so Close has nothing to
// free. The map must outlive the reading of the text, and its entries must not change during it.
class MemoryInclude : public ID3DXInclude {
public:
    std::map<std::string, std::string> files;
    bool Open(D3DXINCLUDE_TYPE, const char *name, const void *, const void **data, UINT *bytes,
              std::wstring *openedAs) override
    {
        // Names are matched exactly as written in the include directive. A name that is not in the
        // map makes Open fail and leaves the outputs untouched.
        const auto it = files.find(name);
        if (it == files.end())
            return false;
        *data = it->second.data();
        *bytes = static_cast<UINT>(it->second.size());
        *openedAs = std::wstring(it->first.begin(), it->first.end());
        // The name given back through openedAs is the one that messages about included text carry,
        // as the "inc.glfx(12):" case below expects.
        return true;
    }
    bool Close(const void *) override { return true; }
};

// Which step of making an effect failed, with its messages.
struct Made {
    // Null unless all three steps succeeded. The receiver owns the reference and has to release
    // it.
    D3DXEffect *effect = nullptr;
    // One of "compiler", "compile" or "create" after a failure, and empty after success.
    std::string step;
    std::string errors;
};

// Runs the compiler, compile and create steps in turn and stops at the first that fails, so the
// step name tells how far the source got. The root file is called fx.glfx, the name the expected
// messages begin with. The same macros, include handler and flags go to both the first and the
// last step.
Made make(const std::string &source, Direct3DDevice &device, const std::vector<D3DXMACRO> &macros = {},
          D3DXEffectPool *pool = nullptr, MemoryInclude *include = nullptr, DWORD flags = 0)
{
    std::vector<D3DXMACRO> defines = macros;
    // The macro list is passed without a count, so an empty entry has to end it. The list is a
    // local copy and is destroyed when make returns, which the test of macros at first use relies
    // on.
    defines.push_back(D3DXMACRO{});
    Made made;
    D3DXBuffer *errors = nullptr;
    D3DXEffectCompiler *compiler = nullptr;
    // Copies the message text out before dropping the buffer, so Made owns its strings and no
    // buffer is left for the tests to release. A step may fail without giving a buffer, and then
    // the text stays empty.
    auto take = [&](const char *step) {
        made.step = step;
        if (errors) {
            made.errors = errors->text();
            errors->Release();
            errors = nullptr;
        }
    };
    if (!D3DXCreateEffectCompiler(source.data(), static_cast<UINT>(source.size()), L"fx.glfx", defines.data(), include,
                                  flags, &compiler, &errors)) {
        take("compiler");
        return made;
    }
    D3DXBuffer *compiled = nullptr;
    const bool ok = compiler->CompileEffect(flags, &compiled, &errors);
    // The compiler is released before the result is looked at, so the failure and success paths
    // both drop it. The compiled buffer is an object of its own and is still read afterwards.
    compiler->Release();
    if (!ok) {
        take("compile");
        return made;
    }
    if (!D3DXCreateEffect(&device, compiled->GetBufferPointer(), compiled->GetBufferSize(), defines.data(), include,
                          flags, pool, &made.effect, &errors))
        take("create");
    // Reached whether or not the effect was created. The effect has to manage without this buffer
    // from here on.
    compiled->Release();
    return made;
}

// Pre-transformed, coloured vertices.
struct ColourVertex {
    // The order and size of the fields must match D3DFVF_XYZRHW | D3DFVF_DIFFUSE: four floats and
    // one 32-bit colour, 20 bytes in all. The size of the struct is passed as the stride.
    float x, y, z, rhw;
    D3DCOLOR colour;
};

// Both techniques use the same two stages and differ only in their blend states, so a difference
// between their pictures comes from the pass states alone. The tint defaults to white and leaves
// the vertex colour unchanged. The fragment stage calls fxAlphaTest itself, which is how the alpha
// test states of the device take effect.
const char *const kColourEffect = R"(
uniform vec4 g_Tint = vec4(1, 1, 1, 1);
vertex VS {
out vec4 colour;
void main() { gl_Position = fxPixelToClip(fx_Position); colour = fx_Color * g_Tint; }
}
fragment FS {
in vec4 colour;
out vec4 result;
void main() { fxAlphaTest(colour.a); result = colour; }
}
technique Opaque { pass { VertexShader = VS; PixelShader = FS; AlphaBlendEnable = FALSE; } }
technique Blend {
    pass { VertexShader = VS; PixelShader = FS; AlphaBlendEnable = TRUE; SrcBlend = SRCALPHA; DestBlend = INVSRCALPHA; }
}
)";

// Adds drawing helpers to the device fixture. They use ASSERT macros, which return only from the
// helper, so a calling test goes on after a failure in here.
class D3DXEffectDevice : public DeviceFixture {
protected:
    // Draws with whatever program and states are current, so it belongs between BeginPass and
    // EndPass. Coordinates are pixels with y downwards.
    void quad(float left, float top, float right, float bottom, D3DCOLOR colour)
    {
        // Strip order: top left, top right, bottom left, bottom right. The first three corners
        // make one triangle and the last three the other.
        const ColourVertex v[4] = {{left, top, 0, 1, colour},
                                   {right, top, 0, 1, colour},
                                   {left, bottom, 0, 1, colour},
                                   {right, bottom, 0, 1, colour}};
        ASSERT_TRUE(device->setFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE));
        EXPECT_TRUE(device->drawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ColourVertex)));
    }
    // Draws one rectangle through every pass of a technique. Begin gets no flags, so End puts back
    // the device states that the passes changed, and consecutive calls do not inherit each other's
    // pass states.
    void drawWith(D3DXEffect &effect, const char *technique, float left, float top, float right, float bottom,
                  D3DCOLOR colour)
    {
        ASSERT_TRUE(effect.SetTechnique(technique)) << technique;
        // The pass count comes from Begin, so a technique with several passes draws the rectangle
        // once for each.
        UINT passes = 0;
        ASSERT_TRUE(effect.Begin(&passes, 0));
        for (UINT p = 0; p < passes; ++p) {
            ASSERT_TRUE(effect.BeginPass(p));
            quad(left, top, right, bottom, colour);
            effect.EndPass();
        }
        effect.End();
    }
};

} // namespace

// Draws the same half transparent red with blending off and on, then checks how pass states are
// restored or kept, and last the boundary of the alpha test.
TEST_F(D3DXEffectDevice, PassStatesDecideBetweenOpaqueAndBlended)
{
    Made made = make(kColourEffect, *device);
    ASSERT_NE(made.effect, nullptr) << made.step << ": " << made.errors;
    device->clear(D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 255, 0), 1.0f, 0);
    const D3DCOLOR halfRed = D3DCOLOR_ARGB(128, 255, 0, 0);
    drawWith(*made.effect, "Opaque", 0, 0, 40, 60, halfRed);
    drawWith(*made.effect, "Blend", 40, 0, 80, 60, halfRed);
    EXPECT_TRUE(near(pixel(20, 30), D3DCOLOR_ARGB(255, 255, 0, 0)));
    // Source alpha is 128 / 255, about 0.502. Red gives 255 * 0.502 = 128, and the green already
    // there keeps 255 * 0.498 = 127.
    EXPECT_TRUE(near(pixel(60, 30), D3DCOLOR_ARGB(255, 128, 127, 0)));
    // Starts at 1, the opposite of the expected value, so a getter that wrote nothing would fail
    // the check below.
    DWORD blend = 1;
    EXPECT_TRUE(device->getRenderState(D3DRS_ALPHABLENDENABLE, blend));
    EXPECT_EQ(blend, 0u) << "End restores the states the passes set";

    // Without saving, the pass's states stay; the alpha test discards.
    ASSERT_TRUE(made.effect->SetTechnique("Blend"));
    // The pass count may be left out by passing null. With this flag End does not put the old
    // states back, so the blending that the pass turned on should still be on afterwards.
    ASSERT_TRUE(made.effect->Begin(nullptr, D3DXFX_DONOTSAVESTATE));
    ASSERT_TRUE(made.effect->BeginPass(0));
    made.effect->EndPass();
    made.effect->End();
    EXPECT_TRUE(device->getRenderState(D3DRS_ALPHABLENDENABLE, blend));
    EXPECT_EQ(blend, 1u);
    // These states are set on the device and not in the passes, so they stay in force for both
    // draws below. With GREATER and a reference of 128, alpha must be at least 129 to pass.
    device->setRenderState(D3DRS_ALPHATESTENABLE, 1);
    device->setRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device->setRenderState(D3DRS_ALPHAREF, 128);
    // Draws blue over the red left by the first Opaque draw. Since the test discards it, the
    // earlier red must still be there.
    drawWith(*made.effect, "Opaque", 0, 0, 80, 60, D3DCOLOR_ARGB(128, 0, 0, 255));
    EXPECT_TRUE(near(pixel(20, 30), D3DCOLOR_ARGB(255, 255, 0, 0))) << "alpha 128 is not greater than 128";
    // One step more alpha passes the test. Opaque has blending off, so the blue replaces the red
    // completely in spite of its alpha of 129.
    drawWith(*made.effect, "Opaque", 0, 0, 80, 60, D3DCOLOR_ARGB(129, 0, 0, 255));
    EXPECT_TRUE(near(pixel(20, 30), D3DCOLOR_ARGB(255, 0, 0, 255)));
    made.effect->Release();
}

// Checks that matrices set through the D3DX interface arrive in the shader so that vector * world
// * projection works with the vector on the left, as D3DX builds its matrices.
TEST_F(D3DXEffectDevice, MatricesMultiplyRowVectorsAsD3DXDoes)
{
    const std::string source = R"(
uniform mat4 g_World;
uniform mat4 g_Projection;
vertex VS { void main() { gl_Position = fxClipFromD3D(vec4(fx_Position.xyz, 1.0) * g_World * g_Projection); } }
fragment FS { out vec4 c; void main() { c = vec4(1, 1, 1, 1); } }
technique T { pass { VertexShader = VS; PixelShader = FS; CullMode = NONE; ZEnable = FALSE; } }
)";
    Made made = make(source, *device);
    ASSERT_NE(made.effect, nullptr) << made.step << ": " << made.errors;
    // A unit square at the origin, moved by (20, 10) and projected onto the
    // 80 x 60 picture with x to the right and y downwards (top-left origin).
    D3DXMATRIX world, projection;
    D3DXMatrixTranslation(&world, 20, 10, 0);
    // The bottom is 60 and the top is 0, which turns the y axis to point downwards as in the
    // picture.
    D3DXMatrixOrthoOffCenterLH(&projection, 0, 80, 60, 0, 0, 1);
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 30, 20, 1);
    // With row vectors the left factor applies first, so this scales and then moves. The corner
    // (1, 1) becomes (30, 20) and then (50, 30). The other order would scale the translation too
    // and give (21 * 30, 11 * 20) = (630, 220), far outside the picture.
    D3DXMatrixMultiply(&world, &scale, &world);
    ASSERT_TRUE(made.effect->SetMatrix("g_World", &world));
    // One matrix is set by name and the other through a looked-up handle, so both ways of
    // addressing a parameter are covered.
    ASSERT_TRUE(made.effect->SetMatrix(made.effect->GetParameterByName(nullptr, "g_Projection"), &projection));
    device->clear(D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    // Untransformed positions of three floats, so the stride is 12 bytes and the effect's own
    // matrices do all the placing.
    const float square[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    ASSERT_TRUE(made.effect->Begin(nullptr, 0));
    ASSERT_TRUE(made.effect->BeginPass(0));
    ASSERT_TRUE(device->setFVF(D3DFVF_XYZ));
    EXPECT_TRUE(device->drawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, square, sizeof square[0]));
    made.effect->EndPass();
    made.effect->End();
    // The square covers x 20..50 and y 10..30.
    EXPECT_TRUE(near(pixel(21, 11), 0xFFFFFFFFu));
    EXPECT_TRUE(near(pixel(49, 29), 0xFFFFFFFFu));
    // These four points lie one pixel outside the left, right, top and bottom edges. A transposed
    // matrix or a wrong order of factors would move the square and upset them or the inside
    // points.
    EXPECT_TRUE(near(pixel(19, 20), 0xFF000000u));
    EXPECT_TRUE(near(pixel(51, 20), 0xFF000000u));
    EXPECT_TRUE(near(pixel(30, 9), 0xFF000000u));
    EXPECT_TRUE(near(pixel(30, 31), 0xFF000000u));
    made.effect->Release();
}

// Feeds in sources with one or two faults each and checks which creation step rejects them and
// that the messages give the file and line of the original text, across includes and assembled
// stages.
TEST_F(D3DXEffectDevice, MessagesNameTheFileAndLineOfEachFault)
{
    MemoryInclude include;
    std::string stage;
    for (int line = 1; line < 12; ++line)
        stage += "// line " + std::to_string(line) + "\n";
    stage += "    float broken = undeclared_name;\n";
    include.files["inc.glfx"] = stage;
    const std::string good = "vertex VS { void main() { gl_Position = vec4(0); } }\n"
                             "fragment FS { out vec4 c; void main() { c = vec4(1); } }\n";
    // The step is the one that must fail, and each message is a fragment that must occur somewhere
    // in the error text. Other text around it is accepted.
    struct Case {
        std::string source;
        const char *step;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"fragment FS { out vec4 c; void main() {\n#include \"inc.glfx\"\n c = vec4(1); } }\n"
         "vertex VS { void main() { gl_Position = vec4(0); } }\n"
         "technique T { pass { VertexShader = VS; PixelShader = FS; } }\n",
         "compile",
         {"inc.glfx(12):", "undeclared_name"}},
        {good + "uniform float f;\nvertex Bad {\n  void main() { gl_Position = vec4(f, f); }\n}\n"
                "technique T { pass { VertexShader = Bad; PixelShader = FS; } }\n",
         "compile",
         {"fx.glfx(5):"}},
        {good + "technique T {\n pass P { VertexShader = VS; PixelShader = Missing; } }\n", "create",
         {"fx.glfx(4): error: technique 'T' pass 'P': no fragment stage 'Missing'"}},
        {good + "technique T {\n pass { PixelShader = FS; } }\n", "create",
         {"fx.glfx(4): error: technique 'T' pass '0' names no VertexShader"}},
        {good + "technique T { pass P { VertexShader = VS; PixelShader = FS;\n Wobble = TRUE;\n CullMode = SIDEWAYS; } }\n",
         "create",
         {"fx.glfx(4): error: technique 'T' pass 'P': unknown render state 'Wobble'",
          "fx.glfx(5): error: technique 'T' pass 'P': 'SIDEWAYS' is no value of CullMode"}},
        {good + "uniform sampler2D t;\nsampler t { MinFilter = SHARP; }\nsampler u { MinFilter = POINT; }\n"
                "technique T { pass { VertexShader = VS; PixelShader = FS; } }\n",
         "create",
         {"fx.glfx(4): error: 'SHARP' is no value of MinFilter", "fx.glfx(5): error: sampler 'u' names no texture"}},
        {good + "uniform float a;\nuniform float a;\n", "compiler", {"fx.glfx(4): error: duplicate parameter 'a'"}},
        {"#include \"gone.glfx\"\n", "compiler", {"fx.glfx(1): error: cannot open include file \"gone.glfx\""}},
    };
    for (const Case &c : cases) {
        // All cases get the same include handler. It knows only inc.glfx, so the gone.glfx case
        // fails to open.
        Made made = make(c.source, *device, {}, nullptr, &include);
        EXPECT_EQ(made.effect, nullptr) << c.source;
        // An effect made against expectation is released, so the loop can go on with the remaining
        // cases without leaking it.
        if (made.effect)
            made.effect->Release();
        EXPECT_EQ(made.step, c.step) << c.source << "\n" << made.errors;
        for (const std::string &message : c.messages)
            EXPECT_NE(made.errors.find(message), std::string::npos) << c.source << "\ngave: " << made.errors;
    }
}

// Follows the number of linked programs on the device through making, setting values, drawing and
// querying, to pin down which calls link a technique and that a failed link neither counts nor
// repeats its message.
TEST_F(D3DXEffectDevice, ATechniqueIsLinkedAtItsFirstUse)
{
    // Two techniques with programs of their own, and one whose stages each
    // compile but do not link: its fragment stage calls a function that is
    // declared and never defined.
    const std::string source = R"(
uniform vec4 g_Tint = vec4(1, 1, 1, 1);
vertex VS { out vec4 colour; void main() { gl_Position = fxPixelToClip(fx_Position); colour = fx_Color; } }
fragment Plain { in vec4 colour; out vec4 c; void main() { c = colour; } }
fragment Tinted { in vec4 colour; out vec4 c; void main() { c = colour * g_Tint; } }
fragment Unfed { in vec4 colour; out vec4 c; vec4 nowhere(vec4 v); void main() { c = nowhere(colour); } }
technique Plain { pass { VertexShader = VS; PixelShader = Plain; } }
technique Tinted { pass { VertexShader = VS; PixelShader = Tinted; } }
technique Unlinked { pass { VertexShader = VS; PixelShader = Unfed; } }
)";
    Made made = make(source, *device);
    ASSERT_NE(made.effect, nullptr) << made.step << ": " << made.errors;
    D3DXEffect &e = *made.effect;
    EXPECT_EQ(device->effectProgramCount(), 0u) << "compiling and making the effect link nothing";

    // A value set and a device lost and reset before the first use reach
    // the program linked then.
    const D3DXVECTOR4 green(0, 1, 0, 1);
    // No program exists yet, so the effect has to keep the value itself and pass it on when Tinted
    // is linked.
    ASSERT_TRUE(e.SetVector("g_Tint", &green));
    e.OnLostDevice();
    e.OnResetDevice();
    device->clear(D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    drawWith(e, "Tinted", 0, 0, 40, 60, 0xFFFFFFFFu);
    // White vertices times the green tint give green. White here would mean the early value was
    // lost and the default of the file was used.
    EXPECT_TRUE(near(pixel(20, 30), 0xFF00FF00u));
    EXPECT_EQ(device->effectProgramCount(), 1u) << "only the technique drawn with";
    // The answer needs the linked program, so the count goes from 1 to 2 although nothing was
    // drawn with Plain.
    EXPECT_FALSE(e.IsParameterUsed("g_Tint", "Plain"));
    EXPECT_EQ(device->effectProgramCount(), 2u) << "asking what a technique reads links it";
    drawWith(e, "Plain", 40, 0, 80, 60, 0xFFFF0000u);
    EXPECT_TRUE(near(pixel(60, 30), 0xFFFF0000u));
    // The Plain draw covered only the right half, so the left still shows the tinted result.
    EXPECT_TRUE(near(pixel(20, 30), 0xFF00FF00u));

    // The pass that does not link draws nothing and says so once.
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(e.SetTechnique("Unlinked"));
    // The second attempt repeats the failure with the link already known to be bad. BeginPass
    // failed, so there is no EndPass to call, but the successful Begin still needs its End.
    for (int attempt = 0; attempt < 2; ++attempt) {
        UINT passes = 0;
        ASSERT_TRUE(e.Begin(&passes, 0));
        EXPECT_FALSE(e.BeginPass(0));
        e.End();
    }
    // A third request for the same broken technique, made while output is still captured, so a
    // repeated message would be seen here too.
    EXPECT_FALSE(e.ValidateTechnique("Unlinked"));
    const std::string told = ::testing::internal::GetCapturedStderr();
    const std::size_t at = told.find("technique 'Unlinked' pass '0'");
    EXPECT_NE(at, std::string::npos) << told;
    // The second search starts one past the first hit, so finding nothing means the prefix occurs
    // only once in the whole output.
    EXPECT_EQ(told.find("effect:", told.find("effect:") + 1), std::string::npos) << "told once:\n" << told;
    EXPECT_TRUE(e.ValidateTechnique("Plain"));
    // The two programs are those of Tinted and Plain. The failed link added none, and validating
    // Plain reused its program.
    EXPECT_EQ(device->effectProgramCount(), 2u);
    made.effect->Release();
}

// Makes two effects from identical text with different macros and draws both, so the only thing
// that can separate their colours is the macro list each one kept.
TEST_F(D3DXEffectDevice, AProgramLinkedAtFirstUseHasTheMacrosTheEffectWasMadeWith)
{
    // The macro decides the colour; the caller's macro list is gone by the
    // time the technique first draws.
    const std::string source = R"(
vertex VS { void main() { gl_Position = fxPixelToClip(fx_Position); } }
fragment FS {
out vec4 c;
void main()
{
#if defined(GREEN)
    c = vec4(0.0, 1.0, 0.0, 1.0);
#else
    c = vec4(1.0, 0.0, 0.0, 1.0);
#endif
}
}
technique T { pass { VertexShader = VS; PixelShader = FS; } }
)";
    // The list exists only for the duration of this call. The stages are linked later, at the
    // first draw, and need the effect's own copy.
    Made green = make(source, *device, {{"GREEN", "1"}});
    ASSERT_NE(green.effect, nullptr) << green.step << ": " << green.errors;
    Made plain = make(source, *device);
    ASSERT_NE(plain.effect, nullptr) << plain.step << ": " << plain.errors;
    EXPECT_EQ(device->effectProgramCount(), 0u);
    device->clear(D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    drawWith(*green.effect, "T", 0, 0, 40, 60, 0xFFFFFFFFu);
    drawWith(*plain.effect, "T", 40, 0, 80, 60, 0xFFFFFFFFu);
    EXPECT_TRUE(near(pixel(20, 30), 0xFF00FF00u));
    EXPECT_TRUE(near(pixel(60, 30), 0xFFFF0000u));
    // One program for each effect. Sharing one on the strength of equal source text would give
    // both the same colour.
    EXPECT_EQ(device->effectProgramCount(), 2u);
    // The flag chooses the stage: true gives the vertex source, false the fragment source. The
    // macro must be in the vertex text too, though only the fragment stage tests it.
    const std::string vertex = green.effect->stageSource(green.effect->GetPass("T", 0), true);
    EXPECT_NE(vertex.find("#define GREEN 1\n"), std::string::npos) << vertex;
    green.effect->Release();
    plain.effect->Release();
}

// Checks what an effect reports about its parameters, techniques, passes and annotations, in which
// order, and which parameters a technique reads.
TEST_F(D3DXEffectDevice, ReflectionFollowsTheFile)
{
    const std::string source = R"(
uniform mat4 g_View;
uniform float g_OnlyB < string UI = "slider"; float Max = 2.5; >;
uniform float g_Unused;
uniform sampler2D g_Tex;
vertex VS { void main() { gl_Position = vec4(fx_Position.xyz, 1.0) * g_View; } }
fragment FA { out vec4 c; void main() { c = vec4(1); } }
fragment FB { out vec4 c; void main() { c = texture(g_Tex, vec2(0.5)) * g_OnlyB * LEVEL; } }
technique Zeta < int TEX_COUNT = 8; string Desc = "first"; > { pass P0 < bool Extra = true; > { VertexShader = VS; PixelShader = FA; } }
technique Alpha { pass { VertexShader = VS; PixelShader = FB; } pass Second { VertexShader = VS; PixelShader = FA; } }
)";
    // LEVEL has no definition in the source, so the second fragment stage compiles only if the
    // macro list reaches it.
    Made made = make(source, *device, {{"LEVEL", "2.0"}});
    ASSERT_NE(made.effect, nullptr) << made.step << ": " << made.errors;
    D3DXEffect &e = *made.effect;
    D3DXEFFECT_DESC desc;
    ASSERT_TRUE(e.GetDesc(&desc));
    // The unused uniform counts as well, while annotations are not counted among the parameters.
    EXPECT_EQ(desc.Parameters, 4u);
    EXPECT_EQ(desc.Techniques, 2u);
    std::vector<std::string> names;
    for (UINT i = 0; i < desc.Parameters; ++i) {
        D3DXPARAMETER_DESC p;
        ASSERT_TRUE(e.GetParameterDesc(e.GetParameter(nullptr, i), &p));
        names.push_back(p.Name);
    }
    // Parameters come in the order of declaration, whether or not a stage reads them.
    EXPECT_EQ(names, (std::vector<std::string>{"g_View", "g_OnlyB", "g_Unused", "g_Tex"}));
    D3DXTECHNIQUE_DESC t0, t1;
    ASSERT_TRUE(e.GetTechniqueDesc(e.GetTechnique(0), &t0));
    ASSERT_TRUE(e.GetTechniqueDesc(e.GetTechnique(1), &t1));
    // Zeta stands before Alpha in the source, so this tells declaration order from alphabetical
    // order.
    EXPECT_STREQ(t0.Name, "Zeta");
    EXPECT_STREQ(t1.Name, "Alpha");
    EXPECT_EQ(t1.Passes, 2u);
    // There are two techniques, with indices 0 and 1, so 2 is the first index past the end and
    // gives null.
    EXPECT_EQ(e.GetTechnique(2), nullptr);
    EXPECT_EQ(e.GetCurrentTechnique(), e.GetTechnique(0)) << "the first technique is current at first";

    struct Use {
        const char *parameter;
        const char *technique;
        bool used;
    };
    // A parameter counts as used when some pass of the technique reads it. g_OnlyB is read in
    // Alpha's first pass but not in its second, and that is enough. g_View is read by the shared
    // vertex stage and so in both techniques. An unknown name gives false.
    const Use uses[] = {{"g_View", "Zeta", true},    {"g_View", "Alpha", true},    {"g_OnlyB", "Zeta", false},
                        {"g_OnlyB", "Alpha", true},  {"g_Tex", "Zeta", false},     {"g_Tex", "Alpha", true},
                        {"g_Unused", "Zeta", false}, {"g_Unused", "Alpha", false}, {"nothing", "Alpha", false}};
    for (const Use &u : uses)
        EXPECT_EQ(e.IsParameterUsed(u.parameter, e.GetTechniqueByName(u.technique)), u.used)
            << u.parameter << " in " << u.technique;

    std::int32_t texCount = 0;
    // Annotations are looked up here through a technique handle and further down through the plain
    // name, so both forms have to work.
    EXPECT_TRUE(e.GetInt(e.GetAnnotationByName(e.GetTechniqueByName("Zeta"), "TEX_COUNT"), &texCount));
    EXPECT_EQ(texCount, 8);
    const char *text = nullptr;
    EXPECT_TRUE(e.GetString(e.GetAnnotationByName("Zeta", "Desc"), &text));
    EXPECT_STREQ(text, "first");
    EXPECT_FALSE(e.GetInt(e.GetAnnotationByName("Zeta", "Desc"), &texCount)) << "a string is no number";
    EXPECT_EQ(e.GetAnnotationByName("Alpha", "TEX_COUNT"), nullptr);
    float max = 0;
    // Annotations are numbered from 0 in the order written, so index 1 is Max, after UI.
    EXPECT_TRUE(e.GetFloat(e.GetAnnotation("g_OnlyB", 1), &max));
    EXPECT_FLOAT_EQ(max, 2.5f);
    BOOL extra = 0;
    // Annotations of a pass are separate from those of its technique and are reached through the
    // handle of the pass.
    EXPECT_TRUE(e.GetBool(e.GetAnnotationByName(e.GetPass("Zeta", 0), "Extra"), &extra));
    EXPECT_TRUE(extra);
    D3DXPASS_DESC pass;
    ASSERT_TRUE(e.GetPassDesc(e.GetPassByName("Alpha", "Second"), &pass));
    EXPECT_STREQ(pass.Name, "Second");
    const std::string fragment = e.stageSource(e.GetPass("Alpha", 0), false);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. GLSL wants #version ahead of other code, so the macros have to follow it, and the
    // #line puts numbering back in step.
    EXPECT_EQ(fragment.rfind("#version 330 core\n#line 1 0\n#define LEVEL 2.0\n", 0), 0u) << fragment;
    made.effect->Release();
}

// Writes and reads parameters through setters of other types and sizes. Numbers convert between
// scalar types, surplus input is cut, short vectors are filled with zeros, and calls on the wrong
// kind of parameter fail.
TEST_F(D3DXEffectDevice, ValuesConvertAndStayWithinTheirParameter)
{
    const std::string source = R"(
uniform float g_F;
uniform int g_I = 7;
uniform bool g_B;
uniform vec2 g_V2 = vec2(1, 2);
uniform float g_Arr[3] = {1, 2, 3};
uniform vec2 g_Pairs[2] = {1, 2, 3, 4};
uniform mat4 g_M;
uniform sampler2D g_T;
vertex VS { void main() { gl_Position = vec4(g_F, g_I, g_B ? 1 : 0, 1) + vec4(g_V2, g_Arr[2], 0) * g_M; } }
fragment FS { out vec4 c; void main() { c = texture(g_T, vec2(0)); } }
technique T { pass { VertexShader = VS; PixelShader = FS; } }
)";
    Made made = make(source, *device);
    ASSERT_NE(made.effect, nullptr) << made.step << ": " << made.errors;
    D3DXEffect &e = *made.effect;
    float f = 0;
    std::int32_t i = 0;
    BOOL b = 0;
    EXPECT_TRUE(e.GetInt("g_I", &i));
    EXPECT_EQ(i, 7) << "the file's value";
    EXPECT_TRUE(e.SetInt("g_F", 3));
    EXPECT_TRUE(e.GetFloat("g_F", &f));
    EXPECT_FLOAT_EQ(f, 3.0f);
    EXPECT_TRUE(e.SetFloat("g_I", -2.7f));
    EXPECT_TRUE(e.GetInt("g_I", &i));
    // The conversion cuts towards zero: -2.7 becomes -2, where rounding would give -3.
    EXPECT_EQ(i, -2);
    // A bool is true for a value other than zero. Going through int first would turn 0.5 into 0
    // and lose it.
    EXPECT_TRUE(e.SetFloat("g_B", 0.5f));
    EXPECT_TRUE(e.GetBool("g_B", &b));
    EXPECT_TRUE(b);
    const D3DXVECTOR4 v(5, 6, 7, 8);
    EXPECT_TRUE(e.SetVector("g_V2", &v));
    D3DXVECTOR4 back;
    EXPECT_TRUE(e.GetVector("g_V2", &back));
    // A vec2 takes only the first two components, so 7 and 8 are dropped, and reading it back as
    // four components gives zeros for the missing two.
    EXPECT_EQ(back, D3DXVECTOR4(5, 6, 0, 0));
    const float many[5] = {10, 20, 30, 40, 50};
    // The first three values, 10, 20 and 30, are stored and the other two are dropped, yet the
    // call succeeds. The next two calls replace elements 1 and 2, which leaves 10, 99, 77.
    EXPECT_TRUE(e.SetFloatArray("g_Arr", many, 5)) << "cut to the array";
    EXPECT_TRUE(e.SetFloat("g_Arr[1]", 99));
    EXPECT_TRUE(e.SetFloat(e.GetParameterElement("g_Arr", 2), 77));
    float arr[3] = {};
    EXPECT_TRUE(e.GetFloatArray("g_Arr", arr, 3));
    EXPECT_EQ(std::vector<float>(arr, arr + 3), (std::vector<float>{10, 99, 77}));
    // The array has three elements, so index 3 is just past the end. The handle lookup gives null
    // and the bracketed name below fails in the same way.
    EXPECT_EQ(e.GetParameterElement("g_Arr", 3), nullptr);
    EXPECT_FALSE(e.SetFloat("g_Arr[3]", 1));
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 1, 2, 3);
    EXPECT_TRUE(e.SetMatrixTranspose("g_M", &m));
    D3DXMATRIX got;
    EXPECT_TRUE(e.GetMatrix("g_M", &got));
    // A translation keeps its x in _41. Setting it transposed moves the 1 to _14 and leaves 0 in
    // _41, and GetMatrix returns it as stored without turning it back.
    EXPECT_FLOAT_EQ(got._14, 1.0f);
    EXPECT_FLOAT_EQ(got._41, 0.0f);
    const float raw[2] = {1.5f, -1.5f};
    // Takes raw bytes with their size, here two floats for a vec2, with no conversion.
    EXPECT_TRUE(e.SetValue("g_V2", raw, sizeof raw));
    EXPECT_TRUE(e.GetVector("g_V2", &back));
    EXPECT_EQ(back, D3DXVECTOR4(1.5f, -1.5f, 0, 0));
    // Filled with nines so that untouched entries can be told from written ones. The array
    // parameter has two elements and three are asked for, so the last entry has to be zeroed.
    D3DXVECTOR4 pairs[3] = {D3DXVECTOR4(9, 9, 9, 9), D3DXVECTOR4(9, 9, 9, 9), D3DXVECTOR4(9, 9, 9, 9)};
    EXPECT_TRUE(e.GetVectorArray("g_Pairs", pairs, 3));
    EXPECT_EQ(pairs[0], D3DXVECTOR4(1, 2, 0, 0));
    EXPECT_EQ(pairs[1], D3DXVECTOR4(3, 4, 0, 0));
    EXPECT_EQ(pairs[2], D3DXVECTOR4(0, 0, 0, 0)) << "past the array: nothing read";
    EXPECT_FALSE(e.GetVectorArray("g_T", pairs, 1));
    EXPECT_FALSE(e.SetMatrix("g_F", &m)) << "not a matrix";
    EXPECT_FALSE(e.SetTexture("g_F", nullptr)) << "not a texture";
    EXPECT_FALSE(e.SetFloat("g_T", 1)) << "a texture takes no number";
    EXPECT_FALSE(e.SetFloat("missing", 1));
    // A null handle is refused like an unknown name.
    EXPECT_FALSE(e.SetFloat(nullptr, 1));

    D3DXPARAMETER_DESC d;
    ASSERT_TRUE(e.GetParameterDesc("g_Arr", &d));
    EXPECT_EQ(d.Class, D3DXPC_SCALAR);
    EXPECT_EQ(d.Elements, 3u);
    // Three floats of 4 bytes each, with no padding to four components as some register layouts
    // would have.
    EXPECT_EQ(d.Bytes, 12u);
    ASSERT_TRUE(e.GetParameterDesc("g_M", &d));
    EXPECT_EQ(d.Class, D3DXPC_MATRIX_ROWS);
    EXPECT_EQ(d.Rows, 4u);
    ASSERT_TRUE(e.GetParameterDesc("g_T", &d));
    EXPECT_EQ(d.Type, D3DXPT_TEXTURE2D);
    EXPECT_EQ(d.Class, D3DXPC_OBJECT);
    made.effect->Release();
}

// Two effects share a pool and a third has none. A shared parameter set through one pooled effect
// must be visible in the other, in stored values and in drawn pixels, while its unshared neighbour
// stays separate.
TEST_F(D3DXEffectDevice, SharedParametersLiveInThePool)
{
    const std::string source = R"(
shared uniform vec4 g_Tint;
uniform vec4 g_Own = vec4(1, 1, 1, 1);
vertex VS { out vec4 colour; void main() { gl_Position = fxPixelToClip(fx_Position); colour = g_Tint * g_Own; } }
fragment FS { in vec4 colour; out vec4 c; void main() { c = colour; } }
technique T { pass { VertexShader = VS; PixelShader = FS; } }
)";
    D3DXEffectPool *pool = nullptr;
    ASSERT_TRUE(D3DXCreateEffectPool(&pool));
    Made a = make(source, *device, {}, pool);
    Made b = make(source, *device, {}, pool);
    Made alone = make(source, *device);
    ASSERT_TRUE(a.effect && b.effect && alone.effect) << a.errors << b.errors << alone.errors;
    const D3DXVECTOR4 green(0, 1, 0, 1), half(0.5f, 0.5f, 0.5f, 1);
    ASSERT_TRUE(a.effect->SetVector("g_Tint", &green));
    // Not marked shared in the source, so this value must stay within the first effect even though
    // the second uses the same pool.
    ASSERT_TRUE(a.effect->SetVector("g_Own", &half));
    D3DXVECTOR4 seen;
    EXPECT_TRUE(b.effect->GetVector("g_Tint", &seen));
    EXPECT_EQ(seen, green);
    EXPECT_TRUE(b.effect->GetVector("g_Own", &seen));
    EXPECT_EQ(seen, D3DXVECTOR4(1, 1, 1, 1)) << "only shared parameters are shared";
    EXPECT_TRUE(alone.effect->GetVector("g_Tint", &seen));
    EXPECT_EQ(seen, D3DXVECTOR4()) << "an effect without the pool keeps its own";
    D3DXPARAMETER_DESC d;
    ASSERT_TRUE(b.effect->GetParameterDesc("g_Tint", &d));
    EXPECT_EQ(d.Flags, D3DX_PARAMETER_SHARED);

    device->clear(D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    drawWith(*a.effect, "T", 0, 0, 40, 60, 0xFFFFFFFFu);
    drawWith(*b.effect, "T", 40, 0, 80, 60, 0xFFFFFFFFu);
    // Green times 0.5 gives 127.5, which counts as 128. The second effect kept its own white
    // factor and so shows the full green.
    EXPECT_TRUE(near(pixel(20, 30), D3DCOLOR_ARGB(255, 0, 128, 0)));
    EXPECT_TRUE(near(pixel(60, 30), D3DCOLOR_ARGB(255, 0, 255, 0))) << "b draws with the pool's value";
    const D3DXVECTOR4 red(1, 0, 0, 1);
    ASSERT_TRUE(b.effect->SetVector("g_Tint", &red));
    // The first effect was not touched since its last draw, so it has to notice that the shared
    // value changed through the other one. Red times its own 0.5 gives 128.
    drawWith(*a.effect, "T", 0, 0, 40, 60, 0xFFFFFFFFu);
    EXPECT_TRUE(near(pixel(20, 30), D3DCOLOR_ARGB(255, 128, 0, 0))) << "a program that had the old value gets the new";

    // The pool already holds this name as a vec4. Accepting it as a float would leave two effects
    // disagreeing on the type of one stored value.
    Made other = make("shared uniform float g_Tint;\n", *device, {}, pool);
    EXPECT_EQ(other.effect, nullptr);
    EXPECT_NE(other.errors.find("fx.glfx(1): error: shared parameter 'g_Tint' is declared otherwise"), std::string::npos)
        << other.errors;
    a.effect->Release();
    b.effect->Release();
    alone.effect->Release();
    // The pool goes after the effects that were made with it.
    pool->Release();
}

// Sets linear filtering on the device and lets the sampler block of the effect ask for point
// filtering, then checks both the picture and that the device setting returns.
TEST_F(D3DXEffectDevice, TexturesUseTheSamplerStatesOfTheirBlock)
{
    const std::string source = R"(
uniform sampler2D g_Pic;
sampler g_Pic { MagFilter = POINT; MinFilter = POINT; AddressU = CLAMP; }
vertex VS { out vec2 uv; void main() { gl_Position = fxPixelToClip(fx_Position); uv = fx_TexCoord0.xy; } }
fragment FS { in vec2 uv; out vec4 c; void main() { c = texture(g_Pic, uv); } }
technique T { pass { VertexShader = VS; PixelShader = FS; } }
)";
    Made made = make(source, *device);
    ASSERT_NE(made.effect, nullptr) << made.step << ": " << made.errors;
    // One row of two texels in ARGB order, red on the left and blue on the right.
    const std::uint32_t texels[2] = {0xFFFF0000u, 0xFF0000FFu};
    std::unique_ptr<DeviceTexture> picture = device->createTexture(2, 1, texels);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(made.effect->SetTexture("g_Pic", picture.get()));
    // The only texture of the effect takes sampler 0. The value set here differs from the block's
    // POINT, so the picture shows whether the block is applied and the check at the end whether it
    // is undone.
    device->setSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    struct TexVertex {
        float x, y, z, rhw;
        float u, v;
    };
    // The texture coordinate runs from 0 to 1 over 80 pixels, so the border between the texels
    // falls between columns 39 and 40. Linear filtering would show a mixture of red and blue at
    // both.
    const TexVertex quad[4] = {{0, 0, 0, 1, 0, 0}, {80, 0, 0, 1, 1, 0}, {0, 60, 0, 1, 0, 1}, {80, 60, 0, 1, 1, 1}};
    ASSERT_TRUE(made.effect->Begin(nullptr, 0));
    ASSERT_TRUE(made.effect->BeginPass(0));
    ASSERT_TRUE(device->setFVF(D3DFVF_XYZRHW | D3DFVF_TEX1));
    ASSERT_TRUE(device->drawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexVertex)));
    made.effect->EndPass();
    made.effect->End();
    EXPECT_TRUE(near(pixel(39, 30), 0xFFFF0000u)) << "point filtering keeps the left texel to the middle";
    EXPECT_TRUE(near(pixel(40, 30), 0xFF0000FFu));
    DWORD filter = 0;
    EXPECT_TRUE(device->getSamplerState(0, D3DSAMP_MAGFILTER, filter));
    EXPECT_EQ(filter, D3DTEXF_LINEAR) << "End restores the sampler state";
    made.effect->Release();
}

// Draws with a cube texture and a flat texture in one shader and switches between effects that
// assign the units the other way round.
TEST_F(D3DXEffectDevice, TexturesOfEveryKindBindToTheirUnits)
{
    // Units go to texture parameters in the order they are declared, so the
    // two effects put the cube and the picture on each other's unit.
    const std::string stages = R"(
vertex VS { out vec2 uv; void main() { gl_Position = fxPixelToClip(fx_Position); uv = fx_TexCoord0.xy; } }
fragment FS {
in vec2 uv;
out vec4 c;
void main() { c = uv.x < 0.5 ? texture(g_Sky, vec3(-1.0, 0.0, 0.0)) : texture(g_Picture, vec2(0.5)); }
}
technique T { pass { VertexShader = VS; PixelShader = FS; } }
)";
    // The declarations are put in front of common stages, so the order of the two samplers is the
    // only difference between the effects.
    Made skyFirst = make("uniform samplerCube g_Sky;\nuniform sampler2D g_Picture;\n" + stages, *device);
    Made pictureFirst = make("uniform sampler2D g_Picture;\nuniform samplerCube g_Sky;\n" + stages, *device);
    ASSERT_TRUE(skyFirst.effect && pictureFirst.effect) << skyFirst.errors << pictureFirst.errors;
    Direct3DCubeTexture *cube = nullptr;
    Direct3DTexture *picture = nullptr;
    ASSERT_TRUE(D3DXCreateCubeTexture(device.get(), 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube));
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &picture));
    for (unsigned face = 0; face < 6; ++face) {
        // Only the -x face, which the shader samples, is green. The others are red, so picking a
        // wrong face shows.
        const std::uint32_t colour = face == D3DCUBEMAP_FACE_NEGATIVE_X ? 0xFF00FF00u : 0xFFFF0000u;
        // One A8R8G8B8 pixel is 4 bytes and fills the single texel of a face. The memory copy
        // alone changes only the system side, and upload passes it to the device.
        std::memcpy(cube->levelData(face).data(), &colour, 4);
        cube->upload(face);
    }
    const std::uint32_t blue = 0xFF0000FFu;
    std::memcpy(picture->levelData().data(), &blue, 4);
    picture->upload(0);
    for (D3DXEffect *e : {skyFirst.effect, pictureFirst.effect}) {
        ASSERT_TRUE(e->SetTexture("g_Sky", cube));
        ASSERT_TRUE(e->SetTexture("g_Picture", picture));
    }
    cube->Release(); // the effects hold references of their own
    Direct3DBaseTexture *held = nullptr;
    ASSERT_TRUE(skyFirst.effect->GetTexture("g_Picture", &held));
    EXPECT_EQ(held, picture);
    // GetTexture added a reference for the caller, and this gives it back. The next line drops the
    // reference from creation, after which only the effects keep the picture alive.
    held->Release();
    picture->Release();

    struct TexVertex {
        float x, y, z, rhw;
        float u, v;
    };
    const TexVertex quad[4] = {{0, 0, 0, 1, 0, 0}, {80, 0, 0, 1, 1, 0}, {0, 60, 0, 1, 0, 1}, {80, 60, 0, 1, 1, 1}};
    // The first effect comes round again at the end, when the other one has left the cube and the
    // picture on each other's unit. It must rebind both.
    for (D3DXEffect *e : {skyFirst.effect, pictureFirst.effect, skyFirst.effect}) {
        device->clear(D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        ASSERT_TRUE(e->Begin(nullptr, 0));
        ASSERT_TRUE(e->BeginPass(0));
        ASSERT_TRUE(device->setFVF(D3DFVF_XYZRHW | D3DFVF_TEX1));
        ASSERT_TRUE(device->drawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexVertex)));
        e->EndPass();
        e->End();
        // At column 20 the coordinate is about 0.25, which selects the cube. At column 60 it is
        // about 0.75, which selects the picture.
        EXPECT_TRUE(near(pixel(20, 30), 0xFF00FF00u)) << "the cube's -x face";
        EXPECT_TRUE(near(pixel(60, 30), 0xFF0000FFu));
    }
    skyFirst.effect->Release();
    pictureFirst.effect->Release();
}

// Draws one value into single-channel targets, copies them to system memory and compares the
// decoded number exactly, so a detour through 8 bits on the way would show.
TEST_F(D3DXEffectDevice, OneChannelTargetsReadBackAtTheirOwnPrecision)
{
    const std::string source = R"(
uniform float g_Value = 0.0;
vertex VS { void main() { gl_Position = fxPixelToClip(fx_Position); } }
fragment FS { out vec4 c; void main() { c = vec4(g_Value, 0.0, 0.0, 1.0); } }
technique T { pass { VertexShader = VS; PixelShader = FS; AlphaBlendEnable = FALSE; } }
)";
    Made made = make(source, *device);
    ASSERT_NE(made.effect, nullptr) << made.step << ": " << made.errors;
    const float value = 0.123456f;
    ASSERT_TRUE(made.effect->SetFloat("g_Value", value));
    // For L16 the value is rounded to the nearest of 65535 steps: 0.123456 * 65535 is about
    // 8090.69, so 8091 is stored and decodes to about 0.123461. R32F keeps the float as it is.
    struct Case {
        D3DFORMAT format;
        float expected; // what the copy decodes to
    } cases[] = {
        {format::L16, std::round(value * 65535.0f) / 65535.0f}, // 8 bits would give 31 / 255
        {format::R32F, value},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        Direct3DTexture *target = nullptr, *copy = nullptr;
        ASSERT_TRUE(D3DXCreateTexture(device.get(), 4, 4, 1, D3DUSAGE_RENDERTARGET, c.format, D3DPOOL_DEFAULT, &target));
        // Reading back a render target needs a system memory surface of the same size and format
        // as the destination.
        ASSERT_TRUE(D3DXCreateTexture(device.get(), 4, 4, 1, 0, c.format, D3DPOOL_SYSTEMMEM, &copy));
        Direct3DSurface *targetSurface = nullptr, *copySurface = nullptr, *backBuffer = nullptr;
        ASSERT_TRUE(target->GetSurfaceLevel(0, &targetSurface));
        ASSERT_TRUE(copy->GetSurfaceLevel(0, &copySurface));
        // Keeps the current target so that it can be put back after the draw. This also takes a
        // reference, which the release loop below returns.
        ASSERT_TRUE(device->getRenderTarget(0, &backBuffer));
        ASSERT_TRUE(device->setRenderTarget(0, targetSurface));
        ASSERT_TRUE(made.effect->Begin(nullptr, 0));
        ASSERT_TRUE(made.effect->BeginPass(0));
        // The vertex colours are zero because the fragment stage does not read them. The layout is
        // kept only to match the vertex format set below.
        const ColourVertex quad[4] = {{0, 0, 0, 1, 0}, {4, 0, 0, 1, 0}, {0, 4, 0, 1, 0}, {4, 4, 0, 1, 0}};
        ASSERT_TRUE(device->setFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE));
        ASSERT_TRUE(device->drawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColourVertex)));
        made.effect->EndPass();
        made.effect->End();
        device->setRenderTarget(0, backBuffer);
        EXPECT_TRUE(device->getRenderTargetData(targetSurface, copySurface));
        float rgba[4] = {0, 0, 0, 0};
        // Rows hold four pixels, so offset 5 is the second pixel of the second row, away from the
        // edges of the quad.
        ASSERT_TRUE(decodeAnyPixel(c.format, copy->levelData().data() + 5 * bytesPerPixel(c.format), rgba));
        // Compared without tolerance on purpose, since a small difference is just what a loss of
        // precision would look like.
        EXPECT_EQ(rgba[0], c.expected);
        for (Direct3DSurface *s : {targetSurface, copySurface, backBuffer})
            s->Release();
        target->Release();
        copy->Release();
    }
    made.effect->Release();
}

// Checks when a user clip plane takes effect: the stage has to call fxClip, clipping has to be on
// and the bit of the plane has to be enabled. It also checks that state blocks carry planes.
TEST_F(D3DXEffectDevice, UserClipPlanesCutOnlyProgramsThatAskForThem)
{
    // The same quad over the whole back buffer, once through a stage that
    // calls fxClip and once through one that does not.
    const std::string source = R"(
vertex Clipped { out vec4 colour; void main() { vec4 c = fxPixelToClip(fx_Position); fxClip(vec4(c.x, -c.y, c.z, c.w)); gl_Position = c; colour = fx_Color; } }
vertex Whole { out vec4 colour; void main() { gl_Position = fxPixelToClip(fx_Position); colour = fx_Color; } }
fragment FS { in vec4 colour; out vec4 c; void main() { c = colour; } }
technique Clipped { pass { VertexShader = Clipped; PixelShader = FS; } }
technique Whole { pass { VertexShader = Whole; PixelShader = FS; } }
)";
    Made made = make(source, *device);
    ASSERT_NE(made.effect, nullptr) << made.step << ": " << made.errors;
    // Keeps the left half: -x >= 0 in clip space.
    ASSERT_TRUE(device->setClipPlane(0, D3DXPLANE(-1, 0, 0, 0)));
    ASSERT_TRUE(device->setRenderState(D3DRS_CLIPPING, 1));
    // A bit mask with one bit for each plane, so 1 enables plane 0.
    ASSERT_TRUE(device->setRenderState(D3DRS_CLIPPLANEENABLE, 1));
    // Turns clipping as a whole off while the plane stays enabled. The draw below must then come
    // out uncut.
    device->setRenderState(D3DRS_CLIPPING, 0);
    drawWith(*made.effect, "Clipped", 0, 0, 80, 60, 0xFFFFFFFFu);
    EXPECT_TRUE(near(pixel(60, 30), 0xFFFFFFFFu)) << "clipping off";
    device->setRenderState(D3DRS_CLIPPING, 1);
    // Plane indices have an upper limit, and 6 is already refused.
    EXPECT_FALSE(device->setClipPlane(6, D3DXPLANE(1, 0, 0, 0)));

    // A state block keeps the plane: one taken now brings it back.
    std::unique_ptr<Direct3DStateBlock> block = device->createStateBlock(D3DSBT_ALL);
    // The opposite plane, so applying the block has something to undo. If the block left planes
    // out, the check below would see (1, 0, 0, 0).
    ASSERT_TRUE(device->setClipPlane(0, D3DXPLANE(1, 0, 0, 0)));
    ASSERT_TRUE(block->apply());
    D3DXPLANE plane;
    ASSERT_TRUE(device->getClipPlane(0, plane));
    EXPECT_EQ(plane, D3DXPLANE(-1, 0, 0, 0));

    // The right half is missing only when the stage calls fxClip and the plane is enabled. The
    // other two cases each take one of these conditions away.
    struct Case {
        const char *technique;
        DWORD enable;
        bool rightDrawn;
    } cases[] = {
        {"Clipped", 1, false},
        {"Whole", 1, true},
        {"Clipped", 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.technique + std::string(" enable ") + std::to_string(c.enable));
        device->clear(D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->setRenderState(D3DRS_CLIPPLANEENABLE, c.enable);
        drawWith(*made.effect, c.technique, 0, 0, 80, 60, 0xFFFFFFFFu);
        EXPECT_TRUE(near(pixel(20, 30), 0xFFFFFFFFu));
        // Column 60 lies at about x = 0.5 in clip space, where -x is negative, so the plane cuts
        // it. Column 20 lies at about -0.5 and stays in every case.
        EXPECT_TRUE(near(pixel(60, 30), c.rightDrawn ? 0xFFFFFFFFu : 0xFF000000u));
    }
    made.effect->Release();
}

// Draws into the top level of a target with automatic mip levels, samples the smallest level, then
// draws and samples again. The second reading must not see the old chain. The same is done with
// one face of a cube texture.
TEST_F(D3DXEffectDevice, AutomaticMipChainsFollowWhatWasDrawnIntoTheTargetOrTheCubeFace)
{
    const std::string source = R"(
uniform sampler2D g_Pic;
sampler g_Pic { MagFilter = POINT; MinFilter = LINEAR; MipFilter = POINT; }
vertex VS { out vec4 colour; void main() { gl_Position = fxPixelToClip(fx_Position); colour = fx_Color; } }
fragment Fill { in vec4 colour; out vec4 c; void main() { c = colour; } }
fragment Smallest { out vec4 c; void main() { c = textureLod(g_Pic, vec2(0.5, 0.5), 2.0); } }
technique Fill { pass { VertexShader = VS; PixelShader = Fill; } }
technique Smallest { pass { VertexShader = VS; PixelShader = Smallest; } }
)";
    Made made = make(source, *device);
    ASSERT_NE(made.effect, nullptr) << made.step << ": " << made.errors;
    Direct3DTexture *target = nullptr;
    // A level count of 0 asks for the full chain: 4 x 4, 2 x 2 and 1 x 1. The last is level 2, the
    // one the Smallest stage reads.
    ASSERT_TRUE(D3DXCreateTexture(device.get(), 4, 4, 0, D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP,
                                  D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target));
    Direct3DSurface *surface = nullptr, *backBuffer = nullptr;
    ASSERT_TRUE(target->GetSurfaceLevel(0, &surface));
    ASSERT_TRUE(device->getRenderTarget(0, &backBuffer));
    ASSERT_TRUE(device->setRenderTarget(0, surface));
    device->clear(D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    drawWith(*made.effect, "Fill", 2, 0, 4, 4, 0xFFFFFFFFu); // the right half white
    // The target is taken off the device before it is sampled, since reading a texture while
    // drawing into it is not defined.
    ASSERT_TRUE(device->setRenderTarget(0, backBuffer));
    ASSERT_TRUE(made.effect->SetTexture("g_Pic", target));
    drawWith(*made.effect, "Smallest", 0, 0, 80, 60, 0xFFFFFFFFu);
    // Eight black and eight white pixels average to 127.5, which counts as 128. Black or white
    // here would mean the level was not built from the whole picture.
    EXPECT_TRUE(near(pixel(40, 30), D3DCOLOR_ARGB(255, 128, 128, 128))) << "the 1 x 1 level: half black, half white";
    // Drawn into again: the next read sees the new chain.
    ASSERT_TRUE(device->setRenderTarget(0, surface));
    // The texture stays set on the effect from before, so the new contents have to be noticed
    // without another SetTexture.
    drawWith(*made.effect, "Fill", 0, 0, 4, 4, 0xFFFFFFFFu);
    ASSERT_TRUE(device->setRenderTarget(0, backBuffer));
    drawWith(*made.effect, "Smallest", 0, 0, 80, 60, 0xFFFFFFFFu);
    EXPECT_TRUE(near(pixel(40, 30), 0xFFFFFFFFu)) << "the 1 x 1 level of a white target";
    // The back buffer reference is kept, because the cube part below switches back to it as well.
    surface->Release();
    target->Release();
    made.effect->Release();

    // A cube texture's chain, drawn through a face's surface, the same way.
    const std::string cubeSource = R"(
uniform samplerCube g_Cube;
sampler g_Cube { MagFilter = POINT; MinFilter = LINEAR; MipFilter = POINT; }
vertex VS { out vec4 colour; void main() { gl_Position = fxPixelToClip(fx_Position); colour = fx_Color; } }
fragment Fill { in vec4 colour; out vec4 c; void main() { c = colour; } }
fragment Smallest { out vec4 c; void main() { c = textureLod(g_Cube, vec3(1.0, 0.0, 0.0), 2.0); } }
technique Fill { pass { VertexShader = VS; PixelShader = Fill; } }
technique Smallest { pass { VertexShader = VS; PixelShader = Smallest; } }
)";
    Made cubeMade = make(cubeSource, *device);
    ASSERT_NE(cubeMade.effect, nullptr) << cubeMade.step << ": " << cubeMade.errors;
    Direct3DCubeTexture *cube = nullptr;
    ASSERT_TRUE(D3DXCreateCubeTexture(device.get(), 4, 0, D3DUSAGE_RENDERTARGET | D3DUSAGE_AUTOGENMIPMAP,
                                      D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cube));
    Direct3DSurface *face = nullptr;
    // The shader samples in direction (1, 0, 0), which is the +x face, so this is the face that
    // has to be drawn into.
    ASSERT_TRUE(cube->GetCubeMapSurface(D3DCUBEMAP_FACE_POSITIVE_X, 0, &face));
    ASSERT_TRUE(device->setRenderTarget(0, face));
    device->clear(D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    // Again the right half of a 4 x 4 level, so the smallest level of this face should come out at
    // the same middle grey.
    drawWith(*cubeMade.effect, "Fill", 2, 0, 4, 4, 0xFFFFFFFFu);
    ASSERT_TRUE(device->setRenderTarget(0, backBuffer));
    ASSERT_TRUE(cubeMade.effect->SetTexture("g_Cube", cube));
    drawWith(*cubeMade.effect, "Smallest", 0, 0, 80, 60, 0xFFFFFFFFu);
    EXPECT_TRUE(near(pixel(40, 30), D3DCOLOR_ARGB(255, 128, 128, 128))) << "the +x face's 1 x 1 level: half white";
    ASSERT_TRUE(device->setRenderTarget(0, face));
    drawWith(*cubeMade.effect, "Fill", 0, 0, 4, 4, 0xFFFFFFFFu);
    ASSERT_TRUE(device->setRenderTarget(0, backBuffer));
    drawWith(*cubeMade.effect, "Smallest", 0, 0, 80, 60, 0xFFFFFFFFu);
    EXPECT_TRUE(near(pixel(40, 30), 0xFFFFFFFFu)) << "the 1 x 1 level of a white face";
    face->Release();
    backBuffer->Release();
    cube->Release();
    cubeMade.effect->Release();
}

// Draws vertices with and without a colour in an order chosen so that values left over from an
// earlier draw would show, and repeats this on a second device.
TEST_F(D3DXEffectDevice, InputsAVertexLacksReadTheirConstantsWhateverWasDrawnBefore)
{
    // The colour stage shows a vertex's colour; the other shows its first
    // texture coordinate, which no vertex here has: (0, 0, 0, 1).
    const std::string source = R"(
vertex Colour { out vec4 v; void main() { gl_Position = fxPixelToClip(fx_Position); v = fx_Color; } }
vertex Coord { out vec4 v; void main() { gl_Position = fxPixelToClip(fx_Position); v = fx_TexCoord0; } }
fragment FS { in vec4 v; out vec4 c; void main() { c = v; } }
technique Colour { pass { VertexShader = Colour; PixelShader = FS; AlphaBlendEnable = FALSE; } }
technique Coord { pass { VertexShader = Coord; PixelShader = FS; AlphaBlendEnable = FALSE; } }
)";
    const D3DCOLOR white = D3DCOLOR_ARGB(255, 255, 255, 255), black = D3DCOLOR_ARGB(255, 0, 0, 0);
    // Grey is used only for clearing and is none of the expected colours, so a draw that did
    // nothing fails the check instead of passing by chance.
    const D3DCOLOR red = D3DCOLOR_ARGB(255, 255, 0, 0), grey = D3DCOLOR_ARGB(255, 90, 90, 90);
    struct Step {
        const char *what;
        const char *technique;
        bool coloured; // the vertices carry red
        D3DCOLOR expected;
    };
    // Each device makes its own context: the second must give the colour
    // its white again, though the first already had.
    const Step steps[] = {
        {"no colour, first draw of the device", "Colour", false, white},
        {"red vertices", "Colour", true, red},
        {"no colour after red ones", "Colour", false, white},
        {"no texture coordinate", "Coord", false, black},
        {"no texture coordinate, vertices with colours", "Coord", true, black},
        {"no colour after the coordinates", "Colour", false, white},
    };
    // The effect is made and released within each round, because it belongs to the device of that
    // round and must be gone before that device is closed.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            close();
            open(80, 60, devicetest::presentParams(80, 60));
        }
        Made made = make(source, *device);
        ASSERT_NE(made.effect, nullptr) << made.step << ": " << made.errors;
        for (const Step &step : steps) {
            SCOPED_TRACE(std::string(step.what) + (round ? ", second device" : ""));
            device->clear(D3DCLEAR_TARGET, grey, 1.0f, 0);
            ASSERT_TRUE(made.effect->SetTechnique(step.technique));
            // The pass is opened by hand instead of through drawWith, whose quad would give every
            // vertex a colour.
            ASSERT_TRUE(made.effect->Begin(nullptr, 0));
            ASSERT_TRUE(made.effect->BeginPass(0));
            if (step.coloured) {
                quad(0, 0, 80, 60, red);
            } else {
                // Position only, 16 bytes. The vertex format below names no colour and no texture
                // coordinate, so the stage has to fall back on the constants: white for the colour
                // and (0, 0, 0, 1), which shows as black, for the coordinate.
                struct Bare {
                    float x, y, z, rhw;
                };
                const Bare v[4] = {{0, 0, 0, 1}, {80, 0, 0, 1}, {0, 60, 0, 1}, {80, 60, 0, 1}};
                ASSERT_TRUE(device->setFVF(D3DFVF_XYZRHW));
                EXPECT_TRUE(device->drawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Bare)));
            }
            made.effect->EndPass();
            made.effect->End();
            EXPECT_TRUE(near(pixel(40, 30), step.expected));
        }
        made.effect->Release();
    }
}
