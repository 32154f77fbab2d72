// The free-game panels on a headless screen: filled from the templates, the
// choice marked and kept, the preview and its goals, the counters, the
// campaign's choice by name, scrolling to the choice.
#include "CatalogueFixture.h"

#include "engine/gui/core/GUIAnimationsGoal.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "engine/gui/core/GUIWindow.h"
#include "game/progress/Statistik.h"

#include <string>
#include <vector>

using namespace Solitaire;
using cataloguetest::CatalogueTest;
using cataloguetest::parse;

namespace {

// A scroll panel of the free-game screen whose buttons stack from the top.
std::wstring scrollPanel(const wchar_t *name, int x, const std::wstring &goals = L"")
{
    // The goals go inside WINDOW_PARAMS, behind the rectangle. At a height of 120 the panel has
    // room for three buttons of 40, so a longer list has to scroll.
    return L"<WINDOW NAME=\"" + std::wstring(name) + L"\" TYPE=\"SCROLL_PANEL\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"" +
           std::to_wstring(x) + L"\" Y_OFF=\"100\"/><SIZE X_OFF=\"200\" Y_OFF=\"120\"/></GUIRECT>" + goals +
           L"</WINDOW_PARAMS><SCROLL_PANEL_PARAMS VERTICAL_SCROLL=\"1\" AUTO_SCROLL=\"1\" USE_LAYOUTMANAGER=\"1\" "
           L"LAYOUTMANAGER=\"DEFAULT_USEOFFEST\" LAYOUTMANAGER_PARAMS=\"TOP\" SIZE_ABSOLUT=\"16\"/></WINDOW>";
}

// For categories and variants the banner is a small window inside the button. For games it is the
// other way round: the banner window holds the button, which therefore takes its full relative
// size. The templates ending in 2 serve games with SHOW_EXTRA_BANNER. freeGameScreen() cuts this
// text at the first closing WINDOW tag, so a template must not contain another window.
const wchar_t *kTemplates = LR"(
  <WINDOW NAME="FG_KategorieVorlage" TYPE="BUTTON"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF="180" Y_OFF="40"/></GUIRECT></WINDOW_PARAMS></WINDOW>
  <WINDOW NAME="FG_KategorieBannerVorlage"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF="20" Y_OFF="20"/></GUIRECT></WINDOW_PARAMS></WINDOW>
  <WINDOW NAME="FG_GameVorlage" TYPE="BUTTON"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_REL="1" Y_REL="1"/></GUIRECT></WINDOW_PARAMS></WINDOW>
  <WINDOW NAME="FG_GameBannerVorlage"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF="180" Y_OFF="40"/></GUIRECT><OPTIONS LAYOUT_PARAM="TOP"/></WINDOW_PARAMS></WINDOW>
  <WINDOW NAME="FG_GameVorlage2" TYPE="BUTTON"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_REL="1" Y_REL="1"/></GUIRECT></WINDOW_PARAMS></WINDOW>
  <WINDOW NAME="FG_GameBannerVorlage2"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF="180" Y_OFF="60"/></GUIRECT><OPTIONS LAYOUT_PARAM="TOP"/></WINDOW_PARAMS></WINDOW>
  <WINDOW NAME="FG_VarianteVorlage" TYPE="BUTTON"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF="180" Y_OFF="40"/></GUIRECT></WINDOW_PARAMS></WINDOW>
  <WINDOW NAME="FG_VarianteBannerVorlage"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF="20" Y_OFF="20"/></GUIRECT></WINDOW_PARAMS></WINDOW>
)";

// Shared by the preview and the variant panel. With several variants both go to NORMAL; with a
// single shown one the preview goes to FULL and the panel to AUS, which makes it invisible.
const wchar_t *kShowGoals = LR"(<ANIMATION_GOAL NAME="NORMAL"/><ANIMATION_GOAL NAME="FULL"><DRAWOPTIONS ALPHA="0.5"/></ANIMATION_GOAL><ANIMATION_GOAL NAME="AUS"><OPTIONS VISIBLE="0"/></ANIMATION_GOAL>)";

// The whole screen, or the parts asked for.
struct Parts {
    // Without them the frame, the preview and the two counter labels remain.
    bool panels = true;
    bool buttons = true; // the button templates
    bool banners = true; // the banner templates
};

std::wstring freeGameScreen(Parts parts = {})
{
    std::wstring gui = L"<GUI><VORLAGEN>";
    const std::wstring templates = kTemplates;
    std::size_t at = 0;
    // One template per line.
    while ((at = templates.find(L"<WINDOW NAME=", at)) != std::wstring::npos) {
        // The 9 is the length of the closing tag, so the cut includes it. The longer WINDOW_PARAMS
        // closing tag does not match, because the search text ends in the angle bracket.
        const std::size_t end = templates.find(L"</WINDOW>", at) + 9;
        const std::wstring line = templates.substr(at, end - at);
        // The kind is told by the name alone, so a new banner template needs "Banner" in its name
        // and a button template must not have it.
        const bool banner = line.find(L"Banner") != std::wstring::npos;
        if (banner ? parts.banners : parts.buttons)
            gui += line;
        // Continuing behind the template lets the search end; from the old position it would find
        // the same one again.
        at = end;
    }
    gui += LR"(</VORLAGEN><WINDOW NAME="FG_FreiesSpielFrame"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_REL="1" Y_REL="1"/></GUIRECT>
        <ANIMATION_GOAL NAME="AN"/></WINDOW_PARAMS>)";
    // The variant panel alone gets the show goals, since it is the one that is hidden when there
    // is nothing to choose.
    if (parts.panels)
        gui += scrollPanel(L"FG_KategoriePanel", 0) + scrollPanel(L"FG_GamePanel", 220) +
               scrollPanel(L"FG_VariantenPanel", 440, kShowGoals);
    gui += std::wstring(LR"(<WINDOW NAME="FG_Preview"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF="660" Y_OFF="100"/><SIZE X_OFF="256" Y_OFF="192"/></GUIRECT>)") +
           kShowGoals + LR"(</WINDOW_PARAMS></WINDOW>
      <WINDOW NAME="FG_STATISTIKEN_WIN" TYPE="LABEL"><LABEL_PARAMS TEXT_ID="FG_WON"/></WINDOW>
      <WINDOW NAME="FG_STATISTIKEN_STARTED" TYPE="LABEL"><LABEL_PARAMS TEXT_ID="FG_PLAYED"/></WINDOW>
    </WINDOW></GUI>)";
    return gui;
}

// Two categories of the free game (the second with four games, one of them
// without variants and one hidden) and the hidden campaign.
const wchar_t *kCatalogue = LR"(<LEVEL>
  <KATEGORIE NAME="LEER"><GAME NAME="NICHTS"/></KATEGORIE>
  <KATEGORIE NAME="KLASSISCH" SHOW_EXTRA_BANNER="1">
    <GAME NAME="OHNE"/>
    <GAME NAME="KLONDIKE">
      <VARIANTE NAME="K1" FILE="data\Level\a.def"/>
      <VARIANTE NAME="K3" FILE="data\Level\b.def" SHOW_EXTRA_BANNER="1"/>
    </GAME>
    <GAME NAME="SPIDER" SHOW_EXTRA_BANNER="1">
      <VARIANTE NAME="S1" FILE="data\Level\b.def"/>
      <VARIANTE NAME="S2" FILE="data\Level\a.def" SHOW_IN_AUSWAHL="0"/>
    </GAME>
    <GAME NAME="VERSTECKT" SHOW_IN_AUSWAHL="0"><VARIANTE NAME="V" FILE="data\Level\a.def"/></GAME>
    <GAME NAME="GOLF"><VARIANTE NAME="G" PREVIEW="NONE"/></GAME>
  </KATEGORIE>
  <KATEGORIE NAME="KAMPAGNE" IS_STORY="1" SHOW_IN_AUSWAHL="0">
    <GAME NAME="KAPITEL_0"><VARIANTE NAME="LEVEL_0" FILE="data\Level\a.def"/></GAME>
  </KATEGORIE>
</LEVEL>)";

class SelectionTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // Patterns for the two counter labels: a won count of 2 becomes "Gewonnen: 2". The labels
        // refer to them by TEXT_ID.
        languages.load(parse(LR"(<TEXTE><TEXT NAME="FG_WON" LANG="GER"> "|Gewonnen: %d|" </TEXT>
            <TEXT NAME="FG_PLAYED" LANG="GER"> "|Gespielt: %u|" </TEXT></TEXTE>)"));
    }

    // The screen has to be loaded before the catalogue, because loading the catalogue fills the
    // panels and makes the first choice; without panels at that moment no choice is made.
    void loadScreen(const std::wstring &gui = freeGameScreen(), const wchar_t *catalogue = kCatalogue)
    {
        Vel3D::GUISystem::getInstance().loadGuiFile(parse(gui));
        load(catalogue);
    }

    static Vel3D::GUIWindow *window(const wchar_t *name) { return Vel3D::GUISystem::getInstance().findWindow(name); }

    // The names of the entries of a panel's buttons, in order.
    template <class Entry>
    static std::vector<std::wstring> names(const std::vector<Vel3D::GUIWindow *> &buttons)
    {
        // Entry must be the type that belongs to the panel, such as SolVariant for the variant
        // buttons: the cast from the user data is unchecked.
        std::vector<std::wstring> out;
        for (const Vel3D::GUIWindow *button : buttons)
            out.push_back(static_cast<Entry *>(button->getUserData())->getName());
        return out;
    }

    // The fonts of the buttons' labels, in order ("*" marks the chosen font).
    static std::vector<std::wstring> fonts(const std::vector<Vel3D::GUIWindow *> &buttons)
    {
        // One string per button, made of the font and its two styles:
        // "SolGameFont/INACTIVE_FG_NORMAL/INACTIVE_FG_MARKED" for an ordinary game, with the
        // Active font and ACTIVE styles for the chosen one.
        std::vector<std::wstring> out;
        for (Vel3D::GUIWindow *button : buttons) {
            const Vel3D::GUILabel *label = static_cast<Vel3D::GUIButton *>(button)->getLabel();
            out.push_back(label->getFontName() + L"/" + label->getStyleName(0) + L"/" + label->getStyleName(1));
        }
        return out;
    }

    // The label must be on the loaded screen and really be a GUILabel, as neither is checked.
    static std::wstring textOf(const wchar_t *label)
    {
        return static_cast<Vel3D::GUILabel *>(window(label))->getText();
    }

    SolCategorie *category(const wchar_t *name) { return manager().findCategorie(name); }
};

// The goals windows reached, as "window:goal".
struct GoalsHeard : sigslot::has_slots<> {
    // One listener can be connected to several windows, so the list also shows in which order they
    // reached their goals.
    void on(Vel3D::GUIWindow &w, Vel3D::GUIAnimationsGoal &goal) { goals.push_back(w.getName() + L":" + goal.NAME); }
    std::vector<std::wstring> goals;
};

// Who was chosen, in the order of the signals.
struct Choices : sigslot::has_slots<> {
    // The slots read the name straight away and so need a real entry. A game without variants must
    // send no variant signal, which is why choosing OHNE leaves no "V:" in the list.
    void categorie(SolCategorie *c) { seen.push_back(L"C:" + c->getName()); }
    void game(SolSolitaire *g) { seen.push_back(L"G:" + g->getName()); }
    void variant(SolVariant *v) { seen.push_back(L"V:" + v->getName()); }
    // Connect after loadScreen(), or the choice made while loading ends up in the list too.
    void watch(SolitaireManager &m)
    {
        m.signalCategorieSelected.connect(this, &Choices::categorie);
        m.signalSolitaireSelected.connect(this, &Choices::game);
        m.signalVariantSelected.connect(this, &Choices::variant);
    }
    std::vector<std::wstring> seen;
};

} // namespace

// Follows the choice from the category down to the variant. Choosing an entry rebuilds the panels
// below it and picks their first entry, and the signal of the lower level arrives before that of
// the level above.
TEST_F(SelectionTest, LoadingFillsThePanelsAndAChoiceRebuildsThoseBelow)
{
    loadScreen();
    SolitaireManager &m = manager();
    EXPECT_EQ(names<SolCategorie>(m.getCategorieButtons()), (std::vector<std::wstring>{L"LEER", L"KLASSISCH"}));
    EXPECT_EQ(m.getShownCategorie(), category(L"LEER")) << "the first listed category";
    EXPECT_EQ(names<SolSolitaire>(m.getGameButtons()), std::vector<std::wstring>{L"NICHTS"});
    EXPECT_EQ(m.getShownVariant(), nullptr) << "a game without variants leaves the choice empty";

    Choices choices;
    choices.watch(m);
    m.selectCategorie(category(L"KLASSISCH"));
    // OHNE comes first in the category and is chosen although it has no variants; selectFirst(),
    // by contrast, passes over such games.
    EXPECT_EQ(choices.seen, (std::vector<std::wstring>{L"G:OHNE", L"C:KLASSISCH"}));
    EXPECT_EQ(names<SolSolitaire>(m.getGameButtons()),
              (std::vector<std::wstring>{L"OHNE", L"KLONDIKE", L"SPIDER", L"GOLF"}))
        << "the hidden game gets no button";
    EXPECT_EQ(fonts(m.getCategorieButtons()),
              (std::vector<std::wstring>{L"SolKategorieFont/INACTIVE_FG_NORMAL/INACTIVE_FG_MARKED",
                                         L"ActiveSolKategorieFont/ACTIVE_FG_NORMAL/ACTIVE_FG_MARKED"}));
    // The text id is the entry's name behind the prefix CAT_.
    EXPECT_EQ(static_cast<Vel3D::GUIButton *>(m.getCategorieButtons()[1])->getLabel()->getTextId(),
              L"CAT_KLASSISCH");

    choices.seen.clear();
    // Emitting the button's own signal takes the path of a real click. Index 1 is KLONDIKE, behind
    // OHNE.
    static_cast<Vel3D::GUIButton *>(m.getGameButtons()[1])->signalLeftClick.emit(*m.getGameButtons()[1]);
    EXPECT_EQ(choices.seen, (std::vector<std::wstring>{L"V:K1", L"G:KLONDIKE"}));
    EXPECT_EQ(m.getCurrentSolitaire()->getName(), L"KLONDIKE");
    EXPECT_EQ(m.getCurrentVariant()->getName(), L"K1");
    EXPECT_EQ(names<SolVariant>(m.getVariantButtons()), (std::vector<std::wstring>{L"K1", L"K3"}));
    EXPECT_EQ(fonts(m.getGameButtons())[1], L"ActiveSolGameFont/ACTIVE_FG_NORMAL/ACTIVE_FG_MARKED");
    EXPECT_EQ(fonts(m.getGameButtons())[2], L"SolGameFont/INACTIVE_FG_NORMAL/INACTIVE_FG_MARKED");

    // The second variant, then the chosen game once more: its panel is built
    // anew and its first variant chosen again.
    m.getVariantButtons()[1]->signalLeftClick.emit(*m.getVariantButtons()[1]);
    EXPECT_EQ(m.getShownVariant()->getName(), L"K3");
    EXPECT_EQ(fonts(m.getVariantButtons()),
              (std::vector<std::wstring>{L"SolVariantFont/INACTIVE_FG_NORMAL/INACTIVE_FG_MARKED",
                                         L"ActiveSolVariantFont/ACTIVE_FG_NORMAL/ACTIVE_FG_MARKED"}));
    Vel3D::GUIWindow *oldButton = m.getVariantButtons()[0];
    // The extra reference keeps the old button alive, so a new button cannot be given the same
    // address and make the comparison below meaningless. It also allows the final check: a count
    // of 1 means that this reference is the last one left.
    oldButton->addRef();
    m.getGameButtons()[1]->signalLeftClick.emit(*m.getGameButtons()[1]);
    EXPECT_EQ(m.getShownVariant()->getName(), L"K1");
    EXPECT_NE(m.getVariantButtons()[0], oldButton) << "new buttons";
    EXPECT_EQ(oldButton->getRefCount(), 1) << "the old ones were let go";
    oldButton->release();
}

// Compares a game with one shown variant, one with two, and one whose variant has no picture.
TEST_F(SelectionTest, OneShownVariantFillsThePreviewAndHidesThePanel)
{
    loadScreen();
    GoalsHeard heard;
    std::vector<std::wstring> &goals = heard.goals;
    window(L"FG_Preview")->signalGoalReached.connect(&heard, &GoalsHeard::on);
    window(L"FG_VariantenPanel")->signalGoalReached.connect(&heard, &GoalsHeard::on);
    SolitaireManager &m = manager();
    SolSolitaire *spider = category(L"KLASSISCH")->findSolitaire(L"SPIDER");
    m.selectCategorie(category(L"KLASSISCH"));
    // Choosing the category has already picked OHNE, and goals reached on the way do not belong to
    // the expected list.
    goals.clear();
    m.selectSolitaire(spider);
    // SPIDER has two variants but S2 is hidden. The number of shown ones decides, so the panel
    // with its single button goes away and the preview takes over.
    EXPECT_EQ(goals, (std::vector<std::wstring>{L"FG_Preview:FULL", L"FG_VariantenPanel:AUS"}));
    EXPECT_EQ(names<SolVariant>(m.getVariantButtons()), std::vector<std::wstring>{L"S1"})
        << "the hidden variant gets no button";
    EXPECT_EQ(m.getShownVariant()->getName(), L"S1") << "still chosen";
    EXPECT_EQ(fonts(m.getVariantButtons())[0], L"ActiveSolVariantFont/ACTIVE_FG_NORMAL/ACTIVE_FG_MARKED");
    EXPECT_EQ(window(L"FG_Preview")->getDrawOptions().getBackgroundTexture(),
              m.getShownVariant()->getPreviewTexture());

    goals.clear();
    m.selectSolitaire(category(L"KLASSISCH")->findSolitaire(L"KLONDIKE"));
    EXPECT_EQ(goals, (std::vector<std::wstring>{L"FG_Preview:NORMAL", L"FG_VariantenPanel:NORMAL"}));

    // A variant without a preview of its own shows the game's.
    SolSolitaire *golf = category(L"KLASSISCH")->findSolitaire(L"GOLF");
    m.selectSolitaire(golf);
    // Confirms that PREVIEW="NONE" really leaves the variant without a texture. Together with the
    // next check it keeps the last comparison from passing on two null pointers.
    ASSERT_EQ(m.getShownVariant()->getPreviewTexture(), nullptr);
    EXPECT_NE(golf->getPreviewTexture(), nullptr);
    EXPECT_EQ(window(L"FG_Preview")->getDrawOptions().getBackgroundTexture(), golf->getPreviewTexture());
}

// Runs the same catalogue with and without the banner templates and looks at where the windows end
// up.
TEST_F(SelectionTest, BannersOnlyWhereATemplateExists)
{
    struct Case {
        const char *name;
        bool banners;
        // Used again below for the variant K3, whose button is built the same way: two children
        // with a banner, one without.
        std::size_t categoryChildren; // of the KLASSISCH button: label and banner
        const wchar_t *spiderHolder;  // the window holding the SPIDER button
    };
    const Case cases[] = {{"with banner templates", true, 2, L"FG_GameBannerVorlage2"},
                          {"without", false, 1, L"FG_GamePanel_Panel"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp() once, so each row first tears that state down
        // and then starts from a fresh screen and manager.
        TearDown();
        SetUp();
        loadScreen(freeGameScreen({.banners = c.banners}));
        SolitaireManager &m = manager();
        m.selectCategorie(category(L"KLASSISCH"));
        EXPECT_EQ(m.getCategorieButtons()[0]->getChildList().size(), 1u) << "LEER has no banner";
        EXPECT_EQ(m.getCategorieButtons()[1]->getChildList().size(), c.categoryChildren);
        // Index 2 is SPIDER, which asks for the extra banner. Without templates its button sits
        // directly in the content panel of the scroll panel.
        EXPECT_EQ(m.getGameButtons()[2]->getParent()->getName(), c.spiderHolder);
        if (c.banners) {
            // KLONDIKE does not ask for an extra banner, yet its button still sits in the plain
            // banner window.
            EXPECT_EQ(m.getGameButtons()[1]->getParent()->getName(), L"FG_GameBannerVorlage");
        }
        m.selectSolitaire(category(L"KLASSISCH")->findSolitaire(L"KLONDIKE"));
        EXPECT_EQ(m.getVariantButtons()[1]->getChildList().size(), c.categoryChildren) << "K3's banner";
    }
}

TEST_F(SelectionTest, CountersShowTheVariantsGamesWonAndPlayed)
{
    loadScreen();
    SolitaireManager &m = manager();
    SolSolitaire *klondike = category(L"KLASSISCH")->findSolitaire(L"KLONDIKE");
    m.selectCategorie(category(L"KLASSISCH"));
    m.selectSolitaire(klondike);
    // K1 has been given no Statistik here, and both counters show 0 instead of staying empty.
    EXPECT_EQ(textOf(L"FG_STATISTIKEN_WIN"), L"Gewonnen: 0") << "never started";
    EXPECT_EQ(textOf(L"FG_STATISTIKEN_STARTED"), L"Gespielt: 0");

    // Played is the sum of the games won and those ended otherwise: 2 + 3 = 5.
    auto *statistik = new Statistik(L"VAR_STATS");
    statistik->won = 2;
    statistik->ended = 3;
    klondike->getVariants()[1]->setStatistik(statistik);
    // Gives up the test's own reference; from here on the variant has to keep the object alive for
    // the choice below.
    statistik->release();
    m.selectVariant(klondike->getVariants()[1]);
    EXPECT_EQ(textOf(L"FG_STATISTIKEN_WIN"), L"Gewonnen: 2");
    EXPECT_EQ(textOf(L"FG_STATISTIKEN_STARTED"), L"Gespielt: 5");

    // Without a pattern in the language the label stays empty.
    static_cast<Vel3D::GUILabel *>(window(L"FG_STATISTIKEN_WIN"))->setTextId(L"NO_SUCH_TEXT");
    // The label is written when a variant is chosen, so another choice is needed for the new text
    // id to take effect.
    m.selectVariant(klondike->getVariants()[0]);
    EXPECT_EQ(textOf(L"FG_STATISTIKEN_WIN"), L"");
}

// The manager keeps two choices: the current one, which select() by name changes, and the shown
// one of the panels. They agree in the free game and part when the campaign starts a level.
TEST_F(SelectionTest, TheCampaignChoosesByNameAndLeavesThePanelsAlone)
{
    SolitaireManager &m = manager();
    EXPECT_EQ(m.getPreviewFile(), L"Preview.png") << "before any choice";
    EXPECT_FALSE(m.isStory());
    loadScreen();
    // Loading had settled on LEER, whose game has no variants. This call looks for the first
    // entries that can be played and so ends at KLONDIKE.
    m.selectFirst();
    EXPECT_EQ(m.getShownCategorie(), category(L"KLASSISCH")) << "the empty category and game are passed over";
    EXPECT_EQ(m.getShownSolitaire()->getName(), L"KLONDIKE");
    EXPECT_EQ(m.getShownVariant()->getName(), L"K1");
    // Derived from the variant's FILE by exchanging the ending: a.def gives a.png in the same
    // folder.
    EXPECT_EQ(m.getPreviewFile(), L"data\\Level\\a.png");

    Choices choices;
    choices.watch(m);
    // Taken before the campaign's choice, to show afterwards that the marking of the buttons has
    // not moved.
    const std::vector<std::wstring> marks = fonts(m.getVariantButtons());
    // KAPITEL_0 exists but LEVEL_1 does not, so the call fails at the last step and must not have
    // changed the category or game by then.
    EXPECT_FALSE(m.select(L"KAMPAGNE", L"KAPITEL_0", L"LEVEL_1"));
    EXPECT_EQ(m.getCurrentVariant()->getName(), L"K1") << "a failed choice changes nothing";
    ASSERT_TRUE(m.select(L"KAMPAGNE", L"KAPITEL_0", L"LEVEL_0"));
    EXPECT_TRUE(m.isStory());
    EXPECT_EQ(m.getCurrentVariant()->getName(), L"LEVEL_0");
    EXPECT_EQ(m.getShownVariant()->getName(), L"K1") << "the panels keep the free game's choice";
    EXPECT_EQ(fonts(m.getVariantButtons()), marks);
    EXPECT_TRUE(choices.seen.empty());

    // Back on the free-game screen the menus choose its first entries again.
    m.selectFirst();
    EXPECT_FALSE(m.isStory());
    // The same variant object again, not just one of the same name.
    EXPECT_EQ(m.getCurrentVariant(), m.getShownVariant());
}

TEST_F(SelectionTest, AScreenWithoutPanelsOrTemplatesSkipsThoseSteps)
{
    struct Case {
        const char *name;
        Parts parts;
        // Whether loading alone makes a choice. That depends on the panels: with panels but no
        // button templates a category is still chosen, though no button shows it.
        bool chosenAtLoad;
    };
    const Case cases[] = {{"no panels", {.panels = false}, false},
                          {"no templates", {.buttons = false, .banners = false}, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        loadScreen(freeGameScreen(c.parts));
        SolitaireManager &m = manager();
        EXPECT_TRUE(m.getCategorieButtons().empty());
        EXPECT_EQ(m.getShownCategorie() != nullptr, c.chosenAtLoad);
        m.selectFirst();
        EXPECT_EQ(m.getShownVariant()->getName(), L"K1");
        EXPECT_TRUE(m.getVariantButtons().empty());
        // Nothing to compare: with no buttons to scroll to, the call just has to return.
        m.scrollPanelsToSelection(SCROLL_VARIANT_PANEL | SCROLL_GAME_PANEL | SCROLL_CATEGORIE_PANEL);
    }
    // Nothing on the screen at all.
    TearDown();
    SetUp();
    load(kCatalogue);
    // With no window loaded, the choice must still work and connecting the missing frame must do
    // nothing harmful.
    manager().selectFirst();
    manager().connectFreePlayFrame();
    EXPECT_EQ(manager().getCurrentVariant()->getName(), L"K1");
}

TEST_F(SelectionTest, PanelsScrollToTheChoice)
{
    // Twelve buttons of 40 need 480 in a panel 120 high, so the last one starts out of view.
    std::wstring many = L"<LEVEL><KATEGORIE NAME=\"C\"><GAME NAME=\"G\">";
    for (int i = 0; i < 12; ++i)
        many += L"<VARIANTE NAME=\"V" + std::to_wstring(i) + L"\" FILE=\"data\\Level\\a.def\"/>";
    many += L"</GAME></KATEGORIE></LEVEL>";
    loadScreen(freeGameScreen(), many.c_str());
    SolitaireManager &m = manager();
    auto &panel = *static_cast<Vel3D::GUIScrollPanel *>(window(L"FG_VariantenPanel"));
    // Stays valid through the choice below, because choosing a variant changes the marking and
    // does not rebuild the variant panel.
    Vel3D::GUIWindow *last = m.getVariantButtons().back();
    m.selectVariant(m.getShownSolitaire()->getVariants().back());
    // Scrolling runs over time; twenty steps of 0.1 give it two seconds to come to rest.
    for (int i = 0; i < 20; ++i)
        Vel3D::GUISystem::getInstance().update(0.1);
    // The visible area on the screen, kept as the measure for the later checks: scrolling moves
    // the buttons, not this area.
    const Vel3D::FRect view = panel.getContentPanel()->getScreenRect();
    EXPECT_GE(last->getScreenRect().top, view.top);
    // Half a pixel of tolerance allows for rounding in the scroll position.
    EXPECT_LE(last->getScreenRect().bottom, view.bottom + 0.5f) << "the chosen button is in view";

    // Scrolled away by hand, the frame's goal brings it back; connecting
    // twice connects once.
    panel.setScrollPosition(0.0f, 0.0f);
    for (int i = 0; i < 5; ++i)
        Vel3D::GUISystem::getInstance().update(0.1);
    // Makes sure the button has really left the view; otherwise the last check would pass without
    // any scrolling.
    EXPECT_GT(last->getScreenRect().top, view.bottom) << "out of view";
    m.connectFreePlayFrame();
    m.connectFreePlayFrame();
    Vel3D::GUIWindow *frame = window(L"FG_FreiesSpielFrame");
    EXPECT_EQ(frame->signalGoalReached.connection_count(), 1u);
    // Reaching AN emits signalGoalReached, to which connectFreePlayFrame() has tied the scrolling
    // to the choice.
    frame->jumpToGoal(L"AN");
    for (int i = 0; i < 20; ++i)
        Vel3D::GUISystem::getInstance().update(0.1);
    EXPECT_LE(last->getScreenRect().bottom, view.bottom + 0.5f);
}
