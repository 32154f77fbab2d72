// A game definition as its file gives it: the game keys, the template piles
// and piles in reading order, and the piles pinned to the screen.
//
// Plain value records. readGameDefinition reads a definition's root element
// onto a record, so reading adds to what is there (the card table hands in
// its own keys and gets them back changed only where the file has them):
// the KARTEN_FILE includes first, then the templates, the piles, the
// KARTEN_FILE_POST includes, the poses and the game keys, each include read
// the same way at its place. An include that is being read already
// (directly or through others) is skipped, includes nest at most
// kMaxIncludeDepth deep, and names outside the data folders are not read.
// Reading never fails; what it does not understand is reported as data
// warnings, each at its element.
#pragma once

#include "game/cardtable/definition/PileDefinition.h"
#include "game/cardtable/definition/RuleCodes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vel3D {
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

// The keys of the game (attributes of the root element).
struct GameKeys {
    std::wstring gameName;                                 // NAME
    std::int32_t cardCount = 52;                           // ANZAHL_KARTEN
    std::int32_t deckSuitRule = FR_ALLES;                  // KARTEN_FARBE
    std::int32_t deckValueRules[2] = {WR_ALLES, WR_ALLES}; // KARTEN_WERT
    bool alternateCardCreation = false;                    // ALTERNATE_CARD_CREATION
    std::uint32_t starCount = 0;                           // ANZAHL_STERNE
    std::int32_t starType = 0;                             // STERNETYP
    std::int32_t notInGoalCount = 0;                       // ANZ_NOT_IN_GOAL
    float makeVisibleChance = 0.0f;                        // GLOBAL_MAKE_KARTEN_VISIBLE_VERH
    float wildcardChance = 0.0f;                           // GLOBAL_MAKE_WILDCARD_VERH
    float jokerChance = 0.0f;                              // GLOBAL_MAKE_JOKER_VERH
    bool useRightMouse = true;                             // USE_RIGHT_MOUSE
    std::wstring removeTargetName = L"STAPEL_ABLAGE";      // REMOVE_ZIELSTAPEL_NAME
    std::int32_t removeSourceType = STAPEL_TABLEAU;        // REMOVE_QUELLSTAPEL_TYP
    std::int32_t showPileType = STAPEL_TABLEAU;            // SHOW_STAPEL_TYP
    std::wstring shuffleTargetName = L"STAPEL_ABLAGE";     // SHUFFLE_STAPEL_NAME
    bool autoCheckEnd = true;                              // AUTO_CHECK_END
    std::wstring specialPileName;                          // SPECIAL_STAPEL
    bool doubleClickGoalOnly = false;                      // DBL_CLICK_ZIEL_ONLY
    float extraSpace[4] = {0.05f, 0.05f, 0.05f, 0.05f};    // EXTRA_SPACE: left, top, right, bottom
    bool newBorderCalc = false;                            // NEW_BORDER_CALC
};

// One STAPEL_POS of DYNAMIC_STAPEL_POSES: a pile pinned to the screen.
struct DynamicPose {
    std::wstring pileName;
    float relativeX = 0.0f, relativeY = 0.0f;
    float renderIndex = 0.5f;
    float scale = 1.0f;
    bool isEndSize = false;
    bool drawIfEmpty = true;
};

struct GameDefinition {
    static constexpr int kMaxIncludeDepth = 16;

    GameKeys keys;
    // What the keys ask of others when the definition is taken: SCORE_START
    // (the last one read) and the GAMESTYLE names in reading order.
    std::optional<float> scoreStart;
    std::vector<std::wstring> gameStyleNames;
    // STAPEL_VORLAGE and STAPEL, in reading order.
    std::vector<PileDefinition> templates;
    std::vector<PileDefinition> piles;
    // The last DYNAMIC_STAPEL_POSES read, when there was one.
    std::optional<std::vector<DynamicPose>> poses;
    // The templates and piles the table holds already: the caps on their
    // numbers (kMaxPiles) count them too.
    std::size_t templatesBefore = 0, pilesBefore = 0;
};

// Reads the root element onto `into`. Templates named by VORLAGE are looked
// up first through `earlierTemplates` (those of the table), then among the
// templates read before. includeStack holds the include keys of the files
// being read (the file of root, when it is one).
void readGameDefinition(const Vel3D::XMLNode &root, GameDefinition &into, const TemplateLookup &earlierTemplates,
                        std::vector<std::wstring> &includeStack);
// The key an include name is compared by: ASCII case and slashes ignored,
// as the archive does.
std::wstring includeKey(const std::wstring &name);

} // namespace Solitaire
