/*
 * Reads GUI attributes in forms the general readers lack, building on those readers and converting
 * their result. Each function returns false and leaves its outputs alone when the underlying read
 * gives nothing, so callers can set defaults beforehand.
 */
#include "engine/gui/core/GUIRead.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/text/NumberText.h"

#include <cmath>
#include <string>
#include <vector>

namespace Vel3D {

bool readGUILong(const XMLNode &node, std::wstring_view key, std::int32_t &out)
{
    std::uint32_t bits = 0;
    if (!readUnsigned(node, key, bits))
        return false;
    // The bits are kept as they are: 4294967295 arrives as -1.
    out = static_cast<std::int32_t>(bits);
    return true;
}

bool readGUIDouble(const XMLNode &node, std::wstring_view key, double &out)
{
    const XMLAttribute *attribute = findAttribute(node, key);
    if (!attribute)
        return false;
    const std::wstring &text = attribute->getValue();
    double value = 0.0;
    const NumberRead read = readDouble(text, value);
    const std::wstring quoted = std::wstring(key) + L": \"" + text + L"\"";
    // Tested before the fit, so a value that is not finite never reaches `out`.
    if (!std::isfinite(value)) {
        warnAt(node, quoted + L" is out of range; not read");
        return false;
    }
    // Text that is no number, or has a tail, only draws a warning; the value is still stored and
    // the key counts as read.
    if (read.fit == NumberRead::None)
        warnAt(node, quoted + L" is no number; read as 0");
    else if (read.fit == NumberRead::Leading)
        warnAt(node, quoted + L" has other text after the number; read as " + doubleToText(value));
    out = value;
    return true;
}

bool readGUIColor(const XMLNode &node, std::wstring_view key, D3DXCOLOR &out)
{
    std::uint32_t argb = 0;
    if (!readHex(node, key, argb))
        return false;
    out = D3DXCOLOR(argb);
    return true;
}

bool readGUIRatio(const XMLNode &node, std::wstring_view key, float &out)
{
    std::vector<float> numbers;
    if (!readFloats(node, key, numbers))
        return false;
    // A present key without numbers gives 0 and replaces the caller's default.
    float value = numbers.empty() ? 0.0f : numbers[0];
    if (numbers.size() >= 2)
        value /= numbers[1];
    out = value;
    return true;
}

bool readGUIRange(const XMLNode &node, std::wstring_view key, float &low, float &high)
{
    std::vector<float> numbers;
    if (!readFloats(node, key, numbers))
        return false;
    low = numbers.empty() ? 0.0f : numbers[0];
    // The ends are stored as written and not sorted.
    high = numbers.size() >= 2 ? numbers[1] : low;
    return true;
}

} // namespace Vel3D
