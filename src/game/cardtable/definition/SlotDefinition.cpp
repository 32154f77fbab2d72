/*
 * Reads one slot element into a SlotDefinition and derives the values that depend on several keys.
 * readSlotDefinition first checks the names in the element, then hands the record through one
 * helper per group of keys, each overwriting only what its keys give, so the defaults of the
 * record show through. The weights are computed last, since they need the final deltas.
 * addExtraCardWish changes a finished record later on and keeps wish places and card limit in
 * step.
 */
#include "game/cardtable/definition/SlotDefinition.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/spline/Spline.h"
#include "game/cardtable/definition/DefinitionValues.h"
#include "game/cardtable/definition/RuleCodes.h"

#include <algorithm>
#include <cmath>

namespace Solitaire {

namespace {

// x and y from the first entry, y from the second, the rotation from the third.
void readVector3(const Vel3D::XMLNode &node, const wchar_t *key, D3DXVECTOR3 &out)
{
    // A single entry of 0.2 sets both x and y to 0.2 and leaves z alone. Components without an
    // entry keep what the caller put in, which is how defaults survive.
    std::vector<float> values;
    if (!Vel3D::readFloats(node, key, values))
        return;
    if (values.size() > 0)
        out.x = out.y = values[0];
    if (values.size() > 1)
        out.y = values[1];
    if (values.size() > 2)
        out.z = values[2];
}

// The rotation in z counts towards the length just like x and y.
float length3(const D3DXVECTOR3 &v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void readSpline(const Vel3D::XMLNode &node, SlotDefinition &slot)
{
    if (const Vel3D::XMLNode *element = node.getChild(L"SPLINE"))
        slot.spline = std::make_shared<const Vel3D::Spline>(*element);
    std::vector<bool> ends;
    // One value sets both ends; a second value then replaces the one for the end.
    if (def::readBools(node, L"SPLINE_START_AT_0_END_AT_END", ends) && !ends.empty()) {
        slot.splineStartAtZero = slot.splineEndAtEnd = ends[0];
        if (ends.size() > 1)
            slot.splineEndAtEnd = ends[1];
    }
    Vel3D::readBool(node, L"USE_SPLINE_DIRECTION", slot.useSplineDirection);
    Vel3D::readFloat(node, L"SPLINE_ROTATION_OFFSET", slot.splineRotationOffset);
    Vel3D::readFloat(node, L"SPLINE_ROTATION_FAKTOR", slot.splineRotationFactor);
    Vel3D::readFloat(node, L"SPLINE_POW", slot.splinePower);
}

void readPlaceAndDeltas(const Vel3D::XMLNode &node, SlotDefinition &slot)
{
    // Starts from the slot's current values so that a short or absent POSITION keeps the rest.
    D3DXVECTOR3 place(slot.position.x, slot.position.y, slot.rotation);
    readVector3(node, L"POSITION", place);
    slot.position = D3DXVECTOR2(place.x, place.y);
    slot.rotation = place.z;
    // Must follow POSITION: the third entry there is a rotation too, and the separate key wins
    // when both are given. The three deltas below keep the same order for the same reason.
    Vel3D::readFloat(node, L"ROTATION", slot.rotation);
    readVector3(node, L"DELTA_VISIBLE", slot.deltaVisible);
    Vel3D::readFloat(node, L"DELTA_ROTATION_VISIBLE", slot.deltaVisible.z);
    readVector3(node, L"DELTA_SELECT", slot.deltaSelected);
    Vel3D::readFloat(node, L"DELTA_ROTATION_SELECT", slot.deltaSelected.z);
    readVector3(node, L"DELTA_INVISIBLE", slot.deltaHidden);
    Vel3D::readFloat(node, L"DELTA_ROTATION_INVISIBLE", slot.deltaHidden.z);
}

void readCentre(const Vel3D::XMLNode &node, SlotDefinition &slot)
{
    std::vector<float> ratios;
    if (Vel3D::readFloats(node, L"CENTER_MODE_VERH", ratios) && !ratios.empty()) {
        slot.centerRatioX = slot.centerRatioY = ratios[0];
        if (ratios.size() > 1)
            slot.centerRatioY = ratios[1];
    }
    std::vector<std::wstring> words;
    if (!Vel3D::readWords(node, L"CENTER_MODE", words))
        return;
    // The position of a word is its CenterMode value, so this order must match the enum.
    static const wchar_t *const kModes[] = {L"MIN", L"MEDIAN", L"MAX", L"VERH"};
    std::int32_t *targets[] = {&slot.centerModeX, &slot.centerModeY};
    // The first word is for x, the second for y, and further words are ignored. Unlike the ratios
    // above, a single word changes x only and y keeps its mode.
    for (std::size_t i = 0; i < words.size() && i < 2; ++i) {
        const auto *mode = std::find(std::begin(kModes), std::end(kModes), words[i]);
        if (mode != std::end(kModes))
            *targets[i] = static_cast<std::int32_t>(mode - std::begin(kModes));
        else
            Vel3D::warnAt(node, L"CENTER_MODE: \"" + words[i] + L"\" is no mode; the mode stays");
    }
}

void readWishes(const Vel3D::XMLNode &node, SlotDefinition &slot)
{
    const Vel3D::XMLNode *list = node.getChild(L"WUENSCHE");
    if (!list)
        return;
    Vel3D::checkNames(*list, {}, {L"WUNSCH"});
    // Counts WUNSCH children only, so other children leave no gap in the numbers handed to the
    // wishes.
    std::int32_t index = 0;
    for (const Vel3D::XMLNode *child : list->getChildren()) {
        if (child->getName() != L"WUNSCH")
            continue;
        if (slot.wishes.size() >= kMaxWishesPerSlot)
            break;
        slot.wishes.emplace_back(*child, index++);
    }
}

} // namespace

SlotDefinition readSlotDefinition(const Vel3D::XMLNode &node)
{
    // The keys read by the helpers are listed here for the name check; a key added to a helper
    // needs its entry here too.
    static const std::vector<std::wstring_view> kKeys = {
        L"NAME", L"SPLINE_START_AT_0_END_AT_END", L"USE_SPLINE_DIRECTION", L"SPLINE_ROTATION_OFFSET",
        L"SPLINE_ROTATION_FAKTOR", L"SPLINE_POW", L"POSITION", L"ROTATION", L"DELTA_VISIBLE",
        L"DELTA_ROTATION_VISIBLE", L"DELTA_SELECT", L"DELTA_ROTATION_SELECT", L"DELTA_INVISIBLE",
        L"DELTA_ROTATION_INVISIBLE", L"CENTER_MODE_VERH", L"CENTER_MODE", L"MAX_CARDS"};
    Vel3D::checkNames(node, kKeys, {L"NEXT", L"SPLINE", L"WUENSCHE"});
    SlotDefinition slot;
    if (std::wstring name; Vel3D::readText(node, L"NAME", name))
        slot.definedName = name;
    def::readNames(node, L"NEXT", slot.nextNames);
    readSpline(node, slot);
    readPlaceAndDeltas(node, slot);
    readCentre(node, slot);
    // Anything below -1 becomes -1, no limit, and large values are cut to kMaxSlotCards; 0 stays
    // 0.
    if (Vel3D::readInt(node, L"MAX_CARDS", slot.maxCards))
        slot.maxCards = slot.maxCards < -1 ? -1 : std::min(slot.maxCards, kMaxSlotCards);
    readWishes(node, slot);
    slot.computeWeights();
    return slot;
}

// Has to run again whenever a delta changes. The default deltas have the lengths 0.1, 0.1 and 0.2,
// which gives the weights 0.25, 0.25 and 0.5.
void SlotDefinition::computeWeights()
{
    const float lv = length3(deltaVisible);
    const float lh = length3(deltaHidden);
    const float ls = length3(deltaSelected);
    const float sum = lv + lh + ls;
    // All three deltas zero (or too large to add up): no weights at all.
    if (!(sum > 0.0f) || !std::isfinite(sum)) {
        // The negated test above also catches a sum that is not a number, so no such value reaches
        // the weights.
        weightVisible = weightHidden = weightSelected = 0.0f;
        return;
    }
    weightVisible = lv / sum;
    weightHidden = lh / sum;
    weightSelected = ls / sum;
}

bool SlotDefinition::addExtraCardWish()
{
    // A wish already at place 0 changes its suit rule only; its value rule and the other fields
    // stay. A second call therefore adds nothing.
    for (Wunsch &wish : wishes)
        if (wish.place == 0) {
            wish.suitRule = FARBE_EXTRA;
            return false;
        }
    // Frees place 0 before the new wish is added, so no two wishes end up sharing it.
    for (Wunsch &wish : wishes)
        ++wish.place;
    // Makes room for the extra card: a limit of 5 becomes 6, while no limit and the highest limit
    // stay as they are.
    if (maxCards != -1 && maxCards < kMaxSlotCards)
        ++maxCards;
    Wunsch extra;
    extra.suitRule = FARBE_EXTRA;
    extra.valueRule = WR_ALLES;
    extra.place = 0;
    extra.visible = 1;
    // Appended at the end although its place is 0, so the order of the vector is not the order of
    // the places.
    wishes.push_back(extra);
    return true;
}

} // namespace Solitaire
