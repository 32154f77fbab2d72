// What follows from the table as a move left it: the decisions of the
// judgement after a change, each a record of what happens, to whom, and
// which cue and effect go with it (by key, rules/Feedback.h). The table
// (Kartenmanager::resolveMove) applies the records in order and emits them;
// a later decision may depend on an earlier one applied, so the table asks
// again after each step where the order matters.
//
// Pure functions of the model: they read cards and piles and change
// nothing. The records point at cards and piles without holding them.
#pragma once

#include "game/cardtable/rules/Feedback.h"
#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Solitaire {

class Karte;
class Kartenstapel;
class TableModel;

// A star card (an extra card) found on a pile: it leaves the table towards
// the star point and is counted.
struct StarFind {
    Karte *card = nullptr;
    Kartenstapel *pile = nullptr;
    static constexpr const wchar_t *kEffect = L"EXTRACARD_EXPOSED_EMITTER";
    static constexpr const wchar_t *kCue = L"EXTRACARD";
};
// The star cards of the piles, pile by pile.
std::vector<StarFind> findStars(const std::vector<Kartenstapel *> &piles);

// A card on a goal pile whose keys are used up (they fade to 0).
struct KeyUse {
    Karte *card = nullptr;
    D3DXVECTOR4 key{0, 0, 0, 0};
    // UNKEYED, then UNKEYEDn for each channel the card held.
    std::vector<Feedback> cues() const;
};
// A card whose locks drop to the keys still in play.
struct LockDrop {
    Karte *card = nullptr;
    D3DXVECTOR4 lock{0, 0, 0, 0};
    bool unlocked = false; // no lock left
};
struct KeysAndLocks {
    std::vector<KeyUse> usedKeys;
    std::vector<LockDrop> drops;
    // 1 for each channel a lock dropped in, 0 for the others.
    D3DXVECTOR4 changedChannels{0, 0, 0, 0};
    bool anyUnlocked = false;
    // With anyUnlocked: UNLOCKED, then UNLOCKEDn for each changed channel.
    std::vector<Feedback> unlockedCues() const;
};
// Keys only open: a key card on a goal pile gives its keys up, and every
// lock above the highest key left in play drops to it.
KeysAndLocks decideKeysAndLocks(const std::vector<Karte *> &cards);

// A wildcard (joker) that lies free on a pile of another kind: nothing on
// it, and its pile lets it be lifted.
bool isFreeSpecialCard(const Karte &card, bool wildcard);
// Where a free wildcard or joker goes: the table's wildcard (joker) pile.
struct SpecialCardFind {
    Kartenstapel *target = nullptr;
    bool joker = false;
    const wchar_t *cue() const { return joker ? L"JOKER_FOUND" : L"WILDCARD_FOUND"; }
};
// A card tested as a wildcard first; none when it is neither free nor has a
// pile to go to.
std::optional<SpecialCardFind> findSpecialCardMove(const Karte &card, const TableModel &table);

// Whether the card has just arrived on a paying goal pile (IS_ZIELSTAPEL 1,
// no wildcard or joker pile) since the goal marker it carries.
bool arrivesOnGoal(const Karte &card);
struct GoalArrival {
    static constexpr const wchar_t *kEffect = L"TO_ZIEL_EMITTER";
    static constexpr const wchar_t *kPointsEffect = L"ADDPOINTS_EMITTER";
};

// The cards on paying goal piles (IS_ZIELSTAPEL 1) and on goal piles paid at
// the win (2).
struct GoalCounts {
    std::uint32_t scored = 0, unscored = 0;
};
GoalCounts countGoalCards(const std::vector<Kartenstapel *> &piles);
// What the change of the paying goal cards costs or earns: `arrived` cards
// each paid MOVE_ON_ZIEL with a combo step (one TO_ZIEL cue for all), or
// `left` cards each charged MOVE_FROM_ZIEL_PENALTY, the combo ended.
struct GoalPayment {
    std::uint32_t arrived = 0, left = 0;
    static constexpr const wchar_t *kCue = L"TO_ZIEL";
};
GoalPayment decideGoalPayment(std::uint32_t scoredBefore, std::uint32_t scoredNow);

// The wait before the judgement of a change: at least 2 s while a wildcard
// or joker will come free, at least 1 s while a star card lies open, the
// series' count of waits during a right-click series (autoMoveWait, when
// given), else none (-1: at the next update).
float judgementDelay(const std::vector<Kartenstapel *> &piles, const std::vector<Karte *> &cards,
                     float currentDelay, std::optional<float> autoMoveWait);

// Whether the cards outside goal piles number ANZ_NOT_IN_GOAL.
bool isWon(const std::vector<Kartenstapel *> &piles, std::int32_t notInGoalCount);

} // namespace Solitaire
