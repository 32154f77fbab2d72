// The running game's state, one record per concern: music, the results
// sequence, help, the campaign map, the shop and the gods, pop-ups, display
// modes, the card tooltip and the head-up display.
//
// Plain records held by value in SolitaireGame2; windows and cues are
// borrowed (cues hold the one reference createCue gave, released by the
// game's destructor). A null window skips the step that needs it.
#pragma once

#include "engine/core/math/Interpolation.h"
#include "engine/gui/core/GUIRect.h"
#include "platform/base/D3DXMath.h"
#include "platform/gl/Direct3D.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vel3D {
class GUICheckbox;
class GUILabel;
class GUIMenuN;
class GUIProgressBar;
class GUIWindow;
class Texture2D;
class Texture2DAnimation;
} // namespace Vel3D

namespace Vel3DNew {
class ISoundCue;
class IGlobalSoundVariable;
} // namespace Vel3DNew

namespace Vel3D {
class GUIButton;
} // namespace Vel3D

namespace Solitaire {

class Achivement;
class HighscoreEintrag;
class SolPartikelEmitter;
class Karte;
class Profil;
class KartenObjekt;
class Kartenstapel;
class SolPartikelEmitter;
class StoryPart;

// The music: the crossfaded cues of the menu, the game and the selection,
// the story's cue, and one fade per sound variable.
struct GameMusic {
    enum Fade { INGAME, SELECTION, MENU, STANDARD, STORY, FADES };
    static constexpr const wchar_t *kVariables[FADES] = {L"IngameMusikVolume", L"AuswahlMusikVolume",
                                                         L"MenuMusikVolume", L"STDMusikVolume", L"StoryMusikVolume"};

    std::array<Vel3D::Interpolation<float, double>, FADES> fades;
    std::array<Vel3DNew::IGlobalSoundVariable *, FADES> variables{};
    int kind = 0;
    bool restart = true;
    bool enabled = true;
    bool crossfade = false;
    Vel3DNew::ISoundCue *menuCue = nullptr;
    Vel3DNew::ISoundCue *ingameCue = nullptr;
    Vel3DNew::ISoundCue *selectionCue = nullptr;
    Vel3DNew::ISoundCue *musicCue = nullptr;
    Vel3DNew::ISoundCue *storyCue = nullptr;
    // Music files started so far; the next file is this one modulo the
    // files found.
    unsigned playlistIndex = 0;
    // The music file was playing when the window lost the focus, and waits
    // for it to come back.
    bool pausedWithWindow = false;
};

// The end of a game: the timed banners, the count-up of the results screen.
struct GameResults {
    Vel3D::Interpolation<float, float> pointsCounter;
    float resultCountdown = 5.0f;
    float campaignResultDelay = 5.0f;
    float freeGameResultDelay = 2.0f;
    std::int8_t gameEndState = 0;
    bool skipResultWait = false;
    int lastResult = 0;
    Vel3D::GUIWindow *pointsResultLabel = nullptr;
    // The banners NIX, BRONZE, SILBER, GOLD, PERFEKT and their stars (NIX
    // has none).
    std::array<Vel3D::GUIWindow *, 5> medalWindows{};
    std::array<Vel3D::GUIWindow *, 5> starWindows{};
};

// Help sections and the pop-ups of the game screen's name and help button
// (value, target).
struct GameHelp {
    int section = -2;
    int page = -1;
    D3DXVECTOR2 gameNamePulse{0.0f, 0.0f};
    D3DXVECTOR2 helpPulse{0.0f, 0.0f};
    bool helpAttention = false;
    Vel3D::GUIWindow *gameNameLabel = nullptr;
    Vel3D::GUIWindow *helpButton = nullptr;
    Vel3D::GUIWindow *helpHoverZone = nullptr;
};

// The campaign map and level selection.
struct GameMap {
    // Time left, duration, amplitude, speed; idle while time left < 0.
    struct Pulse {
        float timeLeft = -1.0f, duration = 0.0f, amplitude = 0.0f, speed = 1.0f;
        // The window's own rectangle while it wobbles (its goal may leave
        // the rectangle alone), put back when the pulse ends.
        std::optional<Vel3D::GUIRect> rest;
    };
    std::vector<Vel3D::GUIWindow *> campaignWindows;
    std::vector<std::wstring> campaignWindowGoals;
    std::vector<Pulse> campaignWindowPulses;
    std::vector<Vel3D::GUIWindow *> mapObjects;
    std::vector<Vel3D::Texture2DAnimation *> mapObjectAnimations;
    std::vector<std::pair<Vel3D::GUIWindow *, int>> chapterFlags;
    std::vector<std::vector<Vel3D::GUIWindow *>> chapterLevelWindows;
    Vel3D::GUILabel *levelInfoLabel = nullptr;
    Vel3D::GUIWindow *levelSelectFrame = nullptr;
    Vel3D::GUIWindow *levelSelectWindow = nullptr;
    Vel3D::GUIWindow *levelSelectScore = nullptr;
    float selectedLevelPulse = 0.0f;
    // The story part that plays (null: none), borrowed from the story
    // manager; its start and end actions are its START_END_PARAM record.
    StoryPart *runningStoryPart = nullptr;
    // The mini-game a story part started.
    int minigameNumber = 0;
};

// The shop, the god powers and the tip button.
struct GameShop {
    int wildcardValue = 0;
    int wildcardSuit = 3;
    Vel3D::Interpolation<float, float> tipTimer;
    float tipReadyDelay = 0.0f;
    Vel3D::GUIProgressBar *tipButton = nullptr;
    Vel3D::GUIWindow *godsPanel = nullptr;
    // One entry per god; null where its bar is missing.
    std::vector<Vel3D::GUIProgressBar *> godBars;
    std::vector<float> godReminderDelay;
    Vel3D::GUIWindow *wildcardButton = nullptr, *wildcardNextButton = nullptr, *wildcardPrevButton = nullptr,
                     *jokerButton = nullptr;
    Vel3D::GUIWindow *moneyLabel = nullptr, *jokerPriceLabel = nullptr, *wildcardPriceLabel = nullptr;
};

// The achievement pop-up and its queue.
struct GamePopups {
    Vel3D::GUIWindow *achievementPopup = nullptr;
    float achievementPopupTime = -1.0f;
    std::vector<Achivement *> achievementQueue;
    Achivement *playTimeAchievement = nullptr;
    Vel3D::GUIWindow *achievementParticleAnchor = nullptr;
    // The sparkle of the shown pop-up, held (one reference) until it ends.
    SolPartikelEmitter *achievementEmitter = nullptr;
    Vel3D::Texture2DAnimation *medalStarAnimation = nullptr;
    Vel3D::Texture2DAnimation *tutorialArrowAnimation = nullptr;
};

// The display modes the options screen offers.
struct GameDisplayModes {
    std::vector<platform::D3DDISPLAYMODE> modes;
    unsigned chosenModeIndex = 0;
    int currentModeIndex = 0;
    bool confirmModeChange = true;
    // Full screen in effect and as chosen on the options screen.
    bool fullscreenActive = false;
    bool fullscreenChosen = false;
};

// What the screens share between their opening and their buttons: the
// profile being made and the profile list, the chosen highscore, the way a
// game ended and the level-select screen's selection. The entries and the
// pending profile hold one reference each (released by the game's
// destructor).
struct GameScreens {
    Profil *pendingProfile = nullptr;
    std::vector<Vel3D::GUIButton *> profileEntries;
    Vel3D::GUIWindow *markedProfileEntry = nullptr;
    HighscoreEintrag *selectedHighscore = nullptr;
    bool gameAbandoned = false;
    bool nextLevelOpened = false;
    int nextChapter = 0;
    int nextLevel = 0;
    Vel3D::GUIWindow *selectedLevelWindow = nullptr;
    std::wstring levelTooltipText;
    std::wstring chapterTooltipText;
    // Where a damaged profile file was kept, until the player is told.
    std::wstring damagedProfileCopy;
};

// The running game and how it ended: the campaign level it is (the
// player's records of it are looked up from the active profile whenever
// they are needed, so a profile removed meanwhile leaves nothing dangling)
// and what the end decided for the results screen.
struct GamePlay {
    int currentChapter = 0;
    int currentLevel = 0;
    // The level the results screen offers next was computed at the last
    // game end.
    bool nextLevelKnown = false;
    // The medal criteria the last game missed.
    bool pointsMissed = false, comboMissed = false, starsMissed = false;
    // startNextStoryPart refuses to run inside itself.
    bool startingStoryPart = false;
};

// The card tooltip: the small window that follows the mouse and carries it.
struct GameCardTooltip {
    Vel3D::GUIWindow *carrier = nullptr;
    std::wstring text;
    bool shown = false;
};

// The head-up display's labels and medal windows.
struct GameHud {
    Vel3D::GUIWindow *pointsLabel = nullptr, *creditLabel = nullptr, *multiplierLabel = nullptr,
                     *timeLabel = nullptr, *comboLabel = nullptr, *starsLabel = nullptr,
                     *overallMedalWindow = nullptr;
    Vel3D::GUIWindow *pointsMedalWindow = nullptr, *comboMedalWindow = nullptr, *starsMedalWindow = nullptr;
};

// What the mouse started on the screens: the hovered achievement entry's
// medal particles (one reference, ended and released when the mouse moves
// on), and the guards of the help texts' fitting, whose own layout calls
// them again.
struct GameHover {
    SolPartikelEmitter *achievementEmitter = nullptr;
    Achivement *achievement = nullptr;
    bool fittingHelpText = false;
    bool fittingHelpLabel = false;
};

// The windows the table is drawn in and the game screen's frame and
// buttons around it.
struct GameDecorations {
    // The table ("I_DRAW"), its background and the particle overlay.
    Vel3D::GUIWindow *tableWindow = nullptr, *tableBackgroundWindow = nullptr, *particleWindow = nullptr;
    Vel3D::GUIWindow *endGameButton = nullptr;
    Vel3D::GUIWindow *statisticsButton = nullptr, *statisticsHoverZone = nullptr;
    Vel3D::GUIWindow *storyPictureWindow = nullptr;
    Vel3D::GUIWindow *borderCenter = nullptr, *borderMenu = nullptr;
    // "R_LEFT", "R_RIGHT", "R_TOP", "R_BOTTOM" (borrowed from the device's
    // texture manager).
    std::array<Vel3D::Texture2D *, 4> borderTextures{};
    // "T_HELP_CHECKBOX_1", "H_HELP_CHECKBOX_2", "NP_HELP_CHECKBOX_3": one
    // choice shown on three screens.
    std::array<Vel3D::GUICheckbox *, 3> tutorialCheckboxes{};
};

} // namespace Solitaire
