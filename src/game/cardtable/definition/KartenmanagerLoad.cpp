// Reading a game definition into the card table (Kartenmanager::load).
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/File.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/property/PropertyRead.h"
#include "game/cardtable/definition/DefinitionValues.h"
#include "game/cardtable/definition/GameDefinitionCheck.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/model/Kartenstapel.h"
#include "game/cardtable/definition/RuleCodes.h"
#include "game/presentation/style/StyleManager.h"

#include <algorithm>

namespace Solitaire {

namespace {

// Include names compare as the archive does: ASCII case and slashes ignored.
std::wstring includeKey(const std::wstring &name)
{
    // Works on a copy, as the original spelling is still needed to open the file and for the
    // warnings.
    std::wstring key = name;
    for (wchar_t &c : key) {
        if (c == L'/')
            c = L'\\';
        else if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return key;
}

// Appends to a list that may already hold piles from includes or an earlier load, so both the
// limit and the numbering run over the whole list, not over this element's children.
void readPileElements(const Vel3D::XMLNode &root, const wchar_t *name, std::vector<Kartenstapel *> &list,
                      const Kartenmanager &table)
{
    for (const Vel3D::XMLNode *child : root.getChildren()) {
        if (child->getName() != name)
            continue;
        if (list.size() >= kMaxPiles)
            return;
        // The number given to the pile is the position it is about to take in the list, so nothing
        // may be added between here and push_back.
        auto *pile = new Kartenstapel(static_cast<std::int32_t>(list.size()));
        // The pile joins the list only after it is loaded; until then the table passed in holds
        // just the piles before it.
        pile->load(*child, table);
        list.push_back(pile);
    }
}

} // namespace

// Loads on top of what the table holds: no list or key is reset first. A file that cannot be
// parsed returns false before any member is changed, while problems inside a parsed file are only
// reported and the result is still true.
bool Kartenmanager::loadFile(const std::wstring &fileName)
{
    // The log is not handed to the readers, so it has to exist before the first of them runs if it
    // is to cover the whole load.
    Vel3D::DataWarningLog faults;
    Vel3D::XMLNode root;
    if (!Vel3D::parseXMLNode(root, fileName, Vel3D::XML_SOURCE_FILE))
        return false;
    // Starting with the file's own key lets an include that leads back to this file be recognised
    // at once. It also takes up one place of the nesting limit.
    std::vector<std::wstring> stack{includeKey(fileName)};
    loadNested(root, stack);
    checkUnlessFaulty(root, faults);
    return true;
}

void Kartenmanager::load(const Vel3D::XMLNode &root)
{
    Vel3D::DataWarningLog faults;
    // The tree comes without a file name, so the stack starts empty and includes have one level
    // more than under loadFile.
    std::vector<std::wstring> stack;
    loadNested(root, stack);
    checkUnlessFaulty(root, faults);
}

void Kartenmanager::checkUnlessFaulty(const Vel3D::XMLNode &root, const Vel3D::DataWarningLog &faults) const
{
    // The checks of the whole table run once its text reads clean: a fault
    // of the text (a lost element, a misread count or keyword) would show
    // again in them, once for every name and number it touches.
    if (faults.empty())
        checkLoadedDefinition(*this, root);
}

// Each early return leaves the table as it was and lets the caller go on with the next include, so
// one bad include does not end the load.
void Kartenmanager::loadInclude(const Vel3D::XMLNode &element, std::vector<std::wstring> &stack)
{
    Vel3D::checkNames(element, {L"FILE"}, {});
    std::wstring file;
    if (!Vel3D::readText(element, L"FILE", file)) {
        Vel3D::warnAt(element, L"no FILE to include");
        return;
    }
    // An include names a file below the data folders; absolute names and
    // ".." climbing out count as missing.
    if (!Vel3D::checkDataName(element, L"FILE", file))
        return;
    const std::wstring key = includeKey(file);
    // A file that is being read already (it includes itself, directly or
    // through others) is skipped, and the nesting is capped.
    if (std::find(stack.begin(), stack.end(), key) != stack.end()) {
        Vel3D::warnAt(element, L"FILE: " + file + L" includes itself; not read again");
        return;
    }
    if (stack.size() >= static_cast<std::size_t>(kMaxIncludeDepth)) {
        Vel3D::warnAt(element, L"FILE: " + file + L" is nested too deep; not read");
        return;
    }
    // Local to this call, so each nesting level keeps its own tree until its elements have been
    // read.
    Vel3D::XMLNode tree;
    if (!Vel3D::parseXMLNode(tree, file, Vel3D::XML_SOURCE_FILE)) {
        Vel3D::warnAt(element, L"FILE: " + file + L" cannot be read");
        return;
    }
    // Pushed just for the nested read. The stack therefore lists the chain of open files and not
    // every file seen, and two sibling includes may name the same file.
    stack.push_back(key);
    loadNested(tree, stack);
    stack.pop_back();
}

// Applies one root element to the table, in an order that matters. Leading includes supply
// templates first, then this element's templates and piles are added, and trailing includes append
// after them. Poses and game keys come last, so values written here win over those from the
// includes.
void Kartenmanager::loadNested(const Vel3D::XMLNode &root, std::vector<std::wstring> &stack)
{
    static const std::vector<std::wstring_view> kGameKeys = {
        L"NAME", L"KARTEN_FARBE", L"KARTEN_WERT", L"ANZAHL_KARTEN", L"ANZAHL_STERNE", L"STERNETYP",
        L"ANZ_NOT_IN_GOAL", L"SCORE_START", L"GAMESTYLE", L"GLOBAL_MAKE_KARTEN_VISIBLE_VERH",
        L"GLOBAL_MAKE_WILDCARD_VERH", L"GLOBAL_MAKE_JOKER_VERH", L"USE_RIGHT_MOUSE", L"REMOVE_ZIELSTAPEL_NAME",
        L"REMOVE_QUELLSTAPEL_TYP", L"SHOW_STAPEL_TYP", L"SHUFFLE_STAPEL_NAME", L"AUTO_CHECK_END",
        L"SPECIAL_STAPEL", L"DBL_CLICK_ZIEL_ONLY", L"ALTERNATE_CARD_CREATION", L"EXTRA_SPACE", L"NEW_BORDER_CALC"};
    Vel3D::checkNames(root, kGameKeys,
                      {L"KARTEN_FILE", L"KARTEN_FILE_POST", L"STAPEL_VORLAGE", L"STAPEL", L"DYNAMIC_STAPEL_POSES"});
    for (const Vel3D::XMLNode *child : root.getChildren())
        if (child->getName() == L"KARTEN_FILE")
            loadInclude(*child, stack);
    // Templates go before piles, so a STAPEL may use a STAPEL_VORLAGE that stands below it in the
    // file.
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
    Vel3D::checkNames(element, {}, {L"STAPEL_POS"});
    // The element replaces earlier poses as a whole; one without STAPEL_POS children leaves the
    // table with none.
    dynamicPoses.clear();
    for (const Vel3D::XMLNode *child : element.getChildren()) {
        if (child->getName() != L"STAPEL_POS")
            continue;
        // Poses past the limit are dropped without a warning.
        if (dynamicPoses.size() >= kMaxPoses)
            break;
        Vel3D::checkNames(*child,
                          {L"NAME", L"POSITION_REL", L"RENDER_INDEX", L"SCALE", L"IS_END_SIZE", L"DRAW_IF_LEER"}, {});
        DynamicPose pose;
        Vel3D::readText(*child, L"NAME", pose.pileName);
        std::vector<float> place;
        // Without usable numbers the pose keeps its default place.
        if (Vel3D::readFloats(*child, L"POSITION_REL", place) && !place.empty()) {
            // "400 300 800 600" gives 0.5 and 0.5. Without the 600 the third entry divides y too,
            // giving 0.375. A single number serves as both x and y.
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
        Vel3D::readFloat(*child, L"RENDER_INDEX", pose.renderIndex);
        Vel3D::readFloat(*child, L"SCALE", pose.scale);
        Vel3D::readBool(*child, L"IS_END_SIZE", pose.isEndSize);
        Vel3D::readBool(*child, L"DRAW_IF_LEER", pose.drawIfEmpty);
        dynamicPoses.push_back(pose);
    }
}

// The members themselves are passed as outputs, so a key the element lacks keeps what the table
// already had, from an include or an earlier load.
void Kartenmanager::readGameKeys(const Vel3D::XMLNode &root)
{
    std::wstring text;
    def::readKeyword(root, L"KARTEN_FARBE", def::kSuitRules, deckSuitRule);
    std::vector<std::int32_t> values;
    if (def::readKeywords(root, L"KARTEN_WERT", def::kValueRules, values)) {
        // A single word fills both rules: after "A" alone they are equal, while a second word
        // changes only the second rule.
        deckValueRules[0] = deckValueRules[1] = values[0];
        if (values.size() > 1)
            deckValueRules[1] = values[1];
    }
    Vel3D::readInt(root, L"ANZAHL_KARTEN", cardCount, 0, kMaxCardCount);
    // Goes through a signed local because the member is unsigned and the reader is not. The
    // present count is the starting value, and only a successful read writes it back.
    std::int32_t stars = static_cast<std::int32_t>(starCount);
    if (Vel3D::readInt(root, L"ANZAHL_STERNE", stars, 0, kMaxCardCount))
        starCount = static_cast<std::uint32_t>(stars);
    Vel3D::readInt(root, L"STERNETYP", starType);
    // This count may be negative, unlike the card and star counts, which start at 0.
    Vel3D::readInt(root, L"ANZ_NOT_IN_GOAL", notInGoalCount, -kMaxCardCount, kMaxCardCount);
    float start = 0.0f;
    // Takes effect at once and not as a stored key. With the key in both an include and the
    // including file, startAt runs twice and the including file's value comes last.
    if (Vel3D::readFloat(root, L"SCORE_START", start)) {
        start = std::clamp(start, -kMaxScore, kMaxScore);
        score.startAt(start);
    }
    Vel3D::readText(root, L"NAME", gameName);
    // Goes straight to the shared StyleManager, so reading a definition reaches beyond the table.
    // Each file that has the key selects again, the outermost last.
    if (Vel3D::readText(root, L"GAMESTYLE", text))
        StyleManager::getInstance().selectGameStyle(text);
    Vel3D::readFloat(root, L"GLOBAL_MAKE_KARTEN_VISIBLE_VERH", makeVisibleChance);
    Vel3D::readFloat(root, L"GLOBAL_MAKE_WILDCARD_VERH", wildcardChance);
    Vel3D::readFloat(root, L"GLOBAL_MAKE_JOKER_VERH", jokerChance);
    Vel3D::readBool(root, L"USE_RIGHT_MOUSE", useRightMouse);
    Vel3D::readText(root, L"REMOVE_ZIELSTAPEL_NAME", removeTargetName);
    def::readKeyword(root, L"REMOVE_QUELLSTAPEL_TYP", def::kPileTypes, removeSourceType);
    def::readKeyword(root, L"SHOW_STAPEL_TYP", def::kPileTypes, showPileType);
    Vel3D::readText(root, L"SHUFFLE_STAPEL_NAME", shuffleTargetName);
    Vel3D::readBool(root, L"AUTO_CHECK_END", autoCheckEnd);
    Vel3D::readText(root, L"SPECIAL_STAPEL", specialPileName);
    Vel3D::readBool(root, L"DBL_CLICK_ZIEL_ONLY", doubleClickGoalOnly);
    Vel3D::readBool(root, L"ALTERNATE_CARD_CREATION", alternateCardCreation);
    // Kept ahead of NEW_BORDER_CALC, because a fifth number in EXTRA_SPACE writes the same flag
    // and the separate key should override it.
    readExtraSpace(root);
    Vel3D::readBool(root, L"NEW_BORDER_CALC", newBorderCalc);
}

// EXTRA_SPACE: left, top, right, bottom, each missing one taking the one
// before (one entry sets all four); a fifth entry sets NEW_BORDER_CALC.
void Kartenmanager::readExtraSpace(const Vel3D::XMLNode &root)
{
    std::vector<float> v;
    // Returning on an empty list also protects the index below, where size - 1 would wrap round.
    if (!Vel3D::readFloats(root, L"EXTRA_SPACE", v) || v.empty())
        return;
    // Missing sides repeat the last number given: "0 0.2 0.1" yields left 0, top 0.2, right 0.1,
    // bottom 0.1. Entries from the fifth on never reach the array.
    for (std::size_t i = 0; i < 4; ++i)
        extraSpace[i] = v[std::min(i, std::min<std::size_t>(v.size(), 4) - 1)];
    // With four numbers or fewer the flag keeps its value; a fifth one sets it either way, 0
    // switching it off.
    if (v.size() > 4)
        newBorderCalc = v[4] != 0.0f;
}

} // namespace Solitaire
