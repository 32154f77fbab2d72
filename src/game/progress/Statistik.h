// One set of play counters: the player's overall statistic ("DEFAULT"), a
// variant's ("VAR_STATS") or a single game's ("STATS") hold the same fifteen
// counters and the highest multiplier of a combo.
//
// A named, counted object: whoever keeps the pointer (the statistics
// registry, the catalogue, a variant, a highscore entry) holds a reference.
// The counters are public; the registry's counting operations add to them.
//
// Stored as the attributes of a STATISTIK element, in the order of the
// counter table (Statistik.cpp): NAME (the base's), then MOUSE_KM, CLICK,
// DBL_CLICK, FAIL_DBL_CLICK, STARTED, WON, END, UNDOS, TIME, TIPPS, MOVED,
// MIX, MAX_COMBO, ANZ_COMBOS, COMBOS. TIME is written with nine significant
// digits, so a total of many days of play survives a save to the second.
// load reads the counters present (not NAME: the element constructor's base
// does) and reports once each key it does not know or cannot read as a data
// warning naming file, line and element. The highest multiplier is neither
// written nor read.
#pragma once

#include "engine/core/object/NamedObject.h"

#include <cstdint>
#include <string>

namespace Solitaire {

class Statistik : public Vel3D::NamedObject {
public:
    // Every counter 0, the highest multiplier 1.
    explicit Statistik(const std::wstring &name);
    // NAME, then the counters of the element.
    explicit Statistik(const Vel3D::XMLNode &node);

    void load(const Vel3D::XMLNode &node) override;
    void save(Vel3D::XMLNode &node) override;
    // Every counter 0, the highest multiplier 1.
    void reset();

    std::uint32_t mouseKm = 0;       // MOUSE_KM: mouse travel over the table, in input units
    std::uint32_t clicks = 0;        // CLICK
    std::uint32_t dblClicks = 0;     // DBL_CLICK
    std::uint32_t failDblClicks = 0; // FAIL_DBL_CLICK: double clicks that moved nothing
    std::uint32_t started = 0;       // STARTED: games started
    std::uint32_t won = 0;           // WON
    std::uint32_t ended = 0;         // END: games ended without a win
    std::uint32_t undos = 0;         // UNDOS: undo steps
    float time = 0.0f;               // TIME: seconds played
    std::uint32_t tipps = 0;         // TIPPS: hints asked for
    std::uint32_t moved = 0;         // MOVED: cards moved by the player
    std::uint32_t mixes = 0;         // MIX: shuffles
    std::uint32_t maxCombo = 0;      // MAX_COMBO: longest combo
    std::uint32_t anzCombos = 0;     // ANZ_COMBOS: combo steps
    std::uint32_t combos = 0;        // COMBOS: combo steps
    float maxMultiplier = 1.0f;      // highest multiplier reached (not stored)
};

} // namespace Solitaire
