// Small readings the style files share: colours written as AARRGGBB,
// pairs written as one or two numbers, and the names of the texture
// elements that card-set and background files hold.
#pragma once

#include "platform/base/D3DXMath.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Vel3D {
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

D3DXCOLOR colourOf(std::uint32_t argb);
// One value a gives (a, a), two or more (a, b); none (0, 0).
D3DXVECTOR2 pairOf(const std::vector<float> &values);
// Blank-separated hexadecimal numbers; each piece that is not one is
// reported and read as far as it goes. False when the key is missing.
bool readHexList(const Vel3D::XMLNode &node, std::wstring_view key, std::vector<std::uint32_t> &out);
// The elements a texture manager reads from a file's root.
const std::vector<std::wstring_view> &textureElementNames();

} // namespace Solitaire
