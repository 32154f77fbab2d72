// One pile as the game definition gives it: a STAPEL or STAPEL_VORLAGE
// element read into its keys (PileRules), its layout slots and its root.
//
// A plain value record; the model's pile (Kartenstapel) is built from one.
// A pile element that names a template (VORLAGE) starts from a copy of that
// template's record, found through the lookup the reader is given (the
// table's templates and those read before it); its own keys and slots then
// override (a slot of the same name replaces the template's). Reading never
// fails: what the element holds that is not understood, a template or slot
// that is named but missing, and NEXT names of a pile that match no slot of
// it are reported as data warnings at the element.
#pragma once

#include "engine/core/diagnostics/DataWarning.h"
#include "game/cardtable/definition/PileRules.h"
#include "game/cardtable/definition/SlotDefinition.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vel3D {
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

struct PileDefinition {
    // NAME; without one the pile is named by its object's number.
    std::optional<std::wstring> definedName;
    std::wstring userName; // USERNAME (not taken from a template)
    // The keys of the pile. A place given as POSITION (table units) leaves
    // relativePending set: the pile derives its place in card sizes once it
    // knows the card size; POSITION_REL clears it.
    PileRules rules;
    std::vector<SlotDefinition> slots;
    // The slot the chain starts at (ROOT_ANORDNUNG, else the first slot);
    // -1 without slots.
    std::int32_t rootSlot = -1;
    // Where the element stands (for reports).
    Vel3D::DataPlace definedAt;

    // The first slot of that name, or null.
    const SlotDefinition *findSlot(const std::wstring &name) const;
    // The places of the chain from the root slot along NEXT, each slot once
    // (-1: a slot without limit; 0 without a root slot).
    std::int32_t chainRoom() const;
};

// The template of a name, as a record; none when there is no such template.
using TemplateLookup = std::function<std::optional<PileDefinition>(const std::wstring &name)>;

// Reads a pile element (STAPEL or STAPEL_VORLAGE; the NEXT names of a
// template may name slots that the piles made from it add, so they are not
// checked).
PileDefinition readPileDefinition(const Vel3D::XMLNode &node, const TemplateLookup &findTemplate);

} // namespace Solitaire
