/*
 * Hands out the single font manager, built on the first call.
 */
#include "engine/graphics/D3DXFontInterface.h"

namespace Vel3D {

D3DXFontInterface &D3DXFontInterface::getInstance()
{
    static D3DXFontInterface instance;
    return instance;
}

} // namespace Vel3D
