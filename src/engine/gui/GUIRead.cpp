/*
 * Reads optional attributes of a GUI node into the caller's fields. Each reader looks the key up
 * through findGUIAttribute and returns false before touching its output when the key is absent, so
 * defaults and earlier values survive. The list, ratio and range readers build on one another:
 * words are split first, then turned into floats, then interpreted by position.
 */
#include "engine/gui/GUIRead.h"

#include "engine/core/diagnostics/Logger.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/core/text/TextConvert.h"

namespace Vel3D {

// Linear search with an exact, case-sensitive comparison; if a key occurs twice, the first
// attribute wins. Null means the key is absent.
const XMLAttribute *findGUIAttribute(const XMLNode &node, std::wstring_view key)
{
    for (const XMLAttribute *attribute : node.getAttributes())
        if (attribute->getName() == key)
            return attribute;
    return nullptr;
}

bool readGUIText(const XMLNode &node, std::wstring_view key, std::wstring &out)
{
    const XMLAttribute *attribute = findGUIAttribute(node, key);
    if (!attribute)
        return false;
    out = attribute->getValue();
    return true;
}

bool readGUIBool(const XMLNode &node, std::wstring_view key, bool &out)
{
    const XMLAttribute *attribute = findGUIAttribute(node, key);
    if (!attribute)
        return false;
    out = attribute->getBool();
    return true;
}

bool readGUIInt(const XMLNode &node, std::wstring_view key, std::int32_t &out)
{
    const XMLAttribute *attribute = findGUIAttribute(node, key);
    if (!attribute)
        return false;
    out = attribute->getInt();
    return true;
}

bool readGUILong(const XMLNode &node, std::wstring_view key, std::int32_t &out)
{
    const XMLAttribute *attribute = findGUIAttribute(node, key);
    if (!attribute)
        return false;
    out = attribute->getLong();
    return true;
}

bool readGUIDouble(const XMLNode &node, std::wstring_view key, double &out)
{
    const XMLAttribute *attribute = findGUIAttribute(node, key);
    if (!attribute)
        return false;
    out = attribute->getDouble();
    return true;
}

bool readGUIFloat(const XMLNode &node, std::wstring_view key, float &out)
{
    const XMLAttribute *attribute = findGUIAttribute(node, key);
    if (!attribute)
        return false;
    out = attribute->getFloat();
    return true;
}

bool readGUIColor(const XMLNode &node, std::wstring_view key, D3DXCOLOR &out)
{
    const XMLAttribute *attribute = findGUIAttribute(node, key);
    if (!attribute)
        return false;
    out = D3DXCOLOR(attribute->getHex());
    return true;
}

// Replaces the whole list when the key is there; words from an earlier reading are not kept.
bool readGUIWords(const XMLNode &node, std::wstring_view key, std::vector<std::wstring> &out)
{
    const XMLAttribute *attribute = findGUIAttribute(node, key);
    if (!attribute)
        return false;
    out = splitWords(attribute->getValue());
    return true;
}

// Parses in double precision and then narrows, so list numbers are rounded to float once, at the
// end.
float guiTextToFloat(std::wstring_view text) { return static_cast<float>(textToDouble(text)); }

bool readGUIFloats(const XMLNode &node, std::wstring_view key, std::vector<float> &out)
{
    std::vector<std::wstring> words;
    if (!readGUIWords(node, key, words))
        return false;
    // Cleared only after the key was found, so a missing key leaves the caller's list as it was.
    out.clear();
    for (const std::wstring &word : words)
        out.push_back(guiTextToFloat(word));
    return true;
}

// "3 4" gives 0.75, "5" alone gives 5, and a value without words gives 0 and still counts as read.
bool readGUIRatio(const XMLNode &node, std::wstring_view key, float &out)
{
    std::vector<float> numbers;
    if (!readGUIFloats(node, key, numbers))
        return false;
    float value = numbers.empty() ? 0.0f : numbers[0];
    if (numbers.size() >= 2)
        value /= numbers[1];
    out = value;
    return true;
}

bool readGUIRange(const XMLNode &node, std::wstring_view key, float &low, float &high)
{
    std::vector<float> numbers;
    if (!readGUIFloats(node, key, numbers))
        return false;
    low = numbers.empty() ? 0.0f : numbers[0];
    // Uses low as just stored, so it must follow that line. "2 5" gives 2 and 5, "4" gives 4 and
    // 4, and no words give 0 and 0. The two numbers are not sorted.
    high = numbers.size() >= 2 ? numbers[1] : low;
    return true;
}

// Builds one line with the node's name and the message and logs it as a warning; reading goes on
// afterwards.
void warnGUIData(const XMLNode &node, std::wstring_view what)
{
    std::wstring line = L"GUI data: ";
    line += node.getName();
    line += L": ";
    line += what;
    line += L"\n";
    VelLogger_buff::getInstance().log(100, VelLogger_buff::Warning, line);
}

} // namespace Vel3D
