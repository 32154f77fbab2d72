/*
 * Reads a card set's sizes, colours, group entries and emitter names from XML, and maps cards,
 * piles and rule codes to slots of one flat texture table. The typed getters check their own
 * ranges, compute a slot number and go through getSlotTexture, which asks the pictures object.
 * slotName gives the text name of a slot, and getTexture searches by that name. The pictures
 * arrive separately through setPictures; until then the texture getters return null and the ratios
 * are 1.
 */
#include "game/presentation/style/Kartenset.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/style/StyleRead.h"

#include <cmath>

#include <iterator>
#include <string_view>

namespace Solitaire {

namespace {

// The order of the words is the suit and value code order, so moving an entry changes the name of
// a whole row or column of faces.
const wchar_t *const kSuitWords[4] = {L"KREUZ", L"KARO", L"PIK", L"HERZ"};
const wchar_t *const kValueWords[13] = {L"ASS", L"2", L"3", L"4", L"5", L"6", L"7",
                                        L"8", L"9", L"10", L"BUBE", L"DAME", L"KOENIG"};
// Indexed by pile type code. Codes 2, 7, 8 and 9 share one word, so their slots share the name
// STAPEL_BASIS.
const wchar_t *const kPileWords[10] = {L"VORRAT", L"MUELL", L"BASIS", L"TABLEAU", L"FAECHER",
                                       L"ABLAGE", L"RESERVE", L"BASIS", L"BASIS", L"BASIS"};
// Used both for the check of known keys and for the reading loop in load, so a key added here is
// accepted and read at once.
const wchar_t *const kEmitterKeys[12] = {
    L"TIP_EMITTER",          L"TO_ZIEL_EMITTER",          L"MOVED_EMITTER",           L"MOVE_EMITTER",
    L"ADDPOINTS_EMITTER",    L"REMOVEPOINTS_EMITTER",     L"ADDMULTIPLIER_EMITTER",   L"REMOVEMULTIPLIER_EMITTER",
    L"ADDCOMBO_EMITTER",     L"ENDCOMBO_EMITTER",         L"MAXCOMBO_EMITTER",        L"EXTRACARD_EXPOSED_EMITTER"};
// Offsets within the accept groups whose icons have the ALL names: value code 17 is slot 102, suit
// code 9 is slot 143.
constexpr int kValueRuleAll = 17;
constexpr int kSuitRuleAll = 9;

// Leaves the colour untouched when the key cannot be read, which keeps the default set before.
void readColour(const Vel3D::XMLNode &node, const wchar_t *key, D3DXCOLOR &out)
{
    std::uint32_t argb = 0;
    if (Vel3D::readHex(node, key, argb))
        out = colourOf(argb);
}

bool inRange(int slot) { return slot >= 0 && slot < Kartenset::SLOT_COUNT; }

} // namespace

Kartenset::Kartenset(const Vel3D::XMLNode &node) : Vel3D::NamedObject(node)
{
    // Defaults must be in place before load, which overwrites only what the node provides; the
    // card size is worked out last, from the limits load has settled.
    cardSize = minCardSize = maxCardSize = D3DXVECTOR2(88.0f, 128.0f);
    tipColor1 = D3DXCOLOR(0, 1, 1, 1);
    tipColor2 = D3DXCOLOR(1, 0, 1, 1);
    markColor = D3DXCOLOR(1, 1, 0, 1);
    load(node);
    placeCardSize(StyleManager::getScaleParam(), StyleManager::getCardSizeFactor());
}

// Interpolates linearly between the two limits, then scales. With limits 88 x 128 and 110 x 160,
// position 0.5 and factor 1 give 99 x 144. The position is not clamped, so a value outside 0 to 1
// goes beyond the limits.
void Kartenset::placeCardSize(float position, float factor)
{
    const D3DXVECTOR2 size((minCardSize.x + (maxCardSize.x - minCardSize.x) * position) * factor,
                           (minCardSize.y + (maxCardSize.y - minCardSize.y) * position) * factor);
    // A NaN or infinite result in either direction leaves the previous size in use, so width and
    // height change together or not at all.
    if (std::isfinite(size.x) && std::isfinite(size.y))
        cardSize = size;
}

Kartenset::~Kartenset() = default;

void Kartenset::load(const Vel3D::XMLNode &node)
{
    Vel3D::NamedObject::load(node);
    // The keys of a card-set file: its own, the emitters, and the texture
    // resources it holds.
    std::vector<std::wstring_view> keys = {L"NAME",       L"DEFAULT_SIZE",  L"VERSCHIEBUNG_MULT", L"TIP_COLOR1",
                                           L"TIP_COLOR2", L"COLOR_MARK",    L"COLOR_SELECT1",     L"COLOR_SELECT2",
                                           L"USE_TEXTURE_CHECK"};
    keys.insert(keys.end(), std::begin(kEmitterKeys), std::end(kEmitterKeys));
    std::vector<std::wstring_view> children = textureElementNames();
    children.push_back(L"KARTENSET_SETS");
    Vel3D::checkNames(node, keys, children);
    std::vector<float> sizes;
    // Sets only the limits; cardSize follows when placeCardSize is next called. One value makes a
    // square, two give width and height for both limits, and with three the last one is a square
    // maximum: 80, 120, 160 gives 80 x 120 up to 160 x 160. Values after the fourth are ignored.
    if (Vel3D::readFloats(node, L"DEFAULT_SIZE", sizes) && !sizes.empty()) {
        switch (sizes.size()) {
        case 1: minCardSize = maxCardSize = D3DXVECTOR2(sizes[0], sizes[0]); break;
        case 2: minCardSize = maxCardSize = D3DXVECTOR2(sizes[0], sizes[1]); break;
        case 3:
            minCardSize = D3DXVECTOR2(sizes[0], sizes[1]);
            maxCardSize = D3DXVECTOR2(sizes[2], sizes[2]);
            break;
        default:
            minCardSize = D3DXVECTOR2(sizes[0], sizes[1]);
            maxCardSize = D3DXVECTOR2(sizes[2], sizes[3]);
            break;
        }
    }
    std::vector<float> multiplier;
    if (Vel3D::readFloats(node, L"VERSCHIEBUNG_MULT", multiplier) && !multiplier.empty())
        offsetMultiplier = D3DXVECTOR2(multiplier[0], multiplier.size() > 1 ? multiplier[1] : multiplier[0]);
    readColour(node, L"TIP_COLOR1", tipColor1);
    readColour(node, L"TIP_COLOR2", tipColor2);
    readColour(node, L"COLOR_MARK", markColor);
    readColour(node, L"COLOR_SELECT1", selectColor1);
    readColour(node, L"COLOR_SELECT2", selectColor2);
    if (const Vel3D::XMLNode *sets = node.getChild(L"KARTENSET_SETS")) {
        // An element that is present replaces the earlier entries; without one they stay.
        groupEntries.clear();
        const auto &values = sets->getValues();
        // Values are taken two at a time as group and entry. The bound i + 1 drops an unpaired
        // last value, so five values give two pairs.
        for (std::size_t i = 0; i + 1 < values.size(); i += 2)
            groupEntries.emplace_back(values[i]->getValue(), values[i + 1]->getValue());
    }
    // Only names found in the node are stored; for the rest getEmitterName falls back to its
    // defaults.
    for (const wchar_t *key : kEmitterKeys) {
        std::wstring name;
        if (Vel3D::readText(node, key, name))
            m_emitters[key] = name;
    }
    Vel3D::readBool(node, L"USE_TEXTURE_CHECK", useTextureCheck);
}

// Passing null takes the pictures away, after which the slot getters answer as for an empty set.
void Kartenset::setPictures(std::unique_ptr<CardPictures> pictures) { m_pictures = std::move(pictures); }

void Kartenset::loadTextures(const bool &resume)
{
    // Without pictures the request is dropped and not remembered, so pictures given later need
    // their own call.
    if (m_pictures)
        m_pictures->setResumed(resume);
}

// Tests the groups by range and turns the offset into a word or number. Slot 14 is suit 1, value
// 1, hence KARO_2. Backs count from 1 but extras, locks and keys from 0: slot 148 is BACK_1, slot
// 169 is LOCK_0. Numbers outside the table give an empty name.
std::wstring Kartenset::slotName(int slot)
{
    if (slot >= SLOT_FACES && slot < SLOT_EXTRA) {
        const int suit = (slot - SLOT_FACES) / 13, value = (slot - SLOT_FACES) % 13;
        // The face block has five rows but there are only four suit words, so this test also keeps
        // slots 52 to 64 from reading past them.
        return suit < 4 ? std::wstring(kSuitWords[suit]) + L"_" + kValueWords[value] : std::wstring();
    }
    if (slot >= SLOT_EXTRA && slot < SLOT_ACCEPT_VALUE)
        return L"EXTRA_" + Vel3D::intToText(slot - SLOT_EXTRA);
    if (slot >= SLOT_ACCEPT_VALUE && slot < SLOT_ACCEPT_SUIT) {
        const int code = slot - SLOT_ACCEPT_VALUE;
        if (code < 13)
            return std::wstring(L"ACCEPTS_") + kValueWords[code];
        // The remaining codes share the bare name, so a name does not always identify one slot.
        return code == kValueRuleAll ? L"ACCEPTS_ALL_W" : L"ACCEPTS_";
    }
    if (slot >= SLOT_ACCEPT_SUIT && slot < SLOT_BACKS) {
        const int code = slot - SLOT_ACCEPT_SUIT;
        if (code < 4)
            return std::wstring(L"ACCEPTS_") + kSuitWords[code];
        return code == kSuitRuleAll ? L"ACCEPTS_ALL_F" : L"ACCEPTS_";
    }
    if (slot >= SLOT_BACKS && slot < SLOT_FLAT_BACKS)
        return L"BACK_" + Vel3D::intToText(slot - SLOT_BACKS + 1);
    if (slot >= SLOT_FLAT_BACKS && slot < SLOT_MARK)
        return L"BACK_FLAT_" + Vel3D::intToText(slot - SLOT_FLAT_BACKS + 1);
    if (slot >= SLOT_PILES && slot < SLOT_JOKER)
        return std::wstring(L"STAPEL_") + kPileWords[slot - SLOT_PILES];
    if (slot >= SLOT_LOCKS && slot < SLOT_KEYS)
        return L"LOCK_" + Vel3D::intToText(slot - SLOT_LOCKS);
    if (slot >= SLOT_KEYS && slot < SLOT_SHAPE)
        return L"KEY_" + Vel3D::intToText(slot - SLOT_KEYS);
    // Single slots lie between the ranges above and are matched one by one.
    switch (slot) {
    case SLOT_MARK: return L"MARK";
    case SLOT_INVALID: return L"INVALID";
    case SLOT_JOKER: return L"JOKER";
    case SLOT_SHAPE: return L"SHAPE";
    case SLOT_WILDCARD: return L"WILDCARD";
    default: return std::wstring();
    }
}

Vel3D::BaseTexture *Kartenset::getSlotTexture(int slot) const
{
    // The range is checked here once, so the pictures object is never asked for a slot outside the
    // table.
    return inRange(slot) && m_pictures ? m_pictures->getTexture(slot) : nullptr;
}

float Kartenset::getSlotRatio(int slot) const
{
    return inRange(slot) && m_pictures ? m_pictures->getRatio(slot) : 1.0f;
}

bool Kartenset::readSlotAlpha(int slot, const D3DXVECTOR2 &unit, float &alpha) const
{
    // When the slot is out of range or there are no pictures, alpha is not written.
    return inRange(slot) && m_pictures && m_pictures->readAlpha(slot, unit, alpha);
}

Vel3D::BaseTexture *Kartenset::getTexture(const std::wstring &name) const
{
    // The texture is tested first, so a slot without one is passed over and a later slot of the
    // same name can still match: STAPEL_BASIS is found at slot 165 if slot 160 is empty.
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        if (Vel3D::BaseTexture *texture = getSlotTexture(slot); texture && slotName(slot) == name)
            return texture;
    return nullptr;
}

Vel3D::BaseTexture *Kartenset::getFaceTexture(int suit, int value) const
{
    // Both codes need their own check, as a bad pair can still land on a valid slot: suit 0 with
    // value 13 would give slot 13, the KARO_ASS face.
    if (suit < 0 || suit > 3 || value < 0 || value > 12)
        return nullptr;
    return getSlotTexture(faceSlot(suit, value));
}

Vel3D::BaseTexture *Kartenset::getExtraTexture(int value) const
{
    // The bound is the size of the group; value 20 would reach slot 85, the first accept icon.
    return value >= 0 && value < 20 ? getSlotTexture(SLOT_EXTRA + value) : nullptr;
}

Vel3D::BaseTexture *Kartenset::getBackTexture(int number, int family) const
{
    if (number < 0 || number > 3 || family < 0 || family > 1)
        return nullptr;
    // The flat backs follow the four normal ones directly: number 2 of family 1 is 148 + 4 + 2 =
    // 154, BACK_FLAT_3.
    return getSlotTexture(SLOT_BACKS + family * 4 + number);
}

Vel3D::BaseTexture *Kartenset::getPileTexture(int pileType) const
{
    return pileType >= 0 && pileType < 10 ? getSlotTexture(SLOT_PILES + pileType) : nullptr;
}

Vel3D::BaseTexture *Kartenset::getAcceptValueTexture(int ruleCode) const
{
    // Code 49 would already be slot 134, the first suit icon, so the limit has to match the group
    // size in the Slot table.
    return ruleCode >= 0 && ruleCode < 49 ? getSlotTexture(SLOT_ACCEPT_VALUE + ruleCode) : nullptr;
}

Vel3D::BaseTexture *Kartenset::getAcceptSuitTexture(int ruleCode) const
{
    return ruleCode >= 0 && ruleCode < 14 ? getSlotTexture(SLOT_ACCEPT_SUIT + ruleCode) : nullptr;
}

std::wstring Kartenset::getEmitterName(const std::wstring &key) const
{
    auto it = m_emitters.find(key);
    if (it != m_emitters.end())
        return it->second;
    // The one key whose default name differs from the key itself.
    if (key == L"TIP_EMITTER")
        return L"TIPP_EMITTER";
    return key;
}

// Adds or replaces the entry without checking it against kEmitterKeys, so other keys can be given
// a name too.
void Kartenset::setEmitterName(const std::wstring &key, const std::wstring &emitter) { m_emitters[key] = emitter; }

} // namespace Solitaire
