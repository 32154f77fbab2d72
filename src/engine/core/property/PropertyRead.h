// Reading the attributes of a property node: typed getters with defaults
// that say what they did not understand.
//
// Every loader of outside data reads through these. A getter takes the
// attribute `key` of `node` when it is there and its text is understood,
// stores it in `out` and gives true. An absent key gives false and leaves
// `out` alone (the default or template value stays), silently. A key that is
// there but not understood also leaves `out` alone and gives false, and is
// reported once as a data warning naming the file, the line and the element
// path (DataWarning.h): a number with other text after it ("5x2") or none at
// all, a number that does not fit its type, a non-finite float.
//
// Numbers are read by the one reader of NumberText.h: integers as whole
// decimal numbers (blanks around allowed), floats as decimal numbers, bools
// as integers (nonzero true), hexadecimal with an optional 0x.
#pragma once

#include "engine/core/property/XMLNode.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vel3D {

// The first attribute of that name, or null.
const XMLAttribute *findAttribute(const XMLNode &node, std::wstring_view key);

// The one place a loader reports what it did not understand: at the
// property's line when there is one, else at the node's.
void warnAt(const XMLNode &node, const XMLProperty *property, std::wstring_view what);

// Reports each attribute and child element whose name is not in the lists
// (for elements whose format has a fixed set of names).
void checkNames(const XMLNode &node, const std::vector<std::wstring_view> &attributes,
                const std::vector<std::wstring_view> &children);

bool readText(const XMLNode &node, std::wstring_view key, std::wstring &out);
bool readInt(const XMLNode &node, std::wstring_view key, std::int32_t &out);
// An integer held to [low, high] (the limits keep damaged data from making
// giant counts; holding is not reported).
bool readInt(const XMLNode &node, std::wstring_view key, std::int32_t &out, std::int32_t low, std::int32_t high);
bool readBool(const XMLNode &node, std::wstring_view key, bool &out);
bool readFloat(const XMLNode &node, std::wstring_view key, float &out);
bool readHex(const XMLNode &node, std::wstring_view key, std::uint32_t &out);
// Blank-separated pieces, empty ones skipped.
bool readWords(const XMLNode &node, std::wstring_view key, std::vector<std::wstring> &out);
// Blank-separated floats; one piece not understood refuses the whole list.
bool readFloats(const XMLNode &node, std::wstring_view key, std::vector<float> &out);

// The same readings of one text that belongs to `node` (a value of it, or a
// piece of an attribute): `name` says what it is in the report.
bool textToInt(const XMLNode &node, const XMLProperty *property, std::wstring_view name, std::wstring_view text,
               std::int32_t &out);
bool textToFloat(const XMLNode &node, const XMLProperty *property, std::wstring_view name, std::wstring_view text,
                 float &out);

} // namespace Vel3D
