// The running game: the one object that turns the engine and the game's
// managers into the game the player meets.
//
// The entry point builds it on its stack once the engine is initialised,
// runs the engine's main loop and destroys it when the loop ends. It has no
// loop of its own: the constructor connects its slots to the engine, the
// device, the input devices, the GUI and the card table, shows the splash
// pictures and loads every data file behind the loading screen (each step
// pumps the window messages and draws one loading frame); from then on it
// acts only inside its slots (update and render 60 times a second, the input
// slots on the engine's tick).
//
// The managers are process-wide singletons it borrows; windows are borrowed
// pointers found by name, and a missing one skips exactly the step that
// needs it. A missing or damaged data file leaves its reader's defaults: the
// loading goes on and the main loop runs with whatever was read.
// A quit message during loading stops the remaining steps; the main loop
// then returns at once with -1 and the destructor writes no profile file.
// State kept for one concern lives in a member record of its own
// (GameConcerns.h), so each slot file touches what it owns.
#pragma once

#include "engine/core/input/InputState.h"
#include "engine/core/math/Interpolation.h"
#include "engine/graphics/cameras/LookAtCamera.h"
#include "engine/graphics/textures/TextureClock.h"
#include "game/app/GameConcerns.h"
#include "game/cardtable/input/TableInput.h"
#include "game/presentation/particles/ManagerSpawner.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/table/SolitaireRenderer.h"
#include "game/progress/catalogue/CatalogueLinks.h"
#include "game/progress/profile/Profil.h"
#include "platform/base/D3DXMath.h"
#include "signals/sigslot.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Direct3DDevice;
} // namespace platform

namespace Vel3D {
class BaseSprite;
class XMLNode;
class D3DInterface;
class GUICheckboxButton;
class GUILabel;
class GUIMenuManagerN;
class GUIMenuN;
class GUIProgressBar;
class GUISlider;
struct GUIAnimationsGoal;
class GUISystem;
class GUITooltipParam;
class GUIWindow;
class Texture2DAnimation;
class TutorialManager;
class Vel3DEngine;
} // namespace Vel3D

namespace Solitaire {

class Achivement;
class AchivementManager;
enum AchivementMedal : int;
class Kartenmanager;
class MinispielManager;
class Profil;
class ProfileManager;
class SolSolitaire;
class SolVariant;
class Minispiel;
class VelGlobals;

// The in-game clock's fixed steps: the game step joins the accumulator; the
// whole steps in it run as one, at most 1.0 s (the rest of a longer step is
// dropped), and only the part below one step is kept. 0 when less than a
// step has gathered.
double takeFixedSteps(double &accumulator, double gameDt, double step);

// The draw alpha of the level to play next while its blink timer runs
// below 0: 1 at 0 and -0.8, 0 at -0.4.
float levelBlinkAlpha(float pulse);

class SolitaireGame2 : public sigslot::has_slots<> {
public:
    // Cursor slots of cursorAnimations: nine edge arrows, four mouse cursors
    // (cursor choice 0 to 3), four click-mode cursors.
    static constexpr std::size_t kArrowCursors = 0;
    static constexpr std::size_t kMouseCursors = 9;
    static constexpr std::size_t kGodCursors = 13;
    static constexpr std::size_t kCursorSlots = 17;

    // With drawOnChange the loading frames, and the frames after them, draw
    // only what changed (as setSkipUnchangedFrames(true)), as the program
    // runs; without, every frame is drawn whole.
    explicit SolitaireGame2(bool drawOnChange = false);
    ~SolitaireGame2() override;
    SolitaireGame2(const SolitaireGame2 &) = delete;
    SolitaireGame2 &operator=(const SolitaireGame2 &) = delete;

    // One loading step: the loading screen's bar shows progress, the window
    // messages are pumped and (with draw) one loading frame drawn, unless
    // the frame on the screen already shows the bar at that value. False
    // once a quit message arrived (now or before).
    bool showLoadingProgress(float &progress, bool draw);
    // Draws the loading screen's splash window once; false when there is
    // none to draw. While skipping unchanged frames, a loading frame that
    // differs from the one on screen only in the bar is drawn inside the
    // bar's rectangle into the picture kept from the frame before.
    bool drawLoadingFrame();

    // The frame (GameFrame.cpp, GameRender.cpp).
    virtual void update();
    virtual void render();
    // With skipping on, render first works the frame out without drawing it
    // and leaves the picture on screen when the frame would equal it (the
    // program turns it on; off, every render draws and presents).
    void setSkipUnchangedFrames(bool on) { skipUnchangedFrames = on; }
    // Seconds until something on the screen starts to move by itself (a
    // tooltip, a reminder, the play time's next second; infinity for
    // never), 0 while anything moves (GameStanding.cpp).
    double standingSeconds();
    // Marks the first screen that stands a second, no menu waiting to leave
    // by itself, in the start-up log; `standing` is standingSeconds().
    void noteScreenStanding(double standing);
    // The input devices are read; every input slot runs inside (GameInput.cpp).
    virtual void pollInput();

    void updateHud();
    void updateMusic(float &realDt);
    // The wait after a game ended: banners, sounds, the results screen.
    void updateResultsSequence(float realDt);
    void startTipCooldown();
    void applyMouseCursor();
    void refreshCampaignWindows();
    void applyChapterFlagGoals();
    void refreshLevelSelect();
    void updateLevelInfo(int &chapter, int &level);
    // The chapter and level numbers of a level window of the map; false
    // (both -1) for any other window.
    bool findLevelWindow(const Vel3D::GUIWindow &window, int &chapter, int &level) const;
    // A level's tooltip: its medal and what the medals ask for, or its lock.
    std::wstring levelInformation(const SolSolitaire &game, const SolVariant &variant,
                                  const Profil::Level &record) const;
    void updateChapterProgress();
    // The full god bars and the full tip button call for attention again
    // every 5 to 10 seconds.
    void updateReminders(float realDt);
    // The running game's credit pays the price when it exceeds it.
    bool payFromCredit(long price);
    // The flags keep the chapters' results as the profile holds them.
    void storeChapterResults(Profil &profile);

    // Input and activity slots.
    void onMouseButtonDown(Vel3D::MouseState &mouse, const Vel3D::Vel3DMouseButton &button);
    void onMouseButtonUp(Vel3D::MouseState &mouse, const Vel3D::Vel3DMouseButton &button);
    void onMouseMove(Vel3D::MouseState &mouse, const Vel3D::Vel3DAchse &axis);
    void onMouseDoubleClick(Vel3D::MouseState &mouse, const Vel3D::Vel3DMouseButton &button);
    void onKeyPressed(Vel3D::KeyState &keys, const unsigned char &key);
    void onAppActiveChanged(const bool &active);
    void onCardTooltipChanged(const std::wstring &text, const bool &shown);
    void onHoverWindowChanged(Vel3D::GUIWindow *window);

    // Display slots (GameDisplayModes.cpp).
    void onDisplayModeDegraded();
    void onModeChangePending();
    void onModeChangeConfirmed(const bool &keep);
    void onModeChangeSecondsLeft(const float &seconds);
    void onBackBufferResized(const unsigned &width, const unsigned &height);

    // Tutorial slots (GameTutorials.cpp).
    void onTutorialShown();
    void onTutorialHidden();
    void onTutorialPositionRequest(D3DXVECTOR2 &position);
    void onTutorialTableAreaRequest(Vel3D::FRect &area);

    // Menu, profile, story and mini-game slots; what they do joins with
    // the screens they serve.
    void onMenuChanged(Vel3D::GUIMenuN &menu, Vel3D::GUIMenuN *previous);
    void onProfilesChanged();
    void onActiveProfileChanged(Profil *previous, Profil *active);
    void onMinigameFinished(Minispiel *game, const std::int32_t &score, const bool &skipped);
    void onMinigameCancelled(Minispiel *game);
    void finishMinigame();

    // The screens as they open and close (GameMenus.cpp): each prepares its
    // windows when its menu becomes active; connections to windows replace
    // the game's earlier one on that signal.
    void selectFirstOpenLevel();
    void onHelpMenuGoalReached(Vel3D::GUIWindow &window, Vel3D::GUIAnimationsGoal &goal);
    void onCampaignGoalReached(Vel3D::GUIWindow &window, Vel3D::GUIAnimationsGoal &goal);
    void onStatisticsFrameGoalReached(Vel3D::GUIWindow &window, Vel3D::GUIAnimationsGoal &goal);
    void onOptionsFrameGoalReached(Vel3D::GUIWindow &window, Vel3D::GUIAnimationsGoal &goal);
    void onProfileMenuGoalReached(Vel3D::GUIWindow &window, Vel3D::GUIAnimationsGoal &goal);
    void onHelpScrollGoalReached(Vel3D::GUIWindow &window, Vel3D::GUIAnimationsGoal &goal);
    void onTitleGoalReached(Vel3D::GUIWindow &window, Vel3D::GUIAnimationsGoal &goal);
    void onHelpTextResized(Vel3D::GUIWindow &window);
    void onHelpTextChanged(Vel3D::GUILabel &label);
    void onHelpLabelResized(Vel3D::GUIWindow &window);
    void resetHelpScroll();
    // The help position one page forward or back, changed in place
    // (GameHelpPages.cpp).
    void stepHelpPage(int &section, int &page, bool forward) const;
    // A damaged profile file was kept aside; the player is told when the
    // start menu is left.
    void onProfileFileDamaged(const std::wstring &copy);
    // Opens the new-profile screen with a new, still unnamed profile.
    void startNewProfile();
    // "Player" (or the PLAYERNAME text) with the first free number from the
    // profile count + 1 on.
    std::wstring defaultProfileName() const;
    // The music of the open screen's kind starts (restart: its track from
    // the beginning). Virtual so that a test can watch it.
    virtual void playMusic(bool restart);
    // Silences the standard music (crossfade: its fade goes to 0).
    void stopMusic();
    // The music files: the settings' player is stopped and deleted; the
    // next file that opens plays (false when none did).
    void closeMusicPlayer();
    bool playNextMusicFile();
    // The story's music requests: its own cue with its fade, and the
    // standard music paused and resumed.
    void onStoryMusicRequested(const std::wstring &cue);
    void onStoryMusicStopped();
    void onStoryPauseMusic();
    void onStoryResumeMusic();
    // Starts a deal of the catalogue's current variant on the in-game screen
    // (an empty game number: the free-game screen's "FG_SEED" when it
    // started the game and the player typed there, else one from the
    // clock). Virtual so that a test can watch it. 0 when the catalogue
    // refused the variant (nothing changed), 1 when the deal started, 2
    // when a story part took over first (GameStart.cpp).
    virtual int startGame(bool fromFreeGameScreen, bool campaign, const std::wstring &number, bool withTutorials,
                          bool withStory);
    // A story part due now starts; true while one runs.
    bool startNextStoryPart();
    // The story part ends: its unlocks, then the actions of its
    // START_END_PARAM record (GameStoryPlay.cpp).
    void finishStoryPart();
    // A click on the story's windows while a part plays; true when the
    // window was one of them.
    bool onStoryClicked(const std::wstring &name);
    // Starts a campaign level: 1 started, 2 a story part took over, 0 not
    // started.
    int startCampaignLevel(int chapter, int level, bool withTutorials);

    // The results screen after a game (GameResultsScreen.cpp): result 0 to
    // 5, whether it becomes the shown medal, whether the game was a free
    // game (the buttons) and the criteria that were too low.
    void fillResultsScreen(int result, bool storeResult, bool freeGame, bool pointsTooLow, bool comboTooLow,
                           bool starsTooLow);
    // The results' points count up while the results screen shows.
    void updatePointsCountUp(float realDt);
    void showCountedPoints();
    // The window's background shows the card set's star picture, whole
    // (nothing without one).
    void showStarPicture(Vel3D::GUIWindow &window);
    const GamePlay &getPlay() const { return play; }
    const GameScreens &getScreens() const { return screens; }

    // Card-table slots (GameTableEvents.cpp).
    void onGameEnded(bool const &won, float const &score, float const &time, unsigned long const &stars,
                     unsigned long const &cardsLeft, float const &progress);
    void onLockedCardsFound(D3DXVECTOR4 const &channels);
    void onCardsUnlocked(D3DXVECTOR4 const &channels);
    void onWildcardFound(Karte &card);
    void onJokerFound(Karte &card);
    void onExtraCardFound(Karte &card, unsigned long found, unsigned long total);
    void onGodCardFound(Karte &card);
    void onCardObjectUsed(KartenObjekt &object, bool flag);
    void onCombo(unsigned long const &length);
    void onOfferEndGame();
    void onPileOfferEndGame(Kartenstapel &pile);
    void onWithdrawEndGame(Kartenstapel &pile);
    void onClickModeChanged(ClickMode const &mode);

    // The screens (GameGuiSetup.cpp): every window the game drives is looked
    // up by name, kept and connected, and the option controls get their
    // first values. Run once while loading, after the GUI files, the
    // catalogue and the achievements; a missing window leaves its member
    // null. Each connection replaces the game's earlier one on that signal,
    // so running it again never doubles a connection.
    void setupGui();
    // The help screen shows one page and marks its section's button
    // (section -1: the credits); the in-game help button draws attention
    // (GameHelpPages.cpp).
    void showHelpPage(int &section, int &page);
    void showHelpPopup();

    // Window slots connected by setupGui; what each does comes with its
    // screen. The option controls' slots are virtual so that a test can
    // watch them.
    void onButtonClicked(Vel3D::GUIWindow &window);
    void onTooltipPreDraw(Vel3D::GUIWindow &window, bool &draw, bool &drawChildren, bool &drawTooltip);
    void onCardTooltipText(Vel3D::GUIWindow *window, Vel3D::GUITooltipParam *tooltip, std::wstring &text);
    virtual void onFullscreenSliderChanged(Vel3D::GUISlider &slider, const float &value);
    virtual void onFullscreenCheckboxChanged(Vel3D::GUICheckboxButton &button);
    virtual void onResolutionSliderChanged(Vel3D::GUISlider &slider, const float &value);
    virtual void onSoundVolumeChanged(Vel3D::GUISlider &slider, const float &value);
    virtual void onMusicVolumeChanged(Vel3D::GUISlider &slider, const float &value);
    virtual void onScaleChanged(Vel3D::GUISlider &slider, const float &value);
    virtual void onRandomChanged(Vel3D::GUISlider &slider, const float &value);
    virtual void onCursor0Clicked(Vel3D::GUIWindow &window);
    virtual void onCursor1Clicked(Vel3D::GUIWindow &window);
    virtual void onCursor2Clicked(Vel3D::GUIWindow &window);
    virtual void onCursor3Clicked(Vel3D::GUIWindow &window);
    virtual void onCardSet0Checked(Vel3D::GUICheckboxButton &button);
    virtual void onCardSet1Checked(Vel3D::GUICheckboxButton &button);
    virtual void onCardSet2Checked(Vel3D::GUICheckboxButton &button);
    virtual void onTutorialCheckboxChanged(Vel3D::GUICheckboxButton &button);
    void onLanguageChecked(Vel3D::GUICheckboxButton &button);
    void onTipTimerFinished(Vel3D::Interpolation<float, float> *timer);
    void onTipTimerChanged(Vel3D::Interpolation<float, float> *timer);
    void onGodsTooltipText(Vel3D::GUIWindow *window, Vel3D::GUITooltipParam *tooltip, std::wstring &text);
    void onGodClicked(Vel3D::GUIWindow &window);
    void onGodBarFull(Vel3D::GUIProgressBar &bar);
    void onStatisticsButtonPreDraw(Vel3D::GUIWindow &window, bool &draw, bool &drawChildren, bool &drawTooltip);
    void onStatisticsHoverEnter(Vel3D::GUIWindow &window);
    void onStatisticsHoverLeave(Vel3D::GUIWindow &window);
    void onHoverZoneClicked(Vel3D::GUIWindow &zone);
    void onHelpButtonPreDraw(Vel3D::GUIWindow &window, bool &draw, bool &drawChildren, bool &drawTooltip);
    void onHelpHoverEnter(Vel3D::GUIWindow &window);
    void onHelpHoverLeave(Vel3D::GUIWindow &window);
    void onGameNamePreDraw(Vel3D::GUIWindow &window, bool &draw, bool &drawChildren, bool &drawTooltip);
    void onPointsTooltipText(Vel3D::GUIWindow *window, Vel3D::GUITooltipParam *tooltip, std::wstring &text);
    void onMedalStarPreDraw(Vel3D::GUIWindow &window, bool &draw, bool &drawChildren, bool &drawTooltip);
    void onLevelSelectFrameDrawn(Vel3D::GUIWindow &window, const bool &drawn);
    void onLevelClicked(Vel3D::GUIWindow &window);
    void onLevelHoverEnter(Vel3D::GUIWindow &window);
    void onLevelHoverLeave(Vel3D::GUIWindow &window);
    void onLevelPreDraw(Vel3D::GUIWindow &window, bool &draw, bool &drawChildren, bool &drawTooltip);
    void onLevelTooltipText(Vel3D::GUIWindow *window, Vel3D::GUITooltipParam *tooltip, std::wstring &text);
    void onChapterHoverEnter(Vel3D::GUIWindow &window);
    void onChapterTooltipText(Vel3D::GUIWindow *window, Vel3D::GUITooltipParam *tooltip, std::wstring &text);
    void onLevelParticlesDrawn(Vel3D::GUIWindow &window, const bool &drawn);
    void onStoryPictureDrawn(Vel3D::GUIWindow &window, const bool &drawn);
    void onBorderMenuDrawn(Vel3D::GUIWindow &window, const bool &drawn);
    void onWildcardButtonDrawn(Vel3D::GUIWindow &window, const bool &drawn);
    void onJokerButtonDrawn(Vel3D::GUIWindow &window, const bool &drawn);
    void onWildcardNextClicked(Vel3D::GUIWindow &window);
    void onWildcardPrevClicked(Vel3D::GUIWindow &window);
    void onBuyWildcardClicked(Vel3D::GUIWindow &window);
    void onBuyJokerClicked(Vel3D::GUIWindow &window);
    void onAchievementMedal(Achivement &achievement, const AchivementMedal &medal);
    // The entries of the profile and highscore lists (GameProfileScreens.cpp,
    // GameStatisticsScreens.cpp): the profile becomes the active one; the
    // highscore, outside the campaign, opens its own screen.
    void onProfileEntryClicked(Vel3D::GUIWindow &window);
    void onHighscoreEntryClicked(Vel3D::GUIWindow &window);
    // The achievements screen's entries (GameWindowHover.cpp).
    void onAchievementHoverEnter(Vel3D::GUIWindow &window);
    void onAchievementHoverLeave(Vel3D::GUIWindow &window);

    // The screen point of a window point mapped into the table view's
    // virtual rectangle.
    D3DXVECTOR2 windowToVirtual(const D3DXVECTOR2 &point) const;
    // Whether the mouse is over a window that takes input (the card
    // tooltip's carrier never counts).
    bool isMouseOverGui() const;
    // Whether the named menu is the active one.
    bool isMenuActive(const std::wstring &name) const;
    // Moves and sizes the window in pixels inside its parent.
    static void placeAbsolute(Vel3D::GUIWindow &window, const D3DXVECTOR2 &position, const D3DXVECTOR2 &size);

    // The settings' cursor choice as drawn: 0 to 3, anything else 3.
    int effectiveCursorChoice() const;
    bool isLoadingComplete() const { return loadingComplete; }
    bool isAppActive() const { return appActive; }
    int getEdgeScrollDirections() const { return edgeScrollDirections; }
    double getFixedStepAccumulator() const { return fixedStepAccumulator; }
    SolitaireCamera &getTableCamera() { return tableCamera; }
    SolitaireRenderer &getTableRenderer() { return tableRenderer; }
    TableInput &getTableInput() { return tableInput; }
    const GameMusic &getMusic() const { return music; }
    // What setupGui found, for the tests and the tools that look at it.
    const GameMap &getMap() const { return map; }
    const GameShop &getShop() const { return shop; }
    const GameDecorations &getDecorations() const { return decorations; }
    const GameDisplayModes &getDisplayModes() const { return displayModes; }
    // The language becomes current at once and is kept as the player's
    // choice; false (nothing changed, a log line) when the texts lack it.
    bool switchLanguage(const std::wstring &language);
    const GameHelp &getHelp() const { return help; }
    const GameResults &getResults() const { return results; }
    const GamePopups &getPopups() const { return popups; }
    const GameHud &getHud() const { return hud; }
    const GameHover &getHover() const { return hover; }
    Vel3D::GUIWindow *getCardTooltipCarrier() const { return cardTooltip.carrier; }
    // The progress values of the loading steps as they were shown.
    const std::vector<float> &getLoadingSteps() const { return loadingSteps; }

protected:
    // The loading steps after the splash pictures; false when a quit ended
    // them. The effect list's elements other than "Sprite" and the render
    // passes are read after the first loading frame.
    bool loadData(const Vel3D::XMLNode &effectList);
    void runPublisherSplash();
    void setupMusic();
    void loadCursorAnimations();
    // The running game's fixed in-game step of dt seconds.
    void fixedStepUpdate(double dt, double realDt);
    // The new profile's name in the error style while a profile bears it.
    void updateProfileNameStyle();
    // The revealed campaign buildings wobble around their bottom centre.
    void updateCampaignPulses(float realDt);
    void drawCursors(const Vel3D::MouseState &mouse);
    // A frame that found its picture unchanged while things move: the loop
    // is told when the table's next fixed step is due.
    void askForTheNextTableStep();
    // render's steps; a dry frame of the device draws nothing and presents nothing.
    void drawFrame(platform::Direct3DDevice *d3d);
    // The first press after a screen hid its tutorials only shows them.
    bool endMenuTutorialSuppression();
    // The keys' commands (GameKeys.cpp): the back buffer as the next free
    // "Screenshot_<n>.png" of the working folder, and the table alone,
    // cropped, as the current variant's preview picture. False when nothing
    // was written.
    bool writeScreenshot();
    bool writePreviewPicture();
    // The hovered achievement's particles end (GameWindowHover.cpp).
    void endAchievementParticles();
    // An open pop-up of the game screen takes the press and closes.
    bool closeOpenPopup();
    // Whether the point lies on an open pop-up of the game screen.
    bool isOverOpenPopup(const D3DXVECTOR2 &point) const;
    // The game steps that Solitaire's table runs on every update.
    void updateCardTable(double gameStep, double realStep);
    // The table with the game clock paused: its cues and easing run on real
    // time, and the camera eases on towards where it comes to rest (without
    // scrolling at the edges), so that a tutorial page over the table, which
    // stands for that view, meets the cards where it expects them. All of
    // it stands while the page of a found star shows.
    void updatePausedCardTable(double realDt);
    // onMenuChanged's steps (GameMenus.cpp).
    void leaveStartMenu();
    void prepareScreen(const std::wstring &name, const std::wstring &previous, bool hasPrevious);
    void fillShopLabels();
    // The profile list's entries show which profile is active.
    void markProfileEntries(const Profil *active);
    // The three tutorial boxes take the state; their slot ignores it.
    void setTutorialCheckboxes(bool checked);
    // The screens that fill themselves from the player's data.
    void buildAchievementsScreen();
    void hideAchievementPopup();
    // The pop-up that announces a new medal: may it show now, show it (false
    // when it could not), and the frame's step that counts it down and
    // shows the next one waiting.
    bool canShowAchievementPopup(const Achivement &achievement) const;
    bool showAchievementPopup(const Achivement &achievement);
    void updateAchievementPopup(float step);
    void buildVariantStatisticsScreen();
    void showOverallStatistics();
    // The chosen highscore while the selected variant's list still holds
    // it; else none (and it is forgotten).
    HighscoreEintrag *chosenHighscore();
    // onButtonClicked's longer commands (GameButtons.cpp).
    bool saveWallpaper(Vel3D::GUIWindow &window);
    void confirmNewProfile();
    void leaveOptions();
    void leaveResults();
    void undoOnTable(std::int32_t steps, std::initializer_list<const wchar_t *> achievements);
    void countAchievement(const wchar_t *name);
    void resetVariantRecords(SolVariant &variant);
    // The table is drawn inside these windows (each may be null).
    void attachTableWindows(Vel3D::GUIWindow *table, Vel3D::GUIWindow *background, Vel3D::GUIWindow *overlay);
    // Each member becomes the window of its name (null when missing).
    void findWindows(std::initializer_list<std::pair<const wchar_t *, Vel3D::GUIWindow **>> windows);
    // setupGui's steps, in their order.
    void connectEveryClick();
    void setupTooltips();
    void setupOptionControls();
    void setupCursorChoice();
    void setupCardSetGroups();
    void setupTutorialCheckboxes();
    void setupLanguageChoice();
    void setupIngameWindows();
    void setupTipTimer();
    void setupGods();
    void setupSingleWindows();
    void setupResultBanners();
    void setupCampaignMap();
    void setupBorderAndShop();
    void setupAchievements();
    // The options screen's helpers (GameOptions.cpp).
    void fillSliderLabel(Vel3D::GUISlider &slider, const wchar_t *pattern, float value);
    void writeFullscreenLabel(Vel3D::GUISlider &slider, bool on);
    void chooseMouseCursor(int cursor);
    void refillOptionLabels();

    Vel3D::Vel3DEngine *engine = nullptr;
    bool skipUnchangedFrames = false;
    // Since when the screen stands, until the start-up log marks it.
    std::optional<std::uint32_t> standingStart;
    Vel3D::D3DInterface *device = nullptr;
    Vel3D::GUISystem *guiSystem = nullptr;
    Vel3D::GUIMenuManagerN *menuManager = nullptr;
    Vel3D::TutorialManager *tutorialOverlay = nullptr;
    Kartenmanager *cardTable = nullptr;
    MinispielManager *miniGames = nullptr;
    AchivementManager *achievements = nullptr;
    ProfileManager *profileManager = nullptr;
    VelGlobals *settings = nullptr;
    // What the GUI and the game's own layer draw with.
    Vel3D::BaseSprite *drawer = nullptr;
    SolitaireCamera tableCamera;
    Vel3D::LookAtCamera lookAtCamera;
    // Draws the table inside the game screen's windows.
    SolitaireRenderer tableRenderer;
    // The card table's mouse side, fed with the events the GUI did not take.
    TableInput tableInput;
    // The table view's rectangles: the table window on the screen and its
    // virtual rectangle (the back buffer while no table window is set up).
    platform::RECT tableWindowRect{0, 0, 1024, 768};
    platform::RECT tableVirtualRect{0, 0, 1024, 768};

    bool appActive = true;
    bool loadingComplete = false;
    // A quit message arrived during the splash or the loading steps.
    bool quitDuringLoading = false;
    // The style choices were read (the destructor may write them back).
    bool styleLoaded = false;
    // The links that hand the players' saved games and highscores to the
    // catalogue, installed once the catalogue is read.
    CatalogueLinks catalogueLinks;
    // The card table's effects through the particle manager.
    ManagerSpawner particleSpawner;
    Vel3D::GUIWindow *loadingScreen = nullptr;
    std::array<Vel3D::Texture2DAnimation *, kCursorSlots> cursorAnimations{};
    std::vector<float> loadingSteps;
    // The bar's value of the loading frame on the screen; below 0 when none
    // is (before the first, or after the device was not ready).
    float shownLoadingProgress = -1.0f;
    double fixedStepAccumulator = 0.0;
    double fixedStep = 1.0 / 60.0;
    int edgeScrollDirections = 0;
    // The texture clock and the once-a-second maintenance signal.
    Vel3D::TextureMaintenance textureMaintenance;
    bool cardTableHasPress = false;
    bool menuTutorialsSuppressed = false;
    bool firstProfileRequired = false;
    bool settingTutorialCheckboxes = false;
    bool campaignMode = false;
    std::wstring gameNumber;

    GameMusic music;
    GameResults results;
    GameHelp help;
    GameMap map;
    GameShop shop;
    GamePopups popups;
    GameDisplayModes displayModes;
    GameCardTooltip cardTooltip;
    GameHud hud;
    GameDecorations decorations;
    GameScreens screens;
    GamePlay play;

    // The active profile's records of the running campaign level; null in a
    // free game, without an active profile or without the record.
    Profil::Kapitel *currentKapitelRecord() const;
    Profil::Level *currentLevelRecord() const;
    // A card's rectangle where it comes to lie, in table units.
    static Vel3D::FRect cardTableRect(const Karte &card);
    // The first of the four channels' tutorials (prefix + channel) that is
    // shown, for the channels whose value is not 0.
    void showChannelTutorial(const D3DXVECTOR4 &channels, const wchar_t *prefix);
    // Writes "profile.prf" at the end of a game. Virtual so that a benchmark
    // can leave the file alone.
    virtual void saveProfiles();
    // The in-game screen prepared for the game just dealt (startGame's
    // steps after the deal).
    void prepareIngameScreen(bool tutorialStarted);
    // The end-game button blends in (offer) or out.
    void offerEndGame(bool offer);
    GameHover hover;
    // The number the next screenshot's name tries first; it only grows
    // while the game runs.
    int screenshotCounter = 0;
};

} // namespace Solitaire
