// What the three kinds of catalogue entry share: categories (KATEGORIE),
// games (GAME) and variants (VARIANTE) of "data\Level\Level.dat".
//
// An entry is a named, counted object built once from its element and never
// written back: the base reads NAME (the object's identifier when it is
// missing), each kind reads its own keys through one table of keys
// (CatalogueKeys.h), in table order. A key that is absent keeps the default;
// one that is not understood is reported once as a data warning naming the
// file, the line and the element, and keeps the default as well.
//
// The plain values are public fields, read by the selection, the start of a
// variant, the medals and the game's screens. A parent holds one reference
// to each child and releases it when it goes.
#pragma once

#include "engine/core/object/NamedObject.h"

#include <cstdint>
#include <string>

namespace Vel3D {
class Texture2D;
class XMLNode;
} // namespace Vel3D

namespace Solitaire {

// The style an entry asks for while its variants run; each value counts only
// when its flag says the key was in the file.
struct StyleOverrides {
    std::wstring gameStyle; // OVERRIDE_GAMESTYLE
    bool hasGameStyle = false;
    std::wstring kartenset; // OVERRIDE_KARTENSET
    bool hasKartenset = false;
    std::wstring background; // OVERRIDE_BACKGROUND
    bool hasBackground = false;
    float styleParam = 0.0f; // OVERRIDE_STYLEPARAM
    bool hasStyleParam = false;
    float scale = 0.0f; // OVERRIDE_SCALE: the scale range factor
    bool hasScale = false;
    // OVERRIDE_USE_RIGHT_MOUSE: 0 no opinion, 1 on, -1 off.
    std::int8_t useRightMouse = 0;
};

class SolEntry : public Vel3D::NamedObject {
public:
    std::wstring textId;      // TEXT_ID: the text of its selection button
    bool showInAuswahl = true; // SHOW_IN_AUSWAHL: listed in the selection
    bool extraBanner = false;  // SHOW_EXTRA_BANNER
    StyleOverrides overrides;
    // ALTERNATIV_HG: 0 no opinion, above 0 asks for the alternative
    // background, below 0 refuses it.
    std::int16_t alternativeBackground = 0;

protected:
    // NAME, and the text id's default: the prefix and the name.
    SolEntry(const Vel3D::XMLNode &node, const wchar_t *textIdPrefix);
};

// A preview picture: the texture of that name in the device's texture
// manager (referenced, its file name stored in `file`), or null with a
// warning at the node when there is none.
Vel3D::Texture2D *findPreviewTexture(const Vel3D::XMLNode &node, const std::wstring &name, std::wstring &file);
// A new texture for the picture file, created suspended and loaded (only the
// picture's size is read until it is drawn); not entered in any texture
// manager: the caller holds the only reference. A file that cannot be read,
// or a name that would leave the data folder, is reported.
Vel3D::Texture2D *loadPreviewTexture(const Vel3D::XMLNode &node, const std::wstring &file);
// The preview picture drawn with the cards of a card-set group: the preview
// file's name with "_" and the group's name before its extension
// ("Klondike_1_DEUTSCH.png"); empty when the file has no extension.
std::wstring previewFileOfGroup(const std::wstring &file, const std::wstring &group);
// A new texture for that picture, as loadPreviewTexture makes it; null (and
// nothing said) when there is no such file or its name leaves the data
// folders.
Vel3D::Texture2D *loadGroupPreviewTexture(const std::wstring &file);

} // namespace Solitaire
