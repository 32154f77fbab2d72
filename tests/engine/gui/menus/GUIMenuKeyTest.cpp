// Keys reach the menu links as SDL events through the platform layer and
// the input interface, as a player's keyboard does.
#include "engine/gui/GUIMenuFixture.h"

#include "engine/core/input/DirectInputInterface.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/gui/menus/GUIMenuEditLabelN.h"
#include "engine/gui/widgets/GUIButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "platform/base/TickSource.h"
#include "platform/input/KeyboardLayout.h"
#include "platform/window/Shell.h"
#include "platform/window/Window.h"

#include <SDL2/SDL.h>

#include <string>
#include <vector>

using namespace guitest;

namespace {

// Stands in for the program around the input interface. The size matches the window made in SetUp,
// and the console never shows.
struct ScreenHost : InputHost {
    bool isConsoleVisible() const override { return false; }
    void getScreenSize(std::uint32_t &w, std::uint32_t &h) const override
    {
        w = 320;
        h = 240;
    }
    void connectInput(DirectInputInterface &) override {}
};

// Hands every message to the input interface first and still lets the default handler run, whose
// result is the one returned.
platform::LRESULT forwardingProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM w, platform::LPARAM l)
{
    DirectInputInterface::getInstance().onWindowMessage(hwnd, msg, w, l);
    return platform::defWindowProc(hwnd, msg, w, l);
}

// Counts which links called the event ACTED.
struct ActionCount : sigslot::has_slots<> {
    // Link names in call order, with repeats kept, so the size gives the number of triggers and
    // the content tells which link fired.
    std::vector<std::wstring> log;
    void onCalled(GUIMenuLinkN &link) { log.push_back(link.getName()); }
};

// A window of the platform layer, the input interface on it with a fake
// clock (keyboard read buffered, repeats after 500 ms, then every 100 ms),
// and a keyboard layout of the given base made active before the menus load.
class GUIMenuKeyTest : public GUIMenuFixture {
protected:
    void SetUp() override
    {
        GUIMenuFixture::SetUp();
        // The clock is in place before the input interface is created and initialised, so polling
        // and key repeats run on fake time from the start.
        platform::setTickSource(&clock);
        platform::resetCursorCounter();
        DirectInputInterface::destroyInstance();
        DirectInputInterface::setHost(&host);
        platform::WindowDesc desc;
        desc.width = 320;
        desc.height = 240;
        desc.proc = forwardingProc;
        desc.openGL = false;
        hwnd = platform::createWindow(desc);
        ASSERT_NE(hwnd, nullptr);
        // An SDL key event needs the id of its window, which the platform layer's handle does not
        // give. The scan tries the small ids and keeps the last one that belongs to a window.
        for (Uint32 id = 1; id < 256; ++id)
            if (SDL_GetWindowFromID(id))
                sdlWindow = id;
        // Drops what creating the window put into the queue, so the first poll sees only keys a
        // test pressed.
        platform::clearMessageQueue();
        params.useWinapi = true;
        params.bufferedKeyboard = true;
        // Equals the 10 ms by which keys() moves the clock by default, so each such call is
        // followed by a poll that is due.
        params.keyboardPollInterval = params.mousePollInterval = 10;
        params.keyRepeatDelay = 500;
        params.keyRepeatInterval = 100;
        ASSERT_TRUE(DirectInputInterface::getInstance().init(&params));
        useLayout(platform::KeyboardBase::US);
    }
    // Takes things down against the order of use: menus, layout, input interface, then the window.
    // The tick source is reset before the fixture and its clock member go away. The handle is
    // checked because this also runs when SetUp stopped early.
    void TearDown() override
    {
        GUIMenuManagerN::destroyInstance();
        TastaturLayoutManager::destroyInstance();
        platform::forceKeyboardBaseForTesting(false);
        DirectInputInterface::destroyInstance();
        DirectInputInterface::setHost(nullptr);
        if (hwnd)
            platform::destroyWindow(hwnd);
        platform::clearMessageQueue();
        platform::resetCursorCounter();
        platform::setTickSource(nullptr);
        GUIMenuFixture::TearDown();
    }

    static void useLayout(platform::KeyboardBase base)
    {
        // The old layout has to go first and the base has to be forced before the new manager
        // loads, as the layout node is empty and the characters come from that base.
        TastaturLayoutManager::destroyInstance();
        platform::forceKeyboardBaseForTesting(true, base);
        TastaturLayoutManager::getInstance().load(parse(L"<TASTATUR_LAYOUTS><TASTATUR_LAYOUT/></TASTATUR_LAYOUTS>"));
    }

    // A top-level label showing `text`, made before the menus load.
    static GUILabel &label(const wchar_t *name, const wchar_t *text)
    {
        auto *made = new GUILabel(std::wstring(name));
        made->setText(text);
        // The GUI system takes the label over, so the returned reference lasts only until that
        // system is destroyed.
        GUISystem::getInstance().addWindow(made);
        return *made;
    }
    // Presses and releases one key (with the modifiers held around it).
    void type(SDL_Scancode key, std::initializer_list<SDL_Scancode> modifiers = {})
    {
        // Modifiers are pressed in calls of their own and are down by the time the key arrives.
        // The key goes down and up within a single poll, which the buffered keyboard read still
        // reports as a press.
        for (SDL_Scancode m : modifiers)
            keys({{m, true}});
        keys({{key, true}, {key, false}});
        for (SDL_Scancode m : modifiers)
            keys({{m, false}});
    }

    void loadLinks(const std::wstring &menusAndLinks)
    {
        // The event is added behind the links that name it. It must exist before the log can be
        // connected, so connecting comes after the load. A failed assertion here leaves only this
        // helper, not the test.
        menus().load(parse(L"<M><GUIMENUS>" + menusAndLinks + L"<GUIEVENT NAME=\"ACTED\"/></GUIMENUS></M>"));
        GUIMenuEventN *event = menus().findEvent(L"ACTED");
        ASSERT_NE(event, nullptr);
        event->signalCalled.connect(&actions, &ActionCount::onCalled);
    }

    // Pushes key events, lets the window deliver them and polls once after
    // `ms` milliseconds.
    void keys(std::initializer_list<std::pair<SDL_Scancode, bool>> events, std::uint32_t ms = 10)
    {
        // Only the scancode is filled in, so the character comes from the layout in force and not
        // from SDL's key symbol.
        for (const auto &[scancode, down] : events) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = sdlWindow;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = scancode;
            SDL_PushEvent(&e);
        }
        platform::MSG msg;
        // Empties the queue so that the window procedure passes each event on before the poll. The
        // clock is moved after that, which makes the poll see the new time.
        while (platform::peekMessage(msg, true))
            platform::dispatchMessage(msg);
        clock.advance(ms);
        DirectInputInterface::getInstance().poll();
    }

    platform::FakeTickSource clock{100};
    ScreenHost host;
    DInputInitParams params;
    platform::HWND hwnd = nullptr;
    Uint32 sdlWindow = 0;
    ActionCount actions;
};

} // namespace

// A link fires when exactly its keys are down, so an extra Shift blocks it in both modes. With
// CONTINUOUS_KEY_TRIGGER the two polls bring a repeat of Ctrl and one of C each, which makes 1 + 2
// * 2 = 5 calls.
TEST_F(GUIMenuKeyTest, AKeyCombinationIsExclusiveAndRepeatsOnlyWhenContinuous)
{
    struct Case {
        bool continuous, shift;
        std::size_t afterPress, afterRepeats;
    };
    // Two polls of repeats: Ctrl and C each repeat in both.
    const Case cases[] = {
        {false, false, 1, 1},
        {true, false, 1, 5},
        {false, true, 0, 0},
        {true, true, 0, 0},
    };
    for (const Case &c : cases) {
        // Removes the links of the previous round; the log is cleared too because the fixture's
        // counter lives through all rounds.
        GUIMenuManagerN::destroyInstance();
        actions.log.clear();
        loadLinks(std::wstring(L"<GUIMENU NAME=\"MAIN\" ACTIVE=\"1\"><GUIMENULINK NAME=\"COPY\" CONTINUOUS_KEY_TRIGGER=\"") +
                  (c.continuous ? L"1" : L"0") +
                  L"\"><TRIGGER_KEYS><TRIGGER_KEYCOMBO> \"|DIK_LCONTROL DIK_C|\" </TRIGGER_KEYCOMBO></TRIGGER_KEYS>"
                  L"<CALL_EVENTS> \"|ACTED|\" </CALL_EVENTS></GUIMENULINK></GUIMENU>");
        const std::string what = std::string("continuous ") + (c.continuous ? "1" : "0") + ", shift " +
                                 (c.shift ? "1" : "0");
        if (c.shift)
            keys({{SDL_SCANCODE_LSHIFT, true}, {SDL_SCANCODE_LCTRL, true}, {SDL_SCANCODE_C, true}});
        else
            keys({{SDL_SCANCODE_LCTRL, true}, {SDL_SCANCODE_C, true}});
        EXPECT_EQ(actions.log.size(), c.afterPress) << what;
        // 500 ms reach the repeat delay and the following 100 ms one more interval.
        keys({}, 500);
        keys({}, 100);
        EXPECT_EQ(actions.log.size(), c.afterRepeats) << what;
        // Lets go of all three keys, pressed or not, so the next round starts with an empty
        // keyboard.
        keys({{SDL_SCANCODE_LSHIFT, false}, {SDL_SCANCODE_LCTRL, false}, {SDL_SCANCODE_C, false}});
    }
}

TEST_F(GUIMenuKeyTest, AKeyNameTheLayoutDoesNotKnowNeverTriggersWhileKeysAreDown)
{
    loadLinks(L"<GUIMENU NAME=\"MAIN\" ACTIVE=\"1\"><GUIMENULINK NAME=\"ODD\"><TRIGGER_KEYS><TRIGGER_KEYCOMBO> "
              L"\"|NO_SUCH_KEY|\" </TRIGGER_KEYCOMBO></TRIGGER_KEYS><CALL_EVENTS> \"|ACTED|\" </CALL_EVENTS>"
              L"</GUIMENULINK><GUIMENULINK NAME=\"ESCAPE\"><TRIGGER_KEYS><TRIGGER_KEYCOMBO> \"|DIK_ESCAPE|\" "
              L"</TRIGGER_KEYCOMBO></TRIGGER_KEYS><CALL_EVENTS> \"|ACTED|\" </CALL_EVENTS></GUIMENULINK></GUIMENU>");
    const GUIMenuLinkN *odd = menus().findMenu(L"MAIN")->findLink(L"ODD");
    ASSERT_NE(odd, nullptr);
    ASSERT_EQ(odd->getKeyCombos().size(), 1u);
    // The unknown name is kept as a possible label name while the key list stays empty. An empty
    // list must not count as fulfilled, or ODD would fire on any key press below.
    EXPECT_TRUE(odd->getKeyCombos()[0].keys.empty());
    EXPECT_EQ(odd->getKeyCombos()[0].labelNames, (std::vector<std::wstring>{L"NO_SUCH_KEY"}));
    keys({{SDL_SCANCODE_ESCAPE, true}, {SDL_SCANCODE_ESCAPE, false}});
    keys({{SDL_SCANCODE_A, true}});
    EXPECT_EQ(actions.log, (std::vector<std::wstring>{L"ESCAPE"}));
}

namespace {

// MAIN (active) with one EDIT_LABEL link on NAME; OTHER shares its MENU_ID;
// OVER shows over MAIN and leaves it active, as a tutorial page does.
std::wstring editMenus(const std::wstring &linkAttributes, const std::wstring &menuAttributes = L"ACTIVE=\"1\"")
{
    // Without ACTIVE in the menu attributes MAIN starts out of force and needs an activateMenu
    // call. That is why the ON_ACTIVATE_LINK test, which replaces the default, activates it by
    // hand.
    return L"<GUIMENU NAME=\"MAIN\" MENU_ID=\"1\" " + menuAttributes +
           L"><GUIMENULINK NAME=\"EDIT\" TYPE=\"EDIT_LABEL\" " + linkAttributes +
           L"><LABELS> \"|NAME|\" </LABELS><CALL_EVENTS> \"|ACTED|\" </CALL_EVENTS></GUIMENULINK></GUIMENU>"
           L"<GUIMENU NAME=\"OTHER\" MENU_ID=\"1\"/>"
           L"<GUIMENU NAME=\"OVER\" MENU_ID=\"1\"><IGNORE_STATE ID_MASK=\"1\"/></GUIMENU>";
}

} // namespace

TEST_F(GUIMenuKeyTest, FirstClearReplacesTheTextAndResetClearArmsItAgain)
{
    GUILabel &name = label(L"NAME", L"Player");
    loadLinks(editMenus(L"FIRST_CLEAR=\"1\" RESET_CLEAR=\"1\""));
    struct Step {
        SDL_Scancode key;
        const wchar_t *activate;
        const wchar_t *text;
    };
    // The steps share one label and build on each other. The first letter replaces "Player" and
    // later ones append, until MAIN is closed and opened again and "d" replaces "a".
    const Step steps[] = {
        {SDL_SCANCODE_A, nullptr, L"a"},
        {SDL_SCANCODE_B, nullptr, L"ab"},
        {SDL_SCANCODE_BACKSPACE, nullptr, L"a"},
        {SDL_SCANCODE_C, L"OTHER", L"a"}, // MAIN is no longer in force
        {SDL_SCANCODE_D, L"MAIN", L"d"},  // activating MAIN armed the clearing again
        {SDL_SCANCODE_E, nullptr, L"de"},
        {SDL_SCANCODE_F, L"OVER", L"def"}, // MAIN stays active under OVER, its link in force
        {SDL_SCANCODE_G, L"MAIN", L"defg"}, // back from OVER, MAIN was never closed: no clearing
    };
    for (const Step &s : steps) {
        // The menu change comes before the key, so the key already meets the new state; null
        // leaves the menus alone.
        if (s.activate)
            menus().activateMenu(s.activate, 0.0);
        type(s.key);
        EXPECT_EQ(name.getText(), s.text) << "after key " << SDL_GetScancodeName(s.key);
    }
    // The cursor stands behind the last of the four letters of "defg".
    EXPECT_EQ(name.getCursorPosition(), 4);
}

// At three characters the limit refuses "d". Backspace shortens the text to "ab", after which the
// same key fits again.
TEST_F(GUIMenuKeyTest, MaxLengthBlocksLettersButTakesBackspace)
{
    GUILabel &name = label(L"NAME", L"abc");
    loadLinks(editMenus(L"MAX_LENGTH=\"3\""));
    type(SDL_SCANCODE_D);
    EXPECT_EQ(name.getText(), L"abc");
    type(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(name.getText(), L"ab");
    type(SDL_SCANCODE_D);
    EXPECT_EQ(name.getText(), L"abd");
    type(SDL_SCANCODE_F1);
    EXPECT_EQ(name.getText(), L"abd") << "a control key without an edit leaves the text";
}

TEST_F(GUIMenuKeyTest, TheGermanLayoutMakesTheTextWithinTheIgnoreFlags)
{
    struct Case {
        SDL_Scancode key;
        std::initializer_list<SDL_Scancode> modifiers;
        const wchar_t *flags;
        const wchar_t *text;
    };
    // Scancodes name places on the keyboard, so the key called Y gives "z" in the German layout.
    // The flags work by group: IGNORE_ATT_CHARS drops the quotation mark, IGNORE_PROP_CHARS drops
    // "|" but lets "<" through.
    const Case cases[] = {
        {SDL_SCANCODE_Y, {}, L"", L"z"},
        {SDL_SCANCODE_2, {SDL_SCANCODE_LSHIFT}, L"", L"\""},
        {SDL_SCANCODE_2, {SDL_SCANCODE_LSHIFT}, L"IGNORE_ATT_CHARS=\"1\"", L""},
        {SDL_SCANCODE_NONUSBACKSLASH, {}, L"IGNORE_PROP_CHARS=\"1\"", L"<"},
        {SDL_SCANCODE_NONUSBACKSLASH, {SDL_SCANCODE_RALT}, L"", L"|"},
        {SDL_SCANCODE_NONUSBACKSLASH, {SDL_SCANCODE_RALT}, L"IGNORE_PROP_CHARS=\"1\"", L""},
    };
    // Set before the loop because the menus must load with the German layout already active.
    useLayout(platform::KeyboardBase::German);
    for (const Case &c : cases) {
        // The menus go before the windows their links refer to, and each case then gets an empty
        // label.
        GUIMenuManagerN::destroyInstance();
        GUISystem::destroyInstance();
        GUILabel &name = label(L"NAME", L"");
        loadLinks(editMenus(c.flags));
        type(c.key, c.modifiers);
        EXPECT_EQ(name.getText(), c.text) << SDL_GetScancodeName(c.key) << " " << testing::PrintToString(std::wstring(c.flags));
    }
}

TEST_F(GUIMenuKeyTest, AnOnActivateEditAppliesTheLastAcceptedKey)
{
    GUILabel &name = label(L"NAME", L"Start");
    loadLinks(editMenus(L"FIRST_CLEAR=\"1\"", L"ON_ACTIVATE_LINK=\"EDIT\""));
    menus().activateMenu(L"MAIN", 0.0);
    EXPECT_EQ(name.getText(), L"") << "without a key yet only the pending clearing applies";
    type(SDL_SCANCODE_X);
    EXPECT_EQ(name.getText(), L"x");
    // Opening the menu runs the link once more with the remembered "x". There is no RESET_CLEAR,
    // so the clearing is not armed again and the letter is appended.
    menus().activateMenu(L"MAIN", 0.0);
    EXPECT_EQ(name.getText(), L"xx");
}

TEST_F(GUIMenuKeyTest, TheCursorBlinksWhileTheLinkMayTrigger)
{
    GUILabel &name = label(L"NAME", L"ab");
    // CURSOR_ON holds two characters, of which the label shows the first.
    loadLinks(editMenus(L"SHOW_CURSOR=\"1\" CURSOR_BLINK_FREQ=\"0.1\" CURSOR_ON=\"#x\""));
    struct Step {
        double step;
        wchar_t cursor;
    };
    // The link keeps its blink state between the calls, so the order of the steps matters and each
    // expected character depends on those before it.
    const Step steps[] = {{0.1, L'#'}, {0.2, L'#'}, {0.05, L' '}, {0.25, L'#'}};
    for (const Step &s : steps) {
        menus().update(s.step);
        EXPECT_EQ(name.getCursorChar(), s.cursor) << "after " << s.step;
        EXPECT_TRUE(name.isCursorVisible());
    }
    menus().activateMenu(L"OTHER", 0.0);
    // A full second would be ample time to blink; the character stays as the last step left it
    // because MAIN is closed.
    menus().update(1.0);
    EXPECT_EQ(name.getCursorChar(), L'#') << "a link out of force does not blink";
}

TEST_F(GUIMenuKeyTest, ALabelNamedAsAKeyGivesTheKeyOfItsFirstCharacterAtEveryTest)
{
    GUILabel &hotkey = label(L"HOTKEY", L"Quit");
    loadLinks(L"<GUIMENU NAME=\"MAIN\" ACTIVE=\"1\"><GUIMENULINK NAME=\"BY_LABEL\"><TRIGGER_KEYS><TRIGGER_KEYCOMBO> "
              L"\"|HOTKEY|\" </TRIGGER_KEYCOMBO></TRIGGER_KEYS><CALL_EVENTS> \"|ACTED|\" </CALL_EVENTS>"
              L"</GUIMENULINK></GUIMENU>");
    type(SDL_SCANCODE_Q);
    EXPECT_EQ(actions.log.size(), 1u);
    // The link is not loaded again. It reads the label at each test, so Q stops working, W starts
    // to, and only the second of the next two keys adds a call.
    hotkey.setText(L"Weiter");
    type(SDL_SCANCODE_Q);
    type(SDL_SCANCODE_W);
    EXPECT_EQ(actions.log.size(), 2u) << "the key follows the label's text";
    hotkey.setText(L"");
    type(SDL_SCANCODE_W);
    EXPECT_EQ(actions.log.size(), 2u) << "an empty label adds no key";
}

TEST_F(GUIMenuKeyTest, AButtonStandsForItsInnerLabel)
{
    // The link names the button, but the text sits in the label inside it, and both the hotkey and
    // the edit have to find their way there.
    auto *made = new GUIButton(std::wstring(L"QUIT"));
    made->getLabel()->setText(L"Quit");
    GUISystem::getInstance().addWindow(made);
    GUILabel &inner = *made->getLabel();
    // PRIORITY puts the hotkey link ahead of the edit link. Both would react to Q, and the hotkey
    // keeps it from being typed into the caption.
    loadLinks(L"<GUIMENU NAME=\"MAIN\" ACTIVE=\"1\"><GUIMENULINK NAME=\"BY_BUTTON\" PRIORITY=\"1\"><TRIGGER_KEYS>"
              L"<TRIGGER_KEYCOMBO> \"|QUIT|\" </TRIGGER_KEYCOMBO></TRIGGER_KEYS><CALL_EVENTS> \"|ACTED|\" </CALL_EVENTS>"
              L"</GUIMENULINK><GUIMENULINK NAME=\"EDIT\" TYPE=\"EDIT_LABEL\"><LABELS> \"|QUIT|\" </LABELS>"
              L"</GUIMENULINK></GUIMENU>");
    type(SDL_SCANCODE_Q);
    EXPECT_EQ(actions.log, (std::vector<std::wstring>{L"BY_BUTTON"})) << "the key of the caption's first letter";
    EXPECT_EQ(inner.getText(), L"Quit") << "the key link broke before the edit";
    // X is not the caption's first letter, so the hotkey link lets it pass and the edit link
    // appends it.
    type(SDL_SCANCODE_X);
    EXPECT_EQ(inner.getText(), L"Quitx") << "the edit link writes into the button's caption";
}
