// The font manager: text drawn by font and style name. It is the system-font
// interface (D3DX fonts on the platform's FreeType fonts) and holds the
// bitmap-font interface, the named styles and the privately installed font
// files. The engine fetches it in its constructor and, once the device is
// up, calls initFonts; every font loaded later creates its device objects
// as it is added.
//
// loadFonts reads a font-file node always in this order: FONTSTYLE,
// FONT_RESOURCE, D3DXFONT, then BITMAPFONT_DATA and BITMAPFONT. The first
// definition of a style, resource, font or atlas name wins, also across
// calls. Searches over the two interfaces run from the bitmap fonts to the
// system fonts, so a bitmap font shadows a system font of the same name.
//
// Drawing a system-font text: through the device's D3DX sprite drawer (a
// batch begun only when none is open; another open drawer in activeSprite is
// ended for the time of the text and begun again), with the sprite's
// transform set to the identity; with the style's DRAW_HG first a drop
// shadow (SAMPLES < 1) or a glow (SAMPLES directions x RINGS rings out to
// RADIUS, plus the shadow offset) in the background colour, then the text.
// Unknown fonts or styles draw nothing; nothing is reported.
//
// activeSprite is the drawer bitmap text goes through; null means the
// device's D3DX sprite drawer (the GUI system sets its own while it draws).
// Tests start afresh with resetForTesting.
#pragma once

#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/fonts/Font.h"
#include "engine/graphics/fonts/FontDrawInterface.h"
#include "engine/graphics/fonts/FontStyle.h"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vel3D {

class BaseSprite;

class D3DXFontInterface : public FontDrawInterface {
public:
    static D3DXFontInterface &getInstance();
    // Clears every font, atlas, style and resource and the created flags.
    static void resetForTesting();

    static BaseSprite *activeSprite;
    // activeSprite, or the device's D3DX sprite drawer when it is null.
    static BaseSprite *currentSprite();

    void loadFonts(const XMLNode &node);
    // Reads the font file (nothing when it cannot be opened).
    void loadFonts(const std::wstring &fileName);
    bool initFonts();

    void drawTextNamed(const std::wstring &fontName, const std::wstring &text, platform::RECT &rect,
                       std::uint32_t format, const std::wstring &styleName);
    void drawTextStyled(const std::wstring &fontName, const std::wstring &text, platform::RECT &rect,
                        std::uint32_t format, const FontStyle &style);
    void drawTextWithFont(Font *font, const std::wstring &text, platform::RECT &rect, std::uint32_t format,
                          const FontStyle &style);

    Font *findFont(const std::wstring &name) const;
    FontStyle *findFontStyle(const std::wstring &name) const;
    FontResourceHandle *findFontResource(const std::wstring &name) const;
    bool addFontResource(FontResourceHandle *handle);
    bool addFontStyle(FontStyle *style);
    BitmapFontInterface &getBitmapFonts() { return m_bitmapFonts; }
    // The characters of the loaded language texts, which generated atlases
    // hold besides their default set (the engine hands them over).
    void setLanguageCharacters(const std::vector<wchar_t> &characters) { m_languageCharacters = characters; }
    const std::vector<wchar_t> &getLanguageCharacters() const { return m_languageCharacters; }

    // The system-font interface.
    void clear() override;
    void load(const XMLNode &node) override;
    void drawText(FontText &text) override;
    void drawText(Font *font, const std::wstring &text, platform::RECT &rect, std::uint32_t format,
                  const FontStyle &style) override;
    void drawText(const std::wstring &fontName, const std::wstring &text, platform::RECT &rect, std::uint32_t format,
                  const FontStyle &style) override;
    using FontDrawInterface::drawText;
    bool ownsFont(const Font *font) const override;
    bool ownsText(const FontText &text) const override;

private:
    D3DXFontInterface();
    ~D3DXFontInterface() override;
    void drawSystemText(Font *font, const std::wstring &text, platform::RECT &rect, std::uint32_t format,
                        const FontStyle &style, bool leaveBatch);
    void releaseAll();

    BitmapFontInterface m_bitmapFonts;
    std::unordered_map<std::wstring, FontStyle *> m_styles;
    std::array<FontDrawInterface *, 2> m_interfaces{};
    NamedObjectRefList<FontResourceHandle> m_resources;
    std::vector<wchar_t> m_languageCharacters;
};

} // namespace Vel3D
