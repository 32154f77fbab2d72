// The running game's state, one record per concern: music, the results
// sequence, help, the campaign map, the shop and the gods, pop-ups, display
// modes, the card tooltip and the head-up display.
//
// Plain records held by value in SolitaireGame2; windows and cues are
// borrowed (cues hold the one reference createCue gave, released by the
// game's destructor). A null window skips the step that needs it.
#pragma once

#include "engine/core/math/Interpolation.h"
#include "platform/base/D3DXMath.h"
#include "platform/gl/Direct3D.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vel3D {
class GUIMenuN;
class GUIWindow;
class Texture2DAnimation;
} // namespace Vel3D

namespace Vel3DNew {
class ISoundCue;
class IGlobalSoundVariable;
} // namespace Vel3DNew

namespace Solitaire {

class Achivement;
class Karte;
class KartenObjekt;
class Kartenstapel;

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
    std::array<Vel3D::GUIWindow *, 5> medalWindows{};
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
};

// The campaign map and level selection.
struct GameMap {
    // Time left, duration, amplitude, speed; idle while time left < 0.
    struct Pulse {
        float timeLeft = -1.0f, duration = 0.0f, amplitude = 0.0f, speed = 1.0f;
    };
    std::vector<Vel3D::GUIWindow *> campaignWindows;
    std::vector<std::wstring> campaignWindowGoals;
    std::vector<Pulse> campaignWindowPulses;
    std::vector<Vel3D::GUIWindow *> mapObjects;
    std::vector<Vel3D::Texture2DAnimation *> mapObjectAnimations;
    std::vector<std::pair<Vel3D::GUIWindow *, int>> chapterFlags;
    std::vector<std::vector<Vel3D::GUIWindow *>> chapterLevelWindows;
    Vel3D::GUIWindow *levelInfoLabel = nullptr;
    float selectedLevelPulse = 0.0f;
    void *runningStoryPart = nullptr;
};

// The shop, the god powers and the tip button.
struct GameShop {
    int wildcardValue = 0;
    int wildcardSuit = 3;
    Vel3D::Interpolation<float, float> tipTimer;
    float tipReadyDelay = 0.0f;
    Vel3D::GUIWindow *tipButton = nullptr;
    std::vector<Vel3D::GUIWindow *> godBars;
    std::vector<float> godReminderDelay;
};

// The achievement pop-up and its queue.
struct GamePopups {
    Vel3D::GUIWindow *achievementPopup = nullptr;
    float achievementPopupTime = -1.0f;
    std::vector<Achivement *> achievementQueue;
    Achivement *playTimeAchievement = nullptr;
    Vel3D::Texture2DAnimation *medalStarAnimation = nullptr;
    Vel3D::Texture2DAnimation *tutorialArrowAnimation = nullptr;
};

// The display modes the options screen offers.
struct GameDisplayModes {
    std::vector<platform::D3DDISPLAYMODE> modes;
    unsigned chosenModeIndex = 0;
    int currentModeIndex = 0;
    bool confirmModeChange = true;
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

} // namespace Solitaire
