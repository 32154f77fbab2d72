// The render manager read from small configurations, without a device: its
// passes and post effects by kind, the active lists, the global string
// mappings, qualities and skip level, and what it reports of bad data.
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/render/PostEffect.h"
#include "engine/render/RenderManager.h"
#include "engine/render/RenderPass.h"
#include "engine/render/RenderPassZBuffer.h"
#include "engine/scene/SunLightSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

using namespace Vel3D;

namespace {

// Each test starts with a fresh manager of fixed size and feeds it small XML texts. Several calls
// of load on one manager build on each other, and most tests rely on that to tell replacing from
// adding.
class RenderConfig : public ::testing::Test {
protected:
    // The manager goes first because it follows the resizes that the interface announces, so the
    // interface must still exist when the manager lets go of it. A test that has already reset the
    // manager loses nothing, since resetting an empty pointer does nothing.
    void TearDown() override
    {
        manager.reset();
        D3DInterface::destroyInstance();
    }
    // Reads the text as the configuration of the file "test.rp".
    void load(const std::wstring &text)
    {
        XMLNode root;
        // A failed ASSERT here returns only from this helper. The calling test goes on with a
        // manager that has not seen the text, so its later checks may fail as well.
        ASSERT_TRUE(parseXMLText(root, text, L"test.rp"));
        // Nothing is cleared beforehand: passes, effects and active lists from an earlier call
        // stay unless the new text changes them.
        manager->load(root);
    }
    // Returns the names in the order of the renderer's list, so a comparison checks the order as
    // well as the membership.
    std::vector<std::wstring> activeNames()
    {
        std::vector<std::wstring> names;
        for (const PostEffect *effect : manager->getPostEffectRenderer().activeEffects)
            names.push_back(effect->getName());
        return names;
    }

    // Declared before the manager, so it exists while the manager is built and outlives it.
    DataWarningLog warnings;
    // Both sides are positive, which makes the size fixed; a side of -1 would be taken from the
    // screen instead.
    std::unique_ptr<RenderManager> manager = std::make_unique<RenderManager>(64, 48);
};

// An effect with a float "Strength" (parameter 1) and a vector "Colour".
const wchar_t *const kMappedEffect = L"<POSTEFFECT NAME=\"P\" EFFECT=\"PostTint\">"
                                     L"<STRING_MAPPING STRING=\"Strength\" MAPPING=\"FLOAT\" PARAM_NR=\"0\"/>"
                                     L"<STRING_MAPPING STRING=\"Colour\" MAPPING=\"VECTOR\" PARAM_NR=\"0\"/>"
                                     L"</POSTEFFECT>";

} // namespace

// Replacing a pass must carry over the users that refer to it by name and drop its places in the
// active lists. The counts of render users show which of the two happened.
TEST_F(RenderConfig, APassOfAnExistingNameReplacesItEverywhere)
{
    // Pass A gets three users: the forward list, the overlay list and the extra target of the
    // active effect X. Pass B gets one, from the forward list.
    load(L"<R><RENDERPASS NAME=\"A\"/><RENDERPASS NAME=\"B\"/>"
         L"<POSTEFFECT NAME=\"X\" EFFECT=\"PostExtra\"><EXTRA_PASS NAME=\"A\"/></POSTEFFECT>"
         L"<ACTIVE_RENDERPASSES>\"|A B|\"</ACTIVE_RENDERPASSES><ACTIVE_OVERLAYPASSES>\"|A|\"</ACTIVE_OVERLAYPASSES>"
         L"<ACTIVE_POSTEFFECTS>\"|X|\"</ACTIVE_POSTEFFECTS></R>");
    RenderPass *first = manager->findRenderPass(L"A");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getRenderRefCount(), 3u) << "forward list, overlay list, the extra target";

    // The second text holds nothing but a new A. The pass is looked up by name again afterwards,
    // and the pointer from the first load is not used any more.
    load(L"<R><RENDERPASS NAME=\"A\" EVERY_FRAME=\"3\"/></R>");
    RenderPass *second = manager->findRenderPass(L"A");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getEveryFrame(), 3);
    // Two and not three, so the new A took the place of the old one instead of being added behind
    // it.
    ASSERT_EQ(manager->getRenderPasses().size(), 2u);
    RenderPass *b = manager->findRenderPass(L"B");
    // Both lists are left with B alone: the old A was taken out of each, and the new one does not
    // inherit its place.
    for (int list : {0, 1})
        EXPECT_EQ(manager->getForwardRenderer().getRenderPasses(list), std::vector<RenderPass *>{b}) << list;
    EXPECT_TRUE(manager->getOverlayPasses().empty());
    // Of the three users of the old A just the extra target moves over, so the count falls from 3
    // to 1.
    EXPECT_EQ(second->getRenderRefCount(), 1u) << "the extra target of its name draws with the new pass";
    EXPECT_EQ(b->getRenderRefCount(), 1u);
    // The switch must take and release users in balance. Taking without releasing would leave B at
    // 2, releasing without taking would leave it at 0.
    manager->getForwardRenderer().setDeferredMode(true);
    EXPECT_EQ(b->getRenderRefCount(), 1u) << "kept through the switch";
}

// Effects may share a name, unlike passes, and a lookup then gives the first one. The active list
// is kept free of duplicates and ordered by priority, whatever order the names are written in.
TEST_F(RenderConfig, EffectsOfOneNameAllExistAndActivateOnceInPriorityOrder)
{
    // Two effects are called P, and the active list names P twice. A and C have no PRIORITY and so
    // tie with each other, while B is LOW.
    load(L"<R><POSTEFFECT NAME=\"P\" PRIORITY=\"7\"/><POSTEFFECT NAME=\"P\"/>"
         L"<POSTEFFECT NAME=\"A\"/><POSTEFFECT NAME=\"B\" PRIORITY=\"LOW\"/><POSTEFFECT NAME=\"C\"/>"
         L"<ACTIVE_POSTEFFECTS>\"|P P|\"</ACTIVE_POSTEFFECTS></R>");
    ASSERT_EQ(manager->getPostEffects().size(), 5u);
    // The lookup finds the first P, the one with PRIORITY 7. That number comes out as 1507, so it
    // is counted from 1500 and not taken as an absolute priority.
    EXPECT_EQ(manager->findPostEffect(L"P"), manager->getPostEffects()[0]);
    EXPECT_EQ(manager->findPostEffect(L"P")->getPriority(), 1507);
    EXPECT_EQ(activeNames(), std::vector<std::wstring>{L"P"}) << "once";

    // P leaves and three others enter in one load. B comes first because LOW sorts ahead of the
    // default, and A and C keep the order in which they were written because their priorities are
    // equal.
    load(L"<R><INACTIVE_POSTEFFECTS>\"|P|\"</INACTIVE_POSTEFFECTS><ACTIVE_POSTEFFECTS>\"|A B C|\"</ACTIVE_POSTEFFECTS></R>");
    EXPECT_EQ(activeNames(), (std::vector<std::wstring>{L"B", L"A", L"C"})) << "stable by priority";
    // P is named in both lists of the same text and ends up inactive, so the list from the load
    // before is unchanged.
    load(L"<R><ACTIVE_POSTEFFECTS>\"|P|\"</ACTIVE_POSTEFFECTS><INACTIVE_POSTEFFECTS>\"|P|\"</INACTIVE_POSTEFFECTS></R>");
    EXPECT_EQ(activeNames(), (std::vector<std::wstring>{L"B", L"A", L"C"})) << "inactive after active";

    std::vector<std::uint32_t> levels;
    // The has_slots base disconnects the listener when it is destroyed. That happens at the end of
    // the test body, before TearDown resets the manager that holds the connection.
    struct Listener : sigslot::has_slots<> {
        std::vector<std::uint32_t> *levels;
        void on(const std::uint32_t &level) { levels->push_back(level); }
    } listener;
    listener.levels = &levels;
    // Connected only now, so the list of levels starts with the next load.
    manager->skipLevelChanged.connect(&listener, &Listener::on);
    load(L"<R SKIP_POSTEFFECTS=\"4\"/>");
    // The load has already set level 4, so this call changes nothing and must stay silent. The
    // list would otherwise hold 4 twice.
    manager->setPostEffectSkipLevel(4);
    EXPECT_EQ(levels, std::vector<std::uint32_t>{4}) << "only a change is announced";
    // B, A and C were made and activated before the level was set, so a new level has to reach
    // effects that already exist.
    for (const PostEffect *effect : manager->getPostEffectRenderer().activeEffects)
        EXPECT_EQ(effect->getSkipLevel(), 4u) << effect->getName();
}

// A global name stands for one or more mappings of single effects. Writing to it goes through the
// mapping of each effect, and reading gives back what is stored there.
TEST_F(RenderConfig, GlobalMappingsAddEntriesAndInitialValuesAsWritten)
{
    // "Strength" is float 0 in P but float 1 in Q, so a write to "Both" is right only if the index
    // is looked up for each effect.
    load(std::wstring(L"<R>") + kMappedEffect +
         L"<POSTEFFECT NAME=\"Q\" EFFECT=\"PostTint\">"
         L"<STRING_MAPPING STRING=\"Strength\" MAPPING=\"FLOAT\" PARAM_NR=\"1\"/></POSTEFFECT>"
         L"<POSTEFFECTS_STRING_MAPPINGS>"
         L"<STRING_MAPPING POSTEFFECT_NAME=\"P\" STRING=\"Half\" INITIAL_VALUE=\"9\"/>"
         L"<STRING_MAPPING POSTEFFECT_NAME=\"P\" STRING=\"Tint\" PARAM_TO_CHANGE=\"Colour\" "
         L"INITIAL_VECTOR=\"1 2 3\"/>"
         L"<STRING_MAPPING POSTEFFECT_NAME=\"P\" STRING=\"Glow\" PARAM_TO_CHANGE=\"Colour\" "
         L"INITIAL_VECTOR=\"1 0.5 0 2 7\"/>"
         L"<STRING_MAPPING POSTEFFECT_NAME=\"P\" STRING=\"Both\" PARAM_TO_CHANGE=\"Strength\"/>"
         L"<STRING_MAPPING POSTEFFECT_NAME=\"Q\" STRING=\"Both\" PARAM_TO_CHANGE=\"Strength\"/>"
         L"<STRING_MAPPING POSTEFFECT_NAME=\"Q\" STRING=\"Both\" PARAM_TO_CHANGE=\"Strength\"/>"
         L"<STRING_MAPPING POSTEFFECT_NAME=\"Q\" STRING=\"Refused\" PARAM_TO_CHANGE=\"Nothing\"/>"
         L"<INITIALIZE STRING=\"Both\" INITIAL_VALUE=\"0.25\"/>"
         L"</POSTEFFECTS_STRING_MAPPINGS></R>");
    PostEffect &p = *manager->findPostEffect(L"P");
    PostEffect &q = *manager->findPostEffect(L"Q");
    EXPECT_EQ(manager->findStringMapping(L"Half"), nullptr) << "without PARAM_TO_CHANGE nothing is added";
    // "Tint" and "Glow" both lead to the vector "Colour" of P, so reading through "Tint" shows
    // what "Glow" wrote. Its five numbers 1 0.5 0 2 7 give (1, 0.5, 0, 2), while the three numbers
    // of "Tint" itself write nothing.
    D3DXVECTOR4 vector(0, 0, 0, 0);
    ASSERT_TRUE(manager->getPostEffectParamVector(L"Tint", vector));
    EXPECT_EQ(vector, D3DXVECTOR4(1, 0.5f, 0, 2)) << "three numbers are ignored, of five the first four count";
    // "Both" is written three times, once for P and twice alike for Q, which leaves two entries.
    ASSERT_EQ(manager->findStringMapping(L"Both")->size(), 2u) << "an equal entry is not added twice";
    // The one INITIALIZE element reaches every entry of its name, here float 0 of P and float 1 of
    // Q.
    EXPECT_EQ(p.getFloat(0), 0.25f);
    EXPECT_EQ(q.getFloat(1), 0.25f);

    struct Case {
        const wchar_t *name;
        bool answer;
    };
    // The answer tells whether anything could be set. "Nothing" is no global name at all, and
    // "Refused" leads to a mapping that Q does not have. "Both" comes last and leaves 0.5 behind
    // for the reading below.
    for (const Case &c : {Case{L"Nothing", false}, Case{L"Refused", false}, Case{L"Both", true}})
        EXPECT_EQ(manager->setPostEffectParamFloat(c.name, 0.5f), c.answer) << c.name;
    float value = 0;
    EXPECT_FALSE(manager->getPostEffectParamFloat(L"Nothing", value));
    ASSERT_TRUE(manager->getPostEffectParamFloat(L"Both", value));
    EXPECT_EQ(value, 0.5f);

    std::vector<std::wstring> listed;
    for (const PostEffectParamInfo &info : manager->getPostEffectParamList())
        listed.push_back(info.globalName + L"=" + info.effectName + L"." + info.mappingName);
    // Sorted here so that the comparison does not depend on the order in which the manager lists
    // its entries.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"Both=P.Strength", L"Both=Q.Strength", L"Glow=P.Colour",
                                                 L"Tint=P.Colour"}))
        << "a mapping its effect does not have lists nothing";
}

// Setting the shadow or water quality also sets the global one, which belongs to no single
// manager. Each of the three announces a value only when it differs from the one before.
TEST_F(RenderConfig, QualitiesAreReadByWordAndOnlyChangesAreAnnounced)
{
    // The words are compared with their case: "high" is not HIGH and leaves the quality at VQ_LOW.
    // NONE is the word for VQ_OFF.
    struct Case {
        const wchar_t *word;
        VelQuality quality;
    } cases[] = {{L"HIGH", VQ_HIGH}, {L"MEDIUM", VQ_MEDIUM}, {L"NONE", VQ_OFF}, {L"LOW", VQ_LOW}, {L"high", VQ_LOW}};
    // One manager reads all the words in turn, so each load has to overwrite the qualities of the
    // one before.
    for (const Case &c : cases) {
        load(std::wstring(L"<R SHADOW_QUALITY=\"") + c.word + L"\" WATER_QUALITY=\"" + c.word + L"\"/>");
        EXPECT_EQ(manager->getShadowQuality(), c.quality) << c.word;
        EXPECT_EQ(manager->getWaterQuality(), c.quality) << c.word;
        EXPECT_EQ(getGlobalQuality(), c.quality) << c.word;
    }

    // A new manager, on which no quality has been set yet, so that the first set of each counts as
    // a change.
    RenderManager fresh(64, 48);
    // The listener is also connected to the global signal, which lives on after the test. Its
    // has_slots base ends that connection when the listener goes out of scope.
    struct Listener : sigslot::has_slots<> {
        int shadow = 0, water = 0;
        std::vector<std::pair<VelQuality, VelQuality>> global;
        void onShadow(const VelQuality &) { ++shadow; }
        void onWater(const VelQuality &) { ++water; }
        void onGlobal(const VelQuality &now, const VelQuality &old) { global.emplace_back(now, old); }
    } listener;
    fresh.shadowQualityChanged.connect(&listener, &Listener::onShadow);
    fresh.waterQualityChanged.connect(&listener, &Listener::onWater);
    globalQualityChanged().connect(&listener, &Listener::onGlobal);
    // Gives the global quality a known value to change from. The announcement of this call is then
    // thrown away, so that only the changes below are counted.
    setGlobalQuality(VQ_HIGH);
    listener.global.clear();
    fresh.setShadowQuality(VQ_OFF);
    fresh.setShadowQuality(VQ_OFF);
    // The water quality changes and is announced, but the global quality is VQ_OFF since the
    // shadow call. That is why the global list holds a single pair, the new value followed by the
    // old.
    fresh.setWaterQuality(VQ_OFF);
    fresh.setWaterQuality(VQ_OFF);
    EXPECT_EQ(listener.shadow, 1) << "the first set counts, the second does not";
    EXPECT_EQ(listener.water, 1);
    ASSERT_EQ(listener.global.size(), 1u);
    EXPECT_EQ(listener.global[0], std::make_pair(VQ_OFF, VQ_HIGH));
    // The global quality outlasts this manager, so VQ_OFF would otherwise carry over into whatever
    // runs next in the process.
    setGlobalQuality(VQ_HIGH);
}

// A side given as -1 follows the screen, and a positive side stays as it is. The depth pass is
// created on the first request and kept.
TEST_F(RenderConfig, RenderSizeFollowsTheScreenAndTheDepthPassIsMadeOnce)
{
    D3DInitParams screen(nullptr);
    screen.desiredMode.Width = 1024;
    screen.desiredMode.Height = 768;
    D3DInterface::getInstance().setInitParams(&screen);
    // The screen must be set before this line, because the manager takes its missing height from
    // it: 640 stays, and -1 becomes 768.
    manager = std::make_unique<RenderManager>(640, -1);
    int width = 0, height = 0;
    manager->getRenderTargetSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 768);
    struct Listener : sigslot::has_slots<> {
        int resized = 0;
        void on(RenderManager &) { ++resized; }
    } listener;
    manager->renderTargetSizeChanged.connect(&listener, &Listener::on);
    D3DInterface::getInstance().backBufferResized(800u, 600u);
    EXPECT_EQ(listener.resized, 1);
    // Both managers report to the same listener. The second resize repeats 800 x 600 and is still
    // announced by the manager that follows the screen, so the count goes from 1 to 2. It would be
    // 3 if the fixed one had joined in.
    RenderManager fixed(64, 48);
    fixed.renderTargetSizeChanged.connect(&listener, &Listener::on);
    D3DInterface::getInstance().backBufferResized(800u, 600u);
    EXPECT_EQ(listener.resized, 2) << "a fixed size does not follow";

    RenderPassZBuffer *pass = manager->getZBufferPass();
    ASSERT_NE(pass, nullptr);
    // A second request must return the same object, not build another.
    EXPECT_EQ(manager->getZBufferPass(), pass);
    EXPECT_EQ(pass->getName(), L"ZBUFFER");
    LookAtCamera camera(L"cam");
    D3DXVECTOR3 out(7, 7, 7);
    EXPECT_FALSE(pass->getWorldPosition(out, camera, D3DXVECTOR2(0.5f, 0.5f), 0)) << "no depth to read yet";
    // The manager is released before the parameters are withdrawn. These are a local variable
    // whose address was handed to the interface, so they are taken back before it goes out of
    // scope.
    manager.reset();
    D3DInterface::getInstance().setInitParams(nullptr);
}

// A fault costs only the value or element it sits in. One warning names the place, the default
// stays in force, and the elements around it are still read.
TEST_F(RenderConfig, BadDataIsReportedWithFileAndLineAndTheRestLoads)
{
    // Each fixture holds one fault, on its second line, and a pass "A".
    struct Case {
        const wchar_t *text;
        const wchar_t *reported;
    } cases[] = {
        {L"<R><RENDERPASS NAME=\"A\"/>\n<RENDERPASS NAME=\"B\" TYPE=\"SHADOWS\"/></R>",
         L"\"SHADOWS\" is no render pass kind"},
        {L"<R><RENDERPASS NAME=\"A\"/>\n<POSTEFFECT NAME=\"B\" TYPE=\"GLOW\"/></R>", L"\"GLOW\" is no post-effect kind"},
        {L"<R><RENDERPASS NAME=\"A\"/>\n<ACTIVE_RENDERPASSES>\"|A Z|\"</ACTIVE_RENDERPASSES></R>",
         L"\"Z\" names no render pass"},
        {L"<R><RENDERPASS NAME=\"A\"/>\n<ACTIVE_OVERLAYPASSES>\"|Z|\"</ACTIVE_OVERLAYPASSES></R>",
         L"\"Z\" names no render pass"},
        {L"<R><RENDERPASS NAME=\"A\"/>\n<ACTIVE_POSTEFFECTS>\"|Z|\"</ACTIVE_POSTEFFECTS></R>", L"\"Z\" names no post effect"},
        {L"<R><RENDERPASS NAME=\"A\"/><POSTEFFECTS_STRING_MAPPINGS>\n<STRING_MAPPING POSTEFFECT_NAME=\"Z\" "
         L"STRING=\"S\" PARAM_TO_CHANGE=\"T\"/></POSTEFFECTS_STRING_MAPPINGS></R>",
         L"\"Z\" names no post effect"},
        {L"\n<R SKIP_POSTEFFECTS=\"-3\"><RENDERPASS NAME=\"A\"/></R>", L"\"-3\" is not a whole number of 0 or more; it is ignored"},
        {L"\n<R SKIP_POSTEFFECTS=\"x\"><RENDERPASS NAME=\"A\"/></R>", L"\"x\" is not a whole number of 0 or more"},
        {L"\n<R DEPTH_STENCIL_FORMAT=\"NONSENSE\"><RENDERPASS NAME=\"A\"/></R>", L"D3DFMT_D24S8 is kept"},
        {L"\n<R WATER_QUALITY=\"ULTRA\"><RENDERPASS NAME=\"A\"/></R>", L"\"ULTRA\" is none of HIGH, MEDIUM, LOW, NONE"},
        {L"<R><RENDERPASS NAME=\"A\"/>\n<POSTEFFECT EFFECT=\"PostCopy\"/></R>", L"without NAME"},
    };
    for (const Case &c : cases) {
        // A new manager for each text, since a pass A left from the case before would satisfy the
        // lookup below.
        manager = std::make_unique<RenderManager>(64, 48);
        // A log for this text alone, so the count of exactly one warning does not include earlier
        // cases.
        DataWarningLog log;
        load(c.text);
        // Has to stop the test, because front and back below need at least one warning.
        ASSERT_FALSE(log.empty()) << c.text;
        const DataWarning &warning = log.warnings().front();
        EXPECT_EQ(log.warnings().size(), 1u) << c.text << L"\n" << log.texts().back();
        // Only a part of the sentence is compared, so the wording around it is free.
        EXPECT_NE(warning.what.find(c.reported), std::wstring::npos) << warning.toString();
        EXPECT_EQ(warning.place.file, L"test.rp");
        EXPECT_EQ(warning.place.line, 2) << warning.toString();
        EXPECT_NE(manager->findRenderPass(L"A"), nullptr) << "the rest loads: " << c.text;
        // Holds for every case, but matters for "-3" and "x", which must leave the level at 0. The
        // format check below does the same for "NONSENSE".
        EXPECT_EQ(manager->getPostEffectSkipLevel(), 0u);
        EXPECT_EQ(manager->getDepthStencilFormat(), platform::D3DFMT_D24S8);
    }
}

// A value is blended from the current phase to the next, and the last phase blends back to the
// first. The flag chooses between the two factors: 0.5 when linear, 0.25 when not.
TEST(SunLightSystem, BlendsPerPhaseValuesTowardsTheNextPhase)
{
    SunLightSystem sun;
    const float values[4] = {0, 10, 20, 40};
    EXPECT_EQ(sun.interpolateValue(values, true), 0.0f) << "night, no blend yet";
    sun.setBlendFactors(0.5, 0.25);
    // Phase 2 linear gives 20 + 0.5 * (40 - 20) = 30. Phase 3 goes back to phase 0: 40 + 0.5 * (0
    // - 40) = 20 when linear, and 30 with the factor 0.25. Phase -1 gives the same 20 as phase 3.
    struct Case {
        int phase;
        bool linear;
        float expected;
    } cases[] = {{0, true, 5}, {0, false, 2.5f}, {2, true, 30}, {3, true, 20}, {3, false, 30}, {-1, true, 20}};
    for (const Case &c : cases) {
        sun.setPhase(c.phase);
        EXPECT_FLOAT_EQ(sun.interpolateValue(values, c.linear), c.expected) << c.phase << " " << c.linear;
    }
    const D3DXCOLOR colours[4] = {{0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {1, 0, 0, 0}};
    // From phase 3 to phase 0 with the factor 0.25, red goes from 1 to 0.75 and alpha from 0 to
    // 0.25, so alpha is blended like the colours.
    sun.setPhase(3);
    D3DXCOLOR out;
    sun.interpolateColor(out, colours, false);
    EXPECT_FLOAT_EQ(out.r, 0.75f);
    EXPECT_FLOAT_EQ(out.a, 0.25f);
}

// The element's values are stored in any case, but the resulting mode also depends on the console
// mode, which is static and shared by all managers.
TEST_F(RenderConfig, HDRElementIsStoredButOnlyTheConsoleSwitchesHDROn)
{
    // With console mode 0 even "ALL" gives 0. With 7, "F P" gives 5 and "D" gives 2, while
    // INIT_HDR 0 turns the mode "3" into 0. A single LUMINANCE number sets the minimum and leaves
    // the maximum at FLT_MAX.
    struct Case {
        const wchar_t *attributes;
        std::uint32_t consoleMode;
        std::uint32_t mode;
        float minLuminance, maxLuminance;
    } cases[] = {
        {L"HDR_MODE=\"ALL\"", 0, 0, 0.0f, FLT_MAX},
        {L"HDR_MODE=\"F P\" LUMINANCE=\"0.5\"", 7, 5, 0.5f, FLT_MAX},
        {L"HDR_MODE=\"forward D\" LUMINANCE=\"0.5 2\"", 7, 2, 0.5f, 2.0f},
        {L"HDR_MODE=\"3\" INIT_HDR=\"0\"", 7, 0, 0.0f, FLT_MAX},
    };
    for (const Case &c : cases) {
        // Set before the manager is built and loaded, so that both steps see the console mode of
        // this case.
        HDRRenderer::setConsoleMode(c.consoleMode);
        manager = std::make_unique<RenderManager>(64, 48);
        load(std::wstring(L"<R><HDR_RENDERING ") + c.attributes + L" GLARE_TYPE=\"12\" MIDDLE_GRAY=\"0.25\"/></R>");
        const HDRRenderer &hdr = manager->getHDRRenderer();
        EXPECT_EQ(hdr.getMode(), c.mode) << c.attributes;
        EXPECT_EQ(hdr.getMinLuminance(), c.minLuminance) << c.attributes;
        EXPECT_EQ(hdr.getMaxLuminance(), c.maxLuminance) << c.attributes;
        EXPECT_EQ(hdr.getGlareType(), 12);
        EXPECT_EQ(hdr.getMiddleGray(), 0.25f);
        // Only the bit of value 4 is compared, the part of the mode that is handed on to the post
        // effects.
        EXPECT_EQ(manager->getPostEffectRenderer().getHDRMode() & 4, c.mode & 4) << "the post effects follow";
    }
    EXPECT_EQ(warnings.warnings().size(), 1u) << "the piece \"forward\" adds nothing and is reported";
    // The console mode is static and would otherwise stay at 7 for later tests.
    HDRRenderer::setConsoleMode(0);
}
