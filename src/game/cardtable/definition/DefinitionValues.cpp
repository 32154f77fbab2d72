#include "game/cardtable/definition/DefinitionValues.h"

#include "engine/core/text/TextConvert.h"

#include "engine/core/property/XMLNode.h"

#include <cmath>

namespace Solitaire::def {

const Vel3D::XMLAttribute *attribute(const Vel3D::XMLNode &node, const wchar_t *key)
{
    return node.getAttribute(key);
}

bool readText(const Vel3D::XMLNode &node, const wchar_t *key, std::wstring &out)
{
    const Vel3D::XMLAttribute *a = attribute(node, key);
    if (!a)
        return false;
    out = a->getValue();
    return true;
}

bool readInt(const Vel3D::XMLNode &node, const wchar_t *key, std::int32_t &out)
{
    const Vel3D::XMLAttribute *a = attribute(node, key);
    if (!a)
        return false;
    out = a->getInt();
    return true;
}

bool readCount(const Vel3D::XMLNode &node, const wchar_t *key, std::int32_t &out, std::int32_t low, std::int32_t high)
{
    std::int32_t value = 0;
    if (!readInt(node, key, value))
        return false;
    out = value < low ? low : (value > high ? high : value);
    return true;
}

bool readBool(const Vel3D::XMLNode &node, const wchar_t *key, bool &out)
{
    const Vel3D::XMLAttribute *a = attribute(node, key);
    if (!a)
        return false;
    out = a->getBool();
    return true;
}

float toFiniteFloat(const std::wstring &text)
{
    const float value = Vel3D::XMLProperty(text).getFloat();
    return std::isfinite(value) ? value : 0.0f;
}

bool toBool(const std::wstring &text) { return Vel3D::XMLProperty(text).getBool(); }

bool readFloat(const Vel3D::XMLNode &node, const wchar_t *key, float &out)
{
    const Vel3D::XMLAttribute *a = attribute(node, key);
    if (!a)
        return false;
    const float value = a->getFloat();
    if (std::isfinite(value))
        out = value;
    return true;
}

std::vector<std::wstring> splitWords(const std::wstring &text) { return Vel3D::splitWords(text); }

bool readList(const Vel3D::XMLNode &node, const wchar_t *key, std::vector<std::wstring> &out)
{
    const Vel3D::XMLAttribute *a = attribute(node, key);
    if (!a)
        return false;
    out = splitWords(a->getValue());
    return true;
}

bool readFloats(const Vel3D::XMLNode &node, const wchar_t *key, std::vector<float> &out)
{
    std::vector<std::wstring> pieces;
    if (!readList(node, key, pieces))
        return false;
    out.clear();
    for (const std::wstring &piece : pieces)
        out.push_back(toFiniteFloat(piece));
    return true;
}

bool readNames(const Vel3D::XMLNode &node, const wchar_t *child, std::vector<std::wstring> &out)
{
    const Vel3D::XMLNode *list = node.getChild(child);
    if (!list)
        return false;
    out.clear();
    for (const Vel3D::XMLProperty *value : list->getValues()) {
        if (out.size() >= kMaxNamesPerList)
            break;
        out.push_back(value->getValue());
    }
    return true;
}

} // namespace Solitaire::def
