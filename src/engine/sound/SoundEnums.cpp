/*
 * Turns keyword texts into enumeration values through the name tables. The three parse functions
 * share one lenient lookup that gives a value for whatever text comes in, and isUnderstood tells
 * separately whether that value was really asked for.
 */
#include "engine/sound/SoundEnums.h"

#include "engine/core/text/NumberText.h"

namespace Vel3DNew {

namespace {

// Returns only values found in the table, which is what makes the callers' casts to the
// enumeration valid.
std::int32_t parseLeniently(const Vel3D::EnumNameTable &table, const std::wstring &text)
{
    if (table.hasName(text))
        return table.valueOf(text);
    const std::int32_t number = Vel3D::textToInt(text);
    if (table.names().count(number))
        return number;
    // The name that sorts last; every table here has names.
    return table.values().rbegin()->second;
}

} // namespace

// Stricter than the parsing: "2 x" fails here because of the trailing x, whatever number textToInt
// reads from it.
bool isUnderstood(const Vel3D::EnumNameTable &table, const std::wstring &text)
{
    if (table.hasName(text))
        return true;
    // Blanks, an optional sign, digits, blanks: nothing but a number.
    const std::size_t first = text.find_first_not_of(L" \t\r\n");
    // A blank text has no first character to test for a sign below.
    if (first == std::wstring::npos)
        return false;
    std::size_t i = first + (text[first] == L'-' || text[first] == L'+' ? 1 : 0);
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9')
        ++i;
    if (i == digits || text.find_first_not_of(L" \t\r\n", i) != std::wstring::npos)
        return false;
    return table.names().count(Vel3D::textToInt(text)) != 0;
}

InterpolType parseInterpolType(const std::wstring &text)
{
    return static_cast<InterpolType>(parseLeniently(InterpolTypeNames(), text));
}

MixerControl parseControls(const std::wstring &text)
{
    return static_cast<MixerControl>(parseLeniently(MixerControlNames(), text));
}

MixerOperation parseOperation(const std::wstring &text)
{
    return static_cast<MixerOperation>(parseLeniently(MixerOperationNames(), text));
}

} // namespace Vel3DNew
