// Language texts of the card table's tooltips, looked up by text id.
//
// The card table does not own the language texts; the game hands it a lookup
// (normally the engine's language manager) with setTextLookup. Without one,
// or for an id the lookup does not know, every text is empty, so a missing
// text yields an empty piece and never a crash. Formatting goes through the
// type-checked formatter, so a text from data cannot misuse its arguments.
#pragma once

#include <functional>
#include <string>

namespace Solitaire {

// Gives the text of an id, or null when there is none.
using TextLookup = std::function<const std::wstring *(const std::wstring &id)>;

// Replaces the lookup; an empty function removes it.
void setTextLookup(TextLookup lookup);

// The text of the id, or empty.
std::wstring tableText(const std::wstring &id);
// The text of the id used as a pattern with one integer argument, or empty.
std::wstring tableTextFormatted(const std::wstring &id, long long number);

} // namespace Solitaire
