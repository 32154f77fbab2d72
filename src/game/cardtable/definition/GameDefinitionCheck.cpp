#include "game/cardtable/definition/GameDefinitionCheck.h"

#include "engine/core/property/XMLNode.h"
#include "game/cardtable/model/Anordnung.h"
#include "game/cardtable/definition/DefinitionValues.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/definition/RuleCodes.h"

#include <algorithm>
#include <initializer_list>
#include <set>

namespace Solitaire {

namespace {

using Keys = std::set<std::wstring>;

const Keys kGameKeys = {L"NAME", L"KARTEN_FARBE", L"KARTEN_WERT", L"ANZAHL_KARTEN", L"ANZAHL_STERNE", L"STERNETYP",
                        L"ANZ_NOT_IN_GOAL", L"SCORE_START", L"GAMESTYLE", L"GLOBAL_MAKE_KARTEN_VISIBLE_VERH",
                        L"GLOBAL_MAKE_WILDCARD_VERH", L"GLOBAL_MAKE_JOKER_VERH", L"USE_RIGHT_MOUSE",
                        L"REMOVE_ZIELSTAPEL_NAME", L"REMOVE_QUELLSTAPEL_TYP", L"SHOW_STAPEL_TYP",
                        L"SHUFFLE_STAPEL_NAME", L"AUTO_CHECK_END", L"SPECIAL_STAPEL", L"DBL_CLICK_ZIEL_ONLY",
                        L"ALTERNATE_CARD_CREATION", L"EXTRA_SPACE", L"NEW_BORDER_CALC"};
const Keys kGameChildren = {L"KARTEN_FILE", L"KARTEN_FILE_POST", L"STAPEL_VORLAGE", L"STAPEL",
                            L"DYNAMIC_STAPEL_POSES"};
const Keys kPileKeys = {L"NAME", L"VORLAGE", L"ROOT_ANORDNUNG", L"AUTO_CREATE_EXTRACARD_WISH", L"USERNAME",
                        L"STAPELTYP", L"RENDER_INDEX", L"WILDCARD_PROP", L"JOKER_PROP", L"ABSCHATTUNG", L"POSITION",
                        L"POSITION_REL", L"INIT_KARTEN_FARBE", L"INIT_KARTEN_WERT", L"INIT_KARTEN_SICHTBAR",
                        L"INIT_KARTEN_VERDECKT", L"MAX_ANZ_FILL_KARTEN", L"ACCEPT_KARTEN_FARBE",
                        L"ACCEPT_KARTEN_WERT", L"ACCEPT_KARTEN_FARBE_LEER", L"ACCEPT_KARTEN_WERT_LEER",
                        L"ACCEPT_STAPEL_SIZE", L"MIN_ACCEPT_STAPEL_SIZE", L"SCALE", L"MOVE_STAPEL",
                        L"CAN_MOVE_STAPEL", L"MOVE_STAPEL_CHECK", L"ACCEPT_STAPEL_CHECK", L"MOVE_STAPEL_FARBE",
                        L"MOVE_STAPEL_WERT", L"MOVE_STAPEL_MAX_SIZE", L"MOVE_STAPEL_MAX_SIZE_ANZ_VERKN_LEER",
                        L"ONLY_ACTIVE_IF_VERK_LEER", L"IS_ZIELSTAPEL", L"USE_SINGLE_DBL_CLICK", L"WRAP_AROUND",
                        L"WRAP_MODE", L"AUTO_FILL", L"AUTO_FILL_MAKE_VISIBLE", L"PAIRS", L"ANZAHL_AUFDECKEN",
                        L"CLICK_ON_VERDECKT", L"CLICK_ON_LEER", L"REST_COUNT_HOLEN", L"MISCHEN_MODE",
                        L"DRAW_STAPEL", L"DECKE_TOPKARTE_AUF", L"MAKE_KARTEN_VISIBLE_VERH"};
const Keys kPileChildren = {L"ANORDNUNG", L"QUELLSTAPEL", L"ZIELSTAPEL", L"VERKN\u00DCPFT", L"AUTO_FILL",
                            L"PAIR_GOAL"};
const Keys kSlotKeys = {L"NAME", L"SPLINE_START_AT_0_END_AT_END", L"USE_SPLINE_DIRECTION", L"SPLINE_ROTATION_OFFSET",
                        L"SPLINE_ROTATION_FAKTOR", L"SPLINE_POW", L"POSITION", L"ROTATION", L"DELTA_VISIBLE",
                        L"DELTA_ROTATION_VISIBLE", L"DELTA_SELECT", L"DELTA_ROTATION_SELECT", L"DELTA_INVISIBLE",
                        L"DELTA_ROTATION_INVISIBLE", L"CENTER_MODE_VERH", L"CENTER_MODE", L"MAX_CARDS"};
const Keys kSlotChildren = {L"NEXT", L"SPLINE", L"WUENSCHE"};
const Keys kWishKeys = {L"FARBE", L"WERT", L"POSITION", L"VISIBLE", L"USERNAME", L"IS_WILDCARD_PROP",
                        L"IS_JOKER_PROP", L"LOCK", L"KEY"};
const Keys kPoseKeys = {L"NAME", L"POSITION_REL", L"RENDER_INDEX", L"SCALE", L"IS_END_SIZE", L"DRAW_IF_LEER"};

const Keys kSuitKeys = {L"KARTEN_FARBE", L"INIT_KARTEN_FARBE", L"ACCEPT_KARTEN_FARBE", L"ACCEPT_KARTEN_FARBE_LEER",
                        L"MOVE_STAPEL_FARBE", L"FARBE"};
const Keys kValueKeys = {L"KARTEN_WERT", L"INIT_KARTEN_WERT", L"ACCEPT_KARTEN_WERT", L"ACCEPT_KARTEN_WERT_LEER",
                         L"MOVE_STAPEL_WERT", L"WERT"};
const Keys kPileTypeKeys = {L"STAPELTYP", L"REMOVE_QUELLSTAPEL_TYP", L"SHOW_STAPEL_TYP"};

bool knownWord(const std::wstring &key, const std::wstring &word)
{
    if (kSuitKeys.count(key))
        return textToFarbe(word) != FR_NICHTS || word == L"NICHTS";
    if (kValueKeys.count(key))
        return textToWert(word) != WR_NICHTS || word == L"NICHTS";
    if (kPileTypeKeys.count(key))
        return textToStapelTyp(word) != STAPEL_BASIS || word == L"BASIS" || word == L"2" || word == L"FOUNDATION";
    if (key == L"WRAP_MODE")
        return textToWrapRank(word) != WRAP_NONE;
    if (key == L"CLICK_ON_VERDECKT")
        return textToClickOnVerdeckt(word) != 0;
    if (key == L"CLICK_ON_LEER")
        return textToClickOnLeer(word) != 0;
    if (key == L"MISCHEN_MODE")
        return textToMischenMode(word) != 0 || word == L"NONE";
    if (key == L"CENTER_MODE")
        return word == L"MIN" || word == L"MEDIAN" || word == L"MAX" || word == L"VERH";
    return true;
}

class Checker {
public:
    std::vector<std::wstring> warnings;

    void element(const Vel3D::XMLNode &node, const std::wstring &where, const Keys &keys, const Keys &children)
    {
        for (const Vel3D::XMLAttribute *a : node.getAttributes()) {
            if (!keys.count(a->getName())) {
                warn(where + L": unknown key " + a->getName());
                continue;
            }
            for (const std::wstring &word : def::splitWords(a->getValue()))
                if (!knownWord(a->getName(), word))
                    warn(where + L": " + a->getName() + L" has no keyword " + word);
        }
        for (const Vel3D::XMLNode *child : node.getChildren())
            if (!children.count(child->getName()))
                warn(where + L": unknown element " + child->getName());
    }

    void definition(const Vel3D::XMLNode &root, std::vector<std::wstring> &stack)
    {
        const std::wstring where = stack.empty() ? std::wstring(L"definition") : stack.back();
        element(root, where, kGameKeys, kGameChildren);
        for (const Vel3D::XMLNode *child : root.getChildren()) {
            const std::wstring &kind = child->getName();
            if (kind == L"KARTEN_FILE" || kind == L"KARTEN_FILE_POST")
                include(*child, where, stack);
            else if (kind == L"STAPEL" || kind == L"STAPEL_VORLAGE")
                pile(*child, where);
            else if (kind == L"DYNAMIC_STAPEL_POSES")
                for (const Vel3D::XMLNode *pose : child->getChildren())
                    element(*pose, where + L": STAPEL_POS", kPoseKeys, {});
        }
    }

    void warn(const std::wstring &text) { warnings.push_back(text); }

private:
    void include(const Vel3D::XMLNode &node, const std::wstring &where, std::vector<std::wstring> &stack)
    {
        element(node, where + L": " + node.getName(), {L"FILE"}, {});
        std::wstring file;
        if (!def::readText(node, L"FILE", file)) {
            warn(where + L": " + node.getName() + L" without FILE");
            return;
        }
        if (std::find(stack.begin(), stack.end(), file) != stack.end() ||
            stack.size() >= static_cast<std::size_t>(Kartenmanager::kMaxIncludeDepth))
            return;
        Vel3D::XMLNode tree;
        if (!Vel3D::parseXMLNode(tree, file, Vel3D::XML_SOURCE_FILE)) {
            warn(where + L": include " + file + L" cannot be read");
            return;
        }
        stack.push_back(file);
        definition(tree, stack);
        stack.pop_back();
    }

    void pile(const Vel3D::XMLNode &node, const std::wstring &file)
    {
        std::wstring name;
        def::readText(node, L"NAME", name);
        const std::wstring where = file + L": " + node.getName() + L" " + name;
        element(node, where, kPileKeys, kPileChildren);
        for (const Vel3D::XMLNode *slot : node.getChildren()) {
            if (slot->getName() != L"ANORDNUNG")
                continue;
            std::wstring slotName;
            def::readText(*slot, L"NAME", slotName);
            element(*slot, where + L": ANORDNUNG " + slotName, kSlotKeys, kSlotChildren);
            if (const Vel3D::XMLNode *list = slot->getChild(L"WUENSCHE"))
                for (const Vel3D::XMLNode *wish : list->getChildren())
                    element(*wish, where + L": WUNSCH", kWishKeys, {});
        }
        std::wstring templateName;
        if (def::readText(node, L"VORLAGE", templateName) && !Kartenmanager::getInstance().findTemplate(templateName))
            pendingTemplates.push_back({where, templateName});
    }

public:
    std::vector<std::pair<std::wstring, std::wstring>> pendingTemplates;
};

void checkTable(Checker &checker)
{
    const Kartenmanager &table = Kartenmanager::getInstance();
    auto has = [](const std::vector<std::wstring> &list, const std::wstring &name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    std::int64_t dealt = 0;
    for (const Kartenstapel *pile : table.getPiles()) {
        const std::wstring where = L"pile " + pile->getName();
        const std::pair<const wchar_t *, const std::vector<std::wstring> *> lists[] = {
            {L"QUELLSTAPEL", &pile->sourcePiles}, {L"ZIELSTAPEL", &pile->targetPiles},
            {L"VERKN\u00DCPFT", &pile->linkedPiles}, {L"AUTO_FILL", &pile->autoFillPiles},
            {L"PAIR_GOAL", &pile->pairGoalPiles}};
        for (const auto &[key, list] : lists)
            for (const std::wstring &name : *list)
                if (!table.findPile(name))
                    checker.warn(where + L": " + key + L" names no pile " + name);
        for (const std::wstring &name : pile->sourcePiles)
            if (const Kartenstapel *source = table.findPile(name))
                if (source != pile && !has(source->targetPiles, pile->getName()))
                    checker.warn(where + L": source " + name + L" does not name it in ZIELSTAPEL");
        for (const std::wstring &name : pile->targetPiles)
            if (const Kartenstapel *target = table.findPile(name))
                if (target != pile && !has(target->sourcePiles, pile->getName()))
                    checker.warn(where + L": target " + name + L" does not name it in QUELLSTAPEL");
        const bool takesCards = !(pile->acceptSuitRule == FR_NICHTS || pile->acceptValueRule == WR_NICHTS) ||
                                !(pile->acceptSuitRuleEmpty == FR_NICHTS || pile->acceptValueRuleEmpty == WR_NICHTS);
        if (takesCards && pile->sourcePiles.empty())
            checker.warn(where + L": takes cards but names no QUELLSTAPEL");
        if (pile->canMoveRun && pile->moveRun != 0 && pile->targetPiles.empty())
            checker.warn(where + L": cards may be lifted but it names no ZIELSTAPEL");
        for (const Kartenstapel::Anordnung *slot : pile->getSlots())
            for (const std::wstring &next : slot->nextNames)
                if (!pile->findAnordnung(next))
                    checker.warn(where + L": NEXT names no slot " + next);
        const std::int64_t asked = static_cast<std::int64_t>(pile->initVisible) + pile->initHidden;
        dealt += asked;
        if (asked > 0 && !pile->getRootSlot())
            checker.warn(where + L": is dealt cards but has no slot");
        else if (asked > 0 && pile->getRemainingRoom() != -1 && asked > pile->getRemainingRoom())
            checker.warn(where + L": is dealt " + std::to_wstring(asked) + L" cards but holds " +
                         std::to_wstring(pile->getRemainingRoom()));
    }
    const std::int64_t deck = static_cast<std::int64_t>(table.cardCount) + table.starCount;
    if (dealt != deck)
        checker.warn(L"the deal asks for " + std::to_wstring(dealt) + L" cards, the deck has " +
                     std::to_wstring(deck));
}

} // namespace

std::vector<std::wstring> checkGameDefinition(const Vel3D::XMLNode &root)
{
    Kartenmanager &table = Kartenmanager::getInstance();
    table.reset();
    Checker checker;
    std::vector<std::wstring> stack;
    checker.definition(root, stack);
    table.load(root);
    for (const auto &[where, name] : checker.pendingTemplates)
        if (!table.findTemplate(name))
            checker.warn(where + L": VORLAGE names no template " + name);
    checkTable(checker);
    return checker.warnings;
}

std::vector<std::wstring> checkGameDefinitionFile(const std::wstring &fileName)
{
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, fileName, Vel3D::XML_SOURCE_FILE))
        return {fileName + L": cannot be read"};
    return checkGameDefinition(root);
}

} // namespace Solitaire
