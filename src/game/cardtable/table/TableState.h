// The state of the card table, in records by concern. Each is a plain value
// the card manager (Kartenmanager) keeps to itself and hands out read-only
// through its getters; what the game and the tests may change goes through
// functions of the manager that say what they are for.
#pragma once

#include "game/cardtable/definition/GameDefinition.h"
#include "game/cardtable/rules/MoveCandidate.h"
#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Solitaire {

class SolitaireCamera;

using CardPair = std::pair<std::uint32_t, std::uint32_t>; // suit, value

enum ClickMode : std::int32_t {
    CLICK_NORMAL = 0,
    CLICK_MAKE_VISIBLE = 1,
    CLICK_REMOVE = 2,
    CLICK_SHUFFLE = 3,
    CLICK_FREE_UNDO = 4,
};

// The running game: its status, its end, its time, the stars found and the
// goal cards counted at the last judgement.
struct GameState {
    std::int8_t status = 0; // 0 running, 1 won, -1 lost
    bool endSent = false;   // signalGameEnd went out
    bool endTooltipCleared = false;
    float time = 0.0f;
    std::uint32_t starsFound = 0;
    // On paying goal piles (IS_ZIELSTAPEL 1), on goal piles paid at the win
    // (2), and both.
    std::uint32_t goalCardsScored = 0, goalCardsUnscored = 0, goalCards = 0;
    // Whether the special pile (SPECIAL_STAPEL) was empty at the last look.
    std::int32_t specialPileEmpty = 0;
};

// The deal: its game number and seed, the table camera and the limits the
// deal fixed (left, top, right, bottom), the piles pinned to the screen and
// the wildcards and jokers the player brought.
struct DealState {
    std::wstring gameNumber;
    std::uint32_t seed = 0;
    SolitaireCamera *camera = nullptr;
    float cameraLimits[4] = {0, 0, 0, 0};
    bool cameraLimitsDirty = false;
    // The pinned piles must be placed again and the limits taken anew.
    bool posesDirty = false;
    std::vector<DynamicPose> poses;
    std::vector<CardPair> wildcards, jokers;
    // The tick count of the last draw pass.
    std::uint32_t lastDrawTime = 0;
};

// What waits: the judgement of the last change, the count of cards of a
// right-click series, and cues timed for later (seconds left, sound event
// key).
struct Timers {
    bool judgementPending = false;
    float judgementDelay = -1.0f;
    std::int32_t autoMoveCount = -1;
    std::vector<std::pair<float, std::wstring>> timedCues;
};

// The help the table offers: the list of possible moves, the next tip of
// it, the bonus click mode and the tutorial's allowed lists.
struct HintState {
    std::vector<MoveCandidate> candidates;
    std::int32_t tipPosition = 0;
    std::int32_t clickMode = CLICK_NORMAL;
    std::vector<std::wstring> allowedCards, allowedPiles;
};

// Where the game's head-up display shows the score, the multiplier and the
// combo (screen), and where star cards fly (table); effects play there.
struct ScreenPoints {
    D3DXVECTOR2 score{-1000.0f, -1000.0f};
    D3DXVECTOR2 multiplier{-1000.0f, -1000.0f};
    D3DXVECTOR2 combo{-1000.0f, -1000.0f};
    D3DXVECTOR2 star{-1000.0f, -1000.0f};
};

} // namespace Solitaire
