// The shipped catalogue, achievements and language files: they load without
// a warning, every variant's definition loads clean, every preview exists,
// every text they name has one text in German and one in English; a
// misspelt key in a scratch copy is reported with its place.
#include "CatalogueFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/File.h"
#include "game/cardtable/definition/GameDefinitionCheck.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/progress/AchivementManager.h"
#include "platform/base/Utf.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

using namespace Solitaire;

namespace {

// Runs the game's own loaders over the files in the source tree's gamedata directory and checks
// the result from both sides: what the catalogue names must exist, and what exists must be named.
// The fixture makes gamedata the working directory, because the loaders open relative paths such
// as data\Level\Level.dat; loadShipped then fills the catalogue and the achievements. A
// DataWarningLog declared before a load gathers its warnings for comparison. The last test moves
// to a temporary copy before it edits anything.
std::filesystem::path gamedata() { return testsupport::sourceDir() / "gamedata"; }

// The catalogue's and the achievements' text ids.
std::set<std::wstring> namedTexts()
{
    std::set<std::wstring> ids;
    for (const SolCategorie *categorie : SolitaireManager::getInstance().getCategories()) {
        ids.insert(categorie->textId);
        for (const SolSolitaire *game : categorie->getSolitaires()) {
            ids.insert(game->textId);
            for (const SolVariant *variant : game->getVariants()) {
                ids.insert(variant->textId);
                // The game name is a text id too, so the language check below demands a text for
                // it.
                ids.insert(variant->gameName);
            }
        }
    }
    // Builds one id per medal value from 0 to 3; where two medals share a suffix the set keeps a
    // single id.
    for (const Achivement *achievement : AchivementManager::getInstance().getAll())
        for (int medal = 0; medal <= 3; ++medal)
            ids.insert(L"ACH_" + achievement->getName() +
                       achievement->getPostTextId(static_cast<AchivementMedal>(medal)));
    return ids;
}

// Replaces the first `from` in a UTF-16LE file by `to` (both ASCII).
void replaceOnce(const std::filesystem::path &file, const std::string &from, const std::string &to)
{
    // Puts a zero byte after each character, so "AB" becomes 41 00 42 00, which is UTF-16LE for
    // ASCII alone. The braces matter: std::string(c, '\0') would mean c zero bytes instead of two
    // characters.
    auto wide = [](const std::string &text) {
        std::string bytes;
        for (char c : text)
            bytes += std::string{c, '\0'};
        return bytes;
    };
    std::string bytes = testsupport::readBytes(file);
    const std::size_t at = bytes.find(wide(from));
    // A failed assertion leaves this helper, not the calling test, and the file then stays as it
    // was.
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, wide(from).size(), wide(to));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a loader reads it. Binary mode keeps line ends from being translated, which could
    // insert single bytes and shift the two-byte units.
    std::ofstream(file, std::ios::binary) << bytes;
}

class ShippedCatalogue : public cataloguetest::CatalogueTest {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so this fixture's own steps lie inside the
        // base's.
        CatalogueTest::SetUp();
        std::filesystem::current_path(gamedata());
        AchivementManager::resetInstance();
    }
    void TearDown() override
    {
        AchivementManager::resetInstance();
        Kartenmanager::resetInstance();
        CatalogueTest::TearDown();
    }
    void loadShipped()
    {
        // Both files are parsed before either manager is loaded; if one can't be parsed, neither
        // manager receives anything.
        Vel3D::XMLNode level, achievements;
        ASSERT_TRUE(Vel3D::parseXMLNode(level, L"data\\Level\\Level.dat"));
        ASSERT_TRUE(Vel3D::parseXMLNode(achievements, L"data\\achivement.acv"));
        manager().load(level);
        AchivementManager::getInstance().load(achievements);
    }
};

} // namespace

TEST_F(ShippedCatalogue, LoadsCleanAndEveryEntryFindsItsFilesAndTexts)
{
    {
        // The block limits the log to the load, so the checks further down have no part in this
        // comparison.
        Vel3D::DataWarningLog log;
        loadShipped();
        EXPECT_EQ(log.texts(), std::vector<std::wstring>{});
    }
    const std::vector<SolVariant *> variants = manager().getAllVariants();
    // The 24 are the campaign's 4 chapters of 6 levels. It is a lower bound, so adding variants
    // doesn't break the test.
    ASSERT_GE(variants.size(), 10u + 24u) << "the free game's variants and the campaign's levels";
    SolCategorie *campaign = manager().findCategorie(L"KAMPAGNE");
    ASSERT_NE(campaign, nullptr);
    EXPECT_TRUE(campaign->isStory);
    EXPECT_FALSE(campaign->showInAuswahl);
    EXPECT_EQ(campaign->overrides.gameStyle, L"KAMPAGNE");
    // The exact count together with the lookup of KAPITEL_0 to KAPITEL_3 rules out any further
    // chapter. The levels are merely looked up, so a chapter may hold more than six.
    ASSERT_EQ(campaign->getSolitaires().size(), 4u);
    for (int chapter = 0; chapter < 4; ++chapter) {
        const SolSolitaire *game = campaign->findSolitaire(L"KAPITEL_" + std::to_wstring(chapter));
        ASSERT_NE(game, nullptr) << chapter;
        for (int level = 0; level < 6; ++level)
            EXPECT_NE(game->findVariant(L"LEVEL_" + std::to_wstring(level)), nullptr) << chapter << " " << level;
    }

    std::set<std::wstring> checked;
    for (const SolVariant *variant : variants) {
        const std::string name = platform::utf16ToUtf8(variant->getName() + L" " + variant->file);
        // Variants may share a definition; insert reports true for the first one, so a file is
        // checked once, while the preview is checked for every variant.
        if (checked.insert(variant->file).second) {
            EXPECT_EQ(checkGameDefinitionFile(variant->file), std::vector<std::wstring>{}) << name;
        }
        EXPECT_TRUE(Vel3D::File().open(variant->previewFile)) << name << ": no preview " << platform::utf16ToUtf8(variant->previewFile);
    }

    for (const std::wstring language : {L"GER", L"ENG"}) {
        ASSERT_NE(languages.getLanguage(language), nullptr);
        for (const std::wstring &id : namedTexts())
            EXPECT_NE(languages.getLanguage(language)->getText(id), nullptr)
                << platform::utf16ToUtf8(language + L" has no text " + id);
    }
}

TEST_F(ShippedCatalogue, TheFreeGameOffersEveryShippedDefinition)
{
    loadShipped();
    // Files, not variants, are collected: two variants of one definition count once, which makes
    // the size comparable with the number of files.
    std::set<std::wstring> offered;
    for (const SolCategorie *categorie : manager().getCategories())
        if (!categorie->isStory)
            for (const SolSolitaire *game : categorie->getSolitaires())
                for (const SolVariant *variant : game->getVariants())
                    if (categorie->showInAuswahl && game->showInAuswahl && variant->showInAuswahl)
                        offered.insert(variant->file);
    const std::filesystem::path level = gamedata() / "data" / "Level";
    std::size_t definitions = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(level)) {
        // Templates and campaign levels are left out, as the free game needn't offer them. The
        // folder test looks at the immediate parent directory.
        if (entry.path().extension() != ".def" || entry.path().filename() == "Vorlagen.def" ||
            entry.path().parent_path().filename() == "Kampagne")
            continue;
        ++definitions;
        // Rebuilds the name as the catalogue spells it, with backslashes: X/y.def below the level
        // directory becomes data\Level\X\y.def. The comparison is exact.
        std::wstring name = L"data\\Level";
        for (const auto &part : std::filesystem::relative(entry.path(), level)) {
            name += L'\\';
            name += platform::utf8ToUtf16(part.string());
        }
        EXPECT_TRUE(offered.count(name)) << platform::utf16ToUtf8(name) << " is not in the free game";
    }
    // Every file found is in the set, so equal sizes mean that the set holds nothing else.
    EXPECT_EQ(offered.size(), definitions) << "a variant names a definition that is not shipped";
}

TEST_F(ShippedCatalogue, LanguageFilesHoldOneTextPerIdAndLanguage)
{
    std::size_t files = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(gamedata())) {
        if (entry.path().extension() != ".lng")
            continue;
        ++files;
        Vel3D::XMLNode root;
        ASSERT_TRUE(Vel3D::parseXMLNode(root, platform::utf8ToUtf16(entry.path().string())));
        // Compares two truth values: texte.lng must have the attribute and every other language
        // file must not.
        EXPECT_EQ(root.getAttribute(L"DEF_LANGUAGE") != nullptr, entry.path().filename() == "texte.lng")
            << entry.path() << ": only the screens' texts choose the language";
        std::map<std::wstring, int> count;
        for (const Vel3D::XMLNode *text : root.getChildren()) {
            const Vel3D::XMLAttribute *name = text->getAttribute(L"NAME");
            const Vel3D::XMLAttribute *language = text->getAttribute(L"LANG");
            ASSERT_TRUE(name && language) << entry.path();
            // A new key starts at 0, so a single text gives 1 and a repeated pair of id and
            // language gives 2.
            ++count[name->getValue() + L"@" + language->getValue()];
        }
        for (const auto &[key, n] : count)
            EXPECT_EQ(n, 1) << entry.path() << " " << platform::utf16ToUtf8(key);
        Vel3D::DataWarningLog log;
        // A new manager for each file keeps the texts of earlier files out of this one's warnings.
        Vel3D::LanguageManager check;
        check.load(root);
        EXPECT_EQ(log.texts(), std::vector<std::wstring>{}) << entry.path();
    }
    // Without this a walk that finds no language file would pass unchecked.
    EXPECT_GE(files, 2u);
}

TEST_F(ShippedCatalogue, AMisspeltKeyInACopyIsReportedWithItsPlace)
{
    testsupport::TempDir copy;
    std::filesystem::create_directories(copy.path() / "data");
    std::filesystem::copy(gamedata() / "data/Level", copy.path() / "data/Level", std::filesystem::copy_options::recursive);
    // The story's and the tutorials' texts, which the catalogue names too.
    for (const char *texts : {"data/Story/Story.lng", "data/Tutorial/Tutorial.lng"}) {
        std::filesystem::create_directories((copy.path() / texts).parent_path());
        std::filesystem::copy(gamedata() / texts, copy.path() / texts);
    }
    std::filesystem::copy(gamedata() / "data/achivement.acv", copy.path() / "data/achivement.acv");
    // Must come before the replacements: their paths are relative and would otherwise name the
    // files in gamedata itself.
    std::filesystem::current_path(copy.path());
    replaceOnce("data/Level/Level.dat", "SHOW_EXTRA_BANNER=", "SHOW_EXTRA_BANER=");
    replaceOnce("data/achivement.acv", "GOALS=", "GOLAS=");
    Vel3D::DataWarningLog log;
    loadShipped();
    // Fatal, because the two entries are indexed below; the catalogue's warning is expected before
    // the achievements' one.
    ASSERT_EQ(log.texts().size(), 2u);
    // Position 0 means that the message begins with the file and a colon; the text between that
    // and the element's path isn't compared.
    EXPECT_EQ(log.texts()[0].find(L"data\\Level\\Level.dat:"), 0u);
    EXPECT_NE(log.texts()[0].find(L"/GAME[ALASKA]: unknown attribute SHOW_EXTRA_BANER"), std::wstring::npos);
    EXPECT_EQ(log.texts()[1].find(L"data\\achivement.acv:"), 0u);
    EXPECT_NE(log.texts()[1].find(L"ACHIVEMENTS/ACHIVEMENT[UNDO_USED]: unknown attribute GOLAS"),
              std::wstring::npos);
}
