// Where a story part draws: textures into screen rectangles and language
// texts with a font style. The game draws through the engine's (the GUI's
// sprite drawer, the fonts and the GUI's language texts); tests and tools
// hand in one of their own.
#pragma once

#include "engine/graphics/sprites/FRect.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <string>

namespace Vel3D {
class FontStyle;
class Texture2D;
} // namespace Vel3D

namespace Solitaire {

class StoryDrawer {
public:
    virtual ~StoryDrawer() = default;

    // The source rectangle of the texture into the screen rectangle with
    // the draw types and the colour (A8R8G8B8).
    virtual void drawTexture(Vel3D::Texture2D *texture, const platform::RECT &source,
                             const Vel3D::FRect &destination, std::uint32_t xType, std::uint32_t yType,
                             std::uint32_t colour) = 0;
    // The font style of that name, or null.
    virtual const Vel3D::FontStyle *findFontStyle(const std::wstring &name) = 0;
    // The language text of the id, centred in the rectangle and broken into
    // lines, with the font of that name.
    virtual void drawText(const std::wstring &fontName, const std::wstring &textId, const platform::RECT &rect,
                          const Vel3D::FontStyle &style) = 0;
};

// The engine's: nothing is drawn without a sprite drawer or a font.
StoryDrawer &engineStoryDrawer();

} // namespace Solitaire
