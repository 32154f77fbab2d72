// Reading a game definition into the card table (Kartenmanager::load).
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "game/cardtable/definition/DefinitionValues.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/presentation/style/StyleManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Solitaire {

namespace {

// Include names compare as the archive does: ASCII case and slashes ignored.
std::wstring includeKey(const std::wstring &name)
{
    std::wstring key = name;
    for (wchar_t &c : key) {
        if (c == L'/')
            c = L'\\';
        else if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return key;
}

void readPileElements(const Vel3D::XMLNode &root, const wchar_t *name, std::vector<Kartenstapel *> &list,
                      const Kartenmanager &table)
{
    for (const Vel3D::XMLNode *child : root.getChildren()) {
        if (child->getName() != name)
            continue;
        if (list.size() >= kMaxPiles)
            return;
        auto *pile = new Kartenstapel(static_cast<std::int32_t>(list.size()));
        pile->load(*child, table);
        list.push_back(pile);
    }
}

} // namespace

bool Kartenmanager::loadFile(const std::wstring &fileName)
{
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, fileName, Vel3D::XML_SOURCE_FILE))
        return false;
    std::vector<std::wstring> stack{includeKey(fileName)};
    loadNested(root, stack);
    return true;
}

void Kartenmanager::load(const Vel3D::XMLNode &root)
{
    std::vector<std::wstring> stack;
    loadNested(root, stack);
}

void Kartenmanager::loadInclude(const Vel3D::XMLNode &element, std::vector<std::wstring> &stack)
{
    std::wstring file;
    // An include names a file below the data folders; absolute names and
    // ".." climbing out count as missing.
    if (!def::readText(element, L"FILE", file) || !Vel3D::isSafeDataName(file))
        return;
    const std::wstring key = includeKey(file);
    // A file that is being read already (it includes itself, directly or
    // through others) is skipped, and the nesting is capped.
    if (std::find(stack.begin(), stack.end(), key) != stack.end() ||
        stack.size() >= static_cast<std::size_t>(kMaxIncludeDepth))
        return;
    Vel3D::XMLNode tree;
    if (!Vel3D::parseXMLNode(tree, file, Vel3D::XML_SOURCE_FILE))
        return;
    stack.push_back(key);
    loadNested(tree, stack);
    stack.pop_back();
}

void Kartenmanager::loadNested(const Vel3D::XMLNode &root, std::vector<std::wstring> &stack)
{
    for (const Vel3D::XMLNode *child : root.getChildren())
        if (child->getName() == L"KARTEN_FILE")
            loadInclude(*child, stack);
    readPileElements(root, L"STAPEL_VORLAGE", templates, *this);
    readPileElements(root, L"STAPEL", piles, *this);
    for (const Vel3D::XMLNode *child : root.getChildren())
        if (child->getName() == L"KARTEN_FILE_POST")
            loadInclude(*child, stack);
    if (const Vel3D::XMLNode *poses = root.getChild(L"DYNAMIC_STAPEL_POSES"))
        readPoses(*poses);
    readGameKeys(root);
}

void Kartenmanager::readPoses(const Vel3D::XMLNode &element)
{
    dynamicPoses.clear();
    for (const Vel3D::XMLNode *child : element.getChildren()) {
        if (child->getName() != L"STAPEL_POS")
            continue;
        if (dynamicPoses.size() >= kMaxPoses)
            break;
        DynamicPose pose;
        def::readText(*child, L"NAME", pose.pileName);
        std::vector<float> place;
        if (def::readFloats(*child, L"POSITION_REL", place) && !place.empty()) {
            float x = place[0];
            float y = place.size() > 1 ? place[1] : place[0];
            // A third entry divides both, a fourth divides y; a divisor of 0
            // is ignored so the place stays finite.
            if (place.size() > 2 && place[2] != 0.0f) {
                x /= place[2];
                if (place.size() == 3)
                    y /= place[2];
            }
            if (place.size() > 3 && place[3] != 0.0f)
                y /= place[3];
            pose.relativeX = x;
            pose.relativeY = y;
        }
        def::readFloat(*child, L"RENDER_INDEX", pose.renderIndex);
        def::readFloat(*child, L"SCALE", pose.scale);
        def::readBool(*child, L"IS_END_SIZE", pose.isEndSize);
        def::readBool(*child, L"DRAW_IF_LEER", pose.drawIfEmpty);
        dynamicPoses.push_back(pose);
    }
}

void Kartenmanager::readGameKeys(const Vel3D::XMLNode &root)
{
    std::wstring text;
    std::vector<std::wstring> words;
    if (def::readText(root, L"KARTEN_FARBE", text))
        deckSuitRule = textToFarbe(text);
    if (def::readList(root, L"KARTEN_WERT", words) && !words.empty()) {
        deckValueRules[0] = deckValueRules[1] = textToWert(words[0]);
        if (words.size() > 1)
            deckValueRules[1] = textToWert(words[1]);
    }
    def::readCount(root, L"ANZAHL_KARTEN", cardCount, 0, kMaxCardCount);
    std::int32_t stars = static_cast<std::int32_t>(starCount);
    if (def::readCount(root, L"ANZAHL_STERNE", stars, 0, kMaxCardCount))
        starCount = static_cast<std::uint32_t>(stars);
    def::readInt(root, L"STERNETYP", starType);
    def::readCount(root, L"ANZ_NOT_IN_GOAL", notInGoalCount, -kMaxCardCount, kMaxCardCount);
    // A start score that is not a finite number is not taken.
    float start = std::numeric_limits<float>::quiet_NaN();
    if (def::readFloat(root, L"SCORE_START", start) && std::isfinite(start)) {
        start = std::clamp(start, -kMaxScore, kMaxScore);
        scorePlus = shownScorePlus = credit = shownCredit = start;
    }
    def::readText(root, L"NAME", gameName);
    if (def::readText(root, L"GAMESTYLE", text))
        StyleManager::getInstance().selectGameStyle(text);
    def::readFloat(root, L"GLOBAL_MAKE_KARTEN_VISIBLE_VERH", makeVisibleChance);
    def::readFloat(root, L"GLOBAL_MAKE_WILDCARD_VERH", wildcardChance);
    def::readFloat(root, L"GLOBAL_MAKE_JOKER_VERH", jokerChance);
    def::readBool(root, L"USE_RIGHT_MOUSE", useRightMouse);
    def::readText(root, L"REMOVE_ZIELSTAPEL_NAME", removeTargetName);
    if (def::readText(root, L"REMOVE_QUELLSTAPEL_TYP", text))
        removeSourceType = textToStapelTyp(text);
    if (def::readText(root, L"SHOW_STAPEL_TYP", text))
        showPileType = textToStapelTyp(text);
    def::readText(root, L"SHUFFLE_STAPEL_NAME", shuffleTargetName);
    def::readBool(root, L"AUTO_CHECK_END", autoCheckEnd);
    def::readText(root, L"SPECIAL_STAPEL", specialPileName);
    def::readBool(root, L"DBL_CLICK_ZIEL_ONLY", doubleClickGoalOnly);
    def::readBool(root, L"ALTERNATE_CARD_CREATION", alternateCardCreation);
    if (def::readList(root, L"EXTRA_SPACE", words) && !words.empty()) {
        float v[4];
        for (std::size_t i = 0; i < 4 && i < words.size(); ++i)
            v[i] = def::toFiniteFloat(words[i]);
        switch (std::min<std::size_t>(words.size(), 4)) {
        case 1:
            extraSpace[0] = extraSpace[1] = extraSpace[2] = extraSpace[3] = v[0];
            break;
        case 2:
            extraSpace[0] = v[0];
            extraSpace[1] = extraSpace[2] = extraSpace[3] = v[1];
            break;
        case 3:
            extraSpace[0] = v[0];
            extraSpace[1] = v[1];
            extraSpace[2] = extraSpace[3] = v[2];
            break;
        default:
            for (int i = 0; i < 4; ++i)
                extraSpace[i] = v[i];
            break;
        }
        if (words.size() > 4)
            newBorderCalc = def::toBool(words[4]);
    }
    def::readBool(root, L"NEW_BORDER_CALC", newBorderCalc);
}

} // namespace Solitaire
