// Reading a pile element of a game definition (Kartenstapel::load).
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/definition/DefinitionValues.h"
#include "game/cardtable/definition/PileKeys.h"
#include "engine/core/property/PropertyRead.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "engine/core/property/XMLNode.h"

#include <algorithm>
#include <variant>

namespace Solitaire {

namespace {

// One or two numbers; one entry sets both.
bool readPair(const Vel3D::XMLNode &node, std::wstring_view key, D3DXVECTOR2 &out)
{
    // The output vector stays untouched when the key is absent or empty, so the callers may use
    // their uninitialised vector only after a true result.
    std::vector<float> values;
    if (!Vel3D::readFloats(node, key, values) || values.empty())
        return false;
    // The first number goes to both axes and a second then replaces y: the single entry 5 gives
    // (5, 5), the entries 5 and 7 give (5, 7).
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
    // The variant tells which width the field has. The cast to 16 bits keeps the value only while
    // key.low and key.high fit that width, as the table arranges for ABSCHATTUNG and MOVE_STAPEL.
    if (const auto *wide = std::get_if<std::int32_t PileRules::*>(&key.field))
        rules.**wide = value;
    else if (const auto *narrow = std::get_if<std::int16_t PileRules::*>(&key.field))
        rules.**narrow = static_cast<std::int16_t>(value);
    return true;
}

} // namespace

void Kartenstapel::load(const Vel3D::XMLNode &node) { load(node, Kartenmanager::getInstance()); }

void Kartenstapel::copyFromTemplate(const Kartenstapel &other)
{
    // Only the PileRules base is assigned; what the pile holds outside it keeps its value.
    static_cast<PileRules &>(*this) = other;
    // The pile's own slots go before the loop reads other.slots, so other must not be this pile.
    // load checks that before it calls.
    releaseSlots();
    for (const Anordnung *slot : other.slots) {
        // Each slot is copied with this pile as its owner, so the two piles share no slot objects.
        // The root is matched by address and becomes the copy, not the template's slot.
        Anordnung *copy = new Anordnung(*slot, this);
        slots.push_back(copy);
        if (slot == other.rootSlot)
            rootSlot = copy;
    }
}

void Kartenstapel::readRules(const Vel3D::XMLNode &node, bool extraWishAdded)
{
    PileRules &rules = *this;
    for (const PileKey &key : pileKeys()) {
        const PileField &field = key.field;
        // The kind decides which member pointer type is taken out of the variant. std::get throws
        // if a table entry pairs a kind with a field of another type, so kind and field must be
        // changed together.
        switch (key.kind) {
        case PileKeyKind::Own:
            break;
        case PileKeyKind::Int:
            readNumber(node, key, rules);
            break;
        case PileKeyKind::Bool:
            Vel3D::readBool(node, key.name, rules.*std::get<bool PileRules::*>(field));
            break;
        case PileKeyKind::Float:
            Vel3D::readFloat(node, key.name, rules.*std::get<float PileRules::*>(field));
            break;
        case PileKeyKind::Names:
            def::readNames(node, key.name, rules.*std::get<std::vector<std::wstring> PileRules::*>(field));
            break;
        case PileKeyKind::SuitRule:
            def::readKeyword(node, key.name, def::kSuitRules, rules.*std::get<std::int32_t PileRules::*>(field));
            break;
        case PileKeyKind::ValueRule:
            def::readKeyword(node, key.name, def::kValueRules, rules.*std::get<std::int32_t PileRules::*>(field));
            break;
        case PileKeyKind::PileType:
            def::readKeyword(node, key.name, def::kPileTypes, rules.*std::get<std::int32_t PileRules::*>(field));
            break;
        case PileKeyKind::ClickOnHidden:
            def::readBits(node, key.name, textToClickOnVerdeckt, rules.*std::get<std::int32_t PileRules::*>(field));
            break;
        case PileKeyKind::ClickOnEmpty:
            def::readBits(node, key.name, textToClickOnLeer, rules.*std::get<std::int32_t PileRules::*>(field));
            break;
        case PileKeyKind::ShuffleMode:
            def::readBits(node, key.name, textToMischenMode, rules.*std::get<std::int32_t PileRules::*>(field));
            break;
        case PileKeyKind::Place: {
            D3DXVECTOR2 place;
            if (readPair(node, key.name, place))
                setPosition(place);
            break;
        }
        case PileKeyKind::RelativePlace: {
            D3DXVECTOR2 place;
            if (readPair(node, key.name, place))
                setRelativePosition(place);
            break;
        }
        case PileKeyKind::HiddenCount:
            // The extra hidden card is added only when this element gives the key itself: 3
            // becomes 4 once the wish was added, while a count taken over from a template stays as
            // it is.
            if (readNumber(node, key, rules) && extraWishAdded)
                ++initHidden;
            break;
        case PileKeyKind::Goal:
            // The test looks at the value just stored, so 1 clears the shuffle mode and any other
            // number leaves it alone.
            if (readNumber(node, key, rules) && isGoal == 1)
                shuffleMode = 0;
            break;
        case PileKeyKind::WrapAround:
            // The wrap range is reset whenever the key is read, even if its value is false. A
            // WRAP_MODE entry comes later in the table and can still replace the range.
            if (Vel3D::readBool(node, key.name, wrapAround)) {
                wrapLow = WERT_ASS;
                wrapHigh = WERT_KOENIG;
            }
            break;
        case PileKeyKind::WrapMode: {
            std::vector<std::int32_t> ranks;
            if (def::readKeywords(node, key.name, def::kWrapRanks, ranks)) {
                // Relies on a true result bringing at least one rank. One rank makes low and high
                // equal; a second one replaces high.
                wrapLow = wrapHigh = ranks[0];
                if (ranks.size() > 1)
                    wrapHigh = ranks[1];
            }
            break;
        }
        }
    }
}

void Kartenstapel::linkSlots()
{
    // All links are cleared in a pass of their own, because the next loop also writes into the
    // previous lists of other slots. Clearing inside that loop would drop back links already made.
    for (Anordnung *slot : slots) {
        slot->next.clear();
        slot->previous.clear();
    }
    for (Anordnung *slot : slots)
        for (const std::wstring &name : slot->nextNames) {
            Anordnung *following = findAnordnung(name);
            // Unknown names are skipped, and so are repeats: a slot that names B twice gets B once
            // in next and appears once in B's previous.
            if (!following || std::find(slot->next.begin(), slot->next.end(), following) != slot->next.end())
                continue;
            slot->next.push_back(following);
            following->previous.push_back(slot);
        }
}

// The steps build on each other: template first, then the element's own slots, then links, root,
// extra-card wish and rules. Each later step reads or overrides what the earlier ones left.
void Kartenstapel::load(const Vel3D::XMLNode &node, const Kartenmanager &table)
{
    Vel3D::NamedObject::load(node);
    definedAt = node.getPlace();
    Vel3D::checkNames(node, pileAttributeNames(), pileElementNames());

    std::wstring text;
    if (Vel3D::readText(node, L"VORLAGE", text)) {
        const Kartenstapel *source = table.findTemplate(text);
        if (!source)
            Vel3D::warnAt(node, L"VORLAGE: no template " + text);
        else if (source != this)
            copyFromTemplate(*source);
    }

    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != L"ANORDNUNG")
            continue;
        Anordnung *slot = new Anordnung(*child, this);
        auto same = std::find_if(slots.begin(), slots.end(),
                                 [slot](const Anordnung *s) { return s->getName() == slot->getName(); });
        // The old slot leaves the list and the new one is appended, so the order can change: A, B
        // with a new A becomes B, A. A root pointer to the old slot is cleared before the release
        // so that it does not dangle.
        if (same != slots.end()) {
            Anordnung *replaced = *same;
            slots.erase(same);
            if (rootSlot == replaced)
                rootSlot = nullptr;
            replaced->release();
        }
        // Checked after the removal, so a replacement still finds room in a full pile. A surplus
        // slot is released here because no list has taken it, and the loop goes on, as later
        // elements may replace slots.
        if (slots.size() >= kMaxSlotsPerPile) {
            slot->release();
            continue;
        }
        slots.push_back(slot);
    }
    // Runs once the set of slots is final. It also rebuilds the lists from the names, so none of
    // them keeps a pointer to a replaced slot.
    linkSlots();
    // A pile (not a template, whose users may add the slots it names) whose
    // slots name follow-on slots it does not have.
    if (node.getName() == L"STAPEL")
        for (const Anordnung *slot : slots)
            for (const std::wstring &name : slot->nextNames)
                if (!findAnordnung(name))
                    Vel3D::warnAt(node, L"ANORDNUNG " + slot->getName() + L": NEXT names no slot " + name);

    if (Vel3D::readText(node, L"ROOT_ANORDNUNG", text)) {
        rootSlot = findAnordnung(text);
        if (!rootSlot)
            Vel3D::warnAt(node, L"ROOT_ANORDNUNG: no slot " + text);
    }
    // Catches a pile that never had a root, one whose root was replaced and one whose named root
    // was not found.
    if (!rootSlot && !slots.empty())
        rootSlot = slots.front();

    bool extraWish = false;
    bool extraWishAdded = false;
    // Needs the root chosen above, and must run before readRules, which uses the outcome for the
    // hidden card count.
    if (Vel3D::readBool(node, L"AUTO_CREATE_EXTRACARD_WISH", extraWish) && extraWish && rootSlot)
        extraWishAdded = rootSlot->addExtraCardWish();

    Vel3D::readText(node, L"USERNAME", userName);
    readRules(node, extraWishAdded);
    descriptionChanged = true;
}

} // namespace Solitaire
