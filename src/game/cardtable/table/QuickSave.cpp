// The quick save: where every card lies, its face, locks and keys, and the
// score parts, time, status and game number, written into a property node
// and read back into a table that has dealt the same variant.
//
// Reading is outside input. Ids that are no whole number, name no object or
// name a card that this load has already placed are skipped; cards that a
// loaded slot gave up and the save puts nowhere go back to the slot they
// came from, so every card stays in exactly one slot.
#include "engine/core/text/NumberText.h"
#include "engine/core/text/TextConvert.h"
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

// A whole decimal number with an optional sign and blanks around it.
bool parseId(const std::wstring &text, std::int32_t &out)
{
    std::size_t begin = text.find_first_not_of(L" \t\r\n");
    const std::size_t end = text.find_last_not_of(L" \t\r\n");
    if (begin == std::wstring::npos)
        return false;
    const std::wstring_view body(text.data() + begin, end - begin + 1);
    std::size_t i = (body[0] == L'-' || body[0] == L'+') ? 1 : 0;
    if (i == body.size() || body.size() - i > 10)
        return false;
    std::int64_t value = 0;
    for (; i < body.size(); ++i) {
        if (body[i] < L'0' || body[i] > L'9')
            return false;
        value = value * 10 + (body[i] - L'0');
    }
    if (body[0] == L'-')
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

bool attributeId(const Vel3D::XMLNode &node, std::int32_t &out)
{
    const Vel3D::XMLAttribute *id = node.getAttribute(L"ID");
    return id && parseId(id->getValue(), out);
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

// Up to four blank-separated numbers; missing ones are 0.
D3DXVECTOR4 channelsFrom(const std::wstring &text)
{
    float values[4] = {0, 0, 0, 0};
    const std::vector<std::wstring> words = Vel3D::splitWords(text, L" \t\r\n");
    for (std::size_t i = 0; i < words.size() && i < 4; ++i) {
        const double value = Vel3D::textToDouble(words[i]);
        values[i] = std::isfinite(value) ? static_cast<float>(value) : 0.0f;
    }
    return D3DXVECTOR4(values[0], values[1], values[2], values[3]);
}

bool readFloat(const Vel3D::XMLNode &node, const wchar_t *name, float &out)
{
    const Vel3D::XMLAttribute *attribute = node.getAttribute(name);
    if (!attribute)
        return false;
    const float value = attribute->getFloat();
    if (!std::isfinite(value))
        return false;
    out = value;
    return true;
}

void addAttribute(Vel3D::XMLNode &node, const wchar_t *name, const std::wstring &value)
{
    node.addAttribute(new Vel3D::XMLAttribute(name, value));
}

} // namespace

void Kartenmanager::saveQuickSave(Vel3D::XMLNode &node) const
{
    if (gameStatus != 0)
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
    addAttribute(node, L"SCORE_PLUS", Vel3D::XMLProperty(scorePlus).getValue());
    addAttribute(node, L"SCORE_MINUS", Vel3D::XMLProperty(scoreMinus).getValue());
    addAttribute(node, L"GAMESTATUS", Vel3D::intToText(gameStatus));
    addAttribute(node, L"TIME", Vel3D::XMLProperty(time).getValue());
    addAttribute(node, L"GAME_NAME", gameNumber);
}

void Kartenmanager::loadQuickSave(const Vel3D::XMLNode &node)
{
    // Every history starts again at the loaded state.
    truncateHistory(0);
    for (Karte *card : cards)
        card->truncateHistory(0);
    for (Kartenstapel *pile : piles)
        pile->truncateHistory(0);

    std::map<std::int32_t, Karte *> cardsById;
    for (auto it = cards.rbegin(); it != cards.rend(); ++it)
        cardsById[(*it)->getId()] = *it; // the first card of an id wins
    auto findCard = [&](std::int32_t id) -> Karte * {
        auto it = cardsById.find(id);
        return it == cardsById.end() ? nullptr : it->second;
    };

    for (const Vel3D::XMLNode *entry : node.getChildren()) {
        std::int32_t id = 0;
        if (entry->getName() != L"KARTE" || !attributeId(*entry, id))
            continue;
        Karte *card = findCard(id);
        if (!card)
            continue;
        if (const Vel3D::XMLAttribute *visible = entry->getAttribute(L"VISIBLE"))
            card->setFaceUpNow(visible->getBool());
        if (const Vel3D::XMLAttribute *lock = entry->getAttribute(L"LOCK"))
            card->setLockNow(channelsFrom(lock->getValue()));
        if (const Vel3D::XMLAttribute *key = entry->getAttribute(L"KEY"))
            card->setKeyNow(channelsFrom(key->getValue()));
    }

    // Cards given up by loaded slots, with the slot they came from.
    std::map<Karte *, Kartenstapel::Anordnung *> givenUp;
    std::set<Karte *> placed;
    std::vector<Kartenstapel *> touched;
    for (const Vel3D::XMLNode *entry : node.getChildren()) {
        std::int32_t id = 0;
        if (entry->getName() != L"STAPEL" || !attributeId(*entry, id))
            continue;
        Kartenstapel *pile = nullptr;
        for (Kartenstapel *candidate : piles)
            if (candidate->getId() == id) {
                pile = candidate;
                break;
            }
        if (!pile)
            continue;
        touched.push_back(pile);
        for (const Vel3D::XMLNode *slotNode : entry->getChildren()) {
            const Vel3D::XMLAttribute *name = slotNode->getAttribute(L"NAME");
            Kartenstapel::Anordnung *slot =
                slotNode->getName() == L"ANNORDNUNG" && name ? pile->findAnordnung(name->getValue()) : nullptr;
            if (!slot)
                continue;
            for (auto it = slot->cards.rbegin(); it != slot->cards.rend(); ++it) {
                // A slot named twice gives up what the first entry placed.
                (*it)->unlinkAll();
                placed.erase(*it);
                givenUp.emplace(*it, slot);
            }
            slot->cards.clear();
            for (const Vel3D::XMLProperty *value : slotNode->getValues()) {
                std::int32_t cardId = 0;
                Karte *card = parseId(value->getValue(), cardId) ? findCard(cardId) : nullptr;
                if (!card || placed.count(card))
                    continue;
                if (Kartenstapel *holder = card->getPile())
                    if (Kartenstapel::Anordnung *old = holder->findAnordnungOf(card)) {
                        old->removeCard(card);
                        card->unlinkAll();
                        touched.push_back(holder);
                    }
                slot->appendCard(card);
                card->setPile(pile);
                placed.insert(card);
                givenUp.erase(card);
            }
        }
    }
    for (const auto &[card, slot] : givenUp) {
        slot->appendCard(card);
        card->setPile(slot->pile);
    }
    for (Kartenstapel *pile : touched)
        for (Karte *card : pile->getCards(true, true)) {
            card->setPile(pile);
            card->setScale(pile->scale, 0.0f, 0.0f);
        }
    const Style *style = StyleManager::getInstance().getStyle();
    for (Kartenstapel *pile : piles) {
        pile->rebuildLinks();
        pile->layout(style ? style->anordnenSpeed : 1.0f, {});
    }

    float value = 0.0f;
    if (readFloat(node, L"SCORE", value)) {
        scorePlus = value;
        scoreMinus = 0.0f;
    }
    if (readFloat(node, L"SCORE_PLUS", value))
        scorePlus = value;
    if (readFloat(node, L"SCORE_MINUS", value))
        scoreMinus = value;
    if (readFloat(node, L"TIME", value))
        time = value;
    if (const Vel3D::XMLAttribute *status = node.getAttribute(L"GAMESTATUS")) {
        const std::int32_t read = status->getInt();
        gameStatus = static_cast<std::int8_t>(read > 0 ? 1 : read < 0 ? -1 : 0);
    }
    if (const Vel3D::XMLAttribute *name = node.getAttribute(L"GAME_NAME"))
        gameNumber = name->getValue();

    resolveMove(false);
    scheduleResolve();
    saveState();
}

} // namespace Solitaire
