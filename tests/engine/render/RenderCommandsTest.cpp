// The render manager's RP_ console commands run through the console's bus
// as a player types them, over the game's own configuration and small ones
// of the test's (no device).
#include "engine/core/app/AppInfo.h"
#include "engine/core/console/ConsoleCommand.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/render/DeferredLight.h"
#include "engine/render/RenderManager.h"
#include "engine/render/RenderPass.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Vel3D;

namespace {

// Drives the RP_ console commands and checks both the reply and the state they leave behind. A
// test calls make() to build a manager from a configuration, then run() or complete() to send a
// typed line through the shared command bus, and reads the result back from the manager. The
// manager has to exist first, because without one the bus answers kCommandNotFound. Console HDR
// mode, the deferred permission and the global quality are static and outlive a manager, so
// TearDown puts them back between tests.
class RenderCommands : public ::testing::Test {
protected:
    void SetUp() override { addSearchFolder((testsupport::sourceDir() / "gamedata").wstring()); }
    void TearDown() override
    {
        // The manager goes while the device singleton still exists; the static settings and the
        // search folder follow, so that the next test starts from the same values.
        manager.reset();
        HDRRenderer::setConsoleMode(0);
        DeferredRenderer::setAllowed(false);
        setGlobalQuality(VQ_HIGH);
        D3DInterface::destroyInstance();
        clearSearchFolders();
    }
    // A configuration file of the game data, or text when it starts with '<'.
    RenderManager &make(const std::wstring &config)
    {
        // The new manager is constructed before the assignment deletes an earlier one, so on a
        // second call both exist for a moment.
        manager = std::make_unique<RenderManager>(64, 48);
        XMLNode root;
        // For an empty string config[0] is the terminating null, so it takes the file branch.
        if (config[0] == L'<')
            EXPECT_TRUE(parseXMLNode(root, config, XML_SOURCE_TEXT));
        else
            EXPECT_TRUE(parseXMLNode(root, config));
        // The parse is checked with EXPECT, not ASSERT, so load() runs even after a failed parse,
        // with whatever the root then holds.
        manager->load(root);
        return *manager;
    }
    static std::wstring run(const std::wstring &text)
    {
        // The line object carries the text in and the reply out: the bus writes to line.result,
        // which is why it must be a named variable here.
        TypedConsoleCommand line(text);
        ConsoleCommandBus::getInstance().run(line);
        return line.result;
    }
    static std::vector<std::wstring> complete(const std::wstring &text)
    {
        // Offers are complete command lines, not just the missing word, so the tests compare
        // against the command with its argument.
        std::vector<std::wstring> offers;
        ConsoleCommandBus::getInstance().complete(TypedConsoleCommand(text), offers);
        return offers;
    }

    std::unique_ptr<RenderManager> manager;
};

} // namespace

TEST_F(RenderCommands, QualitiesAndSkipLevelByWordAndNumber)
{
    make(L"<R/>");
    struct Case {
        const wchar_t *line;
        // Both qualities are checked after each line, so a command that touched the wrong one
        // would show. The first row sets only the shadow, hence the 4 is the water quality a
        // manager has after an empty configuration.
        VelQuality shadow, water;
    } cases[] = {
        {L"rp_setshadowquality HIGH", VQ_HIGH, static_cast<VelQuality>(4)},
        {L"RP_setWaterQuality medium", VQ_HIGH, VQ_OFF},
        {L"RP_setWaterQuality Med", VQ_HIGH, VQ_MEDIUM},
        {L"RP_SETSHADOWQUALITY low", VQ_LOW, VQ_MEDIUM},
        {L"RP_setShadowQuality off", VQ_OFF, VQ_MEDIUM},
    };
    // The rows build on each other and cannot be reordered: water stays VQ_MEDIUM in the last two
    // because the third row set it. Case is ignored, but "medium" is not the word "med": it is
    // answered with "gesetzt" all the same and leaves VQ_OFF.
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.line), L"gesetzt") << c.line;
        EXPECT_EQ(manager->getShadowQuality(), c.shadow) << c.line;
        EXPECT_EQ(manager->getWaterQuality(), c.water) << c.line;
    }
    EXPECT_EQ(run(L"RP_skipPosteffects 12"), L"gesetzt");
    EXPECT_EQ(manager->getPostEffectSkipLevel(), 12u) << "the range of the help is not enforced";
    EXPECT_EQ(run(L"RP_setShadowQuality"), L"RP_setShadowQuality OFF/LOW/MED/HIGH; setzt die Schattenqualität")
        << "too few parameters: the help";
    // Five parameters are given where the help names eleven, so the reply is the help text.
    EXPECT_EQ(run(L"RP_DEF_addSpotLight L ff 1 2 3"),
              L"RP_DEF_addSpotLight Name color_hex x y z dx dy dz radius theta i; fügt ein Spotlicht hinzu");
}

TEST_F(RenderCommands, PostEffectValuesThroughTheGamesMappings)
{
    // The relative path is found through the gamedata folder that SetUp added to the search
    // folders.
    make(L"data\\GUI\\renderpass.rp");
    EXPECT_EQ(run(L"RP_POST_setParamFloat Nothing 1"), L"Param wurde nicht gefunden");
    EXPECT_EQ(run(L"RP_POST_getParamFloat Nothing"), L"Param wurde nicht gefunden");
    EXPECT_EQ(run(L"RP_POST_setParamVector Tint 1 0.5 0 2"), L"gesetzt");
    // The reply puts a space after each number, the last one included.
    EXPECT_EQ(run(L"RP_POST_getParamVector Tint"), L"Wert: 1 0.5 0 2 ");
    EXPECT_EQ(run(L"RP_POST_setParamFloat GlowStrength 0.35"), L"gesetzt");
    EXPECT_EQ(run(L"RP_POST_getParamFloat GlowStrength"), L"Wert: 0.35");
    EXPECT_EQ(run(L"RP_POST_setParamFloat GlowStrength 0.1234567"), L"gesetzt");
    EXPECT_EQ(run(L"RP_POST_getParamFloat GlowStrength"), L"Wert: 0.123457") << "six significant digits";

    const std::wstring listing = run(L"RP_POST_getAllParamListe");
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    // The loop takes only pieces ended by a line break, and the rest is added after it. A break at
    // the very end of the listing would therefore give a seventh, empty line and fail the count
    // below.
    for (std::size_t end; (end = listing.find(L'\n', start)) != std::wstring::npos; start = end + 1)
        lines.push_back(listing.substr(start, end - start));
    lines.push_back(listing.substr(start));
    for (const wchar_t *expected :
         {L"Tint Typ: VECTOR", L"GlowStrength Typ: FLOAT", L"TintAmount Typ: FLOAT", L"GlowThreshold Typ: FLOAT"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n" << listing;
    EXPECT_EQ(lines.size(), 6u) << "three entries of GlowStrength, one of each other";

    // Of the parameters listed above only the VECTOR one is offered, since the command takes no
    // FLOAT.
    EXPECT_EQ(complete(L"RP_POST_setParamVector "), std::vector<std::wstring>{L"RP_POST_setParamVector Tint"});
    EXPECT_EQ(run(L"RP_POST_addActiveEffect PostInvert"), L"gesetzt");
    EXPECT_EQ(manager->getPostEffectRenderer().activeEffects.size(), 1u);
    EXPECT_EQ(run(L"RP_POST_removeActiveEffect PostInvert"), L"entfernt");
    // The reply is the same as for a known effect, so only the empty list checked next shows that
    // nothing was added.
    EXPECT_EQ(run(L"RP_POST_addActiveEffect NoSuchEffect"), L"gesetzt") << "a name that finds nothing does nothing";
    EXPECT_TRUE(manager->getPostEffectRenderer().activeEffects.empty());
}

TEST_F(RenderCommands, CompletionOffersNamesInListOrder)
{
    // PoB stands before PoA so that list order and alphabetical order differ, and Other is there
    // to be left out by the prefix.
    make(L"<R><POSTEFFECT NAME=\"PoB\"/><POSTEFFECT NAME=\"Other\"/><POSTEFFECT NAME=\"PoA\"/>"
         L"<ACTIVE_POSTEFFECTS>\"|PoA|\"</ACTIVE_POSTEFFECTS></R>");
    EXPECT_EQ(complete(L"RP_POST_addActiveEffect Po"),
              (std::vector<std::wstring>{L"RP_POST_addActiveEffect PoB", L"RP_POST_addActiveEffect PoA"}));
    // Three effects are declared but only PoA is active, so removal offers that one alone.
    EXPECT_EQ(complete(L"RP_POST_removeActiveEffect "), std::vector<std::wstring>{L"RP_POST_removeActiveEffect PoA"});
    EXPECT_EQ(complete(L"RP_setShadowQuality M"), std::vector<std::wstring>{L"RP_setShadowQuality med"});
    EXPECT_EQ(complete(L"RP_setWaterQuality "),
              (std::vector<std::wstring>{L"RP_setWaterQuality off", L"RP_setWaterQuality low",
                                         L"RP_setWaterQuality med", L"RP_setWaterQuality high"}));
    run(L"RP_DEF_addPointLight Lamp ffffffff 0 0 0 1 1");
    EXPECT_EQ(complete(L"RP_DEF_removeLight L"), std::vector<std::wstring>{L"RP_DEF_removeLight Lamp"});
    EXPECT_NE(manager->getDeferredRenderer().findLight(L"Lamp"), nullptr) << "completing removes nothing";
}

TEST_F(RenderCommands, PassReferencesAndDeferredLights)
{
    // A is named in both active lists and is counted twice; B is declared but in neither, which
    // gives 0.
    make(L"<R><RENDERPASS NAME=\"A\"/><RENDERPASS NAME=\"B\"/><ACTIVE_RENDERPASSES>\"|A|\"</ACTIVE_RENDERPASSES>"
         L"<ACTIVE_OVERLAYPASSES>\"|A|\"</ACTIVE_OVERLAYPASSES></R>");
    EXPECT_EQ(run(L"RP_printActiveRefCnts"), L"A 2\nB 0\n");

    EXPECT_EQ(run(L"RP_DEF_addPointLight L ffff8040 0 1 2 3 1"), L"erstellt");
    const DeferredRenderer &deferred = manager->getDeferredRenderer();
    // The pointer is read only up to the removal of L further down; after that the renderer has
    // given up its reference.
    const DeferredLight *light = deferred.findLight(L"L");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getType(), DeferredLight::POINT);
    // The colour is read as alpha, red, green, blue: ffff8040 gives a = r = 255/255, g = 128/255 =
    // 0.502 and b = 64/255 = 0.251.
    EXPECT_FLOAT_EQ(light->getColor().r, 1.0f);
    EXPECT_NEAR(light->getColor().g, 0.502f, 0.001f);
    EXPECT_NEAR(light->getColor().b, 0.251f, 0.001f);
    EXPECT_FLOAT_EQ(light->getColor().a, 1.0f);
    EXPECT_EQ(light->getPosition(), D3DXVECTOR3(0, 1, 2));
    EXPECT_EQ(light->getRadius(), 3.0f);
    EXPECT_EQ(light->getRefCount(), 1) << "the renderer's reference only";
    EXPECT_EQ(run(L"RP_DEF_addPointLight L ffff8040 0 1 2 3 1"), L"es gibt bereits ein Licht mit diesen Namen!");
    // After the colour come position 1 2 3, direction 0 -1 0, radius 5 and theta 30.
    EXPECT_EQ(run(L"RP_DEF_addSpotLight S 80ffffff 1 2 3 0 -1 0 5 30 2"), L"erstellt");
    EXPECT_EQ(deferred.findLight(L"S")->getTheta(), 30.0f);
    EXPECT_EQ(run(L"RP_DEF_addDirectionalLight D ffffffff 0 -1 0 0.5"), L"erstellt");
    // L, S and D: the refused second L added nothing. Removing the unknown X leaves the three as
    // well, so two remain once L is gone.
    EXPECT_EQ(deferred.getLights().size(), 3u);
    EXPECT_EQ(run(L"RP_DEF_removeLight X"), L"es gibt kein Licht mit diesen Namen!");
    EXPECT_EQ(run(L"RP_DEF_removeLight L"), L"gelöscht!");
    EXPECT_EQ(deferred.getLights().size(), 2u);

    EXPECT_EQ(run(L"RP_DEF 1"), L"gesetzt");
    EXPECT_TRUE(DeferredRenderer::isAllowed());
    EXPECT_FALSE(deferred.isEnabled()) << "no G-buffer yet: the stage stays off";
    EXPECT_EQ(run(L"RP_DEF_BlurLights 1"), L"gesetzt");
    EXPECT_TRUE(deferred.getSoftShadows());
}

TEST_F(RenderCommands, HDRSettingsAndDumpsKeepToTheSaveFolder)
{
    make(L"<R/>");
    const HDRRenderer &hdr = manager->getHDRRenderer();
    // Commands with two values are checked through one getter each, for example the second value
    // of RP_HDR_BloomStarScale and the first of RP_HDR_BrightPassParams.
    struct Case {
        const wchar_t *line;
        float value;
        float (HDRRenderer::*get)() const;
    } cases[] = {
        {L"RP_HDR_MiddleGray 0.5", 0.5f, &HDRRenderer::getMiddleGray},
        {L"RP_HDR_BloomStarScale 2 3", 3.0f, &HDRRenderer::getStarScale},
        {L"RP_HDR_MinMaxLuminace 0.25 4", 4.0f, &HDRRenderer::getMaxLuminance},
        {L"RP_HDR_BrightPassParams 6 7", 6.0f, &HDRRenderer::getBrightThreshold},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.line), L"gesetzt") << c.line;
        EXPECT_EQ((hdr.*c.get)(), c.value) << c.line;
    }
    EXPECT_EQ(run(L"RP_HDR_GlareType 12"), L"gesetzt");
    EXPECT_EQ(hdr.getGlareType(), 12);
    // The mode reaches the static console value and the living manager's renderer at once, with no
    // frame or device reset between.
    EXPECT_EQ(run(L"RP_HDR 4"), L"gesetzt");
    EXPECT_EQ(HDRRenderer::getConsoleMode(), 4u);
    EXPECT_EQ(hdr.getMode(), 4u);

    testsupport::TempDir home;
    const char *old = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate what getenv returned; afterwards old serves
    // only to tell an unset variable from an empty one.
    const std::string kept = old ? old : "";
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    AppInfo::getInstance().setSavePathMode(1);
    // A parent folder, a backslash and a drive colon are each refused by the name check, with a
    // reply different from that of a failed save.
    for (const wchar_t *line : {L"RP_HDR_SaveAll ../x", L"RP_DEF_SaveAll a\\b", L"RP_HDR_SaveAll c:x"})
        EXPECT_EQ(run(line), L"nur ein Dateiname ohne Pfad; nicht gespeichert!") << line;
    for (const wchar_t *line : {L"RP_HDR_SaveAll", L"RP_DEF_SaveAll frame1"})
        EXPECT_EQ(run(line), L"nicht gespeichert!") << "nothing to write yet: " << line;
    EXPECT_TRUE(std::filesystem::is_empty(home.path())) << "no folder made below the save folder either";
    AppInfo::resetInstance();
    if (old)
        setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(RenderCommands, EveryManagerAnswersWhileItLives)
{
    make(L"<R/>");
    // The second manager loads no configuration, yet answers the bus from its construction on.
    auto second = std::make_unique<RenderManager>(32, 32);
    EXPECT_EQ(run(L"RP_setShadowQuality med"), L"gesetzt");
    EXPECT_EQ(manager->getShadowQuality(), VQ_MEDIUM);
    EXPECT_EQ(second->getShadowQuality(), VQ_MEDIUM);
    // Its destruction must take it off the bus, or the next command would reach a deleted object.
    second.reset();
    EXPECT_EQ(run(L"RP_setShadowQuality high"), L"gesetzt");
    EXPECT_EQ(manager->getShadowQuality(), VQ_HIGH);
    manager.reset();
    EXPECT_EQ(run(L"RP_setShadowQuality high"), kCommandNotFound);
}
