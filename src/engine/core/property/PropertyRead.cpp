#include "engine/core/property/PropertyRead.h"

#include "engine/core/text/NumberText.h"
#include "engine/core/text/TextConvert.h"

#include <algorithm>
#include <cmath>

namespace Vel3D {

namespace {

std::wstring quoted(std::wstring_view name, std::wstring_view text)
{
    return std::wstring(name) + L": \"" + std::wstring(text) + L"\"";
}

bool contains(const std::vector<std::wstring_view> &names, const std::wstring &name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

const XMLAttribute *findAttribute(const XMLNode &node, std::wstring_view key)
{
    // When a name occurs twice the first attribute wins, for all getters here.
    for (const XMLAttribute *attribute : node.getAttributes())
        if (attribute->getName() == key)
            return attribute;
    return nullptr;
}

void warnAt(const XMLNode &node, std::wstring_view what)
{
    reportDataWarning(node.getPlace(), what);
}

void warnAt(const XMLNode &node, const XMLAttribute &attribute, std::wstring_view what)
{
    reportDataWarning(node.getPlace(attribute.getLine()), what);
}

void checkNames(const XMLNode &node, const std::vector<std::wstring_view> &attributes,
                const std::vector<std::wstring_view> &children)
{
    // An unknown attribute is reported at its own line under this node's path; an unknown child
    // below is reported at the child, with the child's line and path. Only direct children are
    // looked at.
    for (const XMLAttribute *attribute : node.getAttributes())
        if (!contains(attributes, attribute->getName()))
            warnAt(node, *attribute, L"unknown attribute " + attribute->getName());
    for (const XMLNode *child : node.getChildren())
        if (!contains(children, child->getName()))
            warnAt(*child, L"unknown element " + child->getName());
}

namespace {

// The readings of a text, reported at that line of the node's file (0: the
// node's own line).
bool intFromTextAt(const XMLNode &node, std::wstring_view name, std::wstring_view text, int line, std::int32_t &out)
{
    const NumberRead read = readInt(text, out);
    // getPlace walks to the root and builds the path text, so it is called only when the reading
    // was not exact.
    const DataPlace place = read.exact() ? DataPlace() : node.getPlace(line);
    // One text gives at most one report: a number that has other text after it is reported for
    // that, even if it was also clamped.
    if (read.fit == NumberRead::None)
        reportDataWarning(place, quoted(name, text) + L" is no number; read as 0");
    else if (read.fit == NumberRead::Leading)
        reportDataWarning(place, quoted(name, text) + L" is not a whole number; read as " + intToText(out));
    else if (read.clamped)
        reportDataWarning(place, quoted(name, text) + L" does not fit 32 bits; read as " + intToText(out));
    return read.exact();
}

bool unsignedFromTextAt(const XMLNode &node, std::wstring_view name, std::wstring_view text, int line,
                        std::uint32_t &out)
{
    const NumberRead read = readUnsigned(text, out);
    // A whole number that is still not exact can only be out of range here; a text with no number
    // shares the second wording.
    if (!read.exact())
        reportDataWarning(node.getPlace(line),
                          quoted(name, text) +
                              (read.fit == NumberRead::Whole ? L" does not fit 32 bits" : L" is not a whole number") +
                              L"; read as " + unsignedToText(out));
    return read.exact();
}

bool floatFromTextAt(const XMLNode &node, std::wstring_view name, std::wstring_view text, int line, float &out)
{
    double value = 0.0;
    const NumberRead read = readDouble(text, value);
    // The check is made after narrowing: ten to the power 39 is finite as a double but beyond the
    // largest float, about 3.4e38, and must not reach the caller as infinity.
    const auto single = static_cast<float>(value);
    if (!std::isfinite(single)) {
        reportDataWarning(node.getPlace(line), quoted(name, text) + L" is out of range; not read");
        return false;
    }
    // From here the result is true even when a warning follows, because it tells whether a value
    // was stored. The integer helpers differ: they always store and return whether the text was
    // exact.
    out = single;
    if (read.fit == NumberRead::None)
        reportDataWarning(node.getPlace(line), quoted(name, text) + L" is no number; read as 0");
    else if (read.fit == NumberRead::Leading)
        reportDataWarning(node.getPlace(line),
                          quoted(name, text) + L" has other text after the number; read as " + doubleToText(value));
    return true;
}

} // namespace

bool intFromText(const XMLNode &node, std::wstring_view name, std::wstring_view text, std::int32_t &out)
{
    return intFromTextAt(node, name, text, 0, out);
}

bool unsignedFromText(const XMLNode &node, std::wstring_view name, std::wstring_view text, std::uint32_t &out)
{
    return unsignedFromTextAt(node, name, text, 0, out);
}

bool floatFromText(const XMLNode &node, std::wstring_view name, std::wstring_view text, float &out)
{
    return floatFromTextAt(node, name, text, 0, out);
}

bool readText(const XMLNode &node, std::wstring_view key, std::wstring &out)
{
    const XMLAttribute *attribute = findAttribute(node, key);
    if (!attribute)
        return false;
    out = attribute->getValue();
    return true;
}

bool readInt(const XMLNode &node, std::wstring_view key, std::int32_t &out)
{
    const XMLAttribute *attribute = findAttribute(node, key);
    if (!attribute)
        return false;
    // The result is dropped on purpose of the contract: true means the key was there, and a poor
    // text has already been stored as its nearest reading and reported.
    intFromTextAt(node, key, attribute->getValue(), attribute->getLine(), out);
    return true;
}

bool readInt(const XMLNode &node, std::wstring_view key, std::int32_t &out, std::int32_t low, std::int32_t high)
{
    std::int32_t value = 0;
    if (!readInt(node, key, value))
        return false;
    // With limits 0 and 64, "900" stores 64 and "-3" stores 0. The default already in out is not
    // clamped when the key is absent, and low must not exceed high, as std::clamp requires.
    out = std::clamp(value, low, high);
    return true;
}

bool readUnsigned(const XMLNode &node, std::wstring_view key, std::uint32_t &out)
{
    const XMLAttribute *attribute = findAttribute(node, key);
    if (!attribute)
        return false;
    unsignedFromTextAt(node, key, attribute->getValue(), attribute->getLine(), out);
    return true;
}

bool readBool(const XMLNode &node, std::wstring_view key, bool &out)
{
    std::int32_t value = 0;
    if (!readInt(node, key, value))
        return false;
    // Any nonzero number is true, so "2" and "-1" are; a word such as "true" holds no number,
    // reads as 0 with a warning and gives false.
    out = value != 0;
    return true;
}

bool readFloat(const XMLNode &node, std::wstring_view key, float &out)
{
    const XMLAttribute *attribute = findAttribute(node, key);
    if (!attribute)
        return false;
    // The helper's result is passed on here, so false means either an absent key or a value that
    // was not finite; in both cases out keeps its default.
    return floatFromTextAt(node, key, attribute->getValue(), attribute->getLine(), out);
}

bool readHex(const XMLNode &node, std::wstring_view key, std::uint32_t &out)
{
    const XMLAttribute *attribute = findAttribute(node, key);
    if (!attribute)
        return false;
    // The value is stored in out before the check, so an inexact text still changes it. Base 16
    // reads "10" as 16.
    if (!readUnsigned(attribute->getValue(), out, 16).exact())
        warnAt(node, *attribute,
               quoted(key, attribute->getValue()) + L" is not a hexadecimal number; read as " + hexToText(out));
    return true;
}

bool readWords(const XMLNode &node, std::wstring_view key, std::vector<std::wstring> &out)
{
    const XMLAttribute *attribute = findAttribute(node, key);
    if (!attribute)
        return false;
    out = splitWords(attribute->getValue());
    return true;
}

bool readInts(const XMLNode &node, std::wstring_view key, std::vector<std::int32_t> &out)
{
    const XMLAttribute *attribute = findAttribute(node, key);
    if (!attribute)
        return false;
    // Emptied only once the key is found, so an absent key leaves the caller's list alone, while a
    // blank attribute gives an empty list and true.
    out.clear();
    for (const std::wstring &piece : splitWords(attribute->getValue())) {
        std::int32_t value = 0;
        intFromTextAt(node, key, piece, attribute->getLine(), value);
        // A bad word still takes its place, so later entries keep their index: "4 x 7" gives 4, 0,
        // 7 and one warning.
        out.push_back(value);
    }
    return true;
}

bool readUnsigneds(const XMLNode &node, std::wstring_view key, std::vector<std::uint32_t> &out)
{
    const XMLAttribute *attribute = findAttribute(node, key);
    if (!attribute)
        return false;
    out.clear();
    for (const std::wstring &piece : splitWords(attribute->getValue())) {
        std::uint32_t value = 0;
        unsignedFromTextAt(node, key, piece, attribute->getLine(), value);
        // As in readInts, each word yields one entry even when it was reported.
        out.push_back(value);
    }
    return true;
}

bool readFloats(const XMLNode &node, std::wstring_view key, std::vector<float> &out)
{
    const XMLAttribute *attribute = findAttribute(node, key);
    if (!attribute)
        return false;
    out.clear();
    // The words between spaces, read in place.
    const std::wstring_view text = attribute->getValue();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == L' ')
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != L' ')
            ++i;
        // Reached when only spaces were left. In " 1  2 " the pieces start at 1 and 4, then the
        // last space moves both i and start to 6; without this test an empty piece would be read
        // as 0.
        if (i == start)
            break;
        float value = 0.0f;
        // A value that is not finite becomes 0 and is not skipped, so the entries after it keep
        // their positions.
        if (!floatFromTextAt(node, key, text.substr(start, i - start), attribute->getLine(), value))
            value = 0.0f;
        out.push_back(value);
    }
    return true;
}

} // namespace Vel3D
