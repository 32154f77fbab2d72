// The written form of the pieces of a property file, shared by the node
// writer and the properties' own writeText.
//
// The format has no escaping. What it cannot carry is written without it or
// with a stand-in, so that a written text always reads back as written, and
// writing what was read gives the same text again:
// - a value item doubles the bars of each run the reader would shorten;
//   bars right before a quotation mark, which would end the item, are left
//   out; a single bar inside "<!--" and "<?xml" keeps the reader from
//   cutting them out (the reader drops it again);
// - an attribute value has '"' written as '\'', '<' as '(' and '>' as ')';
// - a name has blanks, control characters, '<', '>', '"' and '=' written as
//   '_'; an element name also has a '/' at either end, the '!' of a leading
//   "!--" and the '?' of a leading "?xml" written as '_', and an empty one
//   is written "_".
// Text the format carries is written unchanged. Each function appends to
// `out` and gives the number of characters it left out or replaced.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Vel3D {

// Quotation mark, bar, the value, bar, quotation mark.
std::size_t appendValueItem(std::wstring &out, std::wstring_view value);
// name="value"
std::size_t appendAttributeItem(std::wstring &out, std::wstring_view name, std::wstring_view value);
std::size_t appendElementName(std::wstring &out, std::wstring_view name);

} // namespace Vel3D
