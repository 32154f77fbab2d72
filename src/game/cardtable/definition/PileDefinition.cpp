/*
 * Turns a pile element into a PileDefinition record. readPileDefinition starts from the rules,
 * slots and root index of a template, if one is named and found, and then lays the element's own
 * slots, root and rules over them. The root is an index into the slot list, so each change to that
 * list has to keep it in step. The extra-card wish goes to the root slot, and whether it was added
 * feeds into the rules, which are therefore read last. findSlot resolves slot names both while
 * reading and later, when chainRoom adds up the card places reachable from the root.
 */
#include "game/cardtable/definition/PileDefinition.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "game/cardtable/definition/DefinitionValues.h"
#include "game/cardtable/definition/PileKeys.h"
#include "game/cardtable/definition/RuleCodes.h"

#include <algorithm>
#include <variant>

namespace Solitaire {

namespace {

// One or two numbers; one entry sets both.
bool readPair(const Vel3D::XMLNode &node, std::wstring_view key, D3DXVECTOR2 &out)
{
    std::vector<float> values;
    // On false the output vector is left as it was, so a caller must not use it then.
    if (!Vel3D::readFloats(node, key, values) || values.empty())
        return false;
    out.x = out.y = values[0];
    if (values.size() > 1)
        out.y = values[1];
    return true;
}

// Stores a whole number into a field of either width, held to the key's
// limits.
bool readNumber(const Vel3D::XMLNode &node, const PileKey &key, PileRules &rules)
{
    std::int32_t value = 0;
    if (!Vel3D::readInt(node, key.name, value, key.low, key.high))
        return false;
    // The field's type in the variant picks the width. The narrowing is lossless only if the key's
    // limits lie within 16 bits.
    if (const auto *wide = std::get_if<std::int32_t PileRules::*>(&key.field))
        rules.**wide = value;
    else if (const auto *narrow = std::get_if<std::int16_t PileRules::*>(&key.field))
        rules.**narrow = static_cast<std::int16_t>(value);
    return true;
}

// For kinds whose value is a 32-bit code or bit set. std::get throws if the table gives such a key
// a field of another type.
std::int32_t &intField(PileRules &rules, const PileKey &key)
{
    return rules.*std::get<std::int32_t PileRules::*>(key.field);
}

// The keys that set a field by their kind alone; false for the others.
bool readPlainKey(const Vel3D::XMLNode &node, const PileKey &key, PileRules &rules)
{
    switch (key.kind) {
    case PileKeyKind::Int:
        readNumber(node, key, rules);
        return true;
    case PileKeyKind::Bool:
        Vel3D::readBool(node, key.name, rules.*std::get<bool PileRules::*>(key.field));
        return true;
    case PileKeyKind::Float:
        Vel3D::readFloat(node, key.name, rules.*std::get<float PileRules::*>(key.field));
        return true;
    case PileKeyKind::Names:
        def::readNames(node, key.name, rules.*std::get<std::vector<std::wstring> PileRules::*>(key.field));
        return true;
    case PileKeyKind::SuitRule:
        def::readKeyword(node, key.name, def::kSuitRules, intField(rules, key));
        return true;
    case PileKeyKind::ValueRule:
        def::readKeyword(node, key.name, def::kValueRules, intField(rules, key));
        return true;
    case PileKeyKind::PileType:
        def::readKeyword(node, key.name, def::kPileTypes, intField(rules, key));
        return true;
    case PileKeyKind::ClickOnHidden:
        def::readBits(node, key.name, textToClickOnVerdeckt, intField(rules, key));
        return true;
    case PileKeyKind::ClickOnEmpty:
        def::readBits(node, key.name, textToClickOnLeer, intField(rules, key));
        return true;
    case PileKeyKind::ShuffleMode:
        def::readBits(node, key.name, textToMischenMode, intField(rules, key));
        return true;
    // False hands the key on to readSpecialKey. A kind that neither switch covers is skipped
    // without a warning, so a new kind needs a case in one of them.
    default:
        return false;
    }
}

// The keys whose reading does more than set their field.
void readSpecialKey(const Vel3D::XMLNode &node, const PileKey &key, PileRules &rules, bool extraWishAdded)
{
    // Holds no defined value until readPair returns true.
    D3DXVECTOR2 place;
    switch (key.kind) {
    case PileKeyKind::Place:
        if (readPair(node, key.name, place)) {
            rules.position = place;
            rules.relativePending = true;
        }
        break;
    case PileKeyKind::RelativePlace:
        // POSITION_REL follows POSITION in the table, so when an element gives both,
        // relativePending ends up false and the relative place counts.
        if (readPair(node, key.name, place)) {
            rules.relativePosition = place;
            rules.relativePending = false;
        }
        break;
    case PileKeyKind::HiddenCount:
        // Only a count given by this element is raised: 3 is stored as 4 when the wish was added,
        // but a template's count is not touched.
        if (readNumber(node, key, rules) && extraWishAdded)
            ++rules.initHidden;
        break;
    case PileKeyKind::Goal:
        if (readNumber(node, key, rules) && rules.isGoal == 1)
            rules.shuffleMode = 0;
        break;
    case PileKeyKind::WrapAround:
        // Reading the key resets the range for false as well as for true; WRAP_MODE, read later,
        // may set it anew.
        if (Vel3D::readBool(node, key.name, rules.wrapAround)) {
            rules.wrapLow = WERT_ASS;
            rules.wrapHigh = WERT_KOENIG;
        }
        break;
    case PileKeyKind::WrapMode: {
        std::vector<std::int32_t> ranks;
        if (def::readKeywords(node, key.name, def::kWrapRanks, ranks)) {
            // Needs at least one rank from a successful read. A single rank serves as both ends, a
            // second replaces the high end.
            rules.wrapLow = rules.wrapHigh = ranks[0];
            if (ranks.size() > 1)
                rules.wrapHigh = ranks[1];
        }
        break;
    }
    default:
        break;
    }
}

void readRules(const Vel3D::XMLNode &node, PileRules &rules, bool extraWishAdded)
{
    // Follows the table's order, which decides the outcome where two keys set the same field. The
    // special reader sees only keys that the plain one turned down.
    for (const PileKey &key : pileKeys())
        if (key.kind != PileKeyKind::Own && !readPlainKey(node, key, rules))
            readSpecialKey(node, key, rules, extraWishAdded);
}

bool sameName(const SlotDefinition &a, const SlotDefinition &b)
{
    // Slots without a name match nothing, not even each other, so several of them can stand side
    // by side in a pile.
    return a.definedName && b.definedName && *a.definedName == *b.definedName;
}

// The ANORDNUNG elements: each new slot replaces one of the same name.
void readSlots(const Vel3D::XMLNode &node, PileDefinition &pile)
{
    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != L"ANORDNUNG")
            continue;
        SlotDefinition slot = readSlotDefinition(*child);
        auto same = std::find_if(pile.slots.begin(), pile.slots.end(),
                                 [&slot](const SlotDefinition &s) { return sameName(s, slot); });
        if (same != pile.slots.end()) {
            // Taken before the erase, which invalidates the iterator. Erasing shifts the later
            // slots down by one: with A, B, C and root 2, a new A leaves B, C, A and root 1, still
            // C. If the root itself is replaced, the index becomes -1 and readRoot chooses again.
            const auto index = static_cast<std::int32_t>(same - pile.slots.begin());
            pile.slots.erase(same);
            if (pile.rootSlot == index)
                pile.rootSlot = -1;
            else if (pile.rootSlot > index)
                --pile.rootSlot;
        }
        // Comes after the removal, so a replacement fits even into a full pile. Further new slots
        // are dropped, but the loop continues because a later element may still replace one.
        if (pile.slots.size() >= kMaxSlotsPerPile)
            continue;
        pile.slots.push_back(std::move(slot));
    }
}

void readRoot(const Vel3D::XMLNode &node, PileDefinition &pile)
{
    std::wstring text;
    if (Vel3D::readText(node, L"ROOT_ANORDNUNG", text)) {
        const SlotDefinition *root = pile.findSlot(text);
        // findSlot returns a pointer into pile.slots, so its distance from the start of the vector
        // is the index. A missing name gives -1 and falls through to the first slot below.
        pile.rootSlot = root ? static_cast<std::int32_t>(root - pile.slots.data()) : -1;
        if (!root)
            Vel3D::warnAt(node, L"ROOT_ANORDNUNG: no slot " + text);
    }
    if (pile.rootSlot < 0 && !pile.slots.empty())
        pile.rootSlot = 0;
}

} // namespace

const SlotDefinition *PileDefinition::findSlot(const std::wstring &name) const
{
    for (const SlotDefinition &slot : slots)
        if (slot.definedName && *slot.definedName == name)
            return &slot;
    return nullptr;
}

// Walks the slots breadth first from the root, with pending as a queue that grows while it is
// read. With a root of 3 cards leading to a slot of 5 that names the root again, the result is 8,
// as the second visit to the root is skipped.
std::int32_t PileDefinition::chainRoom() const
{
    if (rootSlot < 0 || static_cast<std::size_t>(rootSlot) >= slots.size())
        return 0;
    std::vector<const SlotDefinition *> pending{&slots[static_cast<std::size_t>(rootSlot)]}, visited;
    std::int64_t room = 0;
    // Counts by index because push_back may move the queue's storage. The visited check ends the
    // walk when slots name each other in a circle.
    for (std::size_t head = 0; head < pending.size(); ++head) {
        const SlotDefinition *slot = pending[head];
        if (std::find(visited.begin(), visited.end(), slot) != visited.end())
            continue;
        visited.push_back(slot);
        // One unlimited slot anywhere on the chain makes the whole chain unlimited, whatever was
        // summed before.
        if (slot->maxCards == -1)
            return -1;
        // Other negative limits count as no room. The sum is kept in 64 bits and cut to the
        // largest 32-bit value at the end, so large limits cannot wrap around to a negative
        // result.
        room += std::max<std::int64_t>(0, slot->maxCards);
        for (const std::wstring &name : slot->nextNames)
            if (const SlotDefinition *next = findSlot(name))
                pending.push_back(next);
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(room, 0x7fffffff));
}

PileDefinition readPileDefinition(const Vel3D::XMLNode &node, const TemplateLookup &findTemplate)
{
    PileDefinition pile;
    if (std::wstring name; Vel3D::readText(node, L"NAME", name))
        pile.definedName = name;
    pile.definedAt = node.getPlace();
    Vel3D::checkNames(node, pileAttributeNames(), pileElementNames());

    std::wstring text;
    if (Vel3D::readText(node, L"VORLAGE", text)) {
        // An empty lookup is allowed and finds nothing; calling an empty std::function would
        // throw. A named template then ends in the same warning as an unknown one.
        std::optional<PileDefinition> source = findTemplate ? findTemplate(text) : std::nullopt;
        if (!source) {
            Vel3D::warnAt(node, L"VORLAGE: no template " + text);
        } else {
            // The source is this function's own copy, so its slots can be moved out. Name, user
            // name and place are not taken over.
            pile.rules = source->rules;
            pile.slots = std::move(source->slots);
            pile.rootSlot = source->rootSlot;
        }
    }
    readSlots(node, pile);
    // A pile (not a template, whose users may add the slots it names) whose
    // slots name follow-on slots it does not have.
    if (node.getName() == L"STAPEL")
        for (const SlotDefinition &slot : pile.slots)
            for (const std::wstring &name : slot.nextNames)
                if (!pile.findSlot(name))
                    Vel3D::warnAt(node, L"ANORDNUNG " + slot.definedName.value_or(std::wstring()) +
                                            L": NEXT names no slot " + name);
    // Must follow readSlots: only then is the list final, and the index found stays valid for the
    // wish below.
    readRoot(node, pile);

    bool extraWish = false;
    bool extraWishAdded = false;
    if (Vel3D::readBool(node, L"AUTO_CREATE_EXTRACARD_WISH", extraWish) && extraWish && pile.rootSlot >= 0)
        extraWishAdded = pile.slots[static_cast<std::size_t>(pile.rootSlot)].addExtraCardWish();

    Vel3D::readText(node, L"USERNAME", pile.userName);
    // Comes after the wish, whose outcome decides whether INIT_KARTEN_VERDECKT counts one card
    // more.
    readRules(node, pile.rules, extraWishAdded);
    return pile;
}

} // namespace Solitaire
