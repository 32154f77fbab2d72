// The help screen's pages: which picture shows, which buttons page on, and
// how the section buttons mark the current section and get their own
// pictures back.
#include "game/app/GameFixture.h"

#include "engine/core/app/AppInfo.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUILabel.h"

#include <string>
#include <utility>

namespace {

using gametest::Game;
using Vel3D::GUIWindow;

// Pictures N (normal), M (mark) and P (press) per section button; the
// credits button has no pressed picture. Pages: two of section 0, one each
// of sections 2 and 3.
std::string helpTextures()
{
    std::string text = "<TEXTURES>\n";
    for (const char *name : {"N0", "M0", "P0", "N2", "M2", "P2", "N3", "M3", "P3", "NC", "MC", "H_HELP_S0_P0",
                             "H_HELP_S0_P1", "H_HELP_S2_P0", "H_HELP_S3_P0"})
        text += std::string("<TEXTUR2D NAME=\"") + name +
                "\"><FILE FILENAME=\"data\\GUI\\Demo\\button_normal.png\"/></TEXTUR2D>\n";
    return text + "</TEXTURES>\n";
}

const wchar_t *kHelpScreen = LR"(<GUI>
<TEXTURE_2DFILES><TEXTURE_2D_FILE FILENAME="data\help.tex"/></TEXTURE_2DFILES>
<WINDOW NAME="HELP">
 <WINDOW NAME="H_HELP_FENSTER"/>
 <WINDOW NAME="H_PREV"/>
 <WINDOW NAME="H_NEXT"/>
 <WINDOW NAME="H_C_Credits"/>
 <WINDOW NAME="H_C_Version" TYPE="LABEL"/>
 <WINDOW NAME="H_HELP_CREDITS"><WINDOW_PARAMS><DRAWOPTIONS TEX_NORMAL="NC" TEX_MARK="MC"/></WINDOW_PARAMS></WINDOW>
 <WINDOW NAME="H_HELP_S0"><WINDOW_PARAMS><DRAWOPTIONS TEX_NORMAL="N0" TEX_MARK="M0" TEX_PRESS="P0"/></WINDOW_PARAMS></WINDOW>
 <WINDOW NAME="H_HELP_S2"><WINDOW_PARAMS><DRAWOPTIONS TEX_NORMAL="N2" TEX_MARK="M2" TEX_PRESS="P2"/></WINDOW_PARAMS></WINDOW>
 <WINDOW NAME="H_HELP_S3"><WINDOW_PARAMS><DRAWOPTIONS TEX_NORMAL="N3" TEX_MARK="M3" TEX_PRESS="P3"/></WINDOW_PARAMS></WINDOW>
</WINDOW>
</GUI>)";

class HelpPages : public Game {
protected:
    void SetUp() override
    {
        Game::SetUp();
        withLoadingScreen();
        dir.write("data/help.tex", helpTextures());
        const char *versionText = " \"|Version %d.%d|\" ";
        dir.write("data/texte.lng", std::string("<TEXTE DEF_LANGUAGE=\"ENG\">") + "<TEXT NAME=\"VERSION\" LANG=\"ENG\">" +
                                        versionText + "</TEXT><TEXT NAME=\"VERSION\" LANG=\"GER\">" + versionText +
                                        "</TEXT></TEXTE>");
        game = std::make_unique<Solitaire::SolitaireGame2>();
        Vel3D::XMLNode node;
        ASSERT_TRUE(Vel3D::parseXMLText(node, kHelpScreen, L"help"));
        Vel3D::GUISystem::getInstance().loadGuiFile(node);
    }
    void show(int section, int page) { game->showHelpPage(section, page); }
    static GUIWindow *window(const wchar_t *name) { return Vel3D::GUISystem::getInstance().findWindow(name); }
    Vel3D::Texture2D *texture(const wchar_t *name) const
    {
        return engine->getD3DInterface()->getTextureManager()->getTexture(name);
    }
    // The button's normal, mark, pressed-mark and disabled pictures.
    std::vector<Vel3D::Texture2D *> pictures(const wchar_t *button) const
    {
        const Vel3D::GUIDrawOptions &o = window(button)->getDrawOptions();
        return {o.getNormalTexture(), o.getMarkTexture(), o.getPressMarkTexture(), o.getDisabledTexture()};
    }
    std::vector<Vel3D::Texture2D *> plain(const wchar_t *normal, const wchar_t *mark) const
    {
        return pictures(normal, mark, nullptr, nullptr);
    }
    std::vector<Vel3D::Texture2D *> pictures(const wchar_t *normal, const wchar_t *mark, const wchar_t *pressMark,
                                             const wchar_t *disabled) const
    {
        std::vector<Vel3D::Texture2D *> out;
        for (const wchar_t *name : {normal, mark, pressMark, disabled})
            out.push_back(name ? texture(name) : nullptr);
        return out;
    }
    static bool enabled(const wchar_t *name) { return window(name)->getOptions().ENABLED; }
    static bool visible(const wchar_t *name) { return window(name)->getOptions().VISIBLE; }
    Vel3D::Texture2D *page() const { return window(L"H_HELP_FENSTER")->getDrawOptions().getBackgroundTexture(); }
};

TEST_F(HelpPages, TheCreditsPageShowsTheVersionAndOnlyPagesBack)
{
    ASSERT_NE(texture(L"H_HELP_S0_P1"), nullptr) << "fixture pictures";
    show(0, 1);
    ASSERT_EQ(page(), texture(L"H_HELP_S0_P1"));
    show(-1, 0);
    EXPECT_EQ(page(), nullptr) << "the credits have no picture";
    EXPECT_TRUE(visible(L"H_C_Credits"));
    EXPECT_TRUE(visible(L"H_C_Version"));
    int major = 0, minor = 0, build = 0, revision = 0;
    Vel3D::AppInfo::getInstance().getFileVersion(major, minor, build, revision);
    EXPECT_EQ(dynamic_cast<Vel3D::GUILabel *>(window(L"H_C_Version"))->getText(),
              L"Version " + std::to_wstring(major) + L"." + std::to_wstring(minor));
    EXPECT_TRUE(enabled(L"H_PREV"));
    EXPECT_FALSE(enabled(L"H_NEXT"));
    // Without a pressed picture the credits button shows its mark picture.
    EXPECT_EQ(pictures(L"H_HELP_CREDITS"), pictures(L"MC", L"MC", nullptr, L"NC"));
    EXPECT_EQ(game->getHelp().section, -1);

    show(0, 0);
    EXPECT_FALSE(enabled(L"H_PREV")) << "no page -1 and no section -1 button by that name";
    EXPECT_TRUE(enabled(L"H_NEXT"));
    EXPECT_FALSE(visible(L"H_C_Credits"));
    EXPECT_FALSE(visible(L"H_C_Version"));
    EXPECT_EQ(page(), texture(L"H_HELP_S0_P0"));
    EXPECT_EQ(pictures(L"H_HELP_CREDITS"), pictures(L"NC", L"MC", nullptr, L"NC")) << "its normal picture back";
}

TEST_F(HelpPages, SectionButtonsMarkTheCurrentSection)
{
    show(0, 0);
    const auto marked0 = pictures(L"P0", L"P0", L"M0", L"N0");
    EXPECT_EQ(pictures(L"H_HELP_S0"), marked0);
    // Another page of the same section: still marked, its pictures intact.
    show(0, 1);
    EXPECT_EQ(pictures(L"H_HELP_S0"), marked0);
    EXPECT_TRUE(enabled(L"H_PREV")) << "page 0 lies before";

    show(2, 0);
    EXPECT_EQ(pictures(L"H_HELP_S0")[0], texture(L"N0"));
    EXPECT_EQ(pictures(L"H_HELP_S0")[1], texture(L"M0"));
    EXPECT_FALSE(enabled(L"H_PREV")) << "no section 1 button and no page -1";
    show(3, 0);
    EXPECT_EQ(pictures(L"H_HELP_S2")[0], texture(L"N2")) << "section 2 gets its pictures back";
    EXPECT_EQ(pictures(L"H_HELP_S2")[1], texture(L"M2"));
    EXPECT_EQ(pictures(L"H_HELP_S3"), pictures(L"P3", L"P3", L"M3", L"N3"));
    EXPECT_TRUE(enabled(L"H_PREV")) << "section 2's button lies before";
    EXPECT_EQ(page(), texture(L"H_HELP_S3_P0"));

    // A section without pictures: no page shows.
    show(1, 0);
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(game->getHelp().section, 1);
    EXPECT_EQ(game->getHelp().page, 0);
}

} // namespace

namespace {

// Paging through the fixture's sections 0 (two pages), 2 and 3 (one page
// each) and the credits; section 1 is missing, so the sections counted from
// 0 end at 0.
TEST_F(HelpPages, StepsThroughPagesSectionsAndCredits)
{
    struct Case {
        int section, page;
        bool forward;
        int toSection, toPage;
    };
    const Case cases[] = {
        {0, 0, true, 0, 1},   // the next page of the section
        {0, 1, true, -1, 0},  // past the last page, without a section 1: the credits
        {3, 0, true, -1, 0},  // past the last section: the credits
        {-1, 0, true, 0, 0},  // from the credits to the first page
        {-1, 0, false, 0, 1}, // back from the credits: the last page of the last section without a gap
        {0, 1, false, 0, 0},  // the page before
        {0, 0, false, 0, 0},  // nothing before the first page
        {3, 0, false, 2, 0},  // the last page of the section before
        {2, 0, false, 2, 0},  // no section 1 before section 2
    };
    for (const Case &c : cases) {
        int section = c.section, page = c.page;
        game->stepHelpPage(section, page, c.forward);
        EXPECT_EQ((std::pair{section, page}), (std::pair{c.toSection, c.toPage}))
            << c.section << "/" << c.page << (c.forward ? " forward" : " back");
    }
    // Without a credits page the last page stays.
    window(L"H_HELP_CREDITS")->setName(L"H_NO_CREDITS");
    int section = 3, page = 0;
    game->stepHelpPage(section, page, true);
    EXPECT_EQ((std::pair{section, page}), (std::pair{3, 0}));
}

} // namespace
