// The font manager: text drawn by font and style name. The engine fetches it
// in its constructor and, once the device, input and sound steps of init
// succeeded, lets it create the device objects of every loaded font (none
// until the font file is read).
#pragma once

namespace Vel3D {

class D3DXFontInterface {
public:
    static D3DXFontInterface &getInstance();
    bool initFonts() { return true; }

private:
    D3DXFontInterface() = default;
};

} // namespace Vel3D
