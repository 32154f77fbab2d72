/*
 * Gives the readers one overloaded name, so the key templates can pass any supported field and let
 * its type choose the reader. Each overload hands back its reader's result, and doubles and
 * colours take the GUI's own readers.
 */
#include "engine/gui/core/GUIKeys.h"

namespace Vel3D {

bool readGUIValue(const XMLNode &node, std::wstring_view key, bool &out) { return readBool(node, key, out); }

bool readGUIValue(const XMLNode &node, std::wstring_view key, std::int32_t &out) { return readInt(node, key, out); }

bool readGUIValue(const XMLNode &node, std::wstring_view key, float &out) { return readFloat(node, key, out); }

bool readGUIValue(const XMLNode &node, std::wstring_view key, double &out) { return readGUIDouble(node, key, out); }

bool readGUIValue(const XMLNode &node, std::wstring_view key, std::wstring &out) { return readText(node, key, out); }

bool readGUIValue(const XMLNode &node, std::wstring_view key, D3DXCOLOR &out) { return readGUIColor(node, key, out); }

} // namespace Vel3D
