/*
 * Reads the XML tree of a game definition into a GameDefinition record, following its includes
 * recursively. readNested handles one root element and readInclude parses another file and hands
 * its root back to readNested, so both write into the same record and share the stack of open
 * include keys. Later reads overwrite single keys but append piles, templates and style names. The
 * order of steps in readNested therefore decides which value wins and which templates a pile can
 * find.
 */
#include "game/cardtable/definition/GameDefinition.h"

#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/File.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "game/cardtable/definition/DefinitionValues.h"

#include <algorithm>

namespace Solitaire {

namespace {

// Declared ahead because readInclude and readNested call each other.
void readNested(const Vel3D::XMLNode &root, GameDefinition &into, const TemplateLookup &earlier,
                std::vector<std::wstring> &stack);

// The first template of the name: the table's, then those read so far.
std::optional<PileDefinition> findTemplate(const std::wstring &name, const GameDefinition &read,
                                           const TemplateLookup &earlier)
{
    // The lookup may be empty, in which case only the templates of this record are searched. When
    // it finds the name, its template hides one of the same name read here.
    if (earlier)
        if (std::optional<PileDefinition> found = earlier(name))
            return found;
    // Templates without a defined name never match. The result is a copy, so it stays valid when
    // the list grows.
    for (const PileDefinition &pile : read.templates)
        if (pile.definedName && *pile.definedName == name)
            return pile;
    return std::nullopt;
}

void readPileElements(const Vel3D::XMLNode &root, const wchar_t *name, GameDefinition &into,
                      const TemplateLookup &earlier)
{
    const bool templates = std::wstring_view(name) == L"STAPEL_VORLAGE";
    std::vector<PileDefinition> &list = templates ? into.templates : into.piles;
    const std::size_t before = templates ? into.templatesBefore : into.pilesBefore;
    // Captures the record by reference, so a template pushed earlier in this loop can be found by
    // the next one. A name defined further down is not found yet.
    const TemplateLookup lookup = [&into, &earlier](const std::wstring &wanted) {
        return findTemplate(wanted, into, earlier);
    };
    for (const Vel3D::XMLNode *child : root.getChildren()) {
        if (child->getName() != name)
            continue;
        // With 2000 piles already on the table, 48 more are read and the rest of the elements are
        // left out without a warning.
        if (before + list.size() >= kMaxPiles)
            return;
        PileDefinition pile = readPileDefinition(*child, lookup);
        list.push_back(std::move(pile));
    }
}

void readInclude(const Vel3D::XMLNode &element, GameDefinition &into, const TemplateLookup &earlier,
                 std::vector<std::wstring> &stack)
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
    if (stack.size() >= static_cast<std::size_t>(GameDefinition::kMaxIncludeDepth)) {
        Vel3D::warnAt(element, L"FILE: " + file + L" is nested too deep; not read");
        return;
    }
    // Filled before the stack is touched, so a file that cannot be parsed leaves both the record
    // and the stack as they were.
    Vel3D::XMLNode tree;
    if (!Vel3D::parseXMLNode(tree, file, Vel3D::XML_SOURCE_FILE)) {
        Vel3D::warnAt(element, L"FILE: " + file + L" cannot be read");
        return;
    }
    // The key is on the stack only while its file is being read. Including the same file twice in
    // a row is thus allowed and reads it twice; only a file inside itself is refused.
    stack.push_back(key);
    readNested(tree, into, earlier, stack);
    stack.pop_back();
}

// POSITION_REL of a pose: x y, a third entry dividing both, a fourth
// dividing y; a divisor of 0 is ignored so the place stays finite.
void readPosePlace(const Vel3D::XMLNode &node, DynamicPose &pose)
{
    std::vector<float> place;
    if (!Vel3D::readFloats(node, L"POSITION_REL", place) || place.empty())
        return;
    // "1 3 4" gives 0.25 and 0.75, while "1 3 4 6" gives 0.25 and 0.5, because with a fourth entry
    // y is left to that divisor alone. In "1 3 4 0" the zero is ignored and y stays 3.
    float x = place[0];
    float y = place.size() > 1 ? place[1] : place[0];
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

std::vector<DynamicPose> readPoses(const Vel3D::XMLNode &element)
{
    Vel3D::checkNames(element, {}, {L"STAPEL_POS"});
    std::vector<DynamicPose> poses;
    for (const Vel3D::XMLNode *child : element.getChildren()) {
        if (child->getName() != L"STAPEL_POS")
            continue;
        if (poses.size() >= kMaxPoses)
            break;
        Vel3D::checkNames(*child,
                          {L"NAME", L"POSITION_REL", L"RENDER_INDEX", L"SCALE", L"IS_END_SIZE", L"DRAW_IF_LEER"}, {});
        // A fresh record for each element, so keys missing in one pose take the defaults and not
        // the values of the pose before.
        DynamicPose pose;
        Vel3D::readText(*child, L"NAME", pose.pileName);
        readPosePlace(*child, pose);
        Vel3D::readFloat(*child, L"RENDER_INDEX", pose.renderIndex);
        Vel3D::readFloat(*child, L"SCALE", pose.scale);
        Vel3D::readBool(*child, L"IS_END_SIZE", pose.isEndSize);
        Vel3D::readBool(*child, L"DRAW_IF_LEER", pose.drawIfEmpty);
        poses.push_back(pose);
    }
    return poses;
}

// EXTRA_SPACE: left, top, right, bottom, each missing one taking the one
// before (one entry sets all four); a fifth entry sets NEW_BORDER_CALC.
void readExtraSpace(const Vel3D::XMLNode &root, GameKeys &keys)
{
    std::vector<float> v;
    if (!Vel3D::readFloats(root, L"EXTRA_SPACE", v) || v.empty())
        return;
    // The index stops at the last entry given: "0.1 0.2" yields 0.1, 0.2, 0.2, 0.2. The check for
    // an empty list above is needed, since size - 1 would wrap round for zero entries.
    for (std::size_t i = 0; i < 4; ++i)
        keys.extraSpace[i] = v[std::min(i, std::min<std::size_t>(v.size(), 4) - 1)];
    if (v.size() > 4)
        keys.newBorderCalc = v[4] != 0.0f;
}

// The keys of the deck and of the end of the game.
void readDeckKeys(const Vel3D::XMLNode &root, GameDefinition &into)
{
    GameKeys &keys = into.keys;
    def::readKeyword(root, L"KARTEN_FARBE", def::kSuitRules, keys.deckSuitRule);
    std::vector<std::int32_t> values;
    if (def::readKeywords(root, L"KARTEN_WERT", def::kValueRules, values)) {
        // One word sets both rules and a second replaces only the latter; further words are
        // ignored.
        keys.deckValueRules[0] = keys.deckValueRules[1] = values[0];
        if (values.size() > 1)
            keys.deckValueRules[1] = values[1];
    }
    Vel3D::readInt(root, L"ANZAHL_KARTEN", keys.cardCount, 0, kMaxCardCount);
    // The reader takes a signed integer, so the count passes through a local and is stored only
    // when the key was read. The lower limit of 0 keeps the cast back to unsigned harmless.
    std::int32_t stars = static_cast<std::int32_t>(keys.starCount);
    if (Vel3D::readInt(root, L"ANZAHL_STERNE", stars, 0, kMaxCardCount))
        keys.starCount = static_cast<std::uint32_t>(stars);
    Vel3D::readInt(root, L"STERNETYP", keys.starType);
    Vel3D::readInt(root, L"ANZ_NOT_IN_GOAL", keys.notInGoalCount, -kMaxCardCount, kMaxCardCount);
    float start = 0.0f;
    // Kept as an optional, so whoever takes the definition can tell an absent key from a start of
    // 0.
    if (Vel3D::readFloat(root, L"SCORE_START", start))
        into.scoreStart = std::clamp(start, -kMaxScore, kMaxScore);
    Vel3D::readText(root, L"NAME", keys.gameName);
    std::wstring text;
    if (Vel3D::readText(root, L"GAMESTYLE", text))
        into.gameStyleNames.push_back(text);
}

// The keys of play: chances, the mouse, the bonus piles, the table's border.
void readPlayKeys(const Vel3D::XMLNode &root, GameKeys &keys)
{
    Vel3D::readFloat(root, L"GLOBAL_MAKE_KARTEN_VISIBLE_VERH", keys.makeVisibleChance);
    Vel3D::readFloat(root, L"GLOBAL_MAKE_WILDCARD_VERH", keys.wildcardChance);
    Vel3D::readFloat(root, L"GLOBAL_MAKE_JOKER_VERH", keys.jokerChance);
    Vel3D::readBool(root, L"USE_RIGHT_MOUSE", keys.useRightMouse);
    Vel3D::readText(root, L"REMOVE_ZIELSTAPEL_NAME", keys.removeTargetName);
    def::readKeyword(root, L"REMOVE_QUELLSTAPEL_TYP", def::kPileTypes, keys.removeSourceType);
    def::readKeyword(root, L"SHOW_STAPEL_TYP", def::kPileTypes, keys.showPileType);
    Vel3D::readText(root, L"SHUFFLE_STAPEL_NAME", keys.shuffleTargetName);
    Vel3D::readBool(root, L"AUTO_CHECK_END", keys.autoCheckEnd);
    Vel3D::readText(root, L"SPECIAL_STAPEL", keys.specialPileName);
    Vel3D::readBool(root, L"DBL_CLICK_ZIEL_ONLY", keys.doubleClickGoalOnly);
    Vel3D::readBool(root, L"ALTERNATE_CARD_CREATION", keys.alternateCardCreation);
    // Has to come before NEW_BORDER_CALC: a fifth entry here sets the same flag, and the key of
    // its own, when present, has the last word.
    readExtraSpace(root, keys);
    Vel3D::readBool(root, L"NEW_BORDER_CALC", keys.newBorderCalc);
}

// Reads one root element, the outermost or an included one. KARTEN_FILE includes come first so
// that their templates are ready for the piles below, and KARTEN_FILE_POST includes add their
// piles after this file's own. The game keys come last, so a key written here overrides the same
// key in either kind of include.
void readNested(const Vel3D::XMLNode &root, GameDefinition &into, const TemplateLookup &earlier,
                std::vector<std::wstring> &stack)
{
    static const std::vector<std::wstring_view> kGameKeys = {
        L"NAME", L"KARTEN_FARBE", L"KARTEN_WERT", L"ANZAHL_KARTEN", L"ANZAHL_STERNE", L"STERNETYP",
        L"ANZ_NOT_IN_GOAL", L"SCORE_START", L"GAMESTYLE", L"GLOBAL_MAKE_KARTEN_VISIBLE_VERH",
        L"GLOBAL_MAKE_WILDCARD_VERH", L"GLOBAL_MAKE_JOKER_VERH", L"USE_RIGHT_MOUSE", L"REMOVE_ZIELSTAPEL_NAME",
        L"REMOVE_QUELLSTAPEL_TYP", L"SHOW_STAPEL_TYP", L"SHUFFLE_STAPEL_NAME", L"AUTO_CHECK_END",
        L"SPECIAL_STAPEL", L"DBL_CLICK_ZIEL_ONLY", L"ALTERNATE_CARD_CREATION", L"EXTRA_SPACE", L"NEW_BORDER_CALC"};
    // The result is not used: unexpected names do not keep the rest of the element from being
    // read.
    Vel3D::checkNames(root, kGameKeys,
                      {L"KARTEN_FILE", L"KARTEN_FILE_POST", L"STAPEL_VORLAGE", L"STAPEL", L"DYNAMIC_STAPEL_POSES"});
    for (const Vel3D::XMLNode *child : root.getChildren())
        if (child->getName() == L"KARTEN_FILE")
            readInclude(*child, into, earlier, stack);
    readPileElements(root, L"STAPEL_VORLAGE", into, earlier);
    readPileElements(root, L"STAPEL", into, earlier);
    for (const Vel3D::XMLNode *child : root.getChildren())
        if (child->getName() == L"KARTEN_FILE_POST")
            readInclude(*child, into, earlier, stack);
    // Replaces the whole list, including poses taken from includes; without the element, those of
    // the includes remain.
    if (const Vel3D::XMLNode *poses = root.getChild(L"DYNAMIC_STAPEL_POSES"))
        into.poses = readPoses(*poses);
    readDeckKeys(root, into);
    readPlayKeys(root, into.keys);
}

} // namespace

// Folds a name for comparison only: "data/Game.xml" becomes "DATA\GAME.XML". Letters outside a to
// z keep their case, so the result does not depend on the locale.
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

// Each include removes the key it pushed, so on return includeStack holds what the caller passed
// in. Keys already on it count towards the nesting limit.
void readGameDefinition(const Vel3D::XMLNode &root, GameDefinition &into, const TemplateLookup &earlierTemplates,
                        std::vector<std::wstring> &includeStack)
{
    readNested(root, into, earlierTemplates, includeStack);
}

} // namespace Solitaire
