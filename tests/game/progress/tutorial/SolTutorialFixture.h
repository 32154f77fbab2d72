// What the tutorial tests share: a headless overlay with templates and four
// ordinary strips, a menu file with the tutorial menu, an active profile, a
// language with the test texts, and a small table whose piles stand apart.
#pragma once

#include "game/cardtable/CardTableFixture.h"
#include "game/cardtable/TestText.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/gui/core/GUILanguage.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/tutorial/TutPoint.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialPage.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"
#include "game/progress/tutorial/ExtendedTutorial.h"
#include "game/progress/tutorial/SolTutorialManager.h"

#include <string>
#include <vector>

using Solitaire::SolTutorialManager;

namespace tuttest {


// Parses XML held in memory. EXPECT_TRUE is used because gtest's ASSERT macros need a void
// function; a text that does not parse fails the test, yet the node is still returned.
inline Vel3D::XMLNode parseText(const std::wstring &text, const wchar_t *fileName = L"")
{
    Vel3D::XMLNode node;
    EXPECT_TRUE(Vel3D::parseXMLNode(node, text, Vel3D::XML_SOURCE_TEXT));
    // The menu, overlay, language and table texts are parsed without a name; only the pile
    // tutorials pass one, so that reading the same source twice can be tested.
    if (*fileName)
        node.setSourceName(fileName);
    return node;
}

// The overlay's templates, the ordinary strips A, B, C and Two, and two strips
// whose pages show windows of their own (a frame, a picture).
inline constexpr const wchar_t *kOverlay = LR"(<TUTORIAL>
    <VORLAGEN>
        <STRIP_VORLAGE NAME="StripBase"/>
        <PAGE_VORLAGE NAME="PageBase" TEXT="template text"/>
        <PTS_VORLAGE NAME="ArrowStart" OFFSET="500 20"/>
        <PTS_VORLAGE NAME="ArrowGoal" OFFSET="0 0"/>
    </VORLAGEN>
    <STRIP NAME="A"><PAGE NAME="A1"/></STRIP>
    <STRIP NAME="B"><PAGE NAME="B1"/></STRIP>
    <STRIP NAME="C"><PAGE NAME="C1"/></STRIP>
    <STRIP NAME="Two">
        <PAGE NAME="First"><TUT_POINTS><START NAME="From" OFFSET="1 1"/><GOAL NAME="Here" OFFSET="2 2"/></TUT_POINTS></PAGE>
        <PAGE NAME="Second"/>
    </STRIP>
    <STRIP NAME="Framed"><PAGE NAME="Framed1" GUIWINDOW="Frame"/></STRIP>
    <STRIP NAME="Story"><PAGE NAME="Story1" GUIWINDOW="Picture"/></STRIP>
</TUTORIAL>)";

// MAIN is active from the start, so a tutorial closed before any other menu was activated leads
// back to it. TUTORIALMENU is the name that kPileTutorials gives as TUTORIAL_MENU; the two have to
// agree.
inline constexpr const wchar_t *kMenus = LR"(<GUIMENUFILE>
    <GUIMENUS ACTIVE_MENU="MAIN">
        <GUIMENU NAME="MAIN" MENU_ID="1"/>
        <GUIMENU NAME="OPTIONS" MENU_ID="1"/>
        <GUIMENU NAME="TUTORIALMENU" MENU_ID="1"/>
    </GUIMENUS>
</GUIMENUFILE>)";

// The menu file's tutorial settings and one pile tutorial over the tableau
// (T1, T2) and the goal piles.
inline constexpr const wchar_t *kPileTutorials = LR"(<TUTORIALS TUTORIAL_MENU="TUTORIALMENU">
    <NEXT_ON_CLICK> "|T_WEITER|" "|T_OTHER|" </NEXT_ON_CLICK>
    <USER_TUTORIAL NAME="PILES" STRIP="StripBase">
        <TUTORIAL_PAGE NAME="Tableau" STAPEL_TYP="TABLEAU" PFEIL_VORLAGE_START="ArrowStart"
                       PFEIL_VORLAGE_GOAL="ArrowGoal" PAGE="PageBase">
            <TEXT TEXT_ID="T_TABLEAU"><TEXT_PART TEXT_ID="RULE_DOWN"/><TEXT_PART TEXT="any"/></TEXT>
            <TEXT TEXT_ID="T_HELP" USE_MODE="SHORT"/>
        </TUTORIAL_PAGE>
        <TUTORIAL_PAGE NAME="Goal" STAPEL_TYP="ABLAGE" PFEIL_VORLAGE_START="ArrowStart"
                       PFEIL_VORLAGE_GOAL="ArrowGoal" PAGE="PageBase">
            <TEXT TEXT_ID="T_GOAL"><TEXT_PART TEXT="x"/></TEXT>
            <TEXT TEXT_ID="T_FIVE"><TEXT_PART TEXT="1"/><TEXT_PART TEXT="2"/><TEXT_PART TEXT="3"/>
                <TEXT_PART TEXT="4"/><TEXT_PART TEXT="5"/></TEXT>
        </TUTORIAL_PAGE>
    </USER_TUTORIAL>
    <USER_COORDS STRIP="Two" PAGE="First" POINT="Here"/>
</TUTORIALS>)";

// The patterns differ in how well their parts fit. T_TABLEAU has two places for two parts, T_GOAL
// gets one part and so keeps its %d in the result, and T_FIVE has five parts, which is too many
// and gives no text at all.
inline constexpr const wchar_t *kTexts = LR"(<TEXTE DEF_LANGUAGE="ENG">
    <TEXT NAME="T_TABLEAU" LANG="ENG">"|Tableau takes %s, %s.|"</TEXT>
    <TEXT NAME="RULE_DOWN" LANG="ENG">"|one lower|"</TEXT>
    <TEXT NAME="T_HELP" LANG="ENG">"|Help line|"</TEXT>
    <TEXT NAME="T_GOAL" LANG="ENG">"|Goal %s %d|"</TEXT>
    <TEXT NAME="T_FIVE" LANG="ENG">"|%s%s%s%s%s|"</TEXT>
</TEXTE>)";

// No two positions are equal, so an arrow set on the wrong pile shows up in the comparison.
// Through Counter::toScreen T1 at (10, 20) becomes (120, 240), T2 (160, 240) and Z1 (200, 210).
inline constexpr const wchar_t *kTable = LR"(<SPIEL>
    <STAPEL NAME="T1" USERNAME="T1" STAPELTYP="TABLEAU" POSITION="10 20 0"><ANORDNUNG NAME="A"/></STAPEL>
    <STAPEL NAME="T2" USERNAME="T2" STAPELTYP="TABLEAU" POSITION="30 20 0"><ANORDNUNG NAME="A"/></STAPEL>
    <STAPEL NAME="Z1" USERNAME="Z1" STAPELTYP="ABLAGE" POSITION="50 5 0"><ANORDNUNG NAME="A"/></STAPEL>
</SPIEL>)";

// Receives the manager's signals. has_slots disconnects them when the object is destroyed, and
// toScreen answers by changing the position it is handed in place.
struct Counter : sigslot::has_slots<> {
    int shown = 0;
    // Counts only the closing after which nothing follows: three tutorials shown in turn from the
    // queue give shown 3 and closed 1.
    int closed = 0;
    void onShown() { ++shown; }
    void onClosed() { ++closed; }
    // Table units to screen: twice as large, moved by (100, 200).
    void toScreen(D3DXVECTOR2 &position) { position = D3DXVECTOR2(position.x * 2 + 100, position.y * 2 + 200); }
};

// The managers are singletons that outlive a single test, so the fixture destroys them both before
// and after each one. A test starts with the overlay, menus and an active profile loaded, but not
// the pile tutorials.
class SolTutorialTest : public CardTableTest {
protected:
    void SetUp() override
    {
        CardTableTest::SetUp();
        // Everything is torn down before anything is set up, so that state left by an earlier test
        // in the same process cannot reach this one.
        Vel3D::D3DInterface::destroyInstance();
        // The size is filled in before the interface gets the address of m_screen. Being a member,
        // m_screen lives until after TearDown has destroyed the interface.
        m_screen.desiredMode.Width = 1024;
        m_screen.desiredMode.Height = 768;
        Vel3D::D3DInterface::getInstance().setInitParams(&m_screen);
        Vel3D::GUISystem::destroyInstance();
        Vel3D::TutorialManager::destroyInstance();
        Vel3D::GUIMenuManagerN::destroyInstance();
        Solitaire::ProfileManager::resetInstance();
        SolTutorialManager::destroyInstance();
        Solitaire::ExtendedTutorialManager::destroyInstance();
        m_languages.load(parseText(kTexts));
        Vel3D::setGUILanguageManager(&m_languages);

        // The overlay has to be there before a test calls loadPileTutorials, whose text refers to
        // its templates StripBase, PageBase, ArrowStart and ArrowGoal and to a point on strip Two.
        Vel3D::TutorialManager::getInstance().load(parseText(kOverlay));
        menus().load(parseText(kMenus));
        m_profil = new Solitaire::Profil(L"Player");
        Solitaire::ProfileManager::getInstance().addProfil(m_profil);
        Solitaire::ProfileManager::getInstance().setActiveProfil(m_profil);
        // Connected anew for each test, because the manager that held the earlier connections was
        // destroyed above.
        manager().signalShown.connect(&m_counter, &Counter::onShown);
        manager().signalClosed.connect(&m_counter, &Counter::onClosed);
        manager().signalPosition.connect(&m_counter, &Counter::toScreen);
    }
    // Takes the singletons down in the reverse of the order in which SetUp clears them, so the
    // game's tutorial managers go before the overlay, menus and GUI they work with.
    void TearDown() override
    {
        Solitaire::ExtendedTutorialManager::destroyInstance();
        SolTutorialManager::destroyInstance();
        Solitaire::ProfileManager::resetInstance();
        Vel3D::GUIMenuManagerN::destroyInstance();
        Vel3D::TutorialManager::destroyInstance();
        Vel3D::GUISystem::destroyInstance();
        // m_languages is a member and is destroyed after this function, so the global pointer must
        // not keep its address.
        Vel3D::setGUILanguageManager(nullptr);
        Vel3D::D3DInterface::destroyInstance();
        CardTableTest::TearDown();
    }

    static SolTutorialManager &manager() { return SolTutorialManager::getInstance(); }
    static Vel3D::GUIMenuManagerN &menus() { return Vel3D::GUIMenuManagerN::getInstance(); }
    // Gives "-" when nothing shows, a name no strip in kOverlay has, so a test can compare strings
    // without checking for null first.
    static std::wstring shownName()
    {
        const Vel3D::TutorialStrip *strip = manager().getShownStrip();
        return strip ? strip->getName() : std::wstring(L"-");
    }
    static std::wstring activeMenu()
    {
        const Vel3D::GUIMenuN *menu = menus().getActiveMenu();
        return menu ? menu->getName() : std::wstring(L"-");
    }
    // Tests that depend on the tutorial menu, the next-button ids, the user coordinates or PILES
    // must call this themselves.
    static void loadPileTutorials() { manager().loadUserTutorials(parseText(kPileTutorials, L"piles.tut")); }

    Vel3D::D3DInitParams m_screen{nullptr};
    Vel3D::LanguageManager m_languages;
    Solitaire::Profil *m_profil = nullptr;
    Counter m_counter;
};

} // namespace tuttest
