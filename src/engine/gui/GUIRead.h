// How the GUI's records read their keys from property nodes.
//
// Every key is optional: a getter stores the value and gives true only when
// the attribute is there; otherwise the field keeps what it held (its
// default, a template's value or an earlier reading). Values convert as the
// property getters do (XMLProperty.h): text that is no number reads as 0.
// What a reader does not understand (a word outside its list, a child that
// has no place) it reports through warnGUIData, naming the node.
#pragma once

#include "platform/D3DXMath.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vel3D {

class XMLAttribute;
class XMLNode;

const XMLAttribute *findGUIAttribute(const XMLNode &node, std::wstring_view key);

bool readGUIText(const XMLNode &node, std::wstring_view key, std::wstring &out);
// Integer parse != 0.
bool readGUIBool(const XMLNode &node, std::wstring_view key, bool &out);
// Signed decimal ("atoi").
bool readGUIInt(const XMLNode &node, std::wstring_view key, std::int32_t &out);
// Unsigned decimal kept as a 32-bit pattern ("-1" is every bit).
bool readGUILong(const XMLNode &node, std::wstring_view key, std::int32_t &out);
bool readGUIDouble(const XMLNode &node, std::wstring_view key, double &out);
bool readGUIFloat(const XMLNode &node, std::wstring_view key, float &out);
// Hexadecimal AARRGGBB, each byte divided by 255.
bool readGUIColor(const XMLNode &node, std::wstring_view key, D3DXCOLOR &out);
// The blank-separated words of the value.
bool readGUIWords(const XMLNode &node, std::wstring_view key, std::vector<std::wstring> &out);
// The blank-separated numbers of the value, each read as a float.
bool readGUIFloats(const XMLNode &node, std::wstring_view key, std::vector<float> &out);
// A number with an optional divisor: "1 3" is one third; pieces after the
// second are ignored.
bool readGUIRatio(const XMLNode &node, std::wstring_view key, float &out);
// A range of one or two numbers; a single number sets both ends.
bool readGUIRange(const XMLNode &node, std::wstring_view key, float &low, float &high);

float guiTextToFloat(std::wstring_view text);

// Reports what the reader of `node` did not understand and what it did
// instead.
void warnGUIData(const XMLNode &node, std::wstring_view what);

} // namespace Vel3D
