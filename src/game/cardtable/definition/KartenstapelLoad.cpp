// Reading a pile element of a game definition (Kartenstapel::load).
#include "game/cardtable/model/Anordnung.h"
#include "game/presentation/style/HeldRef.h"
#include "game/cardtable/definition/DefinitionValues.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/Style.h"
#include "engine/core/property/XMLNode.h"

#include <algorithm>
#include <limits>

namespace Solitaire {

namespace {

void readSuitRule(const Vel3D::XMLNode &node, const wchar_t *key, std::int32_t &out)
{
    std::wstring word;
    if (def::readText(node, key, word))
        out = textToFarbe(word);
}

void readValueRule(const Vel3D::XMLNode &node, const wchar_t *key, std::int32_t &out)
{
    std::wstring word;
    if (def::readText(node, key, word))
        out = textToWert(word);
}

// One or two floats; one entry sets both.
bool readPair(const Vel3D::XMLNode &node, const wchar_t *key, D3DXVECTOR2 &out)
{
    std::vector<float> values;
    if (!def::readFloats(node, key, values) || values.empty())
        return false;
    out.x = out.y = values[0];
    if (values.size() > 1)
        out.y = values[1];
    return true;
}

} // namespace

void Kartenstapel::load(const Vel3D::XMLNode &node) { load(node, Kartenmanager::getInstance()); }

void Kartenstapel::copyFromTemplate(const Kartenstapel &other)
{
    position = other.position;
    relativePosition = other.relativePosition;
    relativePending = other.relativePending;
    slotScale = other.slotScale;
    jitterScale = other.jitterScale;
    jitterRotation = other.jitterRotation;
    cardSize = other.cardSize;
    scale = other.scale;
    initVisible = other.initVisible;
    initHidden = other.initHidden;
    initSuitRule = other.initSuitRule;
    initValueRule = other.initValueRule;
    acceptSuitRule = other.acceptSuitRule;
    acceptSuitRuleEmpty = other.acceptSuitRuleEmpty;
    moveSuitRule = other.moveSuitRule;
    acceptValueRule = other.acceptValueRule;
    acceptValueRuleEmpty = other.acceptValueRuleEmpty;
    moveValueRule = other.moveValueRule;
    clickOnHidden = other.clickOnHidden;
    clickOnEmpty = other.clickOnEmpty;
    restCount = other.restCount;
    wrapLow = other.wrapLow;
    wrapHigh = other.wrapHigh;
    wrapAround = other.wrapAround;
    sourcePiles = other.sourcePiles;
    targetPiles = other.targetPiles;
    linkedPiles = other.linkedPiles;
    autoFillPiles = other.autoFillPiles;
    pairGoalPiles = other.pairGoalPiles;
    moveMaxSize = other.moveMaxSize;
    moveRun = other.moveRun;
    canMoveRun = other.canMoveRun;
    moveMaxByEmptyLinked = other.moveMaxByEmptyLinked;
    maxFillCards = other.maxFillCards;
    moveRunCheck = other.moveRunCheck;
    acceptRunCheck = other.acceptRunCheck;
    acceptRunSize = other.acceptRunSize;
    minAcceptRunSize = other.minAcceptRunSize;
    autoFill = other.autoFill;
    autoFillMakeVisible = other.autoFillMakeVisible;
    onlyActiveIfLinkedEmpty = other.onlyActiveIfLinkedEmpty;
    isGoal = other.isGoal;
    revealCount = other.revealCount;
    singleDoubleClick = other.singleDoubleClick;
    pairs = other.pairs;
    pileType = other.pileType;
    shuffleMode = other.shuffleMode;
    drawPile = other.drawPile;
    faceTopCard = other.faceTopCard;
    exchangeRef(cardSet, other.cardSet);
    exchangeRef(style, other.style);
    makeVisibleChance = other.makeVisibleChance;
    renderIndex = other.renderIndex;
    wildcardChance = other.wildcardChance;
    jokerChance = other.jokerChance;
    shade = other.shade;

    releaseSlots();
    for (const Anordnung *slot : other.slots) {
        Anordnung *copy = new Anordnung(*slot, this);
        slots.push_back(copy);
        if (slot == other.rootSlot)
            rootSlot = copy;
    }
}

void Kartenstapel::load(const Vel3D::XMLNode &node, const Kartenmanager &table)
{
    Vel3D::NamedObject::load(node);

    std::wstring text;
    if (def::readText(node, L"VORLAGE", text))
        if (const Kartenstapel *source = table.findTemplate(text))
            if (source != this)
                copyFromTemplate(*source);

    for (const Vel3D::XMLNode *child : node.getChildren()) {
        if (child->getName() != L"ANORDNUNG")
            continue;
        Anordnung *slot = new Anordnung(*child, this);
        auto same = std::find_if(slots.begin(), slots.end(),
                                 [slot](const Anordnung *s) { return s->getName() == slot->getName(); });
        if (same != slots.end()) {
            Anordnung *replaced = *same;
            slots.erase(same);
            if (rootSlot == replaced)
                rootSlot = nullptr;
            replaced->release();
        }
        if (slots.size() >= kMaxSlotsPerPile) {
            slot->release();
            continue;
        }
        slots.push_back(slot);
    }

    // Follow-on slots: each named slot once, however often NEXT names it.
    for (Anordnung *slot : slots) {
        slot->next.clear();
        slot->previous.clear();
    }
    for (Anordnung *slot : slots)
        for (const std::wstring &name : slot->nextNames) {
            Anordnung *following = findAnordnung(name);
            if (!following || std::find(slot->next.begin(), slot->next.end(), following) != slot->next.end())
                continue;
            slot->next.push_back(following);
            following->previous.push_back(slot);
        }

    if (def::readText(node, L"ROOT_ANORDNUNG", text))
        rootSlot = findAnordnung(text);
    if (!rootSlot && !slots.empty())
        rootSlot = slots.front();

    bool extraWish = false;
    bool extraWishAdded = false;
    if (def::readBool(node, L"AUTO_CREATE_EXTRACARD_WISH", extraWish) && extraWish && rootSlot)
        extraWishAdded = rootSlot->addExtraCardWish();

    def::readText(node, L"USERNAME", userName);
    if (def::readText(node, L"STAPELTYP", text))
        pileType = textToStapelTyp(text);
    def::readFloat(node, L"RENDER_INDEX", renderIndex);
    def::readFloat(node, L"WILDCARD_PROP", wildcardChance);
    def::readFloat(node, L"JOKER_PROP", jokerChance);
    std::int32_t shadeValue = shade;
    if (def::readCount(node, L"ABSCHATTUNG", shadeValue, std::numeric_limits<std::int16_t>::min(),
                       std::numeric_limits<std::int16_t>::max()))
        shade = static_cast<std::int16_t>(shadeValue);
    D3DXVECTOR2 place;
    if (readPair(node, L"POSITION", place))
        setPosition(place);
    if (readPair(node, L"POSITION_REL", place))
        setRelativePosition(place);
    readSuitRule(node, L"INIT_KARTEN_FARBE", initSuitRule);
    readValueRule(node, L"INIT_KARTEN_WERT", initValueRule);
    def::readCount(node, L"INIT_KARTEN_SICHTBAR", initVisible, 0, kMaxCardCount);
    if (def::readCount(node, L"INIT_KARTEN_VERDECKT", initHidden, 0, kMaxCardCount) && extraWishAdded)
        ++initHidden;
    def::readInt(node, L"MAX_ANZ_FILL_KARTEN", maxFillCards);
    def::readNames(node, L"QUELLSTAPEL", sourcePiles);
    def::readNames(node, L"ZIELSTAPEL", targetPiles);
    def::readNames(node, L"VERKN\u00DCPFT", linkedPiles);
    def::readNames(node, L"AUTO_FILL", autoFillPiles);
    def::readNames(node, L"PAIR_GOAL", pairGoalPiles);
    readSuitRule(node, L"ACCEPT_KARTEN_FARBE", acceptSuitRule);
    readValueRule(node, L"ACCEPT_KARTEN_WERT", acceptValueRule);
    readSuitRule(node, L"ACCEPT_KARTEN_FARBE_LEER", acceptSuitRuleEmpty);
    readValueRule(node, L"ACCEPT_KARTEN_WERT_LEER", acceptValueRuleEmpty);
    def::readInt(node, L"ACCEPT_STAPEL_SIZE", acceptRunSize);
    def::readInt(node, L"MIN_ACCEPT_STAPEL_SIZE", minAcceptRunSize);
    def::readFloat(node, L"SCALE", scale);
    std::int32_t run = moveRun;
    if (def::readCount(node, L"MOVE_STAPEL", run, std::numeric_limits<std::int16_t>::min(),
                       std::numeric_limits<std::int16_t>::max()))
        moveRun = static_cast<std::int16_t>(run);
    def::readBool(node, L"CAN_MOVE_STAPEL", canMoveRun);
    def::readBool(node, L"MOVE_STAPEL_CHECK", moveRunCheck);
    def::readBool(node, L"ACCEPT_STAPEL_CHECK", acceptRunCheck);
    readSuitRule(node, L"MOVE_STAPEL_FARBE", moveSuitRule);
    readValueRule(node, L"MOVE_STAPEL_WERT", moveValueRule);
    def::readInt(node, L"MOVE_STAPEL_MAX_SIZE", moveMaxSize);
    def::readBool(node, L"MOVE_STAPEL_MAX_SIZE_ANZ_VERKN_LEER", moveMaxByEmptyLinked);
    def::readBool(node, L"ONLY_ACTIVE_IF_VERK_LEER", onlyActiveIfLinkedEmpty);
    if (def::readInt(node, L"IS_ZIELSTAPEL", isGoal) && isGoal == 1)
        shuffleMode = 0;
    def::readBool(node, L"USE_SINGLE_DBL_CLICK", singleDoubleClick);
    if (def::readBool(node, L"WRAP_AROUND", wrapAround)) {
        wrapLow = 0;
        wrapHigh = 12;
    }
    std::vector<std::wstring> words;
    if (def::readList(node, L"WRAP_MODE", words) && !words.empty()) {
        wrapLow = wrapHigh = textToWrapRank(words[0]);
        if (words.size() > 1)
            wrapHigh = textToWrapRank(words[1]);
    }
    def::readBool(node, L"AUTO_FILL", autoFill);
    def::readBool(node, L"AUTO_FILL_MAKE_VISIBLE", autoFillMakeVisible);
    def::readBool(node, L"PAIRS", pairs);
    def::readCount(node, L"ANZAHL_AUFDECKEN", revealCount, -kMaxCardCount, kMaxCardCount);
    if (def::readText(node, L"CLICK_ON_VERDECKT", text))
        clickOnHidden = textToClickOnVerdeckt(text);
    if (def::readText(node, L"CLICK_ON_LEER", text))
        clickOnEmpty = textToClickOnLeer(text);
    def::readInt(node, L"REST_COUNT_HOLEN", restCount);
    if (def::readText(node, L"MISCHEN_MODE", text))
        shuffleMode = textToMischenMode(text);
    def::readBool(node, L"DRAW_STAPEL", drawPile);
    def::readBool(node, L"DECKE_TOPKARTE_AUF", faceTopCard);
    def::readFloat(node, L"MAKE_KARTEN_VISIBLE_VERH", makeVisibleChance);
    descriptionChanged = true;
}

} // namespace Solitaire
