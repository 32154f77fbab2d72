// What a GUI or menu file holds that its reader does not know is named once,
// with the element it sits in, and the rest of the file is still read.
#include "GUIMenuFixture.h"
#include "GUIWidgetFixture.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/gui/widgets/GUIWidgetKinds.h"

#include <string>
#include <vector>

using namespace Vel3D;
using namespace guitest;

namespace {

// Loads small GUI and menu files from inline text and compares the warnings logged on the way with
// a table of expected fragments. Each row holds a label, the file text and the fragments in the
// order the warnings must appear; an empty list demands a silent load. Both tests start every row
// by destroying the singleton the file is loaded into, open a fresh warning log, load the text,
// and hand the log to the shared check. The GUI test also asks for the window afterwards, so a
// misspelt key may cost a warning but not the window.
struct KeyCase {
    const char *name;
    const wchar_t *text;
    std::vector<std::wstring> expected; // parts of each warning, in order
};

// Compares by position: warning i must contain fragment i. A fragment may leave out the rest of
// the message, so "unknown attribute FONT" matches whatever element path stands before it.
void expectWarnings(const KeyCase &c, const std::vector<std::wstring> &texts)
{
    // The counts must agree before the loop indexes both lists. A fatal assertion leaves just this
    // helper, so the caller goes on with its next row; an extra, unexpected warning fails here
    // too.
    ASSERT_EQ(texts.size(), c.expected.size()) << c.name << ": " << testing::PrintToString(texts);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_NE(texts[i].find(c.expected[i]), std::wstring::npos) << c.name << ": " << testing::PrintToString(texts[i]);
}

} // namespace

// Runs the readers of the file sections, windows, templates and widget parameters over one correct
// file and then over misspelt ones. The correct file comes first and guards against the opposite
// mistake, a reader that warns about keys it does use.
TEST_F(WidgetTest, GUIFilesNameEveryKeyTheirReadersDoNotKnow)
{
    // The kinds were already registered when the program started, through the constant in
    // GUIFixture.h, so registration has to stand being run again.
    registerGUIWidgets();
    // The order of the fragments is part of the expectation. In the template row the bad part
    // COLOURS is reported while the templates are read, then the window's VORLAGE_PRE gives two
    // warnings: first the word !SIZES that is no part, then the missing template TT. A reader that
    // looked up the template before checking the words would fail this row although both messages
    // were there.
    const KeyCase cases[] = {
        {"a window of each kind with its own keys says nothing",
         LR"(<GUI USE_QUALITY_STENCIL="0"><VORLAGEN><WINDOW NAME="T" IS_VORLAGE_FOR="SIZE !COLORS"/></VORLAGEN>
             <WINDOW NAME="W" VORLAGE_PRE="T ALL" VORLAGE_POST="T SIZE" USER_ID="u">
               <WINDOW_PARAMS SPEED="2"><MIN_SIZE X_OFF="1"/><ANIMATION_GOAL NAME="G" SPEED="1"/></WINDOW_PARAMS>
               <WINDOW NAME="L" TYPE="LABEL"><LABEL_PARAMS TEXT="a" FLAGS="CENTER VCENTER"/></WINDOW>
               <WINDOW NAME="B" TYPE="BUTTON"><BUTTON_PARAMS><RAND_SIZE OFF="2 2"/></BUTTON_PARAMS></WINDOW>
               <WINDOW NAME="C" TYPE="CHECKBOX"><CHECKBOX_PARAMS LABEL_FIRST="1">
                 <CHECKBOX_BUTTON_PARAMS ENABLED="1"/></CHECKBOX_PARAMS></WINDOW>
               <WINDOW NAME="S" TYPE="SLIDER"><SLIDER_PARAMS VALUE_RANGE="0 10" VALUE="3"/></WINDOW>
               <WINDOW NAME="P" TYPE="PROGRESSBAR"><PROGRESSBAR_PARAMS MAX_WERT="4" TYP="LEFT_RIGHT"/></WINDOW>
               <WINDOW NAME="SP" TYPE="SCROLL_PANEL"><SCROLL_PANEL_PARAMS AUTO_SCROLL="1"/></WINDOW>
               <WINDOW NAME="F" TYPE="FRAME"><FRAME_PARAMS><RAND_SIZE OFF="4 4"/></FRAME_PARAMS></WINDOW>
             </WINDOW></GUI>)",
         {}},
        {"a section of the file misspelt", LR"(<GUI><VORLAGE/><WINDOW NAME="W"/></GUI>)",
         {L"GUI/VORLAGE: unknown element VORLAGE"}},
        {"a window's attribute and element misspelt",
         LR"(<GUI><WINDOW NAME="W" USERID="u"><WINDOWPARAMS/></WINDOW></GUI>)",
         {L"WINDOW[W]: unknown attribute USERID", L"WINDOW[W]/WINDOWPARAMS: unknown element WINDOWPARAMS"}},
        {"a TYPE no kind has builds a plain window", LR"(<GUI><WINDOW NAME="W" TYPE="LABLE"/></GUI>)",
         {L"TYPE \"LABLE\" is no window kind"}},
        {"another kind's parameters", LR"(<GUI><WINDOW NAME="W" TYPE="LABEL"><BUTTON_PARAMS/></WINDOW></GUI>)",
         {L"WINDOW[W]/BUTTON_PARAMS: unknown element BUTTON_PARAMS"}},
        {"a template part and a template that are none",
         LR"(<GUI><VORLAGEN><WINDOW NAME="T" IS_VORLAGE_FOR="SIZE COLOURS"/></VORLAGEN>
             <WINDOW NAME="W" VORLAGE_PRE="TT !SIZES"/></GUI>)",
         {L"IS_VORLAGE_FOR: \"COLOURS\" is no template part", L"VORLAGE_PRE: \"!SIZES\" is no template part",
          L"VORLAGE_PRE: no template \"TT\""}},
        {"window parameters and a goal misspelt",
         LR"(<GUI><WINDOW NAME="W"><WINDOW_PARAMS SPEDE="1"><MINSIZE/><ANIMATION_GOAL NAME="G" SPEDD="2"/>
             </WINDOW_PARAMS></WINDOW></GUI>)",
         {L"WINDOW_PARAMS: unknown attribute SPEDE", L"WINDOW_PARAMS/MINSIZE: unknown element MINSIZE",
          L"ANIMATION_GOAL[G]: unknown attribute SPEDD"}},
        {"a label's key and format word",
         LR"(<GUI><WINDOW NAME="W" TYPE="LABEL"><LABEL_PARAMS FONT="x" FLAGS="CENTER MIDDLE"/></WINDOW></GUI>)",
         {L"unknown attribute FONT", L"FLAGS: \"MIDDLE\" is no text format word"}},
        {"a button's margins",
         LR"(<GUI><WINDOW NAME="W" TYPE="BUTTON"><BUTTON_PARAMS><RAND_SIZE OF="2 2"/><LABEL/></BUTTON_PARAMS>
             </WINDOW></GUI>)",
         {L"BUTTON_PARAMS/LABEL: unknown element LABEL", L"RAND_SIZE: unknown attribute OF"}},
        {"a checkbox and its box",
         LR"(<GUI><WINDOW NAME="W" TYPE="CHECKBOX"><CHECKBOX_PARAMS LABELFIRST="1">
             <CHECKBOX_BUTTON_PARAMS ENABLE="1"/></CHECKBOX_PARAMS></WINDOW></GUI>)",
         {L"CHECKBOX_PARAMS: unknown attribute LABELFIRST", L"CHECKBOX_BUTTON_PARAMS: unknown attribute ENABLE"}},
        {"a slider", LR"(<GUI><WINDOW NAME="W" TYPE="SLIDER"><SLIDER_PARAMS VALUE_RANG="0 1"/></WINDOW></GUI>)",
         {L"SLIDER_PARAMS: unknown attribute VALUE_RANG"}},
        {"a progress bar's texture node",
         LR"(<GUI><WINDOW NAME="W" TYPE="PROGRESSBAR"><PROGRESSBAR_PARAMS>
             <TEXTURES_2D_PROGRESS TEX_NORMALL="x"/></PROGRESSBAR_PARAMS></WINDOW></GUI>)",
         {L"TEXTURES_2D_PROGRESS: unknown attribute TEX_NORMALL"}},
        {"a scroll panel",
         LR"(<GUI><WINDOW NAME="W" TYPE="SCROLL_PANEL"><SCROLL_PANEL_PARAMS AUTOSCROLL="1"/></WINDOW></GUI>)",
         {L"SCROLL_PANEL_PARAMS: unknown attribute AUTOSCROLL"}},
        {"a tooltip", LR"(<GUI><WINDOW NAME="W" TYPE="TOOLTIP"><TOOLTIP_PARAMS TIMMER="1"/></WINDOW></GUI>)",
         {L"TOOLTIP_PARAMS: unknown attribute TIMMER"}},
        {"a frame", LR"(<GUI><WINDOW NAME="W" TYPE="FRAME"><FRAME_PARAMS><TEXTURES_2D_MIDDLE/></FRAME_PARAMS>
             </WINDOW></GUI>)",
         {L"FRAME_PARAMS/TEXTURES_2D_MIDDLE: unknown element TEXTURES_2D_MIDDLE"}},
    };
    for (const KeyCase &c : cases) {
        // Every row names its window W, so a window left from the previous row would satisfy the
        // lookup below even if this load had made none.
        GUISystem::destroyInstance();
        // Opened before the load and new in each round, so that the texts compared below belong to
        // this row.
        DataWarningLog log;
        gui().loadGuiFile(parse(c.text));
        expectWarnings(c, log.texts());
        // Holds for the misspelt rows as well: a TYPE of LABLE gives a warning and still a window.
        // Being non-fatal, it lets the remaining rows run.
        EXPECT_NE(gui().findWindow(L"W"), nullptr) << c.name << ": the window is still made";
    }
}

// The same check for menu files, with the menu manager in place of the GUI system. The rows cover
// the file's sections, menus, links and the entries inside a link.
TEST_F(GUIMenuFixture, MenuFilesNameEveryKeyTheirReadersDoNotKnow)
{
    // One mistake can give two warnings. In the last row GOAL stands where BLENDGOAL is read, so
    // the attribute is unknown and the blend is also left without goal names; with MAXLENGTH from
    // the first link that makes three texts. The UNDO row shows that N_TIMES, accepted on a
    // CREATE_CLICK link, is unknown on another kind.
    const KeyCase cases[] = {
        {"menus and links of each kind with their own keys say nothing",
         LR"(<GUIMENUFILE><GUIMENUS ACTIVE_MENU="M">
               <GUIMENU NAME="M" MENU_ID="1" SPEED="2"><USE_ACTIVATE_GOAL MENU="N" GOAL="G"/></GUIMENU>
               <GUIMENU NAME="N"/>
               <GUIMENULINK NAME="L1" TYPE="CREATE_CLICK" N_TIMES="2"><ACTIVATE_MENUS> "|N|" </ACTIVATE_MENUS>
               </GUIMENULINK>
               <GUIMENULINK NAME="L2" TYPE="EDIT_LABEL" MAX_LENGTH="4"/>
               <GUIMENULINK NAME="L3" TYPE="BLENDGOAL"><BLENDGOAL GUIWINDOW="W" BLENDGOAL="G" TOGGLE="1"/>
               </GUIMENULINK>
               <GUIEVENT NAME="E"/>
             </GUIMENUS></GUIMENUFILE>)",
         {}},
        {"a section misspelt", LR"(<GUIMENUFILE><GUIMENU NAME="M"/></GUIMENUFILE>)",
         {L"unknown element GUIMENU"}},
        {"a menu's attribute and element",
         LR"(<GUIMENUFILE><GUIMENUS><GUIMENU NAME="M" SPEEDS="2"><LINKED_WINDOWS/></GUIMENU></GUIMENUS>
             </GUIMENUFILE>)",
         {L"GUIMENU[M]: unknown attribute SPEEDS", L"GUIMENU[M]/LINKED_WINDOWS: unknown element LINKED_WINDOWS"}},
        {"a link TYPE no kind has builds a plain link",
         LR"(<GUIMENUFILE><GUIMENUS><GUIMENULINK NAME="L" TYPE="CREATECLICK"/></GUIMENUS></GUIMENUFILE>)",
         {L"TYPE \"CREATECLICK\" is no link kind"}},
        {"one link kind's key on another",
         LR"(<GUIMENUFILE><GUIMENUS><GUIMENULINK NAME="L" TYPE="UNDO" N_TIMES="2"/></GUIMENUS></GUIMENUFILE>)",
         {L"GUIMENULINK[L]: unknown attribute N_TIMES"}},
        {"an edit label's and a blend entry's keys",
         LR"(<GUIMENUFILE><GUIMENUS><GUIMENULINK NAME="L" TYPE="EDIT_LABEL" MAXLENGTH="4"/>
             <GUIMENULINK NAME="B" TYPE="BLENDGOAL"><BLENDGOAL GUIWINDOW="W" GOAL="G"/></GUIMENULINK>
             </GUIMENUS></GUIMENUFILE>)",
         {L"GUIMENULINK[L]: unknown attribute MAXLENGTH", L"BLENDGOAL: unknown attribute GOAL",
          L"a blend without goal names does nothing"}},
    };
    for (const KeyCase &c : cases) {
        // Names such as M and L return from row to row, so each file is read into an empty
        // manager.
        GUIMenuManagerN::destroyInstance();
        DataWarningLog log;
        menus().load(parse(c.text));
        expectWarnings(c, log.texts());
    }
}
