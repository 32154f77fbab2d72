/*
 * Tests how effect lists in XML become effects, pools and bundles, and how the effects are
 * compiled, cached, reloaded and linked. A test writes shader sources into the fixture's data
 * folder, loads a list through the manager and then looks the results up by name. Compiled forms
 * go to cache files in the save folder, which some tests alter or remove between reloads to see
 * whether source or cache was used. The manager, the device interface and the readCache switch are
 * shared state, so the order of loading, switching and reloading within a test matters.
 */
#include "engine/graphics/EffectFixture.h"

#include "engine/core/console/ConsoleCommand.h"
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/text/TextConvert.h"
#include "engine/graphics/device/D3DInterface.h"
#include "platform/fx/EffectSource.h"

#include <algorithm>
#include <filesystem>

using graphicstest::EffectDevice;
using graphicstest::kPlainEffect;
using Vel3D::Effect;
using Vel3D::EffectBundle;

namespace {

// A source whose stages show the macros they were compiled with, and which
// has two techniques with a parameter only one of them uses.
const char *const kMacroEffect = R"(
shared uniform vec4 g_Shared;
uniform vec4 g_Colour;
uniform float g_OnlyFirst;
vertex VS { void main() { gl_Position = fxPixelToClip(fx_Position) + g_Shared; } }
fragment First { out vec4 c; void main() { c = g_Colour * g_OnlyFirst; } }
fragment Second { out vec4 c; void main() { c = g_Colour; } }
technique Zweite { pass { VertexShader = VS; PixelShader = First; } }
technique Erste { pass { VertexShader = VS; PixelShader = Second; } }
)";

// The pool stands last although E and F name it, so loading must not depend on the order of
// elements. In the bundle, the nameless EFFECT is the template; P1 overrides its macro A and adds
// B, while P2 compiles nothing and points to "B P1", a bundle name followed by a permutation name.
const wchar_t *const kList = LR"(<EFFECTE>
	<EFFECT NAME="E" EFFECT_POOL="P">
		<FILE FILENAME="fx\S.glfx"/>
		<HANDLE_USERNAME NAME="g_Colour" USER_NAME="Farbe"/>
		<TECHNIQUE_USERNAME NAME="Erste" USER_NAME="First"/>
	</EFFECT>
	<EFFECT NAME="F" EFFECT_POOL="P">
		<FILE FILENAME="fx\S.glfx"/>
	</EFFECT>
	<EFFECT_BUNDLE NAME="B">
		<EFFECT>
			<MACROS><MACRO NAME="A" DEFINITION="1"/></MACROS>
			<FILE FILENAME="fx\S.glfx"/>
		</EFFECT>
		<PERMUTATION NAME="P1">
			<MACROS><MACRO NAME="A" DEFINITION="2"/><MACRO NAME="B" DEFINITION="3"/></MACROS>
		</PERMUTATION>
		<PERMUTATION NAME="P2" EXISTING_EFFECT="B P1"/>
	</EFFECT_BUNDLE>
	<EFFECT_POOL NAME="P"/>
</EFFECTE>)";

// Source of one stage in the first pass of the first technique, macros included; empty when the
// effect has no compiled form, so that a failed load shows as a failed comparison and not as a
// crash.
std::string stage(Effect &effect, bool vertex)
{
    platform::D3DXEffect *e = effect.getD3DXEffect();
    return e ? e->stageSource(e->GetPass(e->GetTechnique(0), 0), vertex) : std::string();
}

// Moves on by one character after each hit, so overlapping hits count as well: "aa" occurs twice
// in "aaa".
std::size_t count(const std::string &text, const std::string &part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

// Loads the full list once and checks each result of it in turn: pool, cache names, bundle, tables
// of names, and a parameter shared between two effects.
TEST_F(EffectDevice, EffectListWithPoolBundleAndPermutations)
{
    data.write("fx/S.glfx", kMacroEffect);
    Vel3D::DataWarningLog warnings;
    loadList(kList);
    EXPECT_EQ(warnings.texts(), std::vector<std::wstring>{});
    Vel3D::EffectManager &m = manager();
    Effect *e = m.findEffect(L"E");
    Effect *f = m.findEffect(L"F");
    EffectBundle *bundle = m.findEffectBundle(L"B");
    ASSERT_TRUE(e && f && bundle);
    ASSERT_NE(m.findEffectPool(L"P"), nullptr) << "pools are read first, wherever they stand";
    EXPECT_EQ(e->getPool(), m.findEffectPool(L"P"));
    EXPECT_EQ(Vel3D::D3DInterface::getInstance().getEffectManager(), &m);

    // Cache files.
    EXPECT_EQ(e->getCacheFilePath(), cachePath(L"E_S.fxo"));
    // Never loaded; it only shows how the cache name is built: effect name, source name without
    // folder and extension, then the macros. Different macros thus lead to different files, and
    // permutations of one source do not overwrite each other.
    Effect named;
    named.setName(L"E");
    named.getMacroSet().pairs = {{"A", "1"}, {"B", "2"}};
    EXPECT_EQ(named.getCacheFileName(L"fx\\S.glfx"), cachePath(L"E_S_(A_1_B_2).fxo"));

    // The permutations: the template's macro overridden by the permutation's.
    const Vel3D::EffectPermutation *p1 = bundle->findPermutation(L"P1");
    const Vel3D::EffectPermutation *p2 = bundle->findPermutation(L"P2");
    ASSERT_TRUE(p1 && p2);
    EXPECT_EQ(p2->effect, p1->effect) << "P2 shares P1's effect";
    EXPECT_EQ(m.findEffect(L"P1"), p1->effect) << "the bundle's effects are listed too";
    for (const bool vertex : {true, false}) {
        const std::string text = stage(*p1->effect, vertex);
        // Two and not three: the template's A 1 has to be gone, not merely followed by A 2. Both
        // stages are checked, since the macros must reach each of them.
        EXPECT_EQ(count(text, "#define "), 2u) << text;
        EXPECT_NE(text.find("\n#define A 2\n#define B 3\n"), std::string::npos) << text;
    }
    EXPECT_EQ(p1->effect->getCacheFilePath(), cachePath(L"P1_S_(A_2_B_3).fxo"));
    ASSERT_TRUE(p1->effect->reload());
    EXPECT_NE(stage(*p1->effect, true).find("\n#define A 2\n#define B 3\n"), std::string::npos)
        << "a reload compiles with the same macros";
    // An unknown name is refused and selects nothing; no permutation is selected by loading
    // either.
    EXPECT_FALSE(bundle->selectEffect(L"P3"));
    EXPECT_EQ(bundle->getSelectedEffect(), nullptr);
    EXPECT_TRUE(bundle->selectEffect(L"P2"));
    EXPECT_EQ(bundle->getSelectedEffect(), p1->effect);

    // Tables in file order, user names, use by technique.
    std::vector<std::wstring> techniques, parameters;
    for (const Vel3D::EffectTechniqueInfo *t : e->getTechniques())
        techniques.push_back(t->name);
    for (const Vel3D::EffectParameterInfo *p : e->getParameters())
        parameters.push_back(p->name);
    // A user name replaces the name from the source in the table: Erste appears as First and
    // g_Colour as Farbe. Zweite and the other parameters have none and keep their own.
    EXPECT_EQ(techniques, (std::vector<std::wstring>{L"Zweite", L"First"}));
    EXPECT_EQ(parameters, (std::vector<std::wstring>{L"g_Shared", L"Farbe", L"g_OnlyFirst"}));
    EXPECT_NE(e->getParameterByUserName(L"Farbe"), nullptr);
    EXPECT_EQ(e->getParameterByUserName(L"g_Colour"), nullptr);
    // The source has two techniques, so 0 and 1 are valid; 2 and -1 are the nearest indices
    // outside and must give null.
    EXPECT_EQ(e->getTechniqueByIndex(1), e->findTechnique(L"First")->handle);
    EXPECT_EQ(e->getTechniqueByIndex(2), nullptr);
    EXPECT_EQ(e->getTechniqueByIndex(-1), nullptr);
    const Vel3D::EffectParameterInfo *only = e->findParameter(L"g_OnlyFirst");
    ASSERT_NE(only, nullptr);
    // Technique 0 is Zweite, whose fragment stage First multiplies by g_OnlyFirst. Technique 1
    // uses the stage Second, which reads g_Colour only.
    EXPECT_TRUE(e->isParameterUsed(*only, e->getTechniqueByIndex(0)));
    EXPECT_FALSE(e->isParameterUsed(*only, e->getTechniqueByIndex(1)));

    // A shared parameter set through one effect of the pool is seen by the other.
    const D3DXVECTOR4 value(1, 2, 3, 4);
    // Set through E and read back through F: both were created in pool P, and g_Shared is declared
    // shared in the source.
    ASSERT_TRUE(e->getD3DXEffect()->SetVector(e->getParameterByUserName(L"g_Shared"), &value));
    D3DXVECTOR4 seen;
    ASSERT_TRUE(f->getD3DXEffect()->GetVector("g_Shared", &seen));
    EXPECT_EQ(seen, value);
}

TEST_F(EffectDevice, AListReadInPartsListsWhatItWouldReadWhole)
{
    // The first part takes the pool and one effect of it; the rest of the
    // list follows, as the game reads the effect its first picture needs
    // before the others.
    data.write("fx/S.glfx", kMacroEffect);
    Vel3D::DataWarningLog warnings;
    Vel3D::XMLNode node;
    ASSERT_TRUE(Vel3D::parseXMLNode(node, kList, Vel3D::XML_SOURCE_TEXT));
    // Chooses elements by their NAME. One without a name is not chosen here and would fall to the
    // second part.
    auto first = [](const Vel3D::XMLNode &element) {
        std::wstring name;
        return Vel3D::readText(element, L"NAME", name) && (name == L"P" || name == L"E");
    };
    Vel3D::EffectManager &m = manager();
    m.loadEffectList(node, first);
    ASSERT_NE(m.findEffect(L"E"), nullptr);
    EXPECT_EQ(m.findEffect(L"E")->getPool(), m.findEffectPool(L"P"));
    EXPECT_EQ(m.findEffect(L"F"), nullptr) << "not chosen: not read yet";
    EXPECT_EQ(m.findEffectBundle(L"B"), nullptr);

    // The exact opposite of the first choice, so each element is read in one part only. An overlap
    // would read E or P again and bring the warning about a second one of that name.
    m.loadEffectList(node, [&](const Vel3D::XMLNode &element) { return !first(element); });
    EXPECT_EQ(warnings.texts(), std::vector<std::wstring>{}) << "nothing read twice";
    std::vector<std::wstring> names;
    for (const Effect *effect : m.getEffects())
        names.push_back(effect->getName());
    // E comes from the first part. In the second, P1 precedes F although F stands earlier in the
    // list, so bundles are read before single effects. P2 adds no entry because it shares P1's
    // effect.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"E", L"P1", L"F"}));
    EXPECT_EQ(m.getPools().size(), 1u);
    ASSERT_NE(m.findEffect(L"F"), nullptr);
    EXPECT_EQ(m.findEffect(L"F")->getPool(), m.findEffectPool(L"P"));
    EXPECT_NE(m.findEffectBundle(L"B"), nullptr);
}

// Appending removes older definitions of the same name and puts the new ones at the end, instead
// of changing them in place.
TEST_F(EffectDevice, LastMacroDefinitionWins)
{
    Effect effect;
    effect.getMacroSet().pairs = {{"A", "1"}, {"B", "1"}, {"C", "1"}};
    Vel3D::EffectMacroSet more;
    more.pairs = {{"B", "2"}, {"D", "2"}, {"A", "3"}};
    effect.appendMacros(more);
    // A and B are defined again, so only C is left of the old ones; then B, D and A follow in the
    // order given.
    EXPECT_EQ(effect.getMacroSet().pairs,
              (std::vector<std::pair<std::string, std::string>>{{"C", "1"}, {"B", "2"}, {"D", "2"}, {"A", "3"}}));
    const platform::D3DXMACRO *array = effect.getMacroSet().getMacroArray();
    EXPECT_STREQ(array[1].Name, "B");
    // Four macros fill entries 0 to 3; the entry after them has a null name, which is how Direct3D
    // finds the end of a macro array.
    EXPECT_EQ(array[4].Name, nullptr);
}

// Tells cache and source apart by technique name: the cache file is altered to offer Cached, while
// the source only ever has T. Whichever name is found after a reload shows where the effect came
// from.
TEST_F(EffectDevice, CacheIsReadOnlyWhileItMatchesItsSources)
{
    data.write("fx/S.glfx", kPlainEffect);
    const std::wstring list = LR"(<L><EFFECT NAME="E"><FILE FILENAME="fx\S.glfx"/></EFFECT></L>)";
    loadList(list);
    const std::filesystem::path cache = cacheFile("E_S.fxo");
    ASSERT_TRUE(std::filesystem::exists(cache)) << "written while the cache is on";

    // A cache file whose sources still match is taken as it is: give it a
    // technique the source does not have.
    platform::fx::Preprocessed form;
    // Only the technique's line is changed. What the form records about its sources stays as read,
    // so the file still matches them when it is written back.
    ASSERT_TRUE(platform::fx::readCompiled(testsupport::readBytes(cache), form));
    for (platform::fx::SourceLine &line : form.lines)
        if (line.text.find("technique T") != std::string::npos)
            line.text.replace(line.text.find("technique T"), 11, "technique Cached");
    std::filesystem::remove(cache);
    save.write("Solitaire/FXCache/E_S.fxo", platform::fx::writeCompiled(form));
    Effect *e = manager().findEffect(L"E");
    ASSERT_TRUE(e->reload());
    EXPECT_NE(e->findTechnique(L"Cached"), nullptr) << "read from the cache";

    // A static switch for all effects. While it is off the source is compiled and the cache file
    // is left untouched, which the comparison of bytes below confirms.
    Effect::readCache = false;
    ASSERT_TRUE(e->reload());
    EXPECT_NE(e->findTechnique(L"T"), nullptr) << "not read while reading is off";
    EXPECT_EQ(testsupport::readBytes(cache), platform::fx::writeCompiled(form)) << "nor written";
    // Must be on again for the rest: the next checks are about a cache file that is consulted and
    // refused.
    Effect::readCache = true;

    // A changed source no longer matches the cache file: compiled anew.
    data.write("fx/S.glfx", std::string(kPlainEffect) + "\n// changed\n");
    ASSERT_TRUE(e->reload());
    EXPECT_NE(e->findTechnique(L"T"), nullptr);
    EXPECT_NE(testsupport::readBytes(cache), platform::fx::writeCompiled(form)) << "written again";

    // Damaged cache files are compiled past as well.
    for (const std::string &damaged : {std::string(), std::string("SOLFX01\n"), std::string(1000, 'x')}) {
        save.write("Solitaire/FXCache/E_S.fxo", damaged);
        ASSERT_TRUE(e->reload());
        EXPECT_NE(e->findTechnique(L"T"), nullptr);
    }
}

// Runs the commands as typed text through the console bus and checks the answer, the reload count
// and the cache files. Only E has a counter attached, so reloading all three effects adds 1 and
// not 3.
TEST_F(EffectDevice, ConsoleCommandsReloadAndDeleteCacheFiles)
{
    data.write("fx/S.glfx", kPlainEffect);
    loadList(LR"(<L><EFFECT NAME="E"><FILE FILENAME="fx\S.glfx"/></EFFECT>
                 <EFFECT NAME="Ed"><FILE FILENAME="fx\S.glfx"/></EFFECT>
                 <EFFECT NAME="G"><FILE FILENAME="fx\S.glfx"/></EFFECT></L>)");
    Effect *e = manager().findEffect(L"E");
    ASSERT_NE(e, nullptr);
    int reloads = 0;
    struct Counter : sigslot::has_slots<> {
        int *n;
        void heard(Effect &) { ++*n; }
    } counter;
    counter.n = &reloads;
    e->reloaded.connect(&counter, &Counter::heard);
    Vel3D::ConsoleCommandBus &bus = Vel3D::ConsoleCommandBus::getInstance();
    // The bus leaves its answer in the command object, so that object has to live until the result
    // is read.
    auto run = [&](const std::wstring &text) {
        Vel3D::TypedConsoleCommand line(text);
        bus.run(line);
        return line.result;
    };
    // With the switch off, reloads do not write cache files either; otherwise the deleted files
    // would be back before the test could look for them.
    Effect::readCache = false; // the files stay as they are now
    const std::filesystem::path cache = cacheFile("E_S.fxo");
    ASSERT_TRUE(std::filesystem::exists(cache));

    EXPECT_EQ(run(L"FX_reloadAllEffects 1"), L"alle Effekte neu geladen");
    EXPECT_TRUE(std::filesystem::exists(cache)) << "the first parameter does not delete";
    EXPECT_EQ(reloads, 1);
    // The second parameter asks for deletion; x merely fills the first place. The command is also
    // found in lower case, unlike effect names, as the last completion below shows.
    EXPECT_EQ(run(L"fx_reloadalleffects x 1"), L"alle Effekte neu geladen");
    EXPECT_FALSE(std::filesystem::exists(cache));
    EXPECT_FALSE(std::filesystem::exists(cacheFile("G_S.fxo")));
    EXPECT_EQ(reloads, 2);

    EXPECT_EQ(run(L"FX_reloadEffect E"), L"Effekt neu geladen!");
    EXPECT_EQ(reloads, 3);
    EXPECT_EQ(run(L"FX_reloadEffect nothing"), L"Effekt nicht gefunden!");
    // Without an argument the command answers with its usage line instead of an error.
    EXPECT_EQ(run(L"FX_reloadEffect"), L"FX_reloadEffect eff; lädt Effekt neu");

    platform::D3DXEffect *before = e->getD3DXEffect();
    // The answer is the same whether or not anything was compiled, so the unchanged pointer and
    // the reload count have to prove that the call did nothing.
    EXPECT_EQ(run(L"FX_enableShaderDebugging E 0"), L"Effekt neu kompiliert!");
    EXPECT_EQ(e->getD3DXEffect(), before) << "the flag did not change: nothing compiled";
    EXPECT_EQ(reloads, 3);
    EXPECT_EQ(run(L"FX_enableShaderDebugging E 1"), L"Effekt neu kompiliert!");
    EXPECT_TRUE(e->getShaderDebugging());
    EXPECT_EQ(reloads, 4);
    EXPECT_NE(stage(*e, true).find("#pragma debug(on)"), std::string::npos);
    EXPECT_EQ(run(L"FX_enableShaderDebugging nothing 1"), L"Effekt nicht gefunden!");
    EXPECT_EQ(run(L"FX_enableShaderDebugging E"),
              L"FX_enableShaderDebugging eff 0/1; kompiliert den Effekt neu mit Shaderdebugging an/aus");

    std::vector<std::wstring> offers;
    // E offers itself and Ed, as both begin with the typed text; G does not.
    bus.complete(Vel3D::TypedConsoleCommand(L"FX_reloadEffect E"), offers);
    EXPECT_EQ(offers, (std::vector<std::wstring>{L"FX_reloadEffect E", L"FX_reloadEffect Ed"}));
    // Emptied before each query, so that only the offers of that query are counted.
    offers.clear();
    bus.complete(Vel3D::TypedConsoleCommand(L"FX_enableShaderDebugging"), offers);
    EXPECT_EQ(offers.size(), 3u) << "an empty name offers every effect";
    offers.clear();
    bus.complete(Vel3D::TypedConsoleCommand(L"FX_reloadEffect e"), offers);
    EXPECT_TRUE(offers.empty()) << "names begin with the typed text, case and all";
}

// An effect must connect to the device's signals once in its life and not at every reload, or a
// loss would be handled several times over.
TEST_F(EffectDevice, ReloadsConnectToTheDeviceOnce)
{
    data.write("fx/S.glfx", kPlainEffect);
    Vel3D::D3DInterface &d3d = Vel3D::D3DInterface::getInstance();
    // Others may already listen to the device, so the test compares with the count before loading
    // instead of expecting 1.
    const std::size_t before = d3d.deviceLost.connection_count();
    loadList(LR"(<L><EFFECT NAME="E"><FILE FILENAME="fx\S.glfx"/></EFFECT></L>)");
    Effect *e = manager().findEffect(L"E");
    ASSERT_NE(e, nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(e->reload());
    EXPECT_EQ(d3d.deviceLost.connection_count(), before + 1);
    EXPECT_EQ(d3d.deviceReset.connection_count(), before + 1);

    // A lost device makes Begin fail until the reset.
    ASSERT_NE(d3d.resetDevice(d3d.getPresentParams()), nullptr);
    EXPECT_TRUE(e->getD3DXEffect()->Begin(nullptr, 0));
    e->getD3DXEffect()->End();
    // Raises the signals by hand to look at the state between loss and reset, which the complete
    // resetDevice above passes through in one call.
    d3d.deviceLost();
    EXPECT_FALSE(e->getD3DXEffect()->Begin(nullptr, 0));
    d3d.deviceReset();
    EXPECT_TRUE(e->getD3DXEffect()->Begin(nullptr, 0));
    e->getD3DXEffect()->End();
}

// Runs a table of faulty list elements, each behind a good effect. Every case checks three things:
// the messages name the problem, the good effect is still loaded, and nothing faulty is listed.
TEST_F(EffectDevice, BadInputsSayWhatAndLoseNothingElse)
{
    data.write("fx/S.glfx", kPlainEffect);
    data.write("fx/missing_include.glfx", std::string("#include \"nowhere.glfx\"\n") + kPlainEffect);
    // cycle includes cycle_b, which includes cycle again; the error is expected at the line in
    // cycle_b that closes the circle.
    data.write("fx/cycle.glfx", std::string("#include \"cycle_b.glfx\"\n") + kPlainEffect);
    data.write("fx/cycle_b.glfx", "#include \"cycle.glfx\"\n");
    // From fx, two folders up is one above the data folder, where x.glfx lies. The file exists so
    // that a lookup which simply stopped at the data folder would find it and fail the case.
    data.write("fx/climb.glfx", std::string("#include \"..\\..\\x.glfx\"\n") + kPlainEffect);
    data.write("x.glfx", "// outside the effect's reach only from two folders up\n");
    data.write("fx/absolute.glfx", "#include \"/etc/hostname\"\n");
    // Compiles only while M is undefined. The macro given without a DEFINITION must therefore be
    // left out completely, not defined as empty.
    data.write("fx/macro.glfx", std::string("#ifdef M\n#error M is not defined\n#endif\n") + kPlainEffect);

    struct Case {
        std::wstring element;
        // Pieces that must each occur somewhere in the messages; their order is not checked.
        std::vector<std::string> said;
        std::wstring listed; // an effect that must be listed afterwards ("" for none)
    };
    // Comes first in each list, so it is already there when the faulty element is read. It also
    // supplies the name for the case with a second effect called Good.
    const std::wstring good = LR"(<EFFECT NAME="Good"><FILE FILENAME="fx\S.glfx"/></EFFECT>)";
    // Cases that add no effect of their own name either none or Good as listed. For duplicates the
    // first one has to win: of the two bundles called B, P from the first is listed and X from the
    // second is not.
    const Case cases[] = {
        {LR"(<EFFECT NAME="X"/>)", {"EFFECT[X]: no FILE element"}, L""},
        {LR"(<EFFECT NAME="X"><FILE FILENAME="fx\gone.glfx"/></EFFECT>)",
         {"the source \"fx\\gone.glfx\" cannot be read"}, L""},
        {LR"(<EFFECT NAME="X"><FILE FILENAME="fx\missing_include.glfx"/></EFFECT>)",
         {"fx\\missing_include.glfx\nD3DXCreateEffectCompiler() schlug fehl",
          "fx\\missing_include.glfx(1): error: cannot open include file \"nowhere.glfx\""},
         L""},
        {LR"(<EFFECT NAME="X"><FILE FILENAME="fx\cycle.glfx"/></EFFECT>)",
         {"D3DXCreateEffectCompiler() schlug fehl", "fx\\cycle_b.glfx(1): error: include cycle"}, L""},
        {LR"(<EFFECT NAME="X"><FILE FILENAME="fx\climb.glfx"/></EFFECT>)",
         {"cannot open include file \"..\\..\\x.glfx\""}, L""},
        {LR"(<EFFECT NAME="X"><FILE FILENAME="fx\absolute.glfx"/></EFFECT>)",
         {"cannot open include file \"/etc/hostname\""}, L""},
        {LR"(<EFFECT NAME="X"><MACROS><MACRO NAME="M"/></MACROS><FILE FILENAME="fx\macro.glfx"/></EFFECT>)",
         {"MACRO without DEFINITION skipped"}, L"X"},
        {LR"(<EFFECT NAME="Good"><FILE FILENAME="fx\gone.glfx"/></EFFECT>)", {"a second effect of this name is skipped"},
         L"Good"},
        {LR"(<EFFECT_POOL NAME="Q"/><EFFECT_POOL NAME="Q"/>)", {"a second pool of this name is skipped"}, L"Good"},
        {LR"(<EFFECT_BUNDLE NAME="B"><EFFECT><FILE FILENAME="fx\S.glfx"/></EFFECT><PERMUTATION NAME="P"/></EFFECT_BUNDLE>
              <EFFECT_BUNDLE NAME="B"><EFFECT><FILE FILENAME="fx\S.glfx"/></EFFECT><PERMUTATION NAME="X"/></EFFECT_BUNDLE>)",
         {"a second bundle of this name is skipped"}, L"P"},
        {LR"(<EFFECT_BUNDLE NAME="B"><EFFECT><FILE FILENAME="fx\S.glfx"/></EFFECT>
              <PERMUTATION NAME="P" EXISTING_EFFECT="Nobody P1"/></EFFECT_BUNDLE>)",
         {"EXISTING_EFFECT \"Nobody P1\" names no permutation"}, L"P"},
        {LR"(<EFFECT_BUNDLE NAME="B"><EFFECT NAME="T"><FILE FILENAME="fx\S.glfx"/></EFFECT>
              <PERMUTATION NAME="P" USE_EFFECT="U"/></EFFECT_BUNDLE>)",
         {"USE_EFFECT \"U\" names no template", "the bundle has no permutation: not listed"}, L"Good"},
        {LR"(<EFFECT_BUNDLE NAME="B"><PERMUTATION NAME="P"/></EFFECT_BUNDLE>)", {"no EFFECT template"}, L"Good"},
        {LR"(<EFFECT NAME="a\b"><FILE FILENAME="fx\S.glfx"/></EFFECT>)", {"may not hold"}, L""},
        {LR"(<EFFECT NAME="a/b"><FILE FILENAME="fx\S.glfx"/></EFFECT>)", {"may not hold"}, L""},
        {LR"(<EFFECT NAME="..x"><FILE FILENAME="fx\S.glfx"/></EFFECT>)", {"may not hold"}, L""},
        {LR"(<EFFECT_BUNDLE NAME="B"><EFFECT><FILE FILENAME="fx\S.glfx"/></EFFECT>
              <PERMUTATION NAME="..\..\P"/></EFFECT_BUNDLE>)",
         {"may not hold", "not listed"}, L"Good"},
    };
    for (const Case &c : cases) {
        // Starts each case with an empty manager; otherwise Good from the case before would count
        // as a duplicate and its message would spoil the result.
        Vel3D::EffectManager::destroyInstance();
        // The wrapper allows a case to hold several elements, as the ones with two pools or two
        // bundles do.
        const std::string said = loadListSaying(L"<L>" + good + c.element + L"</L>");
        // Copies character by character, which suits the table because its elements are plain
        // ASCII; the result is used only in failure output.
        const std::string element(c.element.begin(), c.element.end());
        for (const std::string &part : c.said)
            EXPECT_NE(said.find(part), std::string::npos) << element << "\nsaid: " << said;
        ASSERT_NE(manager().findEffect(L"Good"), nullptr) << element;
        EXPECT_TRUE(manager().findEffect(L"Good")->isLoaded()) << element;
        if (!c.listed.empty()) {
            EXPECT_NE(manager().findEffect(c.listed), nullptr) << element;
        }
        // Names that only a faulty element could have brought in. The one a case expects is left
        // out, such as X where just the macro was skipped.
        for (const std::wstring name : {L"X", L"a\\b", L"a/b", L"..x", L"..\\..\\P"}) {
            if (name != c.listed) {
                EXPECT_EQ(manager().findEffect(name), nullptr) << element;
            }
        }
    }
    // Nothing was written outside the cache folder.
    std::vector<std::string> written;
    // Looks through the whole save folder after all cases, because a name with separators or dots
    // could have led a cache file to another folder.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(save.path()))
        if (entry.is_regular_file())
            written.push_back(std::filesystem::relative(entry.path(), save.path()).string());
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // path begins with the cache folder.
    for (const std::string &file : written)
        EXPECT_EQ(file.rfind("Solitaire/FXCache/", 0), 0u) << file;
}

// The broken statement sits in an included file in the middle of a fragment body. The message must
// name that file and its own line, not the position in the combined source.
TEST_F(EffectDevice, GlslErrorsNameTheIncludedFileAndLine)
{
    std::string include;
    for (int line = 1; line < 12; ++line)
        include += "// " + std::to_string(line) + "\n";
    include += "    c = vec4(missing_value);\n";
    data.write("fx/parts/body.glfx", include);
    data.write("fx/broken.glfx", "vertex VS { void main() { gl_Position = vec4(0); } }\n"
                                 "fragment FS { out vec4 c; void main() {\n"
                                 "#include \"parts\\body.glfx\"\n"
                                 "} }\n"
                                 "technique T { pass { VertexShader = VS; PixelShader = FS; } }\n");
    const std::string said =
        loadListSaying(LR"(<L><EFFECT NAME="Broken"><FILE FILENAME="fx\broken.glfx"/></EFFECT></L>)");
    // The outer file heads the message, then the failed step, then the place of the error in the
    // included file.
    EXPECT_NE(said.find("Fehler!: fx\\broken.glfx\nCompileEffect() schlug fehl\nfx\\parts\\body.glfx(12):"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("missing_value"), std::string::npos) << said;
    // An effect that fails to compile is reported but not listed.
    EXPECT_EQ(manager().findEffect(L"Broken"), nullptr);
}

// Loads the real lists from the source tree and validates each technique, so a shader that does
// not link fails here and not when a scene first uses it.
TEST_F(EffectDevice, TheShippedListsLinkEachTechniqueAtItsFirstUseAndEveryOneLinks)
{
    // Adds the real data folder to the search path, so that the lists and the sources they name
    // are found there.
    Vel3D::addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
    // The game's list and the demo scene's own (its bundles' permutations).
    for (const wchar_t *file : {L"data\\FX\\effecte.fxf", L"data\\FX\\demo.fxf"}) {
        Vel3D::XMLNode list;
        ASSERT_TRUE(Vel3D::parseXMLNode(list, file));
        manager().loadEffectList(list);
    }
    ASSERT_NE(manager().findEffectBundle(L"DemoWater"), nullptr);
    const platform::Direct3DDevice &d = *device->getDevice();
    // Linking waits until a technique is first used, which keeps the loading of a long list short.
    // The count must be read before the validation below, which links.
    EXPECT_EQ(d.effectProgramCount(), 0u) << "reading the list links nothing";
    ::testing::internal::CaptureStderr();
    // Validation makes each technique link. Error output is captured around the loop, so a
    // complaint fails the test even where validation itself succeeds.
    for (Effect *effect : manager().getEffects())
        for (const Vel3D::EffectTechniqueInfo *t : effect->getTechniques())
            EXPECT_TRUE(effect->getD3DXEffect()->ValidateTechnique(t->handle))
                << Vel3D::toNarrow(effect->getName()) << " " << Vel3D::toNarrow(t->name);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // More programs than effects: linking just one program for each effect would not satisfy this,
    // so techniques beyond the first must have been linked too.
    EXPECT_GT(d.effectProgramCount(), manager().getEffects().size());
}
