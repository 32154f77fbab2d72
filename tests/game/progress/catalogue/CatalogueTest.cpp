// The catalogue read from a Level.dat: the entries' keys and defaults, the
// lists of medal thresholds, the preview pictures, the lookups.
#include "CatalogueFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>

using namespace Solitaire;
using cataloguetest::CatalogueTest;

namespace {

// Stands for the time threshold of a variant without a TIME key: the largest finite float.
const float kNoTimeLimit = std::numeric_limits<float>::max();
// The restCards threshold of a variant without the key, and also what a REST_CARDS value of -1 is
// read as.
const std::uint32_t kAllBits = 0xFFFFFFFFu;

// A variant read from its VARIANTE element alone.
SolVariant *variantOf(const std::wstring &element)
{
    // The node is gone when this returns, so the variant has to keep its own copy of what it read.
    // The caller owns the one reference to the result and releases it.
    const Vel3D::XMLNode node = cataloguetest::parse(element);
    return new SolVariant(node);
}

} // namespace

// Reads one VARIANTE element per row and checks the members it sets or leaves at their defaults.
// Threshold lists hold three values: a shorter list repeats its last value and a longer one is
// cut, save that EXTRA_CARDS has a use for a fourth. Lists of whole numbers drop fractions, so
// REST_CARDS="3.9" gives 3 three times.
TEST_F(CatalogueTest, VariantKeysAndTheirDefaults)
{
    using T = std::array<float, 3>;
    using U = std::array<std::uint32_t, 3>;
    struct Case {
        const wchar_t *element;
        std::function<void(const SolVariant &)> check;
    };
    const Case cases[] = {
        {LR"(<VARIANTE NAME="Spider1"/>)",
         [](const SolVariant &v) {
             // Without TEXT_ID and GAMENAME both are built from NAME, with the prefixes VAR_ and
             // NAME_.
             EXPECT_EQ(v.textId, L"VAR_Spider1");
             EXPECT_EQ(v.gameName, L"NAME_Spider1");
             // Joining the six strings tests them in one go, since the result is empty just when
             // all of them are.
             EXPECT_EQ(v.file + v.tutorialFile + v.previewFile + v.helpFile + v.unlocks + v.unlocksPre, L"");
             EXPECT_EQ(v.thresholds.points, (T{0, 0, 0}));
             // Time and restCards start at the top of their range and the other thresholds at 0,
             // so a missing key differs from a written 0 for these two.
             EXPECT_EQ(v.thresholds.time, (T{kNoTimeLimit, kNoTimeLimit, kNoTimeLimit}));
             EXPECT_EQ(v.thresholds.stars, (U{0, 0, 0}));
             EXPECT_EQ(v.thresholds.restCards, (U{kAllBits, kAllBits, kAllBits}));
             EXPECT_EQ(v.thresholds.ratio, (T{0, 0, 0}));
             EXPECT_EQ(v.thresholds.combo, (U{0, 0, 0}));
             EXPECT_EQ(v.starsInLevel, 0u);
             EXPECT_TRUE(v.showInAuswahl);
             EXPECT_FALSE(v.extraBanner);
             // The field has three states: 0 for no override, -1 for off and 1 for on. The later
             // rows show the other two.
             EXPECT_EQ(v.overrides.useRightMouse, 0) << "no key, no override";
             EXPECT_FALSE(v.overrides.hasGameStyle);
             EXPECT_TRUE(v.savedGame.isEmpty());
         }},
        {LR"(<VARIANTE NAME="S" FILE="games\spider.xml"/>)",
         [](const SolVariant &v) {
             // Both names come from FILE with its extension exchanged, here .xml for .tut and
             // .png.
             EXPECT_EQ(v.tutorialFile, L"games\\spider.tut");
             EXPECT_EQ(v.previewFile, L"games\\spider.png");
         }},
        // Only the file name's own '.' counts: a folder's derives nothing.
        {LR"(<VARIANTE NAME="S" FILE="a.b\c"/>)",
         [](const SolVariant &v) { EXPECT_EQ(v.tutorialFile + v.previewFile, L""); }},
        {LR"(<VARIANTE NAME="S" FILE="x.def" TUTORIAL_FILE="t.tut" PREVIEW_FILE="p.png"/>)",
         [](const SolVariant &v) {
             // Written keys win over the names derived from FILE, which would have been x.tut and
             // x.png.
             EXPECT_EQ(v.tutorialFile, L"t.tut");
             EXPECT_EQ(v.previewFile, L"p.png");
         }},
        {LR"(<VARIANTE NAME="S" PUNKTE="500"/>)",
         [](const SolVariant &v) { EXPECT_EQ(v.thresholds.points, (T{500, 500, 500})); }},
        {LR"(<VARIANTE NAME="S" PUNKTE="500 400"/>)",
         [](const SolVariant &v) { EXPECT_EQ(v.thresholds.points, (T{500, 400, 400})); }},
        {LR"(<VARIANTE NAME="S" PUNKTE="500 400 300 200" TIME="90 120" VERH="0.5 0.25 0.125" COMBO="4 3"/>)",
         [](const SolVariant &v) {
             // Four values are given and the 200 is dropped. TIME has two, 90 and 120, so the 120
             // fills the third place, as the 3 does for COMBO.
             EXPECT_EQ(v.thresholds.points, (T{500, 400, 300}));
             EXPECT_EQ(v.thresholds.time, (T{90, 120, 120}));
             EXPECT_EQ(v.thresholds.ratio, (T{0.5f, 0.25f, 0.125f}));
             EXPECT_EQ(v.thresholds.combo, (U{4, 3, 3}));
         }},
        {LR"(<VARIANTE NAME="S" EXTRA_CARDS="2 1 0"/>)",
         [](const SolVariant &v) {
             EXPECT_EQ(v.thresholds.stars, (U{2, 1, 0}));
             // With up to three values the first one also gives the number of stars in the level,
             // here 2.
             EXPECT_EQ(v.starsInLevel, 2u);
         }},
        {LR"(<VARIANTE NAME="S" EXTRA_CARDS="2 1 0 5"/>)",
         [](const SolVariant &v) {
             EXPECT_EQ(v.thresholds.stars, (U{2, 1, 0}));
             // A fourth value gives the number of stars by itself: 5, and not the 2 at the front.
             EXPECT_EQ(v.starsInLevel, 5u);
         }},
        {LR"(<VARIANTE NAME="S" EXTRA_CARDS="3"/>)",
         [](const SolVariant &v) {
             EXPECT_EQ(v.thresholds.stars, (U{3, 3, 3}));
             EXPECT_EQ(v.starsInLevel, 3u);
         }},
        {LR"(<VARIANTE NAME="S" REST_CARDS="3.9"/>)",
         [](const SolVariant &v) { EXPECT_EQ(v.thresholds.restCards, (U{3, 3, 3})); }},
        {LR"(<VARIANTE NAME="S" REST_CARDS="5 -1"/>)",
         [](const SolVariant &v) { EXPECT_EQ(v.thresholds.restCards, (U{5, kAllBits, kAllBits})); }},
        {LR"(<VARIANTE NAME="S" UNLOCKS_PRE="P" UNLOCKS="A" UNLOCKS_POST="B"/>)",
         [](const SolVariant &v) {
             // The two keys share one member, so the order of reading decides which of them lasts.
             EXPECT_EQ(v.unlocks, L"B") << "UNLOCKS_POST is read after UNLOCKS";
             EXPECT_EQ(v.unlocksPre, L"P");
         }},
        {LR"(<VARIANTE NAME="S" OVERRIDE_USE_RIGHT_MOUSE="0" OVERRIDE_GAMESTYLE="KAMPAGNE" OVERRIDE_SCALE="0.5"/>)",
         [](const SolVariant &v) {
             // The attribute says 0, but storing 0 would mean that there is no override, so off is
             // kept as -1.
             EXPECT_EQ(v.overrides.useRightMouse, -1) << "0 is an override to off";
             EXPECT_TRUE(v.overrides.hasGameStyle);
             EXPECT_EQ(v.overrides.gameStyle, L"KAMPAGNE");
             EXPECT_TRUE(v.overrides.hasScale);
             EXPECT_EQ(v.overrides.scale, 0.5f);
             // The has flags are set key by key: a style and a scale were given here, a background
             // was not.
             EXPECT_FALSE(v.overrides.hasBackground);
         }},
        {LR"(<VARIANTE NAME="S" OVERRIDE_USE_RIGHT_MOUSE="7" ALTERNATIV_HG="65537" SHOW_IN_AUSWAHL="0"
             SHOW_EXTRA_BANNER="1" TEXT_ID="T" GAMENAME="G" START_TUTORIAL="ST" SHOW_TUTORIAL="SH"
             SHOW_EXTENDEDTUTORIAL="SE" HELP_FILE="h.txt"/>)",
         [](const SolVariant &v) {
             // Any value but 0 turns it on, and the 7 is stored as 1.
             EXPECT_EQ(v.overrides.useRightMouse, 1);
             // 65537 is 0x10001, and its low 16 bits are 1.
             EXPECT_EQ(v.alternativeBackground, 1) << "kept in 16 bits";
             EXPECT_FALSE(v.showInAuswahl);
             EXPECT_TRUE(v.extraBanner);
             EXPECT_EQ(v.textId + v.gameName, L"TG");
             EXPECT_EQ(v.startTutorial + v.showTutorial + v.showExtendedTutorial + v.helpFile, L"STSHSEh.txt");
         }},
    };
    for (const Case &c : cases) {
        // Names the element in a failure message, as the checks inside the lambdas do not know
        // their row.
        SCOPED_TRACE(cataloguetest::narrow(c.element));
        Vel3D::DataWarningLog log;
        SolVariant *variant = variantOf(c.element);
        c.check(*variant);
        variant->release();
    }
}

// Loads a small catalogue with two categories of one name, a game without variants and two
// chapters that both have a LEVEL_0, then checks the lookups, the chapter thresholds and the flat
// list.
TEST_F(CatalogueTest, ReadsCategoriesGamesAndVariantsInFileOrder)
{
    load(LR"(<LEVEL>
      <KATEGORIE NAME="KLASSISCH" SHOW_EXTRA_BANNER="1">
        <GAME NAME="SPIDER">
          <VARIANTE NAME="Spider1" FILE="data\Level\a.def"/>
          <VARIANTE NAME="Spider2" FILE="data\Level\b.def"/>
        </GAME>
        <GAME NAME="EMPTY" PREVIEW_FILE="data\Level\b.png"/>
      </KATEGORIE>
      <KATEGORIE NAME="KAMPAGNE" IS_STORY="1" SHOW_IN_AUSWAHL="0" OVERRIDE_BACKGROUND="HOLZ">
        <GAME NAME="KAPITEL_0" EXTRA_CARDS="6 4 2" GOLD="6 4" SILVER="6" BRONZE="6 6 5">
          <VARIANTE NAME="LEVEL_0" FILE="data\Level\a.def" EXTRA_CARDS="2 1 0 3"/>
          <VARIANTE NAME="LEVEL_1" FILE="data\Level\b.def" EXTRA_CARDS="4"/>
        </GAME>
        <GAME NAME="KAPITEL_1"><VARIANTE NAME="LEVEL_0" FILE="data\Level\a.def" EXTRA_CARDS="9"/></GAME>
      </KATEGORIE>
      <KATEGORIE NAME="KLASSISCH"/>
    </LEVEL>)");
    SolitaireManager &m = manager();
    // The second KLASSISCH is kept in the list as an entry of its own, though the lookup by name
    // stops at the first.
    ASSERT_EQ(m.getCategories().size(), 3u);
    SolCategorie *classic = m.findCategorie(L"KLASSISCH");
    EXPECT_EQ(classic, m.getCategories()[0]) << "the first of two of one name";
    EXPECT_EQ(m.findCategorie(L"kampagne"), nullptr) << "case counts";
    EXPECT_EQ(classic->textId, L"CAT_KLASSISCH");
    EXPECT_TRUE(classic->extraBanner);

    SolCategorie *story = m.findCategorie(L"KAMPAGNE");
    ASSERT_NE(story, nullptr);
    EXPECT_TRUE(story->isStory);
    EXPECT_FALSE(story->showInAuswahl);
    EXPECT_EQ(story->overrides.background, L"HOLZ");
    SolSolitaire *chapter = story->findSolitaire(L"KAPITEL_0");
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->textId, L"GAME_KAPITEL_0");
    EXPECT_EQ(chapter->chapter.stars, (std::array<std::uint32_t, 3>{6, 4, 2}));
    // GOLD has just "6 4", filled up to 6, 4, 4 in the same way as a variant's thresholds;
    // SILVER's single 6 fills all three places.
    EXPECT_EQ(chapter->chapter.gold, (std::array<std::uint32_t, 3>{6, 4, 4}));
    EXPECT_EQ(chapter->chapter.silver, (std::array<std::uint32_t, 3>{6, 6, 6}));
    EXPECT_EQ(chapter->chapter.bronze, (std::array<std::uint32_t, 3>{6, 6, 5}));
    // LEVEL_0 gives its fourth value, 3, and LEVEL_1 its first, 4. The sum is made for a game with
    // EXTRA_CARDS of its own, so KAPITEL_1 stays at 0 although its level has 9.
    EXPECT_EQ(chapter->starsAvailable, 7u) << "3 and 4 stars in its levels";
    EXPECT_EQ(story->findSolitaire(L"KAPITEL_1")->starsAvailable, 0u) << "no EXTRA_CARDS, no sum";
    // The search stays within one game, which lets another chapter use the same variant names.
    EXPECT_EQ(chapter->findVariant(L"LEVEL_1"), chapter->getVariants()[1]);
    EXPECT_EQ(chapter->findVariant(L"LEVEL_2"), nullptr);

    std::vector<std::wstring> names;
    for (const SolVariant *variant : m.getAllVariants())
        names.push_back(variant->getName());
    // Variants come out by category, game and place in the file. EMPTY adds nothing, and LEVEL_0
    // appears twice because both chapters have one.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Spider1", L"Spider2", L"LEVEL_0", L"LEVEL_1", L"LEVEL_0"}));
}

// Follows the sources of a preview: a PREVIEW names a texture already in the device's texture
// manager, otherwise a file is used, and a game with neither key shows what its first variant
// shows.
TEST_F(CatalogueTest, PreviewsComeFromTheFileOrADeviceTextureOrTheFirstVariant)
{
    Vel3D::Texture2D *named = new Vel3D::Texture2D();
    named->setName(L"PREVIEW_TEX");
    named->suspend();
    named->loadFromFile(L"data\\Level\\b.png");
    // The texture must bear the name PREVIEW_TEX when it is added, since PREVIEW finds it by that
    // name.
    named->setName(L"PREVIEW_TEX");
    // Has to happen before the catalogue is loaded, because PREVIEW is looked up during loading.
    Vel3D::D3DInterface::getInstance().getTextureManager()->add(named, true);

    Vel3D::DataWarningLog log;
    load(LR"(<LEVEL>
      <KATEGORIE NAME="C">
        <GAME NAME="G">
          <VARIANTE NAME="A" FILE="data\Level\a.def"/>
          <VARIANTE NAME="B" FILE="data\Level\a.def" PREVIEW="PREVIEW_TEX"/>
        </GAME>
        <GAME NAME="H" PREVIEW="PREVIEW_TEX"><VARIANTE NAME="A" FILE="data\Level\a.def"/></GAME>
        <GAME NAME="I" PREVIEW_FILE="data\Level\b.png"><VARIANTE NAME="A" PREVIEW="NO_SUCH"/></GAME>
      </KATEGORIE>
    </LEVEL>)");
    const std::vector<SolSolitaire *> &games = manager().getCategories()[0]->getSolitaires();
    SolVariant *a = games[0]->getVariants()[0];
    SolVariant *b = games[0]->getVariants()[1];
    ASSERT_NE(a->getPreviewTexture(), nullptr);
    EXPECT_TRUE(a->getPreviewTexture()->isSuspended()) << "only its size is read until it is drawn";
    EXPECT_EQ(a->getPreviewTexture()->getFileInfo().Width, 4u);
    // The one texture counted is the named one added above; those that the entries loaded from
    // files are not in the manager.
    EXPECT_EQ(Vel3D::D3DInterface::getInstance().getTextureManager()->getTextures2D().size(), 1u)
        << "a file preview belongs to its entry alone";
    EXPECT_EQ(b->getPreviewTexture(), named);
    // The file name is taken over from the texture found, and replaces data\Level\a.png, which
    // FILE alone would have given.
    EXPECT_EQ(b->previewFile, named->getFileName());

    // G has no preview key, so it shares both the texture and the file name of variant A.
    EXPECT_EQ(games[0]->getPreviewTexture(), a->getPreviewTexture()) << "the game shows its first variant";
    EXPECT_EQ(games[0]->previewFile, L"data\\Level\\a.png");
    EXPECT_EQ(games[1]->getPreviewTexture(), named);
    // A PREVIEW no texture bears: the variant has none, the game loads its
    // PREVIEW_FILE.
    EXPECT_EQ(games[2]->getVariants()[0]->getPreviewTexture(), nullptr);
    ASSERT_NE(games[2]->getPreviewTexture(), nullptr);
    // The width of 8 identifies b.png; a.png is 4 wide.
    EXPECT_EQ(games[2]->getPreviewTexture()->getFileInfo().Width, 8u);
    // Just the unknown texture name is reported: a game that falls back on its PREVIEW_FILE is no
    // cause for a warning.
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.texts()[0].find(L"NO_SUCH"), std::wstring::npos);
}

// A catalogue can name text files, whose texts must end up in the language manager that the
// fixture set. One good file is followed by three that cannot be used, each of which gives a
// warning and lets loading go on.
TEST_F(CatalogueTest, TextFilesGoToTheLanguageManager)
{
    // The same text in two languages, so that both the language count and the choice between them
    // can be checked.
    scratch.write("data/Level/Level.lng",
                  "<TEXTE><TEXT NAME=\"VAR_A\" LANG=\"GER\"> \"|Eins|\" </TEXT>"
                  "<TEXT NAME=\"VAR_A\" LANG=\"ENG\"> \"|One|\" </TEXT></TEXTE>");
    Vel3D::DataWarningLog log;
    load(LR"(<LEVEL><TEXT_FILE FILE="data\Level\Level.lng"/><TEXT_FILE FILE="..\..\outside.lng"/>
      <TEXT_FILE FILE="data\Level\missing.lng"/><TEXT_FILE/></LEVEL>)");
    ASSERT_NE(languages.getText(L"VAR_A"), nullptr);
    // The quotation marks and bars around the text in the file are not part of the string.
    EXPECT_EQ(languages.getText(L"VAR_A")->getString(), L"Eins");
    EXPECT_EQ(languages.getLanguageCount(), 2u);
    EXPECT_EQ(log.warnings().size(), 3u) << "outside the data folder, missing, without FILE";
}

TEST_F(CatalogueTest, AMisspeltKeyIsReportedOnceWithItsPlace)
{
    const std::wstring text = L"<LEVEL>\n<KATEGORIE NAME=\"C\">\n<GAME NAME=\"G\">\n"
                              L"<VARIANTE NAME=\"V\" FILE=\"data\\Level\\a.def\" PUNKT=\"5\"/>\n"
                              L"</GAME>\n</KATEGORIE>\n</LEVEL>";
    Vel3D::DataWarningLog log;
    load(text, L"data\\Level\\Level.dat");
    // Comparing the whole list also fails on a second warning for the same key. The path gives the
    // element names from the root down, with the NAME in brackets where there is one, so LEVEL
    // stands bare.
    EXPECT_EQ(log.texts(), (std::vector<std::wstring>{
                               L"data\\Level\\Level.dat:4: LEVEL/KATEGORIE[C]/GAME[G]/VARIANTE[V]: unknown "
                               L"attribute PUNKT"}));
}
