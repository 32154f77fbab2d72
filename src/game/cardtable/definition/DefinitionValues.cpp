/*
 * Reads the attribute and child values that a game definition has beyond plain numbers and texts:
 * keywords, bit sets, lists of bools and lists of names. Each reader returns false and leaves the
 * output alone when the key or child element is absent, so a caller's default survives. Keywords
 * and bit words are translated by the table passed in, and unknown words are reported at the node
 * but do not stop the reading.
 */
#include "game/cardtable/definition/DefinitionValues.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/TextConvert.h"
#include "game/cardtable/definition/RuleCodes.h"

namespace Solitaire::def {

namespace {

std::int32_t keyword(const Vel3D::XMLNode &node, const Vel3D::XMLAttribute &attribute, const Keywords &table,
                     const std::wstring &word)
{
    bool known = false;
    const std::int32_t code = table.read(word, &known);
    if (!known)
        Vel3D::warnAt(node,
                      attribute.getName() + L": \"" + word + L"\" is no keyword; read as " + table.fallback);
    return code;
}

} // namespace

// The second entry is used only in the warning text; the code for an unknown word comes from the
// function itself, so the two have to agree.
const Keywords kSuitRules{textToFarbe, L"NICHTS"};
const Keywords kValueRules{textToWert, L"NICHTS"};
const Keywords kPileTypes{textToStapelTyp, L"BASIS"};
const Keywords kWrapRanks{textToWrapRank, L"no wrapping"};

bool readKeyword(const Vel3D::XMLNode &node, std::wstring_view key, const Keywords &table, std::int32_t &out)
{
    const Vel3D::XMLAttribute *attribute = Vel3D::findAttribute(node, key);
    if (!attribute)
        return false;
    // An unknown word still overwrites out, with the table's fallback code, and counts as read.
    out = keyword(node, *attribute, table, attribute->getValue());
    return true;
}

bool readKeywords(const Vel3D::XMLNode &node, std::wstring_view key, const Keywords &table,
                  std::vector<std::int32_t> &out)
{
    const Vel3D::XMLAttribute *attribute = Vel3D::findAttribute(node, key);
    if (!attribute)
        return false;
    // Cleared once the key is found, so a key holding only blanks returns false with out emptied,
    // unlike an absent key.
    out.clear();
    for (const std::wstring &word : Vel3D::splitWords(attribute->getValue()))
        out.push_back(keyword(node, *attribute, table, word));
    return !out.empty();
}

bool readBits(const Vel3D::XMLNode &node, std::wstring_view key, BitWords table, std::int32_t &out)
{
    const Vel3D::XMLAttribute *attribute = Vel3D::findAttribute(node, key);
    if (!attribute)
        return false;
    std::wstring unknown;
    out = table(attribute->getValue(), &unknown);
    if (!unknown.empty())
        Vel3D::warnAt(node, attribute->getName() + L": \"" + unknown + L"\" is no keyword; skipped");
    return true;
}

bool readBools(const Vel3D::XMLNode &node, std::wstring_view key, std::vector<bool> &out)
{
    std::vector<std::int32_t> values;
    if (!Vel3D::readInts(node, key, values))
        return false;
    // Converts each integer to bool: "0 2 -1" becomes false, true, true.
    out.assign(values.begin(), values.end());
    return true;
}

bool readNames(const Vel3D::XMLNode &node, std::wstring_view child, std::vector<std::wstring> &out)
{
    const Vel3D::XMLNode *list = nullptr;
    for (const Vel3D::XMLNode *element : node.getChildren())
        if (element->getName() == child) {
            list = element;
            break;
        }
    if (!list)
        return false;
    out.clear();
    for (const Vel3D::XMLProperty *value : list->getValues()) {
        // Names past the limit are dropped without a warning and the call still succeeds.
        if (out.size() >= kMaxNamesPerList)
            break;
        out.push_back(value->getValue());
    }
    return true;
}

} // namespace Solitaire::def
