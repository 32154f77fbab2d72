/*
 * Keeps one lookup for the whole process and answers both text calls through it, copying the found
 * text or formatting it into a new string.
 */
#include "game/cardtable/definition/TableTexts.h"

#include "engine/core/text/TextFormat.h"

namespace Solitaire {

namespace {

TextLookup &lookupSlot()
{
    // Built on first use, so it is ready even when another static object sets the lookup during
    // start-up.
    static TextLookup lookup;
    return lookup;
}

const std::wstring *find(const std::wstring &id)
{
    const TextLookup &lookup = lookupSlot();
    if (!lookup || id.empty())
        return nullptr;
    return lookup(id);
}

} // namespace

void setTextLookup(TextLookup lookup) { lookupSlot() = std::move(lookup); }

std::wstring tableText(const std::wstring &id)
{
    const std::wstring *text = find(id);
    return text ? *text : std::wstring();
}

std::wstring tableTextFormatted(const std::wstring &id, long long number)
{
    const std::wstring *text = find(id);
    if (!text)
        return std::wstring();
    const Vel3D::FormatArg args[] = {Vel3D::FormatArg(number)};
    return Vel3D::formatText(*text, args);
}

} // namespace Solitaire
