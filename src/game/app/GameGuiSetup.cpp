// The screens: every window the game drives is found by name, kept and
// connected to its slot, and the option controls start with the player's
// values. A missing window (or one of another kind than the step needs)
// leaves its member null and skips what needs it.
//
// Every connection first takes the game off that signal, so preparing the
// screens again never doubles a connection. A click keeps the button
// command slot first: a window with a slot of its own has its click go to
// onButtonClicked and then to that slot.
#include "game/app/SolitaireGame2.h"

#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUITooltipParam.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUICheckbox.h"
#include "engine/gui/widgets/GUICheckboxButton.h"
#include "engine/gui/widgets/GUILabel.h"
#include "engine/gui/widgets/GUIProgressBar.h"
#include "engine/gui/widgets/GUISlider.h"
#include "game/presentation/VelGlobals.h"
#include "game/presentation/style/StyleManager.h"
#include "game/progress/Achivement.h"
#include "game/progress/AchivementManager.h"
#include "game/progress/catalogue/SolCategorie.h"
#include "game/progress/catalogue/SolitaireManager.h"
#include "game/progress/profile/Profil.h"
#include "game/progress/profile/ProfileManager.h"
#include "platform/gl/Direct3D.h"

#include <algorithm>
#include <string>

namespace Solitaire {

namespace {

using Vel3D::GUIWindow;

// The game's connection to the signal becomes this one slot.
template <class Signal, class Slot>
void connectOnce(Signal &signal, SolitaireGame2 *game, Slot slot)
{
    // Disconnecting names the game, not a slot, so whatever the game had on this signal goes. A
    // second connectOnce on the same signal therefore replaces the first slot instead of adding to
    // it; two slots on one signal need the form used in connectClick.
    signal.disconnect(game);
    signal.connect(game, slot);
}

// A window's click: the button command slot first, then the window's own.
template <class Slot>
void connectClick(GUIWindow &window, SolitaireGame2 *game, Slot slot)
{
    // One disconnect is followed by two connects. It also drops the onButtonClicked connection
    // that connectEveryClick made, which is why that slot is added again here. Two calls of
    // connectOnce would not do, as the second would remove the slot of the first.
    window.signalLeftClick.disconnect(game);
    window.signalLeftClick.connect(game, &SolitaireGame2::onButtonClicked);
    window.signalLeftClick.connect(game, slot);
}

// The text request of the window's tooltip of that name, when it has one.
template <class Slot>
void connectTooltip(GUIWindow *window, const wchar_t *name, SolitaireGame2 *game, Slot slot)
{
    // A null window is accepted, so callers can pass the result of a lookup or a cast straight in.
    if (!window)
        return;
    if (Vel3D::GUITooltipParam *tooltip = window->findTooltip(name))
        connectOnce(tooltip->signalGetText, game, slot);
}

// Windows whose names contain `part` and not `without`, sorted by plain
// comparison of the names (so "_10" stands before "_2"), stably.
std::vector<GUIWindow *> windowsByName(const Vel3D::GUISystem &gui, const std::wstring &part,
                                       const std::wstring &without)
{
    std::vector<GUIWindow *> found;
    // The filter takes the part that a name must contain and the part that rules it out.
    gui.findWindows(found, Vel3D::GUINameFilter(part, without));
    // Callers use the position in this list as an index, which matches the number in the name as
    // long as the numbers have the same count of digits: "_01", "_02", "_10" sort in order, while
    // "_1", "_2", "_10" do not. Windows of equal name keep the order in which the GUI returned
    // them.
    std::stable_sort(found.begin(), found.end(),
                     [](const GUIWindow *a, const GUIWindow *b) { return a->getName() < b->getName(); });
    return found;
}

// The toggle of a checkbox button, or of a checkbox (its box).
Vel3D::GUICheckboxButton *checkboxButton(GUIWindow *window)
{
    // A dynamic_cast of a null pointer gives null, so a missing window falls through both casts
    // and comes out as null, just like a window of another kind.
    if (auto *box = dynamic_cast<Vel3D::GUICheckboxButton *>(window))
        return box;
    auto *checkbox = dynamic_cast<Vel3D::GUICheckbox *>(window);
    return checkbox ? checkbox->getButton() : nullptr;
}

} // namespace

// Runs the setup steps in an order they depend on. The GUI system, the device, the profile manager
// and the achievement manager must exist by now, as the steps use them without a check; the
// settings may be null. The display flags are filled before setupOptionControls reads them, and
// setupIngameWindows finds the points label before setupSingleWindows connects its tooltip.
void SolitaireGame2::setupGui()
{
    // Has to come before the steps that give windows a click slot of their own. It takes the game
    // off the click signal of each window it visits, so run later it would wipe out those slots
    // and leave just onButtonClicked.
    connectEveryClick();
    setupTooltips();
    // The table is drawn inside the game screen's windows.
    attachTableWindows(guiSystem->findWindow(L"I_DRAW"), guiSystem->findWindow(L"I_RenderWindow"),
                       guiSystem->findWindow(L"I_RenderWindowOverlay"));
    const platform::D3DPRESENT_PARAMETERS *present = device->getPresentParams();
    // Without present parameters the game counts as windowed. The chosen mode starts equal to the
    // active one, so the option controls open with no pending change of mode.
    displayModes.fullscreenActive = present && !present->Windowed;
    displayModes.fullscreenChosen = displayModes.fullscreenActive;
    setupOptionControls();
    setupCursorChoice();
    setupCardSetGroups();
    setupTutorialCheckboxes();
    setupLanguageChoice();
    setupIngameWindows();
    setupTipTimer();
    popups.tutorialArrowAnimation = Vel3D::TextureManager::getInstance().findAnimation(L"T_PFEIL_ANI");
    setupGods();
    setupSingleWindows();
    setupResultBanners();
    setupCampaignMap();
    setupBorderAndShop();
    setupAchievements();
}

// Looks up each name and writes the result through the member's address. The write happens in
// either case, so when the screens are prepared again, a member whose window is gone becomes null
// rather than keeping the old pointer. It suits members of the plain window type; those of a
// widget type need a cast of their own, as for the tip button.
void SolitaireGame2::findWindows(std::initializer_list<std::pair<const wchar_t *, Vel3D::GUIWindow **>> windows)
{
    for (const auto &[name, member] : windows)
        *member = guiSystem->findWindow(name);
}

// Gives the windows that exist at this moment the general command slot. Later steps either build
// on it with connectClick or replace it with connectOnce, as the hover zones do.
void SolitaireGame2::connectEveryClick()
{
    // Windows made later (list entries of the profile, highscore and
    // achievement screens) are connected where they are made.
    std::vector<GUIWindow *> all;
    guiSystem->getAllWindows(all);
    for (GUIWindow *window : all)
        connectOnce(window->signalLeftClick, this, &SolitaireGame2::onButtonClicked);
}

void SolitaireGame2::setupTooltips()
{
    if (GUIWindow *tooltip = guiSystem->findWindow(L"TOOLTIP"))
        connectOnce(tooltip->signalBeforeDraw, this, &SolitaireGame2::onTooltipPreDraw);
    // The carrier is kept even when it has no tooltip of that name; connectTooltip then leaves it
    // unconnected.
    cardTooltip.carrier = guiSystem->findWindow(L"TMPWINDOW");
    connectTooltip(cardTooltip.carrier, L"KARTEN_TOOLTIP", this, &SolitaireGame2::onCardTooltipText);
}

// Each slider gets its range, its slot and its value, in that order, and then the slot is called
// by hand. On the resolution slider the position is an index into the offered modes: five modes
// give the range 0 to 4. The count becomes a float before 1 is taken off, so an empty list gives
// -1, which is raised to 0, where an unsigned count would wrap to a huge number.
void SolitaireGame2::setupOptionControls()
{
    using SliderSlot = void (SolitaireGame2::*)(Vel3D::GUISlider &, const float &);
    auto slider = [this](const wchar_t *name, float maximum, float value, SliderSlot slot) {
        auto *control = dynamic_cast<Vel3D::GUISlider *>(guiSystem->findWindow(name));
        if (!control)
            return;
        // The range goes in before the value, so that the value is set against the range it
        // belongs to and not the one the slider had before.
        control->setRange(0.0f, maximum);
        connectOnce(control->signalValueChanged, this, slot);
        // The slot is connected by now, so a change of value can run it here and the call by hand
        // below runs it again. Slots used with this helper must bear being called twice with the
        // same value. The value is read back first, so the slot gets what the slider holds rather
        // than what was asked for.
        control->setValue(value);
        // The slot writes the slider's label even when the value was there
        // already.
        const float shown = control->getValue();
        (this->*slot)(*control, shown);
    };
    slider(L"FullscreenSlider", 1.0f, displayModes.fullscreenChosen ? 1.0f : 0.0f,
           &SolitaireGame2::onFullscreenSliderChanged);
    // A checkbox button takes its state before its slot is connected, so
    // no slot runs.
    if (Vel3D::GUICheckboxButton *box = checkboxButton(guiSystem->findWindow(L"O_Fullscreen"))) {
        box->setChecked(displayModes.fullscreenChosen);
        connectOnce(box->signalCheckedChanged, this, &SolitaireGame2::onFullscreenCheckboxChanged);
    }
    // Without offered modes the slider's range is 0 to 0.
    slider(L"AufloesungSlider", std::max(static_cast<float>(displayModes.modes.size()) - 1.0f, 0.0f),
           static_cast<float>(displayModes.currentModeIndex), &SolitaireGame2::onResolutionSliderChanged);
    // Volumes are passed on unscaled, on the slider's own scale of 0 to 100. Without settings both
    // volume sliders start at 0.
    slider(L"SoundSlider", 100.0f, settings ? settings->getSoundVolume() : 0.0f, &SolitaireGame2::onSoundVolumeChanged);
    slider(L"MusicSlider", 100.0f, settings ? settings->getMusicVolume() : 0.0f, &SolitaireGame2::onMusicVolumeChanged);
    // The two style parameters are fractions and are shown as percentages: 0.35 puts the slider at
    // 35. The slots receive the slider's scale, so they are handed 35, not 0.35.
    slider(L"ScaleSlider", 100.0f, StyleManager::getScaleParam() * 100.0f, &SolitaireGame2::onScaleChanged);
    slider(L"RandomSlider", 100.0f, StyleManager::getStyleParam() * 100.0f, &SolitaireGame2::onRandomChanged);
}

// Two families of windows, "O_Cursor0" to "O_Cursor3" and "O_C0" to "O_C3", lead to the same four
// slots. Just the first family gets a picture of its cursor. Either window of a number may be
// missing without affecting the other.
void SolitaireGame2::setupCursorChoice()
{
    using ClickSlot = void (SolitaireGame2::*)(GUIWindow &);
    static constexpr ClickSlot kSlots[] = {&SolitaireGame2::onCursor0Clicked, &SolitaireGame2::onCursor1Clicked,
                                           &SolitaireGame2::onCursor2Clicked, &SolitaireGame2::onCursor3Clicked};
    // The bound must match the number of entries in kSlots. The name is built from a single
    // character, so this scheme ends at nine.
    for (std::size_t n = 0; n < 4; ++n) {
        const wchar_t digit = static_cast<wchar_t>(L'0' + n);
        // A choice whose cursor animation is null keeps the picture it has, but is still connected
        // and can be clicked.
        if (GUIWindow *choice = guiSystem->findWindow(std::wstring(L"O_Cursor") + digit)) {
            // The choice shows its cursor's current frame as a still picture.
            if (const Vel3D::Texture2DAnimation *cursor = cursorAnimations[kMouseCursors + n]) {
                const Vel3D::AnimationFrame &frame = cursor->getCurrentFrame();
                Vel3D::GUIDrawOptions &options = choice->getDrawOptions();
                // An animation frame is a texture together with a rectangle in it, so both are
                // handed over; with the texture alone, the choice would not be limited to this one
                // frame.
                options.setBackgroundTexture(frame.getTexture());
                options.useBackgroundPart = true;
                options.backgroundPart = Vel3D::FRect(frame.getTextureRect());
            }
            connectClick(*choice, this, kSlots[n]);
        }
        if (GUIWindow *choice = guiSystem->findWindow(std::wstring(L"O_C") + digit))
            connectClick(*choice, this, kSlots[n]);
    }
    // Runs after the loop whether or not the choice windows were found, since the cursor does not
    // depend on them.
    applyMouseCursor();
}

// Marks the box of the current card set group and connects the three boxes, "O_CARDSETSET0" to
// "O_CARDSETSET2", to a slot each.
void SolitaireGame2::setupCardSetGroups()
{
    using CheckSlot = void (SolitaireGame2::*)(Vel3D::GUICheckboxButton &);
    static constexpr CheckSlot kSlots[] = {&SolitaireGame2::onCardSet0Checked, &SolitaireGame2::onCardSet1Checked,
                                           &SolitaireGame2::onCardSet2Checked};
    const StyleManager &styles = StyleManager::getInstance();
    // With no group set, the first one counts as current. An index outside 0 to 2 matches no box,
    // so none is checked here.
    const int current = styles.getKartensetSet() ? styles.indexOfKartensetSet(styles.getKartensetSet()) : 0;
    for (int n = 0; n < 3; ++n) {
        std::wstring name = L"O_CARDSETSET";
        name += static_cast<wchar_t>(L'0' + n);
        auto *checkbox = dynamic_cast<Vel3D::GUICheckbox *>(guiSystem->findWindow(name));
        Vel3D::GUICheckboxButton *button = checkbox ? checkbox->getButton() : nullptr;
        if (!button)
            continue;
        // Just the matching box is changed; the others keep the state they have, and nothing here
        // unchecks them.
        if (current == n)
            button->setChecked(true);
        connectOnce(button->signalCheckedChanged, this, kSlots[n]);
    }
}

void SolitaireGame2::setupTutorialCheckboxes()
{
    // The order matters: index 2 is treated as the new-profile screen below, and the loop runs
    // over the member array, so this table needs an entry for each of its places.
    static constexpr const wchar_t *kNames[] = {L"T_HELP_CHECKBOX_1", L"H_HELP_CHECKBOX_2", L"NP_HELP_CHECKBOX_3"};
    const Profil *profile = profileManager->getActiveProfil();
    for (std::size_t i = 0; i < decorations.tutorialCheckboxes.size(); ++i) {
        auto *checkbox = dynamic_cast<Vel3D::GUICheckbox *>(guiSystem->findWindow(kNames[i]));
        // Stored before the button is checked, so a checkbox without a button is still kept, and a
        // missing one clears the old pointer.
        decorations.tutorialCheckboxes[i] = checkbox;
        Vel3D::GUICheckboxButton *button = checkbox ? checkbox->getButton() : nullptr;
        if (!button)
            continue;
        // The new-profile screen's box always starts checked; the others
        // show the player's switch (at start no profile is active yet, and
        // they keep their GUI file's state).
        if (i == 2)
            button->setChecked(true);
        else if (profile)
            button->setChecked(profile->getShowTutorials());
        connectOnce(button->signalCheckedChanged, this, &SolitaireGame2::onTutorialCheckboxChanged);
    }
}

// Finds the windows of the running game's display and connects nothing itself. Of these, the
// points label is used again by setupSingleWindows, which must therefore run later.
void SolitaireGame2::setupIngameWindows()
{
    findWindows({{L"I_Points", &hud.pointsLabel},
                 {L"I_Points2", &hud.creditLabel},
                 {L"I_Time", &hud.timeLabel},
                 {L"I_Multiplier", &hud.multiplierLabel},
                 {L"I_Combo", &hud.comboLabel},
                 {L"I_Item", &hud.starsLabel},
                 {L"I_GesMed", &hud.overallMedalWindow}});
    // The tip button is kept as a progress bar, so a window of another kind leaves it null.
    shop.tipButton = dynamic_cast<Vel3D::GUIProgressBar *>(guiSystem->findWindow(L"I_TIPP"));
    findWindows({{L"I_PointsANI", &hud.pointsMedalWindow},
                 {L"I_ComboANI", &hud.comboMedalWindow},
                 {L"I_ItemANI", &hud.starsMedalWindow}});
}

// Connects the timer and starts it from empty, so preparing the screens again also restarts the
// wait for a tip.
void SolitaireGame2::setupTipTimer()
{
    Vel3D::Interpolation<float, float> &timer = shop.tipTimer;
    connectOnce(timer.signalReachedEnd, this, &SolitaireGame2::onTipTimerFinished);
    connectOnce(timer.signalChanged, this, &SolitaireGame2::onTipTimerChanged);
    // Ten seconds of game time from empty to full.
    timer.start = 0.0f;
    // The value runs from 0 to 10 while the speed covers a tenth of the way per second: 0.1 times
    // 10 seconds makes the whole way. To change the wait, change the speed; a new end value alone
    // changes just the numbers the timer passes through.
    timer.end = 10.0f;
    timer.speed = 0.1f;
    timer.running = true;
    timer.setProgress(0.0f);
    // Called directly so that the slot sees the empty timer without relying on setProgress to
    // raise the signal.
    onTipTimerChanged(&timer);
}

// Prepares one bar per god in the settings; without settings both lists end up empty.
void SolitaireGame2::setupGods()
{
    shop.godsPanel = guiSystem->findWindow(L"I_GODS");
    const std::size_t gods = settings ? settings->getGodCount() : 0;
    // Both lists are sized up front and share one index. Assigning also overwrites old entries, so
    // a repeated setup puts the reminder delays back to -1.
    shop.godBars.assign(gods, nullptr);
    shop.godReminderDelay.assign(gods, -1.0f);
    for (std::size_t i = 0; i < gods; ++i) {
        std::wstring name = L"I_GODS_";
        // Window names count from 1 and the lists from 0: index 0 belongs to "I_GODS_1", index 4
        // to "I_GODS_5".
        name += std::to_wstring(i + 1);
        auto *bar = dynamic_cast<Vel3D::GUIProgressBar *>(guiSystem->findWindow(name));
        // A missing bar is stored as null instead of being left out, so the bars after it keep
        // their index. Code that reads the list must expect null entries.
        shop.godBars[i] = bar;
        if (!bar)
            continue;
        connectTooltip(bar, L"DEF", this, &SolitaireGame2::onGodsTooltipText);
        connectClick(*bar, this, &SolitaireGame2::onGodClicked);
        connectOnce(bar->signalFinished, this, &SolitaireGame2::onGodBarFull);
    }
}

// Connects windows that need more than a plain click. A hover zone's click goes through
// connectOnce and not connectClick, so onHoverZoneClicked replaces the general command slot there,
// while the button beneath keeps that slot from connectEveryClick.
void SolitaireGame2::setupSingleWindows()
{
    decorations.endGameButton = guiSystem->findWindow(L"I_END_GAME");
    // A button and its hover zone come as a pair: either missing leaves both
    // unconnected.
    using DrawSlot = void (SolitaireGame2::*)(GUIWindow &, bool &, bool &, bool &);
    using HoverSlot = void (SolitaireGame2::*)(GUIWindow &);
    auto hoverPair = [this](const wchar_t *name, GUIWindow *&button, GUIWindow *&zone, DrawSlot draw, HoverSlot enter,
                            HoverSlot leave) {
        // Button and zone are references to the members, and both are written before the test. One
        // can therefore be set while the other is null, so a non-null button does not prove that
        // the pair was connected.
        button = guiSystem->findWindow(name);
        // The zone's name is the button's with "_TZ" added: "I_Help" has "I_Help_TZ".
        zone = guiSystem->findWindow(std::wstring(name) + L"_TZ");
        if (!button || !zone)
            return;
        // Drawing is watched on the button but the pointer on the zone, so the enter and leave
        // slots are handed the zone, not the button.
        connectOnce(button->signalBeforeDraw, this, draw);
        connectOnce(zone->signalMouseEnter, this, enter);
        connectOnce(zone->signalMouseLeave, this, leave);
        // The zone lies over its button and takes the press: the press is
        // the button's.
        connectOnce(zone->signalLeftClick, this, &SolitaireGame2::onHoverZoneClicked);
    };
    hoverPair(L"I_Statistiken", decorations.statisticsButton, decorations.statisticsHoverZone,
              &SolitaireGame2::onStatisticsButtonPreDraw, &SolitaireGame2::onStatisticsHoverEnter,
              &SolitaireGame2::onStatisticsHoverLeave);
    hoverPair(L"I_Help", help.helpButton, help.helpHoverZone, &SolitaireGame2::onHelpButtonPreDraw,
              &SolitaireGame2::onHelpHoverEnter, &SolitaireGame2::onHelpHoverLeave);
    help.gameNameLabel = guiSystem->findWindow(L"I_GameName");
    if (help.gameNameLabel)
        connectOnce(help.gameNameLabel->signalBeforeDraw, this, &SolitaireGame2::onGameNamePreDraw);
    // Relies on setupIngameWindows having found the label; run before it, this would skip the
    // tooltip or use an outdated pointer.
    connectTooltip(hud.pointsLabel, L"DEF", this, &SolitaireGame2::onPointsTooltipText);
}

// Fills the banner and star lists side by side: the same index in both stands for the same result,
// from none at 0 to perfect at 4.
void SolitaireGame2::setupResultBanners()
{
    static constexpr const wchar_t *kBanners[] = {L"I_ABSCHLUSS_NIX", L"I_ABSCHLUSS_BRONZE", L"I_ABSCHLUSS_SILBER",
                                                  L"I_ABSCHLUSS_GOLD", L"I_ABSCHLUSS_PERFEKT"};
    static constexpr const wchar_t *kStars[] = {nullptr, L"I_BRONZE_STERN", L"I_SILBER_STERN", L"I_GOLD_STERN",
                                                L"I_PERFEKT_STERN"};
    // The loop is bounded by the banner list, so both name tables and the star list need at least
    // as many places.
    for (std::size_t i = 0; i < results.medalWindows.size(); ++i) {
        results.medalWindows[i] = guiSystem->findWindow(kBanners[i]);
        // The first result has no star and so a null name; the test keeps that null from reaching
        // the lookup and stores a null star window instead.
        results.starWindows[i] = kStars[i] ? guiSystem->findWindow(kStars[i]) : nullptr;
        if (results.starWindows[i])
            connectOnce(results.starWindows[i]->signalBeforeDraw, this, &SolitaireGame2::onMedalStarPreDraw);
    }
    popups.medalStarAnimation = Vel3D::TextureManager::getInstance().findAnimation(L"I_ABSCHLUSS_STERN");
}

// Builds the lists that the campaign map works with. They are tied together by index and not by
// name, so each group has to be cleared and refilled together, and no entry may be dropped from
// one list alone.
void SolitaireGame2::setupCampaignMap()
{
    // The level selection.
    map.levelSelectFrame = guiSystem->findWindow(L"LA_AuswahlFrame");
    if (map.levelSelectFrame)
        connectOnce(map.levelSelectFrame->signalSelfDrawn, this, &SolitaireGame2::onLevelSelectFrameDrawn);
    map.levelSelectWindow = guiSystem->findWindow(L"LA_LEVELAUSWAHL");
    map.levelSelectScore = guiSystem->findWindow(L"LA_LEVELAUSWAHL_SCORE");

    // The chapters' level windows: list position = level index. The
    // required part ends in "_LEVEL_", so chapter 1 never takes chapter
    // 12's windows.
    map.chapterLevelWindows.clear();
    // Without the campaign category the chapter list stays empty, while the buildings and map
    // objects are still set up.
    if (const SolCategorie *campaign = SolitaireManager::getInstance().findCategorie(L"KAMPAGNE")) {
        const std::size_t chapters = campaign->getSolitaires().size();
        for (std::size_t c = 0; c < chapters; ++c) {
            std::wstring part = L"LA_KAP_";
            part += std::to_wstring(c);
            part += L"_LEVEL_";
            // Chapters count from 0 here, so the first asks for names containing
            // "LA_KAP_0_LEVEL_". Names containing "_LABEL" are left out, as they would shift the
            // level indices.
            std::vector<GUIWindow *> levels = windowsByName(*guiSystem, part, L"_LABEL");
            for (GUIWindow *level : levels) {
                // The click keeps the command slot, while the hover, draw and tooltip signals get
                // one slot each. These slots are shared by all the level windows, so they must
                // tell the level from the window they are given.
                connectClick(*level, this, &SolitaireGame2::onLevelClicked);
                connectOnce(level->signalMouseEnter, this, &SolitaireGame2::onLevelHoverEnter);
                connectOnce(level->signalMouseLeave, this, &SolitaireGame2::onLevelHoverLeave);
                connectOnce(level->signalBeforeDraw, this, &SolitaireGame2::onLevelPreDraw);
                connectTooltip(level, L"LEVEL_TOOLTIP", this, &SolitaireGame2::onLevelTooltipText);
            }
            // Pushed even when no window was found, so the list position stays equal to the
            // chapter index. The move empties the local list, so it must not be used after this.
            map.chapterLevelWindows.push_back(std::move(levels));
        }
    }

    // The buildings, one per chapter: list index = chapter index, as their
    // names sort in chapter order.
    map.campaignWindows = windowsByName(*guiSystem, L"BUILDING_", std::wstring());
    GameMap::Pulse idle;
    // The negative time marks a pulse that is not running; the other values are just its starting
    // settings.
    idle.timeLeft = -1.0f;
    idle.duration = 1.0f;
    idle.amplitude = 0.25f;
    idle.speed = 1.0f;
    // Each building gets its own copy of the idle pulse, at the building's index.
    map.campaignWindowPulses.assign(map.campaignWindows.size(), idle);
    map.chapterFlags.clear();
    map.campaignWindowGoals.clear();
    for (GUIWindow *building : map.campaignWindows) {
        GUIWindow *flag = building->findChild(L"LA_FLAGGE");
        // Stored even when the building has no flag, with a null window and the number 0, so that
        // flags and buildings keep the same index.
        map.chapterFlags.emplace_back(flag, 0);
        // The flag gets the same hover and tooltip slots as its building, so pointing at either
        // works alike. Those slots can therefore receive a flag and must not assume that the
        // window is in the building list.
        for (GUIWindow *window : {building, flag}) {
            if (!window)
                continue;
            connectOnce(window->signalMouseEnter, this, &SolitaireGame2::onChapterHoverEnter);
            connectTooltip(window, L"KAPITEL_TOOLTIP", this, &SolitaireGame2::onChapterTooltipText);
        }
        // One empty entry per building, the third list that runs parallel to campaignWindows.
        map.campaignWindowGoals.emplace_back();
    }

    map.levelInfoLabel = dynamic_cast<Vel3D::GUILabel *>(guiSystem->findWindow(L"LA_INFO"));
    if (GUIWindow *particles = guiSystem->findWindow(L"LA_PARTIKEL_EBENE"))
        connectOnce(particles->signalSelfDrawn, this, &SolitaireGame2::onLevelParticlesDrawn);
    decorations.storyPictureWindow = guiSystem->findWindow(L"T_STORY_BILD");
    if (decorations.storyPictureWindow)
        connectOnce(decorations.storyPictureWindow->signalSelfDrawn, this, &SolitaireGame2::onStoryPictureDrawn);

    // The map objects in the GUI's own order, each with its animation.
    map.mapObjects.clear();
    // Cleared along with the objects, since the loop below appends one animation per object and
    // old entries would put the two lists out of step.
    map.mapObjectAnimations.clear();
    guiSystem->findWindows(map.mapObjects, Vel3D::GUINameFilter(L"LA_ANI_OBJ_", L"_LABEL"));
    // The window's own name is also the name of its animation. Whatever the lookup returns is
    // stored, so both lists end up equally long.
    for (const GUIWindow *object : map.mapObjects)
        map.mapObjectAnimations.push_back(Vel3D::TextureManager::getInstance().findAnimation(object->getName()));
}

// Finds the border pictures and the shop's windows. A shop button can have a drawing slot and a
// click slot at once because they sit on different signals, so connecting one does not remove the
// other.
void SolitaireGame2::setupBorderAndShop()
{
    decorations.borderCenter = guiSystem->findWindow(L"R_RANDCENTER");
    decorations.borderMenu = guiSystem->findWindow(L"R_RANDMENU");
    static constexpr const wchar_t *kBorders[] = {L"R_LEFT", L"R_RIGHT", L"R_TOP", L"R_BOTTOM"};
    // Without a texture manager the border pictures all become null. Their order is left, right,
    // top, bottom, as in the name table, which needs an entry for each place in borderTextures.
    Vel3D::TextureManager *textures = device->getTextureManager();
    for (std::size_t i = 0; i < decorations.borderTextures.size(); ++i)
        decorations.borderTextures[i] = textures ? textures->getTexture(kBorders[i]) : nullptr;
    if (decorations.borderMenu)
        connectOnce(decorations.borderMenu->signalSelfDrawn, this, &SolitaireGame2::onBorderMenuDrawn);

    findWindows({{L"S_WILDCARD", &shop.wildcardButton},
                 {L"S_WILDCARD_NEXT", &shop.wildcardNextButton},
                 {L"S_WILDCARD_PREV", &shop.wildcardPrevButton},
                 {L"S_JOKER", &shop.jokerButton},
                 {L"S_MONEY", &shop.moneyLabel},
                 {L"S_PRICE_JOKER", &shop.jokerPriceLabel},
                 {L"S_PRICE_WILDCARD", &shop.wildcardPriceLabel}});
    if (shop.wildcardButton)
        connectOnce(shop.wildcardButton->signalSelfDrawn, this, &SolitaireGame2::onWildcardButtonDrawn);
    if (shop.jokerButton)
        connectOnce(shop.jokerButton->signalSelfDrawn, this, &SolitaireGame2::onJokerButtonDrawn);
    if (shop.wildcardNextButton)
        connectClick(*shop.wildcardNextButton, this, &SolitaireGame2::onWildcardNextClicked);
    if (shop.wildcardPrevButton)
        connectClick(*shop.wildcardPrevButton, this, &SolitaireGame2::onWildcardPrevClicked);
    // A click on the wildcard itself buys it, while the buttons beside it have the slots for next
    // and previous.
    if (shop.wildcardButton)
        connectClick(*shop.wildcardButton, this, &SolitaireGame2::onBuyWildcardClicked);
    if (shop.jokerButton)
        connectClick(*shop.jokerButton, this, &SolitaireGame2::onBuyJokerClicked);
}

// One slot serves the medal change of all achievements, so it has to learn from its arguments
// which one changed. The manager and the entries in its list are used unchecked and must not be
// null.
void SolitaireGame2::setupAchievements()
{
    for (Achivement *achievement : achievements->getAll())
        connectOnce(achievement->medalChanged, this, &SolitaireGame2::onAchievementMedal);
    // Kept so that the play time achievement need not be looked up by name again.
    popups.playTimeAchievement = achievements->find(L"AC_TIME");
    popups.achievementPopup = guiSystem->findWindow(L"SOLITAIRE_ACHIVEMENT");
    popups.achievementParticleAnchor = guiSystem->findWindow(L"SOLITAIRE_ACHIVEMENT_PARTIKEL");
}

} // namespace Solitaire
