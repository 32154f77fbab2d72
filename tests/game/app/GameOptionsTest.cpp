// The options screen on the shipped screens: what each control stores and
// shows, the language choice, the tutorial switch on three screens, and a
// display-mode change confirmed, reverted or degraded.
#include "game/app/IngameFixture.h"

#include "engine/core/input/DirectInputInterface.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/gui/widgets/GUICheckbox.h"
#include "engine/gui/widgets/GUICheckboxButton.h"
#include "engine/gui/widgets/GUISlider.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/presentation/VelGlobals.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/tutorial/SolTutorialManager.h"
#include "platform/window/Shell.h"
#include "platform/window/Window.h"
#include "support/Displays.h"
#include "support/TestSupport.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

using gametest::IngameScreen;
using Vel3D::GUIWindow;

// Null comes back both for an unknown name and for a window of another kind, since the cast of
// either yields null. The tests that use the result directly count on the shipped screens having
// that slider.
Vel3D::GUISlider *slider(const wchar_t *name)
{
    return dynamic_cast<Vel3D::GUISlider *>(Vel3D::GUISystem::getInstance().findWindow(name));
}

// A name may belong to the check button itself or to a checkbox that holds one; both lead to the
// same button, so the tests need not know which kind a screen uses. Anything else gives null.
Vel3D::GUICheckboxButton *box(const wchar_t *name)
{
    GUIWindow *window = Vel3D::GUISystem::getInstance().findWindow(name);
    if (auto *button = dynamic_cast<Vel3D::GUICheckboxButton *>(window))
        return button;
    auto *checkbox = dynamic_cast<Vel3D::GUICheckbox *>(window);
    return checkbox ? checkbox->getButton() : nullptr;
}

// The slider must exist, for its label is asked without a check. A slider without a label yields a
// text no expectation matches, so the test fails with a readable message instead of crashing.
std::wstring sliderText(const wchar_t *name)
{
    Vel3D::GUILabel *label = Solitaire::labelOf(slider(name)->getLabel());
    return label ? label->getText() : L"(no label)";
}

// Whether the system's own cursor shows (its show counter is not negative).
bool systemCursorShown()
{
    // The call raises the counter and returns the new value, so one less is the value before. With
    // a hidden cursor at -1 it returns 0, counter becomes -1 and the answer is false; the second
    // call takes the raise back.
    const int counter = platform::showCursor(true) - 1;
    platform::showCursor(false);
    return counter >= 0;
}

// Every test here starts with the options open over a running game, so leaving them leads back to
// the menu that was active before.
class Options : public IngameScreen {
protected:
    // The game takes the engine's settings object when it is made.
    void prepareDisplay() override { engine->setUserGlobals(new Solitaire::VelGlobals()); }
    void SetUp() override
    {
        // The base makes the engine, the game and its menus; only then is there a menu to
        // activate.
        IngameScreen::SetUp();
        Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"OPTIONENMENU", 0.0);
    }
    // Looked up at the moment of the call, so after a language switch the expected text is in the
    // new language too.
    std::wstring text(const wchar_t *id) const { return engine->getLanguageManager().getString(id); }
};

// The volumes keep the slider's number as it is, the scale and random values keep a hundredth of
// it: 37.9 is stored as 37.9 or as 0.379. The label drops the fraction, so it reads 37 % and not
// 38 %.
TEST_F(Options, SlidersStoreTheirValueAndShowItTruncated)
{
    Solitaire::VelGlobals *settings = open->settings;
    ASSERT_TRUE(settings);
    struct Case {
        const wchar_t *slider;
        std::function<float()> stored;
        float expected;
    };
    // The stored values are functions because they must be read after the slider's signal, not
    // when the table is built.
    const Case cases[] = {
        {L"SoundSlider", [&] { return settings->getSoundVolume(); }, 37.9f},
        {L"MusicSlider", [&] { return settings->getMusicVolume(); }, 37.9f},
        {L"ScaleSlider", [] { return Solitaire::StyleManager::getScaleParam(); }, 0.379f},
        {L"RandomSlider", [] { return Solitaire::StyleManager::getStyleParam(); }, 0.379f},
    };
    for (const Case &c : cases) {
        Vel3D::GUISlider *control = slider(c.slider);
        ASSERT_TRUE(control) << c.slider;
        // The slot as the slider calls it, with a value between its steps.
        control->signalValueChanged.emit(*control, 37.9f);
        EXPECT_NEAR(c.stored(), c.expected, 1e-5f) << c.slider;
        EXPECT_EQ(sliderText(c.slider), L"37 %") << c.slider;
    }
}

// The middle itself still counts as windowed: 0.5 gives off, 0.51 gives on. The last case leaves
// the label saying on, which the box's part below relies on.
TEST_F(Options, FullScreenIsChosenAboveTheMiddleAndSaysSo)
{
    Vel3D::GUISlider *fullscreen = slider(L"FullscreenSlider");
    ASSERT_TRUE(fullscreen);
    struct Case {
        float value;
        bool chosen;
        const wchar_t *state;
    };
    for (const Case &c : {Case{1.0f, true, L"O_AN"}, Case{0.5f, false, L"O_AUS"}, Case{0.51f, true, L"O_AN"}}) {
        fullscreen->signalValueChanged.emit(*fullscreen, c.value);
        EXPECT_EQ(game->getDisplayModes().fullscreenChosen, c.chosen) << c.value;
        EXPECT_EQ(sliderText(L"FullscreenSlider"), text(L"O_FULLSCREEN_SLIDER") + text(c.state)) << c.value;
    }
    // The box chooses too, and leaves the slider's label alone.
    Vel3D::GUICheckboxButton *check = box(L"O_Fullscreen");
    ASSERT_TRUE(check);
    check->setChecked(true);
    EXPECT_TRUE(game->getDisplayModes().fullscreenChosen);
    check->setChecked(false);
    EXPECT_FALSE(game->getDisplayModes().fullscreenChosen);
    // The choice is off by now, yet the label still reads on from the 0.51 case: the box changes
    // the choice without refilling the slider's text.
    EXPECT_EQ(sliderText(L"FullscreenSlider"), text(L"O_FULLSCREEN_SLIDER") + text(L"O_AN"));
}

TEST_F(Options, TheOtherLanguageTakesOverAtOnceAndIsKept)
{
    // German is set first so that the test does not depend on the language the game started with.
    ASSERT_TRUE(game->switchLanguage(L"GER"));
    ASSERT_TRUE(box(L"O_LANGUAGE_GER") && box(L"O_LANGUAGE_ENG"));
    EXPECT_TRUE(box(L"O_LANGUAGE_GER")->isChecked());
    EXPECT_EQ(textOf(L"O_SOUND_CAPTION"), L"Effekte");
    // Kept before the switch, as the label is put together from two texts by code and would stay
    // German if nobody filled it again.
    const std::wstring germanFullscreen = sliderText(L"FullscreenSlider");
    EXPECT_FALSE(box(L"O_LANGUAGE_ENG")->isChecked());

    box(L"O_LANGUAGE_ENG")->setChecked(true);
    EXPECT_EQ(engine->getLanguageManager().getLanguageName(), L"ENG");
    EXPECT_EQ(open->settings->getLanguage(), L"ENG") << "kept for config.cfg";
    EXPECT_FALSE(box(L"O_LANGUAGE_GER")->isChecked()) << "one language at a time";
    EXPECT_EQ(textOf(L"O_SOUND_CAPTION"), L"Effects") << "captions follow";
    EXPECT_NE(sliderText(L"FullscreenSlider"), germanFullscreen) << "filled labels are filled again";
    EXPECT_EQ(sliderText(L"FullscreenSlider"), text(L"O_FULLSCREEN_SLIDER") + text(L"O_AUS"));

    // Unchecking changes nothing; a language the texts lack is refused.
    box(L"O_LANGUAGE_ENG")->setChecked(false);
    EXPECT_EQ(engine->getLanguageManager().getLanguageName(), L"ENG");
    // The refusal must leave both places alone, the language in use and the one stored in the
    // settings.
    EXPECT_FALSE(game->switchLanguage(L"FRE"));
    EXPECT_EQ(engine->getLanguageManager().getLanguageName(), L"ENG");
    EXPECT_EQ(open->settings->getLanguage(), L"ENG");
}

TEST_F(Options, TheTutorialSwitchIsOneChoiceOnThreeScreens)
{
    Solitaire::ProfileManager &profiles = Solitaire::ProfileManager::getInstance();
    // The switch writes to the active profile, so one has to be active before any box is touched.
    profiles.setActiveProfil(profiles.findProfil(L"Player"));
    Solitaire::Profil *player = profiles.getActiveProfil();
    ASSERT_TRUE(player);
    Solitaire::SolTutorialManager &tutorials = Solitaire::SolTutorialManager::getInstance();
    const wchar_t *names[] = {L"T_HELP_CHECKBOX_1", L"H_HELP_CHECKBOX_2", L"NP_HELP_CHECKBOX_3"};
    // A missing box makes the answer false for either state, so all(false) is a claim of its own
    // and not just the opposite of all(true).
    const auto all = [&](bool checked) {
        for (const wchar_t *name : names)
            if (!box(name) || box(name)->isChecked() != checked)
                return false;
        return true;
    };
    for (const wchar_t *name : names)
        ASSERT_TRUE(box(name)) << name;

    // On from the new-profile screen: no tutorial about tutorials.
    box(L"NP_HELP_CHECKBOX_3")->setChecked(true);
    EXPECT_TRUE(all(true));
    EXPECT_TRUE(player->getShowTutorials());
    EXPECT_FALSE(tutorials.isShowing());

    // Switched off in between, so that the next check is again a change from off to on and differs
    // from the first only in the screen it comes from.
    box(L"H_HELP_CHECKBOX_2")->setChecked(false);
    EXPECT_TRUE(all(false));
    EXPECT_FALSE(player->getShowTutorials());

    // On from the tutorial screen: the tutorials' own tutorial shows.
    box(L"T_HELP_CHECKBOX_1")->setChecked(true);
    EXPECT_TRUE(all(true));
    EXPECT_TRUE(player->getShowTutorials());
    // The same change from the new-profile screen showed nothing; the box that was used decides.
    EXPECT_TRUE(tutorials.isShowing());
}

TEST_F(Options, CursorAndCardSetChoices)
{
    window(L"O_C3")->signalLeftClick.emit(*window(L"O_C3"));
    EXPECT_EQ(open->settings->getMouseCursor(), 3);
    EXPECT_TRUE(systemCursorShown());
    EXPECT_TRUE(cursorDraws().empty()) << "the system's arrow only";
    window(L"O_Cursor0")->signalLeftClick.emit(*window(L"O_Cursor0"));
    EXPECT_EQ(open->settings->getMouseCursor(), 0);
    EXPECT_FALSE(systemCursorShown()) << "the game draws its own";
    // Collected after the choice of cursor 0; the size is asserted below before the first entry is
    // read.
    const auto drawn = cursorDraws();
    Vel3D::Texture2DAnimation *first = Vel3D::TextureManager::getInstance().findAnimation(L"MOUSE_CURSOR1");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NE(drawn[0].texture, nullptr);
    // Compared with the animation's own frame, because a texture of some other picture would also
    // be non-null.
    EXPECT_EQ(drawn[0].texture, first->getCurrentFrame().getTexture()->getD3DTexture()) << "MOUSE_CURSOR1";

    Solitaire::StyleManager &styles = Solitaire::StyleManager::getInstance();
    ASSERT_TRUE(box(L"O_CARDSETSET1"));
    box(L"O_CARDSETSET1")->setChecked(true);
    ASSERT_TRUE(styles.getKartensetSet());
    // The number at the end of the box's name is the index of the card set group it selects.
    EXPECT_EQ(styles.indexOfKartensetSet(styles.getKartensetSet()), 1);
    EXPECT_FALSE(box(L"O_CARDSETSET0")->isChecked());
    // Unchecking does nothing; checking the first takes its group back.
    box(L"O_CARDSETSET1")->setChecked(false);
    EXPECT_EQ(styles.indexOfKartensetSet(styles.getKartensetSet()), 1);
    box(L"O_CARDSETSET0")->setChecked(true);
    EXPECT_EQ(styles.indexOfKartensetSet(styles.getKartensetSet()), 0);
}

// The card size chosen on the options while a dealt Klondike runs, drawn
// by the main loop when the player is back on the table.
class CardSizeInPlay : public gametest::Game {
protected:
    // What the player sees: each column's top card on the screen as the
    // table places it, and the near-white card-face pixels of the frame.
    struct Seen {
        // Empty or missing piles are left out, so an index matches a column only when all seven
        // are present.
        std::vector<Solitaire::ScreenRect> columns;
        std::size_t whitePixels = 0;
    };
    Seen look()
    {
        // The picture examined is the last one kept by this run, drawn after the most recent
        // change of card size.
        runKeepingPictures(0.1);
        const platform::Image &picture = frames.back();
        // The number goes up with each look, so the small and the large picture get files of their
        // own: card_size_1.png and card_size_2.png.
        keep(picture, ("card_size_" + std::to_string(++pictures) + ".png").c_str());
        Seen seen;
        for (int i = 1; i <= 7; ++i) {
            const Solitaire::Kartenstapel *column =
                Solitaire::Kartenmanager::getInstance().findPile(L"T" + std::to_wstring(i));
            if (column && !column->getCards(true, true).empty())
                seen.columns.push_back(
                    column->getCards(true, true).back()->getScreenRect(&game->getTableCamera(), false));
        }
        // Each pixel adds 0 or 1. All three colour channels must be above 235 and alpha is
        // ignored: 0xFFF0F0F0 counts with 240 each, 0xFFF0F0E0 does not because its blue is 224.
        for (const std::uint32_t argb : picture.pixels)
            seen.whitePixels += ((argb >> 16) & 0xFF) > 235 && ((argb >> 8) & 0xFF) > 235 && (argb & 0xFF) > 235;
        return seen;
    }
    // The options opened over the table, the slider moved as a drag sets
    // it, and the options left with their back button.
    void chooseCardSize(float value)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"OPTIONENMENU", -1.0));
        // The menu change takes effect while the game runs, so time passes before the active menu
        // is checked, and again after the back button.
        run(0.5);
        ASSERT_EQ(activeMenu(), L"OPTIONENMENU");
        slider(L"ScaleSlider")->setValue(value);
        game->onButtonClicked(*Vel3D::GUISystem::getInstance().findWindow(L"O_Back"));
        run(1.0);
        ASSERT_EQ(activeMenu(), L"INGAMEMENU");
    }
    int pictures = 0;
};

// The cards grow with the slider and stay in their columns, side by side.
TEST_F(CardSizeInPlay, TheSliderDrawsTheDealtCardsLargerOnTheTable)
{
    Solitaire::Profil *player = nullptr;
    startShippedGame(L"Anna", player);
    player->setShowTutorials(false);
    ASSERT_TRUE(Solitaire::SolitaireManager::getInstance().select(L"KLONDIKE", L"KLONDIKE", L"Klondike_1"));
    ASSERT_EQ(game->startGame(false, false, L"1", false, false), 1);
    ASSERT_TRUE(Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"INGAMEMENU", -1.0));
    // Time for the deal to finish, so that both looks see cards at rest.
    run(2.0);

    // Both ends of the slider are tried on the same deal, so the difference between the pictures
    // comes from the card size and not from other cards.
    chooseCardSize(0.0f);
    const Seen small = look();
    chooseCardSize(100.0f);
    const Seen large = look();
    // Asserted before indexing; with a column left out, the later ones would move up and the
    // comparison would pair different piles.
    ASSERT_EQ(small.columns.size(), 7u);
    ASSERT_EQ(large.columns.size(), 7u);
    const Solitaire::ScreenRect &before = small.columns[0], &after = large.columns[0];
    // With a width of zero the growth check below would pass for any visible card.
    ASSERT_GT(before.right - before.left, 0.0f);
    EXPECT_GT(after.right - after.left, (before.right - before.left) * 1.1f);
    EXPECT_GT(after.bottom - after.top, (before.bottom - before.top) * 1.1f);
    // Multiplied before dividing to keep the tenth in whole numbers: 1000 white pixels before ask
    // for more than 1100 after.
    EXPECT_GT(large.whitePixels, small.whitePixels * 11 / 10) << "the card faces cover more of the picture";
    for (std::size_t i = 1; i < 7; ++i)
        EXPECT_GE(large.columns[i].left, large.columns[i - 1].right) << "column " << i + 1 << " clear of its neighbour";
}

// A display offering several modes, the game windowed at 1024 x 768.
class DisplayOptions : public Options {
protected:
    // The base's step stays, since the game needs its settings object; the desktop is widened here
    // so that the larger modes are on offer when the device is set up.
    void prepareDisplay() override
    {
        Options::prepareDisplay();
        testsupport::makeWideDesktop(smallDisplay.display);
    }
    Vel3D::D3DInterface &device() { return *engine->getD3DInterface(); }
    std::wstring active() const
    {
        const Vel3D::GUIMenuN *menu = Vel3D::GUIMenuManagerN::getInstance().getActiveMenu();
        return menu ? menu->getName() : L"-";
    }
    // 1280 x 720 chosen windowed on the options and the options left.
    void chooseSmallerWideMode()
    {
        // The slider's value is the position in this list, so the mode is searched by its size; -1
        // remains when it is not offered.
        const auto &modes = game->getDisplayModes().modes;
        float index = -1.0f;
        for (std::size_t i = 0; i < modes.size(); ++i)
            if (modes[i].Width == 1280 && modes[i].Height == 720)
                index = static_cast<float>(i);
        ASSERT_GE(index, 0.0f) << "1280 x 720 is offered";
        slider(L"AufloesungSlider")->setValue(index);
        // Searching backwards from position 0 tests only the beginning, so the label may say more
        // after the size.
        EXPECT_EQ(sliderText(L"AufloesungSlider").rfind(L"1280x720", 0), 0u) << sliderText(L"AufloesungSlider");
        slider(L"FullscreenSlider")->setValue(0.0f);
        game->onButtonClicked(*window(L"O_Back"));
    }
    std::string screen() { return std::to_string(device().getScreenWidth()) + "x" + std::to_string(device().getScreenHeight()); }
};

// The three parts build on each other: the mode confirmed first is the one the second change falls
// back to, and its window is what the shrinking desktop no longer holds.
TEST_F(DisplayOptions, AChangeIsConfirmedOrRevertsByItself)
{
    ASSERT_EQ(screen(), "1024x768");
    const platform::RECT narrowView = game->getTableCamera().getViewRect();
    chooseSmallerWideMode();
    EXPECT_EQ(active(), L"USE_SETTINGS_MENU");
    // The new mode is in use while the question is still open; the answer only decides whether it
    // stays.
    EXPECT_EQ(screen(), "1280x720");
    // The main loop does not run here, so the countdown is moved on by hand: the test's clock is
    // advanced and the device asked to update.
    device().updateModeChange();
    EXPECT_NE(textOf(L"US_LABEL").find(L"10"), std::wstring::npos) << textOf(L"US_LABEL");
    clock.advance(4000);
    device().updateModeChange();
    // Ten seconds less the 4000 ms gone by leave 6.
    EXPECT_NE(textOf(L"US_LABEL").find(L"6"), std::wstring::npos) << textOf(L"US_LABEL");

    // Kept: back to the screen the options were opened from.
    game->onButtonClicked(*window(L"US_OK"));
    EXPECT_EQ(active(), L"INGAMEMENU");
    EXPECT_EQ(screen(), "1280x720");
    // The table window's new size reached the camera and the cards.
    const Vel3D::FRect table = game->getTableRenderer().getWindowRect();
    EXPECT_GT(table.right, 1024.0f);
    EXPECT_LE(table.bottom, 720.0f);
    const platform::RECT wideView = game->getTableCamera().getViewRect();
    EXPECT_GT(wideView.right, narrowView.right);
    EXPECT_LT(wideView.bottom, narrowView.bottom);
    // The factor follows the table's height against 1024, so a table bottom at 720 would give 720
    // / 1024 = 0.703125.
    EXPECT_FLOAT_EQ(Solitaire::StyleManager::getCardSizeFactor(), table.bottom / 1024.0f);

    // Left alone: the earlier mode comes back and the options show it.
    Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"OPTIONENMENU", 0.0);
    slider(L"FullscreenSlider")->setValue(1.0f);
    const auto &modes = game->getDisplayModes().modes;
    for (std::size_t i = 0; i < modes.size(); ++i)
        if (modes[i].Width == 1920 && modes[i].Height == 1080)
            slider(L"AufloesungSlider")->setValue(static_cast<float>(i));
    game->onButtonClicked(*window(L"O_Back"));
    EXPECT_EQ(active(), L"USE_SETTINGS_MENU");
    device().updateModeChange();
    // Half a second past the ten the question waits, so the update that follows finds the time run
    // out.
    clock.advance(10500);
    device().updateModeChange();
    EXPECT_EQ(screen(), "1280x720");
    EXPECT_EQ(active(), L"OPTIONENMENU");
    EXPECT_FALSE(game->getDisplayModes().fullscreenChosen);
    EXPECT_EQ(slider(L"FullscreenSlider")->getValue(), 0.0f);
    EXPECT_FALSE(box(L"O_Fullscreen")->isChecked());
    EXPECT_EQ(sliderText(L"AufloesungSlider").rfind(L"1280x720", 0), 0u) << sliderText(L"AufloesungSlider");
    // The chosen index went back as well; had it stayed on the refused mode, leaving the options
    // again would ask for that mode once more.
    EXPECT_EQ(modes[game->getDisplayModes().chosenModeIndex].Width, 1280u);

    // The desktop shrinks under the 1280 x 720 window: the device takes a
    // smaller mode by itself (the mode follows the desktop, as the program's
    // start sets it), and the game says so.
    Vel3D::D3DInitParams &d3d = engine->getParams().d3d;
    d3d.autoDegrade = d3d.autoDegradeReapply = true;
    // Another menu is opened first, so the warning found at the end can only have come after this
    // point.
    Vel3D::GUIMenuManagerN::getInstance().activateMenu(L"HAUPTMENU", 0.0);
    smallDisplay.display.setDesktop(1024, 768);
    smallDisplay.display.setWorkArea(1024, 728);
    smallDisplay.display.sendDisplayChange();
    ASSERT_TRUE(engine->startLoop());
    platform::MSG message;
    // The display change arrives as a window message, and without the main loop the queue has to
    // be emptied by hand before the result can be checked.
    while (platform::peekMessage(message, true))
        platform::dispatchMessage(message);
    // Which smaller mode is taken is the device's decision; it only has to fit the desktop's
    // width.
    EXPECT_LE(device().getScreenWidth(), 1024) << screen();
    EXPECT_EQ(active(), L"WARNINGMENU");
}

// The handler is called directly, so the values reach it without passing through the slider's own
// setter.
TEST_F(DisplayOptions, TheResolutionSliderStaysInsideTheOfferedModes)
{
    Vel3D::GUISlider *resolution = slider(L"AufloesungSlider");
    const std::size_t count = game->getDisplayModes().modes.size();
    ASSERT_GT(count, 1u);
    // Below the range, far above it and not a number. Converting a negative float such as -3 or
    // NAN to an unsigned index is undefined in C++, and NAN fails every less-than or greater-than
    // test, so each value needs its own proof.
    for (float value : {-3.0f, 1.0e9f, NAN}) {
        game->onResolutionSliderChanged(*resolution, value);
        EXPECT_LT(game->getDisplayModes().chosenModeIndex, count) << value;
    }
}

} // namespace
