/*
 * One walk over the declaration text cuts it into items, trims them and counts their values,
 * handing each pair to a visitor. The name map and the value map are each filled by their own pass
 * of that walk, so they agree on numbering. The table then answers from the two maps and falls
 * back to number conversion on a miss.
 */
#include "engine/core/object/EnumNameTable.h"

#include "engine/core/text/NumberText.h"
#include "engine/core/text/TextConvert.h"

namespace Vel3D {

namespace {

// Every item in order with its value, as both makers walk the declaration.
template <class Visit>
void walkDeclaration(std::string_view declaration, char separator, Visit visit)
{
    // Holds the value of the coming item: splitEnumAssignment overwrites it only when the item has
    // an '=', otherwise the count from the previous item stands.
    int value = 0;
    std::size_t start = 0;
    for (;;) {
        // The last item has no separator after it and takes the rest of the text. An empty text,
        // or one ending in a separator, therefore still visits one empty item.
        const std::size_t end = declaration.find(separator, start);
        std::wstring item = toWide(declaration.substr(start, end == std::string_view::npos ? std::string_view::npos
                                                                                                : end - start));
        trimEnumItem(item);
        splitEnumAssignment(item, value);
        visit(item, static_cast<std::int32_t>(value));
        // Counts in unsigned arithmetic, so the item after 2147483647 gets -2147483648 instead of
        // overflowing a signed int.
        value = static_cast<int>(static_cast<unsigned>(value) + 1u);
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

} // namespace

void trimEnumItem(std::wstring &item)
{
    const wchar_t *space = L" \t\n\r";
    const std::size_t first = item.find_first_not_of(space);
    // An all-blank item must leave here, because substr throws when its start is npos.
    if (first == std::wstring::npos) {
        item.clear();
        return;
    }
    item = item.substr(first, item.find_last_not_of(space) - first + 1);
}

void splitEnumAssignment(std::wstring &item, int &value)
{
    const std::size_t eq = item.find(L'=');
    if (eq == std::wstring::npos)
        return;
    // The number has to be copied out before resize cuts it off the item.
    std::wstring number = item.substr(eq + 1);
    item.resize(eq);
    trimEnumItem(item);
    trimEnumItem(number);
    if (number.find_first_of(L"xX") != std::wstring::npos)
        value = static_cast<int>(textToUnsigned(number, 16));
    else
        value = textToInt(number);
}

bool stripEnumPrefix(std::wstring &item)
{
    const std::size_t underscore = item.find(L'_');
    if (underscore == std::wstring::npos)
        return false;
    // Only the first underscore splits: "SND_FADE_IN" becomes "FADE_IN", while "SND_" becomes
    // empty and gives false.
    item.erase(0, underscore + 1);
    trimEnumItem(item);
    return !item.empty();
}

EnumNameMap makeEnumNameMap(std::string_view declaration, char separator)
{
    EnumNameMap names;
    walkDeclaration(declaration, separator,
                    [&names](const std::wstring &item, std::int32_t value) { names[value] = item; });
    return names;
}

EnumValueMap makeEnumValueMap(std::string_view declaration, char separator, const bool &withAliases)
{
    EnumValueMap values;
    walkDeclaration(declaration, separator, [&](const std::wstring &item, std::int32_t value) {
        // Full names overwrite, aliases do not: in "A_X, B_X, X" the alias X is first 0, is kept
        // at 0 by B_X, and becomes 2 through the item X itself.
        values[item] = value;
        std::wstring alias = item;
        if (withAliases && stripEnumPrefix(alias) && values.count(alias) == 0)
            values[alias] = value;
    });
    return values;
}

EnumNameTable::EnumNameTable(std::string_view declaration, char separator, bool withAliases)
    : m_names(makeEnumNameMap(declaration, separator)), m_values(makeEnumValueMap(declaration, separator, withAliases))
{
}

std::int32_t EnumNameTable::valueOf(const std::wstring &text) const
{
    // The match is exact, so differing case or surrounding blanks miss the table and go to the
    // number reader.
    const auto found = m_values.find(text);
    return found != m_values.end() ? found->second : textToInt(text);
}

std::wstring EnumNameTable::nameOf(std::int32_t value) const
{
    // The name map is built without aliases, so this gives the full declared name even when the
    // table accepts short ones.
    const auto found = m_names.find(value);
    return found != m_names.end() ? found->second : intToText(value);
}

} // namespace Vel3D
