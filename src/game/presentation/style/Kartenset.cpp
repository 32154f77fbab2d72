#include "game/presentation/style/Kartenset.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/graphics/textures/BaseTexture.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"

#include <memory>

namespace Solitaire {

namespace {

const wchar_t *const kSuitWords[4] = {L"KREUZ", L"KARO", L"PIK", L"HERZ"};
const wchar_t *const kValueWords[13] = {L"ASS", L"2", L"3", L"4", L"5", L"6", L"7",
                                        L"8", L"9", L"10", L"BUBE", L"DAME", L"KOENIG"};
const wchar_t *const kPileWords[10] = {L"VORRAT", L"MUELL", L"BASIS", L"TABLEAU", L"FAECHER",
                                       L"ABLAGE", L"RESERVE", L"BASIS", L"BASIS", L"BASIS"};
const wchar_t *const kEmitterKeys[12] = {
    L"TIP_EMITTER",          L"TO_ZIEL_EMITTER",          L"MOVED_EMITTER",           L"MOVE_EMITTER",
    L"ADDPOINTS_EMITTER",    L"REMOVEPOINTS_EMITTER",     L"ADDMULTIPLIER_EMITTER",   L"REMOVEMULTIPLIER_EMITTER",
    L"ADDCOMBO_EMITTER",     L"ENDCOMBO_EMITTER",         L"MAXCOMBO_EMITTER",        L"EXTRACARD_EXPOSED_EMITTER"};
constexpr int kValueRuleAll = 17;
constexpr int kSuitRuleAll = 9;

D3DXCOLOR colourOf(std::uint32_t argb)
{
    const auto part = [&](int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; };
    return D3DXCOLOR(part(16), part(8), part(0), part(24));
}

void readColour(const Vel3D::XMLNode &node, const wchar_t *key, D3DXCOLOR &out)
{
    std::uint32_t argb = 0;
    if (Vel3D::readHex(node, key, argb))
        out = colourOf(argb);
}

bool inRange(int slot) { return slot >= 0 && slot < Kartenset::SLOT_COUNT; }

// The table order of the lookups: faces, extra cards, accept icons by suit
// rule, by value rule, backs, flat backs, pile pictures, keys, locks, then
// the single pictures.
std::vector<int> lookupOrder()
{
    std::vector<int> order;
    const auto range = [&](int first, int count) {
        for (int i = 0; i < count; ++i)
            order.push_back(first + i);
    };
    range(Kartenset::SLOT_FACES, 52);
    range(Kartenset::SLOT_EXTRA, 20);
    range(Kartenset::SLOT_ACCEPT_SUIT, 14);
    range(Kartenset::SLOT_ACCEPT_VALUE, 49);
    range(Kartenset::SLOT_PILES, 10);
    range(Kartenset::SLOT_KEYS, 4);
    range(Kartenset::SLOT_LOCKS, 4);
    for (int single : {Kartenset::SLOT_MARK, Kartenset::SLOT_INVALID, Kartenset::SLOT_SHAPE, Kartenset::SLOT_WILDCARD,
                       Kartenset::SLOT_JOKER})
        order.push_back(single);
    return order;
}

} // namespace

Kartenset::Kartenset(const Vel3D::XMLNode &node) : Vel3D::NamedObject(node)
{
    cardSize = minCardSize = maxCardSize = D3DXVECTOR2(88.0f, 128.0f);
    tipColor1 = D3DXCOLOR(0, 1, 1, 1);
    tipColor2 = D3DXCOLOR(1, 0, 1, 1);
    markColor = D3DXCOLOR(1, 1, 0, 1);
    load(node);
    cardSize = minCardSize;
}

Kartenset::~Kartenset() { releaseTextures(); }

Kartenset *Kartenset::fromFile(const std::wstring &fileName)
{
    Vel3D::XMLNode root;
    if (Vel3D::parseXMLNode(root, fileName, Vel3D::XML_SOURCE_FILE))
        return new Kartenset(root);
    Vel3D::reportDataWarning(Vel3D::DataPlace{fileName, 0, {}},
                             L"the card-set file cannot be read; the card set has no pictures");
    auto *set = new Kartenset(Vel3D::XMLNode());
    set->setName(Vel3D::intToText(static_cast<std::int32_t>(set->getID())));
    return set;
}

void Kartenset::releaseTextures()
{
    for (Vel3D::BaseTexture *&texture : m_slots) {
        if (texture)
            texture->release();
        texture = nullptr;
    }
}

void Kartenset::load(const Vel3D::XMLNode &node)
{
    Vel3D::NamedObject::load(node);
    std::vector<float> sizes;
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
        groupEntries.clear();
        const auto &values = sets->getValues();
        for (std::size_t i = 0; i + 1 < values.size(); i += 2)
            groupEntries.emplace_back(values[i]->getValue(), values[i + 1]->getValue());
    }
    for (const wchar_t *key : kEmitterKeys) {
        std::wstring name;
        if (Vel3D::readText(node, key, name))
            m_emitters[key] = name;
    }
    Vel3D::readBool(node, L"USE_TEXTURE_CHECK", useTextureCheck);

    auto textures = std::make_unique<Vel3D::TextureManager>();
    textures->loadTextures(node, Vel3D::TextureSizeLimits(1u, 0xFFFFFFFFu, true, true));
    releaseTextures();
    for (int slot : lookupOrder())
        if (Vel3D::BaseTexture *texture = textures->findTexture(slotName(slot)))
            setSlotTexture(slot, texture);
    for (int i = 0; i < 4; ++i) {
        Vel3D::BaseTexture *back = textures->findTexture(slotName(SLOT_BACKS + i));
        setSlotTexture(SLOT_BACKS + i, back);
        Vel3D::BaseTexture *flat = textures->findTexture(slotName(SLOT_FLAT_BACKS + i));
        setSlotTexture(SLOT_FLAT_BACKS + i, flat ? flat : back);
    }
    measureRatios();
}

void Kartenset::loadTextures(const bool &resume)
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        // Backs 3 and 4 of each kind resume by themselves when drawn.
        const int inKind = slot >= SLOT_BACKS && slot < SLOT_MARK ? (slot - SLOT_BACKS) % 4 : 0;
        if (inKind >= 2)
            continue;
        if (m_slots[static_cast<std::size_t>(slot)])
            m_slots[static_cast<std::size_t>(slot)]->setSuspended(!resume);
    }
    if (resume)
        measureRatios();
}

void Kartenset::measureRatios()
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        float ratio = 1.0f;
        if (auto *texture = dynamic_cast<Vel3D::Texture2D *>(m_slots[static_cast<std::size_t>(slot)])) {
            const std::uint32_t width = texture->getWidth(), height = texture->getHeight();
            if (width > 0 && height > 0)
                ratio = static_cast<float>(width) / static_cast<float>(height);
        }
        m_ratios[static_cast<std::size_t>(slot)] = ratio;
    }
}

std::wstring Kartenset::slotName(int slot)
{
    if (slot >= SLOT_FACES && slot < SLOT_EXTRA) {
        const int suit = (slot - SLOT_FACES) / 13, value = (slot - SLOT_FACES) % 13;
        return suit < 4 ? std::wstring(kSuitWords[suit]) + L"_" + kValueWords[value] : std::wstring();
    }
    if (slot >= SLOT_EXTRA && slot < SLOT_ACCEPT_VALUE)
        return L"EXTRA_" + Vel3D::intToText(slot - SLOT_EXTRA);
    if (slot >= SLOT_ACCEPT_VALUE && slot < SLOT_ACCEPT_SUIT) {
        const int code = slot - SLOT_ACCEPT_VALUE;
        if (code < 13)
            return std::wstring(L"ACCEPTS_") + kValueWords[code];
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
    return inRange(slot) ? m_slots[static_cast<std::size_t>(slot)] : nullptr;
}

float Kartenset::getSlotRatio(int slot) const { return inRange(slot) ? m_ratios[static_cast<std::size_t>(slot)] : 1.0f; }

void Kartenset::setSlotTexture(int slot, Vel3D::BaseTexture *texture)
{
    if (!inRange(slot))
        return;
    Vel3D::BaseTexture *&held = m_slots[static_cast<std::size_t>(slot)];
    if (texture)
        texture->addRef();
    if (held)
        held->release();
    held = texture;
}

Vel3D::BaseTexture *Kartenset::getTexture(const std::wstring &name) const
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        if (m_slots[static_cast<std::size_t>(slot)] && slotName(slot) == name)
            return m_slots[static_cast<std::size_t>(slot)];
    return nullptr;
}

void Kartenset::setTexture(const std::wstring &name, Vel3D::BaseTexture *texture)
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        if (slotName(slot) == name)
            setSlotTexture(slot, texture);
}

Vel3D::BaseTexture *Kartenset::getFaceTexture(int suit, int value) const
{
    if (suit < 0 || suit > 3 || value < 0 || value > 12)
        return nullptr;
    return getSlotTexture(faceSlot(suit, value));
}

Vel3D::BaseTexture *Kartenset::getExtraTexture(int value) const
{
    return value >= 0 && value < 20 ? getSlotTexture(SLOT_EXTRA + value) : nullptr;
}

Vel3D::BaseTexture *Kartenset::getBackTexture(int number, int family) const
{
    if (number < 0 || number > 3 || family < 0 || family > 1)
        return nullptr;
    return getSlotTexture(SLOT_BACKS + family * 4 + number);
}

Vel3D::BaseTexture *Kartenset::getPileTexture(int pileType) const
{
    return pileType >= 0 && pileType < 10 ? getSlotTexture(SLOT_PILES + pileType) : nullptr;
}

Vel3D::BaseTexture *Kartenset::getAcceptValueTexture(int ruleCode) const
{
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
    if (key == L"TIP_EMITTER")
        return L"TIPP_EMITTER";
    return key;
}

void Kartenset::setEmitterName(const std::wstring &key, const std::wstring &emitter) { m_emitters[key] = emitter; }

} // namespace Solitaire
