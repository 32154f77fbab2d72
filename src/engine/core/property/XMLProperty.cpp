/*
 * Fills values and attributes from the reader's tokens, converts their text to and from numbers,
 * and appends their written form. The text is what is stored: getters convert it anew at each call
 * and numeric setters format into it at once, so a number reads back only as exactly as its text
 * holds it. writeBinary encodes what toString gives, and toString calls writeText, so both forms
 * carry the same characters.
 */
#include "engine/core/property/XMLProperty.h"

#include "engine/core/text/NumberText.h"
#include "engine/core/property/XMLPropertyList.h"
#include "engine/core/property/XMLWrite.h"

namespace Vel3D {

// Puts the low byte of a unit first: 0x20AC becomes AC 20. What out already holds stays in front
// of it.
void appendUtf16LE(std::string &out, std::wstring_view text)
{
    const std::size_t start = out.size();
    out.resize(start + text.size() * 2);
    char *p = out.data() + start;
    for (const wchar_t c : text) {
        const auto unit = static_cast<std::uint32_t>(c);
        *p++ = static_cast<char>(unit & 0xFF);
        *p++ = static_cast<char>((unit >> 8) & 0xFF);
    }
}

bool XMLProperty::parse(const XMLToken &token)
{
    if (token.kind != XMLToken::Kind::Value)
        return false;
    // The token only views its text, so the characters are copied here; a refused token leaves the
    // old value in place.
    m_value.assign(token.text);
    return true;
}

bool XMLProperty::writeText(std::wstring &out) const
{
    appendValueItem(out, m_value);
    return true;
}

bool XMLProperty::writeBinary(std::string &out) const
{
    appendUtf16LE(out, toString());
    return true;
}

std::wstring XMLProperty::toString() const
{
    std::wstring out;
    writeText(out);
    return out;
}

std::int32_t XMLProperty::getInt() const { return textToInt(m_value); }
// Goes through the number: "2" reads as true, while "true" holds no number and reads as false.
bool XMLProperty::getBool() const { return getInt() != 0; }
std::int32_t XMLProperty::getLong() const { return static_cast<std::int32_t>(textToUnsigned(m_value, 10)); }
std::uint32_t XMLProperty::getHex() const { return textToUnsigned(m_value, 16); }
std::uint32_t XMLProperty::getLongInBase(int radix) const { return textToUnsigned(m_value, radix); }
double XMLProperty::getDouble() const { return textToDouble(m_value); }
float XMLProperty::getFloat() const { return static_cast<float>(getDouble()); }

std::unique_ptr<XMLPropertyList> XMLProperty::splitList(wchar_t separator)
{
    return std::make_unique<XMLPropertyList>(*this, separator);
}

void XMLProperty::setValue(int value) { m_value = intToText(value); }
void XMLProperty::setValue(unsigned value) { m_value = unsignedToText(value); }
void XMLProperty::setValue(bool value) { m_value = value ? L"1" : L"0"; }
void XMLProperty::setValue(float value) { m_value = doubleToText(static_cast<double>(value)); }
void XMLProperty::setValue(double value) { m_value = doubleToText(value); }
void XMLProperty::setValue(float value, int digits) { m_value = doubleToText(static_cast<double>(value), digits); }
void XMLProperty::setHex(unsigned value) { m_value = hexToText(value); }

bool XMLAttribute::parse(const XMLToken &token)
{
    if (token.kind != XMLToken::Kind::Attribute)
        return false;
    const std::wstring_view text = token.text;
    // The first '=' parts name from value, so A="x=1" gives A and x=1. Without one the whole text
    // becomes the name and the value is empty.
    const std::size_t eq = text.find(L'=');
    std::wstring_view name = text.substr(0, eq);
    // Blanks, tabs and line breaks around the name are no part of it.
    const auto isBlank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
    while (!name.empty() && isBlank(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && isBlank(name.back()))
        name.remove_suffix(1);
    std::wstring_view value = eq == std::wstring_view::npos ? std::wstring_view() : text.substr(eq + 1);
    if (!value.empty() && value.front() == L'"')
        value.remove_prefix(1);
    // Emptiness is tested again because a value of one lone mark has just lost it, and back()
    // needs a character.
    if (!value.empty() && value.back() == L'"')
        value.remove_suffix(1);
    m_name.assign(name);
    m_value.assign(value);
    return true;
}

bool XMLAttribute::writeText(std::wstring &out) const
{
    appendAttributeItem(out, m_name, m_value);
    return true;
}

bool XMLAttribute::writeBinary(std::string &out) const
{
    appendUtf16LE(out, toString());
    return true;
}

std::wstring XMLAttribute::toString() const
{
    std::wstring out;
    writeText(out);
    return out;
}

} // namespace Vel3D
