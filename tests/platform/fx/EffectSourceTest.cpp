/*
 * Tests the path of an effect source: the preprocessor turns text into lines that know their
 * origin, the parser builds a description from those lines, and the compiled form stores them as
 * bytes and reads them back. Most tests walk a table of short sources and compare the output or
 * look for a piece of the error message. Include files come from memory, so no test touches the
 * disk.
 */
#include "platform/fx/EffectSource.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace platform::fx;

namespace {

// Include files from memory, found by their exact name.
class MemoryIncludes : public IncludeSource {
public:
    std::map<std::string, std::string> files;
    // Ignores the flag and the name of the including file, so a name means the same from
    // everywhere. A missing file returns false and leaves both results untouched. The name is
    // widened character by character, which holds for the plain ASCII names used here.
    bool open(const std::string &name, bool, const std::wstring &, std::wstring &openedAs, std::string &text) override
    {
        const auto it = files.find(name);
        if (it == files.end())
            return false;
        openedAs = std::wstring(name.begin(), name.end());
        text = it->second;
        return true;
    }
};

// Ends every line with a newline, so a source that leaves no lines gives an empty string and one
// line gives a single newline at its end.
std::string joined(const Preprocessed &p)
{
    std::string out;
    for (const SourceLine &l : p.lines)
        out += l.text + "\n";
    return out;
}

struct Outcome {
    bool ok = false;
    Preprocessed out;
    std::string errors;
};

// Names the source main.glfx, which is the name that the expected messages and origins below
// contain. Without an include source the pointer is null, which suits sources that include
// nothing.
Outcome run(const std::string &source, const std::vector<Macro> &macros = {}, IncludeSource *includes = nullptr)
{
    Outcome r;
    r.ok = preprocess(source, L"main.glfx", macros, includes, r.out, r.errors);
    return r;
}

} // namespace

TEST(EffectPreprocessor, ExpandsMacrosAndFollowsConditionals)
{
    struct Case {
        const char *source;
        std::vector<Macro> macros;
        const char *expected;
    };
    // Arguments are expanded before they are put in, so A arrives in MUL as 3. A macro isn't
    // expanded inside its own result: X gives X + 1 once, and A and B, defined as each other, come
    // back to themselves. A function macro without a bracket after it stays a plain name, and ##
    // is left as text. Groups that are skipped aren't evaluated, nor is the right side of && or ||
    // once the left has decided. Of two macros given with the same name, the later one wins.
    const Case cases[] = {
        {"#define A 2\nx = A;", {}, "x = 2;\n"},
        {"#define MUL(a, b) ((a) * (b))\nMUL(1 + 2, A)", {{"A", "3"}}, "((1 + 2) * (3))\n"},
        {"#define F(x) x\nF (F(1))", {}, "1\n"},
        {"#define F(x) x\nvec2 F;", {}, "vec2 F;\n"},
        {"#define X X + 1\nX", {}, "X + 1\n"},
        {"#define A B\n#define B A\nA B", {}, "A B\n"},
        {"#define G(x) x * 2\n#define F G\nF(3)", {}, "3 * 2\n"},
        {"#define E\nint E x;", {}, "int x;\n"},
        {"#define T(a) a##b\nT(1)", {}, "1##b\n"},
        {"#if defined(A) && A > 1\nbig\n#elif defined A\nsmall\n#else\nnone\n#endif", {{"A", "2"}}, "big\n"},
        {"#if defined(A) && A > 1\nbig\n#elif defined A\nsmall\n#else\nnone\n#endif", {{"A", "1"}}, "small\n"},
        {"#if defined(A) && A > 1\nbig\n#elif defined A\nsmall\n#else\nnone\n#endif", {}, "none\n"},
        {"#ifdef A\na\n#endif\n#ifndef A\nnot a\n#endif", {}, "not a\n"},
        {"#if 0\n#if 1/0\n#error never\n#endif\n#else\nyes\n#endif", {}, "yes\n"},
        {"#if 0 && 1 / 0\nno\n#elif 1 || 1 % 0\nyes\n#endif", {}, "yes\n"},
        {"#if (0x10 >> 2) == 4 && -1 < 0 && ~0 == -1 && 7 % 3 == 1 && (1 ? 2 : 3) == 2 && UNKNOWN == 0\nok\n#endif",
         {},
         "ok\n"},
        {"#define A 1\n#undef A\n#ifdef A\nyes\n#else\nno\n#endif", {}, "no\n"},
        {"a /* one\ntwo */ b // three\nc", {}, "a\nb\nc\n"},
        {"long \\\nline", {}, "long line\n"},
        {"s = \"// not a comment\";", {}, "s = \"// not a comment\";\n"},
        {"#pragma optimize(off)\n#extension GL_X : enable", {}, "#pragma optimize(off)\n#extension GL_X : enable\n"},
        {"#line 40\nx", {}, "x\n"},
        {"", {{"A", "1"}, {"A", "2"}}, ""},
        {"A", {{"A", "1"}, {"A", "2"}}, "2\n"},
    };
    for (const Case &c : cases) {
        const Outcome r = run(c.source, c.macros);
        EXPECT_TRUE(r.ok) << c.source << "\n" << r.errors;
        EXPECT_EQ(joined(r.out), c.expected) << c.source;
    }
}

TEST(EffectPreprocessor, KeepsEveryLinesOrigin)
{
    MemoryIncludes includes;
    includes.files["inc.glfx"] = "// header\nfloat f;\n#define INC 7\n";
    const Outcome r = run("a\n\n#include \"inc.glfx\"\n/* two\nlines */ b INC\nc", {}, &includes);
    ASSERT_TRUE(r.ok) << r.errors;
    ASSERT_EQ(r.out.files.size(), 2u);
    EXPECT_EQ(r.out.files[0].name, L"main.glfx");
    EXPECT_EQ(r.out.files[1].name, L"inc.glfx");
    EXPECT_EQ(r.out.files[1].hash, effectHash(includes.files["inc.glfx"]));
    const std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>> expected = {
        {"a", 0, 1}, {"float f;", 1, 2}, {"b 7", 0, 5}, {"c", 0, 6}};
    // Has to stop the test on a mismatch, because the loop indexes both lists up to the expected
    // size.
    ASSERT_EQ(r.out.lines.size(), expected.size()) << joined(r.out);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.out.lines[i].text, std::get<0>(expected[i]));
        EXPECT_EQ(r.out.lines[i].file, std::get<1>(expected[i])) << i;
        EXPECT_EQ(r.out.lines[i].line, std::get<2>(expected[i])) << i;
    }
}

TEST(EffectPreprocessor, ReportsFaultsWithTheirPlace)
{
    MemoryIncludes includes;
    includes.files["self.glfx"] = "x\n#include \"self.glfx\"\n";
    includes.files["a.glfx"] = "#include \"b.glfx\"\n";
    includes.files["b.glfx"] = "\n#include \"a.glfx\"\n";
    includes.files["open.glfx"] = "#if 1\n";
    // Builds a chain of 21 different files, so the depth limit has to catch it: no file comes
    // twice and the check for cycles finds nothing.
    for (int i = 0; i < 20; ++i)
        includes.files["chain" + std::to_string(i) + ".glfx"] = "#include \"chain" + std::to_string(i + 1) + ".glfx\"\n";
    includes.files["chain20.glfx"] = "end\n";
    // Each macro doubles the next, so M0 would grow to 2 to the power of 40 names. No macro
    // contains itself, which leaves the limit on size as the thing that ends it.
    std::string runaway;
    for (int i = 0; i < 40; ++i)
        runaway += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + " M" + std::to_string(i + 1) + "\n";
    runaway += "M0\n";
    // Nests brackets in a condition, and the text after it nests macro calls, both far deeper than
    // the reader accepts. Each must end in an error and not use up the stack.
    const std::string deep = "#if " + std::string(1000, '(') + "1" + std::string(1000, ')') + "\n#endif\n";
    std::string args = "#define F(x) x\n";
    for (int i = 0; i < 100; ++i)
        args += "F(";
    args += "1" + std::string(100, ')') + "\n";

    struct Case {
        std::string source;
        std::string message;
    };
    const Case cases[] = {
        {"\n#if 1 / 0\n#endif", "main.glfx(2): error: #if: division by zero"},
        {"#if 1 +\n#endif", "main.glfx(1): error: #if: missing operand"},
        {"#if 1.5\n#endif", "not an integer"},
        {"#if (1\n#endif", "missing ')'"},
        {"a\n#if 1\nb", "main.glfx(3): error: #if without #endif"},
        {"#endif", "#endif without #if"},
        {"#if 1\n#else\n#else\n#endif", "#else after #else"},
        {"\n\n#error stop here", "main.glfx(3): error: #error stop here"},
        {"#define F(a, b) a\nF(1)", "takes 2 arguments"},
        {"#define F(a) a\nF(1", "unterminated arguments"},
        {"#define 1X", "#define expects a macro name"},
        {"#include nothing", "#include expects"},
        {"\n#include \"missing.glfx\"", "main.glfx(2): error: cannot open include file \"missing.glfx\""},
        {"#include \"self.glfx\"", "self.glfx(2): error: include cycle"},
        {"#include \"a.glfx\"", "b.glfx(2): error: include cycle"},
        {"#include \"open.glfx\"\n#endif", "open.glfx(1): error: #if without #endif"},
        {"#include \"chain0.glfx\"", "nested too deeply"},
        {runaway, "macro expansion too large"},
        {deep, "nested too deeply"},
        {args, "nested too deeply"},
    };
    for (const Case &c : cases) {
        const Outcome r = run(c.source, {}, &includes);
        EXPECT_FALSE(r.ok) << c.source;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.source << "\ngave: " << r.errors;
    }
    // Macros handed in by the caller are checked like those in the source, and a name with a blank
    // in it is refused.
    const Outcome bad = run("x", {{"A B", "1"}});
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.errors.find("invalid macro name 'A B'"), std::string::npos) << bad.errors;
}

namespace {

// Takes a source through both steps and expects each to succeed. The checks don't stop the test,
// so after a failure the caller gets a description that may be empty, and asserts on sizes before
// it indexes.
EffectDescription parsed(const std::string &source)
{
    Preprocessed p;
    std::string errors;
    EXPECT_TRUE(preprocess(source, L"fx.glfx", {}, nullptr, p, errors)) << errors;
    EffectDescription d;
    EXPECT_TRUE(parseEffect(p, d, errors)) << errors;
    return d;
}

// Returns the message of the step that failed. If nothing failed it returns a marker instead of an
// empty string, so the failed comparison shows that the source was accepted.
std::string parseError(const std::string &source)
{
    Preprocessed p;
    std::string errors;
    if (!preprocess(source, L"fx.glfx", {}, nullptr, p, errors))
        return "preprocessor: " + errors;
    EffectDescription d;
    if (parseEffect(p, d, errors))
        return "(parsed)";
    return errors;
}

} // namespace

TEST(EffectParser, ReadsTheStructureInFileOrder)
{
    const EffectDescription d = parsed(R"(
shared uniform mat4 g_View;
uniform vec4 g_Colour < string UI = "colour"; float Step = 0.5; > = vec4(1, 0.5, -2, 1e1);
uniform float g_Weights[3] = {1, 2, 3};
uniform bool g_On = TRUE;
uniform sampler2D g_Tex;
sampler g_Tex { MinFilter = LINEAR; AddressU = CLAMP; }
common { vec4 tint(vec4 c) { return c; } }
vertex VS {
    void main() { gl_Position = vec4(0); }
}
fragment FS { out vec4 o; void main() { o = vec4(1); } }
technique Draw < int TEX_COUNT = 8; bool Fast = false; > {
    pass P0 { VertexShader = VS; PixelShader = FS; AlphaBlendEnable = TRUE; StencilRef = -1; ColorWriteEnable = 0x0F; }
    pass { VertexShader = VS; PixelShader = FS; }
}
)");
    ASSERT_EQ(d.parameters.size(), 5u);
    EXPECT_EQ(d.parameters[0].name, "g_View");
    EXPECT_TRUE(d.parameters[0].shared);
    EXPECT_EQ(d.parameters[0].type, ParamType::Mat4);
    EXPECT_FALSE(d.parameters[0].hasValue);
    EXPECT_EQ(d.parameters[0].origin.line, 2u);
    const ParameterDecl &colour = d.parameters[1];
    // Numbers are read with sign and exponent, so 1e1 arrives as 10. Values are kept as floats
    // whatever the type, which is why TRUE further down is stored as 1.
    EXPECT_EQ(colour.values, (std::vector<float>{1, 0.5f, -2, 10}));
    ASSERT_EQ(colour.annotations.size(), 2u);
    EXPECT_EQ(colour.annotations[0].text, "colour");
    EXPECT_FLOAT_EQ(colour.annotations[1].floatValue, 0.5f);
    EXPECT_EQ(d.parameters[2].elements, 3u);
    EXPECT_EQ(d.parameters[2].values, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(d.parameters[3].values, (std::vector<float>{1}));
    EXPECT_EQ(d.parameters[4].type, ParamType::Sampler2D);
    // The sampler block has the name of the texture parameter but goes into a list of its own, so
    // the parameters stay at five.
    ASSERT_EQ(d.samplers.size(), 1u);
    EXPECT_EQ(d.samplers[0].states.size(), 2u);
    ASSERT_EQ(d.common.size(), 1u);
    // The text between the outer brackets is kept as written, blanks at both ends included. The
    // brackets of the function inside are counted and don't end the block.
    EXPECT_EQ(d.common[0].text, " vec4 tint(vec4 c) { return c; } ");
    ASSERT_EQ(d.vertexStages.size(), 1u);
    ASSERT_EQ(d.vertexStages[0].lines.size(), 1u) << "only lines with text are kept";
    EXPECT_EQ(d.vertexStages[0].lines[0].line, 10u);
    ASSERT_EQ(d.techniques.size(), 1u);
    const TechniqueDecl &t = d.techniques[0];
    EXPECT_EQ(t.annotations[0].intValue, 8);
    ASSERT_EQ(t.passes.size(), 2u);
    EXPECT_EQ(t.passes[0].vertexStage, "VS");
    EXPECT_EQ(t.passes[0].fragmentStage, "FS");
    ASSERT_EQ(t.passes[0].states.size(), 3u);
    // States keep their value as source text, so neither the sign nor the hexadecimal form is
    // lost. The two stages are taken out of the list, which leaves three states of the five
    // assignments.
    EXPECT_EQ(t.passes[0].states[1].value, "-1");
    EXPECT_EQ(t.passes[0].states[2].value, "0x0F");
    EXPECT_EQ(t.passes[1].name, "");
}

TEST(EffectParser, RefusesDamagedStructure)
{
    struct Case {
        const char *source;
        const char *message;
    };
    const Case cases[] = {
        {"uniform double d;", "fx.glfx(1): error: unknown parameter type 'double'"},
        {"\nuniform float a;\nuniform int a;", "fx.glfx(3): error: duplicate parameter 'a'"},
        {"uniform vec4 v = {1, 2};", "'v' needs 4 values, not 2"},
        {"uniform float a[0];", "array size"},
        {"uniform float a[5000];", "array size"},
        {"uniform sampler2D t = 1;", "a texture parameter takes no value"},
        {"uniform float f", "expected ';'"},
        {"vertex V { void main() {}", "'{' without its '}'"},
        {"vertex V {}\nvertex V {}", "duplicate vertex stage 'V'"},
        {"technique T {}", "technique 'T' has no pass"},
        {"technique T { pass P {} pass P {} }", "duplicate pass 'P'"},
        {"technique T { pass {} }\ntechnique T { pass {} }", "duplicate technique 'T'"},
        {"technique T < int N = 1.5; > { pass {} }", "'1.5' is not an integer"},
        {"technique T < int N = 99999999999; > { pass {} }", "out of range"},
        {"technique T < colour C = 1; > { pass {} }", "unknown annotation type 'colour'"},
        {"technique T < string S = \"open; > { pass {} }", "unterminated string"},
        {"technique T { pass { CullMode = ; } }", "expected a value"},
        {"#pragma x", "unexpected '#'"},
        {"what", "unexpected 'what'"},
    };
    for (const Case &c : cases) {
        const std::string errors = parseError(c.source);
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.source << "\ngave: " << errors;
    }
}

TEST(EffectCompiledForm, RoundTripsAndRefusesDamagedBytes)
{
    MemoryIncludes includes;
    includes.files["inc.glfx"] = "float f;\n";
    Preprocessed p;
    std::string errors;
    ASSERT_TRUE(preprocess("#include \"inc.glfx\"\nvertex V { x }", L"dir\\fx.glfx", {{"A", "1"}}, &includes, p, errors));
    // The source has one include and one macro, so the bytes carry two files, their hashes and the
    // hash of the macro set. The macro value counts in that hash as well as its name.
    const std::string bytes = writeCompiled(p);
    Preprocessed back;
    ASSERT_TRUE(readCompiled(bytes, back));
    ASSERT_EQ(back.files.size(), 2u);
    EXPECT_EQ(back.files[0].name, L"dir\\fx.glfx");
    EXPECT_EQ(back.files[1].hash, p.files[1].hash);
    EXPECT_EQ(back.macroHash, macroSetHash({{"A", "1"}}));
    EXPECT_NE(back.macroHash, macroSetHash({{"A", "2"}}));
    EXPECT_EQ(joined(back), joined(p));
    EXPECT_EQ(back.lines[1].line, 2u);

    // Tries each shorter length from empty to one byte less than the whole, so no prefix may pass
    // for a complete form.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(readCompiled(bytes.substr(0, cut), back)) << "cut at " << cut;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string flipped = bytes;
        // Changes one bit in each byte in turn. In the stored text this often gives another
        // readable character, as x (0x78) becomes 8 (0x38), so a check of the structure alone
        // wouldn't notice it.
        flipped[at] = static_cast<char>(flipped[at] ^ 0x40);
        EXPECT_FALSE(readCompiled(flipped, back)) << "byte " << at;
    }
}
