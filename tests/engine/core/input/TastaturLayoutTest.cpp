/*
 * Checks how a keyboard layout turns a key code and the held modifiers into a character, a type
 * and a name, and how entries of a layout XML override the built-in table. The text tests send
 * keys through applyKey and compare the text on both sides of the cursor. The manager tests load
 * whole files, follow the change of the active layout by signal and compare the warnings for
 * unknown names. The fixture forces a keyboard base before a layout is built, so the results do
 * not depend on the machine's own setting.
 */
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/input/TastaturLayout.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/property/XMLNode.h"
#include "platform/input/DirectInputKeys.h"
#include "platform/input/KeyboardLayout.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Vel3D;
using namespace platform;

namespace {

XMLNode parseText(const std::wstring &text)
{
    XMLNode node;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns a node.
    EXPECT_TRUE(parseXMLNode(node, text, XML_SOURCE_TEXT)) << "fixture text must parse";
    return node;
}

class LayoutFixture : public ::testing::Test {
protected:
    void SetUp() override { forceKeyboardBaseForTesting(true, KeyboardBase::German); }
    // Both the forced base and the manager outlive a single test, so they are reset here;
    // otherwise the next test would start with an active layout and old entries in the count.
    void TearDown() override
    {
        forceKeyboardBaseForTesting(false);
        TastaturLayoutManager::destroyInstance();
    }
    // The layout is given back through release() instead of delete, so the pointer carries its own
    // deleter. The lambda captures nothing and therefore converts to the plain function pointer
    // type.
    std::unique_ptr<TastaturLayout, void (*)(TastaturLayout *)> make(const std::wstring &text = L"<TASTATUR_LAYOUT/>")
    {
        return {new TastaturLayout(parseText(text)), [](TastaturLayout *l) { l->release(); }};
    }
    // DirectInput marks a held key with the high bit of its byte, hence 0x80 and not 1.
    void hold(unsigned char key) { state.keyState.keys[key] = 0x80; }
    InputState state;
};

using TastaturLayoutBuild = LayoutFixture;
using TastaturLayoutText = LayoutFixture;
using TastaturLayoutManagerLoad = LayoutFixture;

} // namespace

TEST_F(TastaturLayoutBuild, GermanSystemLayoutTypesZOnTheYKey)
{
    auto layout = make();
    wchar_t c = 0;
    // With a null state no modifier counts as held and the plain column answers. DIK codes name
    // key positions, so DIK_Y is the key that types z on a German keyboard.
    ASSERT_TRUE(layout->getChar(DIK_Y, c, nullptr));
    EXPECT_EQ(c, L'z');
    for (int i = 0; i < 8; ++i) {
        // Index 6 is the constant of the key's position and index 7 the constant spelled with the
        // letter it types, so the two differ here.
        const wchar_t *expected = i == 6 ? L"DIK_Y" : (i == 7 ? L"DIK_Z" : L"Z");
        EXPECT_EQ(layout->getKeyName(DIK_Y, i), expected) << "name " << i;
    }
    EXPECT_EQ(layout->getKeyType(DIK_Y, nullptr), KT_LETTER);
    EXPECT_EQ(layout->getKeyType(DIK_1, nullptr), KT_NUMBER);
    EXPECT_EQ(layout->getKeyType(DIK_COMMA, nullptr), KT_SATZ);
    EXPECT_EQ(layout->getKeyType(DIK_SPACE, nullptr), KT_SONDER);
    EXPECT_EQ(layout->getKeyType(DIK_LEFT, nullptr), KT_STEUER);
    EXPECT_EQ(layout->getKeyType(DIK_F5, nullptr), KT_STEUER);
    EXPECT_EQ(layout->getKeyType(DIK_INSERT, nullptr), KT_REST);
    unsigned char key = 0;
    ASSERT_TRUE(layout->findKeyByChar(L'@', key));
    EXPECT_EQ(key, DIK_Q) << "AltGr column of Q";
    // A column without a character holds 0, so a search for 0 has to fail instead of reporting
    // some key with an empty column.
    EXPECT_FALSE(layout->findKeyByChar(L'\0', key));
}

TEST_F(TastaturLayoutBuild, UsLayoutKeepsTheKeyCaps)
{
    // This replaces the German base from SetUp and has to come before make(), so that the layout
    // is built on the US one.
    forceKeyboardBaseForTesting(true, KeyboardBase::US);
    auto layout = make();
    wchar_t c = 0;
    ASSERT_TRUE(layout->getChar(DIK_Y, c, nullptr));
    EXPECT_EQ(c, L'y');
    hold(DIK_RSHIFT);
    ASSERT_TRUE(layout->getChar(DIK_2, c, &state));
    EXPECT_EQ(c, L'@');
}

TEST_F(TastaturLayoutBuild, KeyNamesFindTheirCodes)
{
    auto layout = make();
    // One key answers to several names: 201 is found by its constant, by the short form and by the
    // English and German captions. The search is case sensitive, so pgup fails, and Z finds code
    // 21, the position of DIK_Y, because the German layout is in force.
    struct Case {
        const wchar_t *name;
        bool found;
        int code;
    } cases[] = {
        {L"DIK_PGUP", true, 201}, {L"PGUP", true, 201},    {L"Page Up", true, 201}, {L"Bild_Hoch", true, 201},
        {L"DIK_PRIOR", false, 0}, {L"Strg", true, 29},     {L"ESC", true, 1},        {L"Z", true, 21},
        {L"pgup", false, 0},      {L"DIK_RMENU", true, 184},
    };
    for (const Case &c : cases) {
        unsigned char key = 0;
        EXPECT_EQ(layout->findKeyByName(c.name, key), c.found) << std::string(c.name, c.name + wcslen(c.name));
        if (c.found) {
            EXPECT_EQ(key, c.code);
        }
    }
    EXPECT_EQ(dikCodeFromName(L"DIK_PRIOR"), 201) << "the alias is accepted when reading a file";
    EXPECT_EQ(dikCodeFromName(L"DIK_NUMPADSTAR"), 55);
    // This function knows DIK_ names and not captions; 0 is its answer for an unknown name, just
    // as dikName answers with an empty text for a code without a name.
    EXPECT_EQ(dikCodeFromName(L"PGUP"), 0);
    EXPECT_EQ(dikName(209), L"DIK_PGDN");
    EXPECT_EQ(dikName(84), L"");
}

TEST_F(TastaturLayoutBuild, ColumnsFollowShiftThenAltGr)
{
    auto layout = make(L"<TASTATUR_LAYOUT><KEY KEY_NAME=\"DIK_E\" CHAR_SHIFT=\"\"/></TASTATUR_LAYOUT>");
    wchar_t c = 0;
    hold(DIK_LSHIFT);
    EXPECT_FALSE(layout->getChar(DIK_E, c, &state)) << "no fall-back to the plain column";
    // Shift is still held from above, so both modifiers are down; AltGr alone would give @ on this
    // key.
    hold(DIK_RMENU);
    ASSERT_TRUE(layout->getChar(DIK_Q, c, &state));
    EXPECT_EQ(c, L'Q') << "Shift wins over AltGr";
    state.keyState.keys[DIK_LSHIFT] = 0;
    state.keyState.consoleShown = true; // the layout's queries ignore the console
    ASSERT_TRUE(layout->getChar(DIK_E, c, &state));
    EXPECT_EQ(c, 0x20AC);
}

TEST_F(TastaturLayoutBuild, FileEntriesOverrideInOrder)
{
    auto layout = make(LR"(<TASTATUR_LAYOUT>
        <KEY KEY_NAME="DIK_F1" CHAR_NORMAL="a" KEY_TYPE="KT_SONDER" STRING="Hilfe">
            <CHAR_NORMAL KEY_TYPE="LETTER"> "|b|" </CHAR_NORMAL>
            <CHAR_ALTGR/>
            <STRING> "|Erste|" </STRING>
        </KEY>
        <KEY KEY_NAME="DIK_PRIOR" STRING="Seite hoch"/>
        <KEY KEY_NAME="DIK_NOTHING" CHAR_NORMAL="x"/>
        <KEY KEY_NAME="DIK_F2" KEY_TYPE="WHATEVER"/>
        <MOUSE_BUTTON BUTTON_NAME="MB_1" STRING="Rechts"/>
        <MOUSE_BUTTON BUTTON_NAME="MB_9" STRING="Falsch"/>
        <JOY_BUTTON BUTTON_NAME="JOY_12" STRING="Zwoelf"/>
        <MOUSE_AXIS AXIS_NAME="W+" STRING="Rad vor"/>
        <JOY_AXIS AXIS_NAME="??" STRING="Keine"/>
    </TASTATUR_LAYOUT>)");
    EXPECT_EQ(layout->getColumnChar(DIK_F1, 0), L'b') << "child node wins over the attribute";
    // The type in the child node reaches its own column, while column 1 keeps KT_SONDER from the
    // KEY attribute. Type names are read with or without the KT_ prefix.
    EXPECT_EQ(layout->getColumnType(DIK_F1, 0), KT_LETTER);
    EXPECT_EQ(layout->getColumnType(DIK_F1, 1), KT_SONDER);
    EXPECT_EQ(layout->getColumnChar(DIK_F1, 2), 0) << "a node without values leaves the character";
    EXPECT_EQ(layout->getKeyString(DIK_F1), L"Erste");
    EXPECT_EQ(layout->getKeyString(201), L"Seite hoch");
    // DIK_NOTHING is not skipped: its name resolves to 0, so its character lands in the entry of
    // key code 0.
    EXPECT_EQ(layout->getColumnChar(0, 0), L'x') << "unknown key names address code 0";
    EXPECT_EQ(layout->getColumnType(DIK_F2, 0), KT_REST);
    EXPECT_EQ(layout->getMouseButtonName(1), L"Rechts");
    EXPECT_EQ(layout->getMouseButtonName(0), L"Falsch");
    EXPECT_EQ(layout->getJoyButtonName(12), L"Zwoelf");
    EXPECT_EQ(layout->getMouseAxisName(ACHSE_W_PLUS), L"Rad vor");
    EXPECT_EQ(layout->getJoyAxisName(ACHSE_X_MINUS), L"Keine");
    const std::wstring printable = layout->getPrintableCharacters();
    EXPECT_NE(printable.find(L'b'), std::wstring::npos);
    EXPECT_EQ(printable.find(L'\r'), std::wstring::npos) << "STEUER columns are left out";
}

TEST_F(TastaturLayoutText, ApplyKeyEditsTheText)
{
    // Backspace and Delete get their key types from this text, so the erasing rows below run with
    // known types.
    auto layout = make(LR"(<TASTATUR_LAYOUT>
        <KEY KEY_NAME="DIK_BACK" KEY_TYPE="BACKSPACE"/>
        <KEY KEY_NAME="DIK_DELETE" KEY_TYPE="DEL"/>
    </TASTATUR_LAYOUT>)");
    // The cursor splits the text into before and after: abc with cursor 1 is a and bc, and the
    // delete type then leaves a and c. A cursor past the end is limited to the length, so 7 in abc
    // acts as 3 and End has nothing to move.
    struct Case {
        const char *name;
        const wchar_t *text;
        unsigned cursor, maximum;
        bool movable;
        unsigned char key;
        bool shift;
        bool answer;
        const wchar_t *before, *after;
    } cases[] = {
        {"letter", L"ab", 2, 10, true, DIK_Y, false, true, L"abz", L""},
        {"full text takes no letter", L"abc", 3, 3, true, DIK_A, false, false, L"abc", L""},
        {"full text takes no line feed", L"abc", 3, 3, true, DIK_RETURN, false, false, L"abc", L""},
        {"line feed", L"ab", 1, 5, true, DIK_RETURN, false, true, L"a\n", L"b"},
        {"backspace at full length", L"abc", 3, 3, true, DIK_BACK, false, true, L"ab", L""},
        {"backspace at the start", L"abc", 0, 9, true, DIK_BACK, false, false, L"", L"abc"},
        {"delete type erases forwards", L"abc", 1, 3, true, DIK_DELETE, false, true, L"a", L"c"},
        {"left", L"abc", 3, 3, true, DIK_LEFT, false, true, L"ab", L"c"},
        {"left when fixed", L"abc", 3, 3, false, DIK_LEFT, false, false, L"abc", L""},
        {"home", L"abc", 3, 9, true, DIK_HOME, false, true, L"", L"abc"},
        {"right", L"abc", 1, 9, true, DIK_RIGHT, false, true, L"ab", L"c"},
        {"end", L"abc", 0, 9, true, DIK_END, false, true, L"abc", L""},
        {"cursor past the text", L"abc", 7, 9, true, DIK_END, false, false, L"abc", L""},
        {"pipe refused", L"a", 1, 9, true, DIK_OEM_102, false, true, L"a<", L""},
        {"rest key", L"a", 1, 9, true, DIK_INSERT, false, false, L"a", L""},
        {"dead key types nothing", L"a", 1, 9, true, DIK_EQUALS, false, false, L"a", L""},
        {"shift column", L"", 0, 9, true, DIK_Y, true, true, L"Z", L""},
    };
    for (const Case &c : cases) {
        // Shift is written for every row, also when it is up, so that a held Shift cannot carry
        // over into the next one.
        state.keyState.keys[DIK_LSHIFT] = c.shift ? 0x80 : 0;
        TextInput text(c.text, L'_', c.cursor, c.maximum, c.movable);
        // The last two arguments are rejectMarkup and rejectPipe. The OEM_102 key types < in its
        // plain column, which passes here because markup is allowed, and | with AltGr.
        EXPECT_EQ(layout->applyKey(text, c.key, &state, false, true), c.answer) << c.name;
        EXPECT_EQ(text.before, c.before) << c.name;
        EXPECT_EQ(text.after, c.after) << c.name;
    }
    // The refused characters: quote, less-than, equals, greater-than, bar.
    state.keyState.keys[DIK_LSHIFT] = 0;
    state.keyState.keys[DIK_RMENU] = 0x80;
    TextInput pipe(L"", L'_', 0, 9, true);
    // The answer is true although the text stays empty: a refused character still counts as
    // handled, unlike a letter that finds the text full.
    EXPECT_TRUE(layout->applyKey(pipe, DIK_OEM_102, &state, false, true));
    EXPECT_EQ(pipe.getText(false), L"") << "| is dropped with rejectPipe";
    EXPECT_TRUE(layout->applyKey(pipe, DIK_OEM_102, &state, true, false));
    EXPECT_EQ(pipe.getText(false), L"|");
    state.keyState.keys[DIK_RMENU] = 0;
    EXPECT_TRUE(layout->applyKey(pipe, DIK_OEM_102, &state, true, false));
    EXPECT_EQ(pipe.getText(false), L"|") << "< is dropped with rejectMarkup";

    TextInput home(L"abc", L'|', 3, 9, true);
    layout->applyKey(home, DIK_HOME, nullptr, false, false);
    // getText(true) puts the cursor character at the cursor, which Home has moved to the front;
    // getText(false) above leaves it out.
    EXPECT_EQ(home.getText(true), L"|abc");
}

TEST_F(TastaturLayoutManagerLoad, FirstLayoutBecomesActiveAndTheFileCanNameAnother)
{
    // The has_slots base disconnects on destruction, so the manager holds no slot of this local
    // object when TearDown destroys it later.
    struct Watch : sigslot::has_slots<> {
        std::vector<std::pair<TastaturLayout *, TastaturLayout *>> seen;
        void changed(TastaturLayout *a, TastaturLayout *b) { seen.emplace_back(a, b); }
    } watch;
    TastaturLayoutManager &m = TastaturLayoutManager::getInstance();
    m.activeLayoutChanged.connect(&watch, &Watch::changed);
    EXPECT_EQ(m.getActiveLayout(), nullptr);
    m.load(parseText(L"<ROOT><TASTATUR_LAYOUT/><OTHER/><TASTATUR_LAYOUT/></ROOT>"));
    ASSERT_EQ(m.countLayouts(), 2u);
    ASSERT_EQ(watch.seen.size(), 1u);
    TastaturLayout *first = m.getActiveLayout();
    // The cast gives the null the pointer type of the recorded pair; a bare nullptr would make a
    // pair of another type.
    EXPECT_EQ(watch.seen[0], std::make_pair(static_cast<TastaturLayout *>(nullptr), first));

    // findLayout takes an id written as text as well as a name. The step of 1 relies on the two
    // layouts of one load getting consecutive ids.
    TastaturLayout *second = m.findLayout(std::to_wstring(first->getID() + 1));
    ASSERT_NE(second, nullptr);
    const std::wstring name = second->getName();
    m.load(parseText(L"<ROOT ACTIVE_LAYOUT=\"" + name + L"\"><TASTATUR_LAYOUT/></ROOT>"));
    EXPECT_EQ(m.countLayouts(), 3u);
    EXPECT_EQ(m.getActiveLayout(), second);
    ASSERT_EQ(watch.seen.size(), 3u) << "the oldest first, then the named one";
    // The second load first switches to the oldest layout, although it was already active, and
    // then to the named one, so a listener sees two changes for one load.
    EXPECT_EQ(watch.seen[1].second, first);

    // With no new layout and a name that matches nothing, the load leaves the active layout alone
    // and sends no signal.
    m.load(parseText(L"<ROOT ACTIVE_LAYOUT=\"nobody\"/>"));
    EXPECT_EQ(m.getActiveLayout(), second);
    EXPECT_EQ(watch.seen.size(), 3u);
}

TEST_F(TastaturLayoutManagerLoad, MissingFileBuildsNoLayout)
{
    TastaturLayoutManager &m = TastaturLayoutManager::getInstance();
    EXPECT_FALSE(m.loadFile(L"no\\such\\tastaturlayout.lay"));
    EXPECT_EQ(m.getActiveLayout(), nullptr);
}

TEST_F(TastaturLayoutManagerLoad, ShippedLayoutFileLoadsAndIsInTheWritersForm)
{
    const std::string bytes = testsupport::readBytes(testsupport::sourceDir() / "gamedata" / "tastaturlayout.lay");
    ASSERT_GE(bytes.size(), 4u);
    // FF FE is the byte order mark of little-endian UTF-16. It is cut off before parsing and again
    // before the comparison, as writeBinary does not produce it.
    ASSERT_EQ(bytes.substr(0, 2), std::string("\xff\xfe"));
    std::wstring text;
    // Two bytes make one character, low byte first: 41 00 becomes A. The casts to unsigned char
    // keep bytes from 80 up from being sign-extended into the high half.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    XMLNode root = parseText(text);
    std::string written;
    ASSERT_TRUE(root.writeBinary(written));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files byte by byte.
    EXPECT_TRUE(written == bytes.substr(2)) << "the file is what the property writer makes of it";

    TastaturLayoutManager &m = TastaturLayoutManager::getInstance();
    m.load(root);
    TastaturLayout *layout = m.getActiveLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getKeyType(DIK_BACK, nullptr), KT_BACKSPACE);
    EXPECT_EQ(layout->getKeyType(DIK_DELETE, nullptr), KT_DEL);
    unsigned char key = 0;
    EXPECT_TRUE(layout->findKeyByName(L"BACKSPACE", key));
    EXPECT_EQ(key, DIK_BACK);
    EXPECT_EQ(layout->getMouseButtonName(0), L"Linke Maustaste");
}

TEST_F(TastaturLayoutManagerLoad, ReportsNamesTheLayoutFileDoesNotKnow)
{
    XMLNode root;
    ASSERT_TRUE(parseXMLText(root,
                             L"<TASTATUR_LAYOUTS ACTIVE_LAYOUT=\"nobody\">\n<TASTATUR_LAYOUT>\n"
                             L"<MOUSE_AXIS AXIS_NAME=\"Q\" STRING=\"q\"/>\n"
                             L"<JOY_BUTTON BUTTON_NAME=\"JOY_64\" STRING=\"b\"/>\n"
                             L"<KEY KEY_NAME=\"DIK_NOTHING\" KEY_TYPE=\"SONDER\"/>\n"
                             L"<KEY KEY_NAME=\"DIK_A\" KEY_TYPE=\"FANCY\" COLOUR=\"red\"/>\n"
                             L"<KEY KEY_NAME=\"DIK_B\"><CHAR_SHIFT KEY_TYPE=\"LETTER\"> \"|B|\" </CHAR_SHIFT></KEY>\n"
                             L"<PEDAL/>\n</TASTATUR_LAYOUT>\n</TASTATUR_LAYOUTS>",
                             L"tastaturlayout.lay"));
    DataWarningLog log;
    TastaturLayoutManager::getInstance().load(root);
    EXPECT_EQ(log.texts(),
              (std::vector<std::wstring>{
                  L"tastaturlayout.lay:8: TASTATUR_LAYOUTS/TASTATUR_LAYOUT/PEDAL: unknown element PEDAL",
                  L"tastaturlayout.lay:3: TASTATUR_LAYOUTS/TASTATUR_LAYOUT/MOUSE_AXIS: AXIS_NAME: \"Q\" is no axis",
                  L"tastaturlayout.lay:4: TASTATUR_LAYOUTS/TASTATUR_LAYOUT/JOY_BUTTON: BUTTON_NAME: \"JOY_64\" is no "
                  L"button",
                  L"tastaturlayout.lay:5: TASTATUR_LAYOUTS/TASTATUR_LAYOUT/KEY[1]: KEY_NAME: \"DIK_NOTHING\" is no key",
                  L"tastaturlayout.lay:6: TASTATUR_LAYOUTS/TASTATUR_LAYOUT/KEY[2]: unknown attribute COLOUR",
                  L"tastaturlayout.lay:6: TASTATUR_LAYOUTS/TASTATUR_LAYOUT/KEY[2]: KEY_TYPE: \"FANCY\" is no key type; "
                  L"read as REST",
                  L"tastaturlayout.lay:1: TASTATUR_LAYOUTS: ACTIVE_LAYOUT: no layout nobody",
              }));
}
