// Reading the attributes of a property node: typed getters with defaults
// that say what they did not understand.
//
// Every loader of outside data reads through these. A getter takes the
// attribute `key` of `node` when it is there, stores its value in `out` and
// gives true; an absent key gives false and leaves `out` alone (the default
// or template value stays), silently. Values are read as the property
// getters always read them (XMLProperty.h, NumberText.h): the leading
// number of the text, 0 when it has none, the nearest limit when it does not
// fit. What is not plainly a number of its kind is reported once as a data
// warning naming the file, the line and the element path (DataWarning.h): a
// number with other text after it ("5x2" reads as 5), a text with no number
// (read as 0), a number out of range. Floats never take a value that is not
// finite: such a key is reported and not read (false), a list entry reads
// as 0.
#pragma once

#include "engine/core/property/XMLNode.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vel3D {

// The first attribute of that name, or null.
const XMLAttribute *findAttribute(const XMLNode &node, std::wstring_view key);

// The one place a loader reports what it did not understand, at the node's
// file, line (of its start tag) and path.
void warnAt(const XMLNode &node, std::wstring_view what);
// The same at the line the attribute of `node` stands on.
void warnAt(const XMLNode &node, const XMLAttribute &attribute, std::wstring_view what);

// Reports each attribute and child element whose name is not in the lists
// (for elements whose format has a fixed set of names).
void checkNames(const XMLNode &node, const std::vector<std::wstring_view> &attributes,
                const std::vector<std::wstring_view> &children);

bool readText(const XMLNode &node, std::wstring_view key, std::wstring &out);
bool readInt(const XMLNode &node, std::wstring_view key, std::int32_t &out);
// An integer held to [low, high] (the limits keep damaged data from making
// giant counts; holding is not reported).
bool readInt(const XMLNode &node, std::wstring_view key, std::int32_t &out, std::int32_t low, std::int32_t high);
// An unsigned 32-bit number; a minus sign wraps ("-1" is all bits set).
bool readUnsigned(const XMLNode &node, std::wstring_view key, std::uint32_t &out);
bool readBool(const XMLNode &node, std::wstring_view key, bool &out);
// False, `out` unchanged, also when the value is not finite.
bool readFloat(const XMLNode &node, std::wstring_view key, float &out);
bool readHex(const XMLNode &node, std::wstring_view key, std::uint32_t &out);
// Blank-separated pieces, empty ones skipped.
bool readWords(const XMLNode &node, std::wstring_view key, std::vector<std::wstring> &out);
// Blank-separated numbers, each read and reported as a single one.
bool readInts(const XMLNode &node, std::wstring_view key, std::vector<std::int32_t> &out);
bool readUnsigneds(const XMLNode &node, std::wstring_view key, std::vector<std::uint32_t> &out);
bool readFloats(const XMLNode &node, std::wstring_view key, std::vector<float> &out);

// The same readings of one text that belongs to `node` (a value of it, or a
// piece of an attribute): `name` says what it is in the report. intFromText
// stores the value in any case and gives whether the text was plainly a
// whole number in range; floatFromText gives whether it stored a value
// (false, `out` unchanged, when not finite).
bool intFromText(const XMLNode &node, std::wstring_view name, std::wstring_view text, std::int32_t &out);
bool unsignedFromText(const XMLNode &node, std::wstring_view name, std::wstring_view text, std::uint32_t &out);
bool floatFromText(const XMLNode &node, std::wstring_view name, std::wstring_view text, float &out);

} // namespace Vel3D
