// Every name a data file gives for another file stays below the data
// folders: each reader's name field, given an absolute name or a ".." climb
// to a file that exists, opens nothing outside and says so where it stands.
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/FileHandle.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/spline/Spline.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/effects/EffectInclude.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/sound/OALSound.h"
#include "engine/sound/SoundInitParams.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/catalogue/SolEntry.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/story/StoryManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::narrow;

Vel3D::XMLNode parsed(const std::wstring &text)
{
    Vel3D::XMLNode node;
    EXPECT_TRUE(Vel3D::parseXMLText(node, text, L"names.txt")) << narrow(text);
    return node;
}

// A working folder "game" beside a folder "outside" whose files a reader
// must never open; every file the readers open is noted.
class DataNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::create_directories(m_root.path() / "game" / "data");
        std::filesystem::current_path(m_root.path() / "game");
        for (const char *name : {"secret.xml", "secret.png", "secret.ttf", "secret.wav", "secret.fx", "secret.ase",
                                 "secret.def", "secret00.png"})
            m_root.write(std::string("outside/") + name, "<SECRET/>\n");
        m_root.write("game/data/inside.def", "<SPIEL NAME=\"X\"><STAPEL NAME=\"T\"><ANORDNUNG NAME=\"A\"/></STAPEL></SPIEL>");
        Vel3D::setPlainFileWatcher([this](const std::string &path) { m_opened.push_back(path); });
    }
    void TearDown() override
    {
        Vel3D::setPlainFileWatcher(nullptr);
        Vel3D::GUIMenuManagerN::destroyInstance();
        Vel3D::TutorialManager::destroyInstance();
        Vel3D::GUISystem::destroyInstance();
        Vel3D::EffectManager::destroyInstance();
        Vel3DNew::OALSound::destroyInstance();
        Solitaire::Kartenmanager::resetInstance();
        Solitaire::PartikelManager::destroyInstance();
        Solitaire::StyleManager::resetInstance();
        Solitaire::StoryManager::destroyInstance();
        Solitaire::SolitaireManager::destroyInstance();
        std::filesystem::current_path(m_oldFolder);
    }

    // The two ways out to the outside file of that name.
    std::vector<std::wstring> waysOut(const std::wstring &file) const
    {
        return {(m_root.path() / "outside").wstring() + L"/" + file, L"..\\outside\\" + file,
                L"data\\..\\..\\outside\\" + file};
    }

    // Files opened outside the working folder since the last call.
    std::vector<std::string> openedOutside()
    {
        std::vector<std::string> outside;
        const std::string inside = (m_root.path() / "game").string();
        for (const std::string &path : m_opened)
            if (path.rfind(inside, 0) != 0)
                outside.push_back(path);
        m_opened.clear();
        return outside;
    }

    testsupport::TempDir m_root;
    std::filesystem::path m_oldFolder;
    std::vector<std::string> m_opened;
};

// Replaces every "%N" of the text by the name.
std::wstring withName(std::wstring text, const std::wstring &name)
{
    for (std::size_t at = text.find(L"%N"); at != std::wstring::npos; at = text.find(L"%N", at + name.size()))
        text.replace(at, 2, name);
    return text;
}

} // namespace

TEST_F(DataNames, NoReaderOpensAFileOutsideTheDataFoldersAndEachSaysWhere)
{
    struct Field {
        const char *what;
        const wchar_t *file; // the outside file it names
        const wchar_t *text; // the data, "%N" standing for the name
        std::function<void(const Vel3D::XMLNode &)> read;
    };
    const auto gui = [](const Vel3D::XMLNode &n) { Vel3D::GUISystem::getInstance().loadGuiFile(n); };
    // Each reading into a list of its own (a name already listed is not read again).
    const auto resources = [](const Vel3D::XMLNode &n) { Vel3D::TextureManager().loadResources(n); };
    const auto styles = [](const Vel3D::XMLNode &n) { Solitaire::StyleManager::getInstance().load(n); };
    // The catalogue's variant "V" of game "G", started as the free-game
    // screen starts it, its tutorial file read.
    const auto started = [](const Vel3D::XMLNode &n) {
        Solitaire::SolitaireManager &catalogue = Solitaire::SolitaireManager::getInstance();
        catalogue.setTutorialHooks([](const Vel3D::XMLNode &) {}, nullptr);
        catalogue.load(n);
        if (catalogue.select(L"C", L"G", L"V"))
            catalogue.startVariant();
    };
    const Field fields[] = {
        {"GUI file TEXTURE_2D_FILE FILENAME", L"secret.xml",
         L"<GUI>\n<TEXTURE_2DFILES><TEXTURE_2D_FILE FILENAME=\"%N\"/></TEXTURE_2DFILES></GUI>", gui},
        {"GUI file ANIMATION FILE", L"secret.xml", L"<GUI>\n<ANIMATION FILE=\"%N\"/></GUI>", gui},
        {"GUI file TEXTURES FILE", L"secret.xml", L"<GUI>\n<TEXTURES FILE=\"%N\"/></GUI>", gui},
        {"menu file GUI FILE", L"secret.xml", L"<MENUS>\n<GUI FILE=\"%N\"/></MENUS>",
         [](const Vel3D::XMLNode &n) { Vel3D::GUIMenuManagerN::getInstance().load(n); }},
        {"tutorial file ANIMATIONEN FILE", L"secret.xml", L"<TUTORIAL>\n<ANIMATIONEN FILE=\"%N\"/></TUTORIAL>",
         [](const Vel3D::XMLNode &n) { Vel3D::TutorialManager::getInstance().load(n); }},
        {"texture node FILE FILENAME", L"secret.png",
         L"<TEXTURES>\n<TEXTUR2D NAME=\"T\"><FILE FILENAME=\"%N\"/></TEXTUR2D>"
         L"<TEXTUR3D NAME=\"V\"><FILE FILENAME=\"%N\"/></TEXTUR3D>"
         L"<TEXTURCUBE NAME=\"C\"><FILE FILENAME=\"%N\"/></TEXTURCUBE></TEXTURES>",
         [](const Vel3D::XMLNode &n) {
             Vel3D::TextureManager().loadTextures(n, Vel3D::TextureSizeLimits(0, 0xFFFFFFFFu, true, true));
         }},
        {"resource file TEXTURE_FILES", L"secret.xml", L"<RES>\n<TEXTURE_FILES> \"|%N|\" </TEXTURE_FILES></RES>",
         resources},
        {"2D animation TEXTURE_FILE", L"secret.xml", L"<RES>\n<ANIMATION_2D NAME=\"A\" TEXTURE_FILE=\"%N\"/></RES>",
         resources},
        {"360 animation FILE", L"secret%d%d.png",
         L"<RES>\n<ANIMATION_2D NAME=\"R\" TYPE=\"360\"><LOAD_PARAMS FILE=\"%N\"/></ANIMATION_2D></RES>",
         resources},
        {"font file FONT_RESOURCE FILENAME", L"secret.ttf", L"<FONTS>\n<FONT_RESOURCE NAME=\"F\" FILENAME=\"%N\"/></FONTS>",
         [](const Vel3D::XMLNode &n) { Vel3D::D3DXFontInterface::getInstance().loadFonts(n); }},
        {"effect list FILE FILENAME", L"secret.fx", L"<FX>\n<EFFECT NAME=\"E\"><FILE FILENAME=\"%N\"/></EFFECT></FX>",
         [](const Vel3D::XMLNode &n) { Vel3D::EffectManager::getInstance().loadEffectList(n); }},
        {"sound definition WAVE_ENTRY and STREAM_WAVE_ENTRY FILENAME", L"secret.wav",
         L"<SOUNDS>\n<WAVE_BANK NAME=\"B\"><WAVE_ENTRY NAME=\"w\" FILENAME=\"%N\"/>"
         L"<STREAM_WAVE_ENTRY NAME=\"s\" FILENAME=\"%N\"/></WAVE_BANK></SOUNDS>",
         [](const Vel3D::XMLNode &n) {
             Vel3DNew::OALSound::destroyInstance();
             Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
             ASSERT_TRUE(sound.init(Vel3DNew::SoundInitParams())) << "the null output must open";
             sound.load(n);
         }},
        {"game definition KARTEN_FILE FILE", L"secret.def", L"<SPIEL>\n<KARTEN_FILE FILE=\"%N\"/></SPIEL>",
         [](const Vel3D::XMLNode &n) { Solitaire::Kartenmanager::getInstance().load(n); }},
        {"particle file ANIMATIONEN FILE", L"secret.xml", L"<PARTIKEL>\n<ANIMATIONEN FILE=\"%N\"/></PARTIKEL>",
         [](const Vel3D::XMLNode &n) { Solitaire::PartikelManager::getInstance().load(n); }},
        {"styles file KARTENSET FILE", L"secret.xml", L"<STYLES>\n<KARTENSET FILE=\"%N\"/></STYLES>", styles},
        {"styles file BACKGROUND FILE", L"secret.xml", L"<STYLES>\n<BACKGROUND FILE=\"%N\"/></STYLES>", styles},
        {"story file ANIMATIONEN_FILE FILE", L"secret.xml", L"<STORY>\n<ANIMATIONEN_FILE FILE=\"%N\"/></STORY>",
         [](const Vel3D::XMLNode &n) { Solitaire::StoryManager::getInstance().load(n); }},
        {"catalogue VARIANTE FILE", L"secret.def",
         L"<LEVEL><KATEGORIE NAME=\"C\"><GAME NAME=\"G\">\n<VARIANTE NAME=\"V\" FILE=\"%N\"/></GAME></KATEGORIE></LEVEL>",
         started},
        {"catalogue VARIANTE TUTORIAL_FILE", L"secret.xml",
         L"<LEVEL><KATEGORIE NAME=\"C\"><GAME NAME=\"G\">\n<VARIANTE NAME=\"V\" FILE=\"data\\inside.def\" "
         L"TUTORIAL_FILE=\"%N\"/></GAME></KATEGORIE></LEVEL>",
         started},
        {"catalogue VARIANTE HELP_FILE", L"secret.xml",
         L"<LEVEL><KATEGORIE NAME=\"C\"><GAME NAME=\"G\">\n<VARIANTE NAME=\"V\" FILE=\"data\\inside.def\" "
         L"HELP_FILE=\"%N\"/></GAME></KATEGORIE></LEVEL>",
         started},
        {"spline CREATE_FROM_ASE", L"secret.ase", L"<SPLINES>\n<SPLINE CREATE_FROM_ASE=\"%N\"/></SPLINES>",
         [](const Vel3D::XMLNode &n) { Vel3D::Spline spline(*n.getChild(L"SPLINE")); }},
    };
    for (const Field &field : fields) {
        for (const std::wstring &name : waysOut(field.file)) {
            const std::wstring text = withName(field.text, name);
            Vel3D::DataWarningLog log;
            field.read(parsed(text));
            EXPECT_EQ(openedOutside(), std::vector<std::string>{}) << field.what << " given " << narrow(name);
            bool refused = false;
            for (const Vel3D::DataWarning &warning : log.warnings())
                refused = refused || (warning.place.file == L"names.txt" && warning.place.line == 2 &&
                                      warning.what.find(L"lies outside the data folders") != std::wstring::npos);
            EXPECT_TRUE(refused) << field.what << " given " << narrow(name) << ": no refusal at names.txt:2 among\n"
                                 << [&] {
                                        std::string all;
                                        for (const std::wstring &t : log.texts())
                                            all += narrow(t) + "\n";
                                        return all;
                                    }();
        }
    }
}

TEST_F(DataNames, AnEffectIncludeOpensNothingOutsideTheDataFolders)
{
    Vel3D::EffectInclude include(L"data\\FX");
    for (const std::wstring &name : waysOut(L"secret.fx")) {
        const std::string narrowName = narrow(name);
        const void *data = nullptr;
        platform::UINT bytes = 0;
        EXPECT_FALSE(include.Open(platform::D3DXINC_LOCAL, narrowName.c_str(), nullptr, &data, &bytes, nullptr))
            << narrowName;
        EXPECT_EQ(openedOutside(), std::vector<std::string>{}) << narrowName;
    }
}

TEST_F(DataNames, ACardSetGroupsNameLeadsToNoPreviewOutsideTheDataFolders)
{
    // The group's name climbs out through a folder named like the preview.
    m_root.write("game/data/FG/Klondike.png", "a picture");
    m_root.write("game/data/FG/Klondike_/inside.png", "a picture");
    const std::wstring climb =
        Solitaire::previewFileOfGroup(L"data\\FG\\Klondike.png", L"\\..\\..\\..\\..\\outside\\secret");
    ASSERT_EQ(climb, L"data\\FG\\Klondike_\\..\\..\\..\\..\\outside\\secret.png");
    Vel3D::Texture2D *texture = Solitaire::loadGroupPreviewTexture(climb);
    EXPECT_EQ(texture, nullptr);
    if (texture)
        texture->release();
    EXPECT_EQ(openedOutside(), std::vector<std::string>{});
}
