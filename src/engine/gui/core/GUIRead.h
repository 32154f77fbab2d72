// The readings of GUI keys that the typed getters of PropertyRead.h do not
// offer as such. Like those, each takes the attribute only when it is
// there (true) and reports what it does not understand at the node.
#pragma once

#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <string_view>

namespace Vel3D {

class XMLNode;

// Unsigned decimal kept as a 32-bit pattern ("-1" is every bit).
bool readGUILong(const XMLNode &node, std::wstring_view key, std::int32_t &out);
// A double; false, `out` unchanged, when the value is not finite.
bool readGUIDouble(const XMLNode &node, std::wstring_view key, double &out);
// Hexadecimal AARRGGBB, each byte divided by 255.
bool readGUIColor(const XMLNode &node, std::wstring_view key, D3DXCOLOR &out);
// A number with an optional divisor: "1 3" is one third; pieces after the
// second are ignored.
bool readGUIRatio(const XMLNode &node, std::wstring_view key, float &out);
// A range of one or two numbers; a single number sets both ends.
bool readGUIRange(const XMLNode &node, std::wstring_view key, float &low, float &high);

} // namespace Vel3D
