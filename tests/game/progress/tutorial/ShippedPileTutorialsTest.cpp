// The shipped pile tutorials: every variant of the variants table has its
// tutorial file, which loads over the screens' tutorial templates without a
// warning, with one page per pile type of the variant and long and short
// texts in German and in English whose patterns are all filled.
#include "game/progress/tutorial/SolTutorialFixture.h"

#include "game/cardtable/GamedataDir.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace tuttest;

namespace {

struct ShippedVariant {
    std::string file;             // data\Level\...\X.def
    std::set<std::string> types;  // the pile types it deals
};

std::vector<ShippedVariant> shippedVariants()
{
    std::vector<ShippedVariant> variants;
    std::ifstream in(testsupport::sourceDir() / "tests/game/cardtable/play/variants.tsv", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        if (fields.size() > 4 && fields[0] == "V")
            variants.push_back(ShippedVariant{fields[4], {}});
        else if (fields.size() > 2 && fields[0] == "P" && !variants.empty())
            variants.back().types.insert(fields[2]);
    }
    return variants;
}

std::wstring wide(const std::string &text) { return std::wstring(text.begin(), text.end()); }

// The variant's tutorial file and its start tutorial's name.
std::wstring tutorialFile(const std::string &definition)
{
    return wide(definition.substr(0, definition.rfind('.')) + ".tut");
}
std::wstring startTutorial(const std::string &definition)
{
    std::string stem = definition.substr(definition.rfind('\\') + 1);
    stem = stem.substr(0, stem.rfind('.'));
    for (char &c : stem)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return wide(stem + "_START");
}

class ShippedPileTutorials : public SolTutorialTest {};

TEST_F(ShippedPileTutorials, EveryVariantExplainsItsPilesInBothLanguages)
{
    GamedataDir gamedata(testsupport::sourceDir() / "gamedata");
    Vel3D::TutorialManager::destroyInstance();
    Vel3D::DataWarningLog warnings;
    ASSERT_TRUE(Vel3D::TutorialManager::getInstance().loadFile(L"data\\tutorial.tut"));
    ASSERT_TRUE(manager().loadUserTutorialFile(L"data\\loctutorials.tut"));
    EXPECT_EQ(manager().getTutorialMenu(), L"TUTORIALMENU");
    EXPECT_EQ(manager().getNextOnClick(), std::vector<std::wstring>{L"T_WEITER"});

    Vel3D::XMLNode texts;
    ASSERT_TRUE(Vel3D::parseXMLNode(texts, L"data\\Tutorial\\Tutorial.lng"));
    std::map<std::wstring, std::unique_ptr<Vel3D::LanguageManager>> languages;
    for (const wchar_t *language : {L"GER", L"ENG"}) {
        Vel3D::XMLNode only(L"TEXTE");
        for (const Vel3D::XMLNode *text : texts.getChildren()) {
            const Vel3D::XMLAttribute *lang = text->getAttribute(L"LANG");
            if (lang && lang->getValue() == language)
                only.addChild(new Vel3D::XMLNode(*text));
        }
        languages[language] = std::make_unique<Vel3D::LanguageManager>();
        languages[language]->load(only);
    }

    const std::vector<ShippedVariant> variants = shippedVariants();
    ASSERT_FALSE(variants.empty());
    for (const ShippedVariant &variant : variants) {
        ASSERT_TRUE(manager().loadUserTutorialFile(tutorialFile(variant.file))) << variant.file;
        const std::wstring name = startTutorial(variant.file);
        const SolTutorialManager::UserTutorial *tutorial = manager().findUserTutorial(name);
        ASSERT_NE(tutorial, nullptr) << variant.file;
        EXPECT_NE(Vel3D::TutorialManager::getInstance().findStrip(name), nullptr) << variant.file;
        EXPECT_EQ(tutorial->pages.size(), variant.types.size()) << variant.file;
        for (const auto &[language, texts] : languages) {
            Vel3D::setGUILanguageManager(texts.get());
            for (const bool longText : {true, false}) {
                const std::wstring text = tutorial->getText(longText);
                EXPECT_FALSE(text.empty()) << variant.file << " " << narrow(language) << " long " << longText;
                EXPECT_EQ(text.find(L'%'), std::wstring::npos)
                    << variant.file << " " << narrow(language) << ": " << narrow(text);
            }
        }
    }
    Vel3D::setGUILanguageManager(&m_languages);
    std::string log;
    for (const std::wstring &line : warnings.texts())
        log += narrow(line) + "\n";
    EXPECT_TRUE(warnings.empty()) << log;
}

} // namespace
