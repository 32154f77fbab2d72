/*
 * Turns texts and number lists from style files into colours and vectors, and supplies the shared
 * list of texture element names.
 */
#include "game/presentation/style/StyleRead.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/core/text/TextConvert.h"

namespace Solitaire {

// Alpha sits in the top byte but goes last into D3DXCOLOR. 0x80FF4000 gives red 1.0, green 64/255,
// blue 0 and alpha 128/255.
D3DXCOLOR colourOf(std::uint32_t argb)
{
    const auto part = [&](int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; };
    return D3DXCOLOR(part(16), part(8), part(0), part(24));
}

D3DXVECTOR2 pairOf(const std::vector<float> &values)
{
    if (values.empty())
        return D3DXVECTOR2(0.0f, 0.0f);
    return D3DXVECTOR2(values[0], values.size() > 1 ? values[1] : values[0]);
}

bool readHexList(const Vel3D::XMLNode &node, std::wstring_view key, std::vector<std::uint32_t> &out)
{
    const Vel3D::XMLAttribute *attribute = Vel3D::findAttribute(node, key);
    if (!attribute)
        return false;
    // Cleared only once the key is found, so a missing key leaves the caller's defaults untouched.
    out.clear();
    for (const std::wstring &word : Vel3D::splitWords(attribute->getValue())) {
        std::uint32_t value = 0;
        if (!Vel3D::readUnsigned(word, value, 16).exact())
            Vel3D::warnAt(node, std::wstring(key) + L" \"" + word + L"\" is not a hexadecimal colour; read as " +
                                    Vel3D::hexToText(value));
        // A faulty word still adds a value, which keeps later colours at their positions.
        out.push_back(value);
    }
    return true;
}

const std::vector<std::wstring_view> &textureElementNames()
{
    // The views point at string literals, which live as long as the program.
    static const std::vector<std::wstring_view> names = {L"TEXTURES",   L"TEXTURE_FILES", L"TEXTUR2D",
                                                         L"TEXTUR3D",   L"TEXTURCUBE",    L"ANIMATION_2D"};
    return names;
}

} // namespace Solitaire
