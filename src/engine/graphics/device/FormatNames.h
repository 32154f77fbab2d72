// The names of the Direct3D pixel formats as the data files write them.
#pragma once

#include "platform/gl/Direct3D.h"

#include <string>

namespace Vel3D {

// The format of a name with or without the "D3DFMT_" prefix (exact
// comparison); any other text is read as a decimal number (0 when none).
platform::D3DFORMAT formatFromName(const std::wstring &name);
// The name with its "D3DFMT_" prefix; "D3DFMT_UNKNOWN" for an unlisted format.
std::wstring formatToName(platform::D3DFORMAT format);

} // namespace Vel3D
