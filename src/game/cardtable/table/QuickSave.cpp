// The quick save: where every card lies, its face, locks and keys, and the
// score parts, time, status and game number, written into a property node
// and read back into a table that has dealt the same variant.
//
// Reading is outside input. Ids that are no whole number, name no object or
// name a card that this load has already placed are skipped (and reported
// as data warnings, like unknown keys and numbers that are none); cards that
// a loaded slot gave up and the save puts nowhere go back to the slot they
// came from, so every card stays in exactly one slot.
#include "engine/core/text/NumberText.h"
#include "engine/core/text/TextConvert.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/property/XMLProperty.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/model/Karte.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/presentation/style/Style.h"
#include "game/presentation/style/StyleManager.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace Solitaire {

namespace {

// An id: a whole decimal number with an optional sign and blanks around it;
// anything else is reported and skipped.
bool readId(const Vel3D::XMLNode &node, const Vel3D::XMLProperty &property, std::wstring_view what, std::int32_t &out)
{
    std::int32_t value = 0;
    if (!Vel3D::readInt(property.getValue(), value).exact()) {
        Vel3D::warnAt(node,
                      std::wstring(what) + L": \"" + property.getValue() + L"\" is no whole number; skipped");
        return false;
    }
    out = value;
    return true;
}

bool attributeId(const Vel3D::XMLNode &node, std::int32_t &out)
{
    const Vel3D::XMLAttribute *id = Vel3D::findAttribute(node, L"ID");
    if (!id) {
        Vel3D::warnAt(node, L"no ID; skipped");
        return false;
    }
    return readId(node, *id, L"ID", out);
}

std::wstring channelsText(const D3DXVECTOR4 &v)
{
    const float values[4] = {v.x, v.y, v.z, v.w};
    std::wstring text;
    for (float value : values) {
        if (!text.empty())
            text += L' ';
        text += Vel3D::XMLProperty(value).getValue();
    }
    return text;
}

// Up to four blank-separated numbers; missing ones, and ones that are no
// number (reported), are 0.
bool readChannels(const Vel3D::XMLNode &node, const wchar_t *key, D3DXVECTOR4 &out)
{
    const Vel3D::XMLAttribute *attribute = Vel3D::findAttribute(node, key);
    if (!attribute)
        return false;
    float values[4] = {0, 0, 0, 0};
    const std::vector<std::wstring> words = Vel3D::splitWords(attribute->getValue(), L" \t\r\n");
    for (std::size_t i = 0; i < words.size() && i < 4; ++i)
        if (!Vel3D::floatFromText(node, key, words[i], values[i]))
            values[i] = 0.0f;
    out = D3DXVECTOR4(values[0], values[1], values[2], values[3]);
    return true;
}

void addAttribute(Vel3D::XMLNode &node, const wchar_t *name, const std::wstring &value)
{
    node.addAttribute(new Vel3D::XMLAttribute(name, value));
}

} // namespace

void Kartenmanager::saveQuickSave(Vel3D::XMLNode &node) const
{
    if (m_game.status != 0)
        return;
    for (const Karte *card : cards) {
        auto *entry = new Vel3D::XMLNode(L"KARTE");
        addAttribute(*entry, L"ID", Vel3D::intToText(card->getId()));
        addAttribute(*entry, L"VISIBLE", Vel3D::XMLProperty(card->isFaceUp()).getValue());
        addAttribute(*entry, L"LOCK", channelsText(card->getLock()));
        addAttribute(*entry, L"KEY", channelsText(card->getKey()));
        node.addChild(entry);
    }
    for (const Kartenstapel *pile : piles) {
        auto *entry = new Vel3D::XMLNode(L"STAPEL");
        addAttribute(*entry, L"ID", Vel3D::intToText(pile->getId()));
        for (const Kartenstapel::Anordnung *slot : pile->getSlots()) {
            auto *slotNode = new Vel3D::XMLNode(L"ANNORDNUNG");
            addAttribute(*slotNode, L"NAME", slot->getName());
            for (const Karte *card : slot->cards)
                slotNode->addValue(new Vel3D::XMLProperty(Vel3D::intToText(card->getId())));
            entry->addChild(slotNode);
        }
        node.addChild(entry);
    }
    addAttribute(node, L"SCORE_PLUS", Vel3D::XMLProperty(m_score.plus).getValue());
    addAttribute(node, L"SCORE_MINUS", Vel3D::XMLProperty(m_score.minus).getValue());
    addAttribute(node, L"GAMESTATUS", Vel3D::intToText(m_game.status));
    addAttribute(node, L"TIME", Vel3D::XMLProperty(m_game.time).getValue());
    addAttribute(node, L"GAME_NAME", m_deal.gameNumber);
}

namespace {

// The table's cards by id; the first card of an id wins.
class CardIndex {
public:
    explicit CardIndex(const std::vector<Karte *> &cards)
    {
        for (auto it = cards.rbegin(); it != cards.rend(); ++it)
            m_byId[(*it)->getId()] = *it;
    }
    Karte *find(std::int32_t id) const
    {
        auto it = m_byId.find(id);
        return it == m_byId.end() ? nullptr : it->second;
    }

private:
    std::map<std::int32_t, Karte *> m_byId;
};

// The KARTE entries: each card's face, locks and keys.
void loadCardStates(const Vel3D::XMLNode &node, const CardIndex &index)
{
    for (const Vel3D::XMLNode *entry : node.getChildren()) {
        std::int32_t id = 0;
        if (entry->getName() != L"KARTE")
            continue;
        Vel3D::checkNames(*entry, {L"ID", L"VISIBLE", L"LOCK", L"KEY"}, {});
        if (!attributeId(*entry, id))
            continue;
        Karte *card = index.find(id);
        if (!card) {
            Vel3D::warnAt(*entry, L"no card of ID " + Vel3D::intToText(id) + L"; skipped");
            continue;
        }
        if (bool faceUp = false; Vel3D::readBool(*entry, L"VISIBLE", faceUp))
            card->setFaceUpNow(faceUp);
        if (D3DXVECTOR4 lock; readChannels(*entry, L"LOCK", lock))
            card->setLockNow(lock);
        if (D3DXVECTOR4 key; readChannels(*entry, L"KEY", key))
            card->setKeyNow(key);
    }
}

// What loading the slots has done so far: the cards placed, the cards
// loaded slots gave up (with the slot they came from), the piles touched.
struct SlotLoad {
    const CardIndex &index;
    std::map<Karte *, Kartenstapel::Anordnung *> givenUp;
    std::set<Karte *> placed;
    std::vector<Kartenstapel *> touched;
};

// Places the card in the slot, taking it from where it lay.
void placeCard(SlotLoad &load, Kartenstapel &pile, Kartenstapel::Anordnung &slot, Karte &card)
{
    if (Kartenstapel *holder = card.getPile())
        if (Kartenstapel::Anordnung *old = holder->findAnordnungOf(&card)) {
            old->removeCard(&card);
            card.unlinkAll();
            load.touched.push_back(holder);
        }
    slot.appendCard(&card);
    card.setPile(&pile);
    load.placed.insert(&card);
    load.givenUp.erase(&card);
}

// One ANNORDNUNG entry: the slot gives up its cards and takes those listed.
void loadSlot(SlotLoad &load, Kartenstapel &pile, const Vel3D::XMLNode &slotNode)
{
    Vel3D::checkNames(slotNode, {L"NAME"}, {});
    std::wstring name;
    Vel3D::readText(slotNode, L"NAME", name);
    Kartenstapel::Anordnung *slot = pile.findAnordnung(name);
    if (!slot) {
        Vel3D::warnAt(slotNode, L"the pile has no slot " + name + L"; skipped");
        return;
    }
    for (auto it = slot->cards.rbegin(); it != slot->cards.rend(); ++it) {
        // A slot named twice gives up what the first entry placed.
        (*it)->unlinkAll();
        load.placed.erase(*it);
        load.givenUp.emplace(*it, slot);
    }
    slot->cards.clear();
    for (const Vel3D::XMLProperty *value : slotNode.getValues()) {
        std::int32_t cardId = 0;
        if (!readId(slotNode, *value, L"card ID", cardId))
            continue;
        Karte *card = load.index.find(cardId);
        if (!card || load.placed.count(card)) {
            Vel3D::warnAt(slotNode, (card ? L"card ID placed twice: " : L"no card of ID ") +
                                        Vel3D::intToText(cardId) + L"; skipped");
            continue;
        }
        placeCard(load, pile, *slot, *card);
    }
}

Kartenstapel *pileOfId(const std::vector<Kartenstapel *> &piles, std::int32_t id)
{
    for (Kartenstapel *pile : piles)
        if (pile->getId() == id)
            return pile;
    return nullptr;
}

// The STAPEL entries, then the given-up cards nobody took back to their
// slots, and the touched piles' cards told where they lie.
void loadSlots(const Vel3D::XMLNode &node, const std::vector<Kartenstapel *> &piles, const CardIndex &index)
{
    SlotLoad load{index, {}, {}, {}};
    for (const Vel3D::XMLNode *entry : node.getChildren()) {
        std::int32_t id = 0;
        if (entry->getName() != L"STAPEL")
            continue;
        Vel3D::checkNames(*entry, {L"ID"}, {L"ANNORDNUNG"});
        if (!attributeId(*entry, id))
            continue;
        Kartenstapel *pile = pileOfId(piles, id);
        if (!pile) {
            Vel3D::warnAt(*entry, L"no pile of ID " + Vel3D::intToText(id) + L"; skipped");
            continue;
        }
        load.touched.push_back(pile);
        for (const Vel3D::XMLNode *slotNode : entry->getChildren())
            if (slotNode->getName() == L"ANNORDNUNG")
                loadSlot(load, *pile, *slotNode);
    }
    for (const auto &[card, slot] : load.givenUp) {
        slot->appendCard(card);
        card->setPile(slot->pile);
    }
    for (Kartenstapel *pile : load.touched)
        for (Karte *card : pile->getCards(true, true)) {
            card->setPile(pile);
            card->setScale(pile->scale, 0.0f, 0.0f);
        }
}

} // namespace

void Kartenmanager::loadQuickSave(const Vel3D::XMLNode &node)
{
    // Every history starts again at the loaded state.
    truncateHistory(0);
    for (Karte *card : cards)
        card->truncateHistory(0);
    for (Kartenstapel *pile : piles)
        pile->truncateHistory(0);

    const CardIndex index(cards);
    Vel3D::checkNames(node, {L"SCORE", L"SCORE_PLUS", L"SCORE_MINUS", L"GAMESTATUS", L"TIME", L"GAME_NAME"},
                      {L"KARTE", L"STAPEL", L"STATISTIK"});
    loadCardStates(node, index);
    loadSlots(node, piles, index);
    const Style *style = StyleManager::getInstance().getStyle();
    for (Kartenstapel *pile : piles) {
        pile->rebuildLinks();
        pile->layout(style ? style->anordnenSpeed : 1.0f, {});
    }

    float value = 0.0f;
    if (Vel3D::readFloat(node, L"SCORE", value)) {
        m_score.plus = value;
        m_score.minus = 0.0f;
    }
    Vel3D::readFloat(node, L"SCORE_PLUS", m_score.plus);
    Vel3D::readFloat(node, L"SCORE_MINUS", m_score.minus);
    Vel3D::readFloat(node, L"TIME", m_game.time);
    if (std::int32_t status = 0; Vel3D::readInt(node, L"GAMESTATUS", status))
        m_game.status = static_cast<std::int8_t>(status > 0 ? 1 : status < 0 ? -1 : 0);
    Vel3D::readText(node, L"GAME_NAME", m_deal.gameNumber);

    resolveMove(false);
    scheduleResolve();
    saveState();
}

} // namespace Solitaire
