// The rule values of a pile: what its keys of the game definition set.
//
// One value record with the defaults a pile starts with; the table of pile
// keys (definition/PileKeys.h) names for each key the field it sets and how
// its text is read. Reading a pile element, copying a template (one
// assignment of this record) and knowing which keys a pile element may carry
// all go through the two, so a new key is a field here and a line there.
#pragma once

#include "game/cardtable/definition/RuleCodes.h"
#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Solitaire {

struct PileRules {
    // Place: POSITION and POSITION_REL (position / card size).
    D3DXVECTOR2 position{0, 0};
    D3DXVECTOR2 relativePosition{0, 0};
    // POSITION was read while the card size was 0: the first card set with
    // a size derives the relative place from it.
    bool relativePending = false;
    float scale = 1.0f;                                // SCALE
    float renderIndex = 0.5f;                          // RENDER_INDEX
    std::int32_t pileType = STAPEL_TABLEAU;            // STAPELTYP
    float wildcardChance = 0.0f;                       // WILDCARD_PROP
    float jokerChance = 0.0f;                          // JOKER_PROP
    std::int16_t shade = 0;                            // ABSCHATTUNG
    std::int32_t initSuitRule = FR_ALLES;              // INIT_KARTEN_FARBE
    std::int32_t initValueRule = WR_ALLES;             // INIT_KARTEN_WERT
    std::int32_t initVisible = 0;                      // INIT_KARTEN_SICHTBAR
    std::int32_t initHidden = 0;                       // INIT_KARTEN_VERDECKT
    std::int32_t maxFillCards = -1;                    // MAX_ANZ_FILL_KARTEN
    std::vector<std::wstring> sourcePiles;             // QUELLSTAPEL (element)
    std::vector<std::wstring> targetPiles;             // ZIELSTAPEL (element)
    std::vector<std::wstring> linkedPiles;             // VERKNÜPFT (element)
    std::vector<std::wstring> autoFillPiles;           // AUTO_FILL (element)
    std::vector<std::wstring> pairGoalPiles;           // PAIR_GOAL (element)
    std::int32_t acceptSuitRule = FR_ALLES;            // ACCEPT_KARTEN_FARBE
    std::int32_t acceptValueRule = WR_ALLES;           // ACCEPT_KARTEN_WERT
    std::int32_t acceptSuitRuleEmpty = FR_ALLES;       // ACCEPT_KARTEN_FARBE_LEER
    std::int32_t acceptValueRuleEmpty = WR_ALLES;      // ACCEPT_KARTEN_WERT_LEER
    std::int32_t acceptRunSize = -1;                   // ACCEPT_STAPEL_SIZE
    std::int32_t minAcceptRunSize = 0;                 // MIN_ACCEPT_STAPEL_SIZE
    std::int16_t moveRun = 1;                          // MOVE_STAPEL
    bool canMoveRun = true;                            // CAN_MOVE_STAPEL
    bool moveRunCheck = true;                          // MOVE_STAPEL_CHECK
    bool acceptRunCheck = true;                        // ACCEPT_STAPEL_CHECK
    std::int32_t moveSuitRule = FR_ALLES;              // MOVE_STAPEL_FARBE
    std::int32_t moveValueRule = WR_ALLES;             // MOVE_STAPEL_WERT
    std::int32_t moveMaxSize = -1;                     // MOVE_STAPEL_MAX_SIZE
    bool moveMaxByEmptyLinked = false;                 // MOVE_STAPEL_MAX_SIZE_ANZ_VERKN_LEER
    bool onlyActiveIfLinkedEmpty = false;              // ONLY_ACTIVE_IF_VERK_LEER
    std::int32_t isGoal = 0;                           // IS_ZIELSTAPEL
    bool singleDoubleClick = false;                    // USE_SINGLE_DBL_CLICK
    bool wrapAround = false;                           // WRAP_AROUND
    std::int32_t wrapLow = WERT_ASS;                   // WRAP_MODE
    std::int32_t wrapHigh = WERT_KOENIG;               // WRAP_MODE
    bool autoFill = false;                             // AUTO_FILL
    bool autoFillMakeVisible = false;                  // AUTO_FILL_MAKE_VISIBLE
    bool pairs = false;                                // PAIRS
    std::int32_t revealCount = 1;                      // ANZAHL_AUFDECKEN
    std::int32_t clickOnHidden = COV_AUFDECKEN;        // CLICK_ON_VERDECKT
    std::int32_t clickOnEmpty = 0;                     // CLICK_ON_LEER
    std::int32_t restCount = -1;                       // REST_COUNT_HOLEN
    std::int32_t shuffleMode = MM_VERDECKT;            // MISCHEN_MODE
    bool drawPile = true;                              // DRAW_STAPEL
    bool faceTopCard = true;                           // DECKE_TOPKARTE_AUF
    float makeVisibleChance = 0.0f;                    // MAKE_KARTEN_VISIBLE_VERH
};

} // namespace Solitaire
