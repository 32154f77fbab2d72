/*
 * Keeps the bitmap fonts and their glyph data, and draws laid-out text as textured quads. Loading
 * registers all data before any font. A plain draw request builds a temporary BitmapFontText, lays
 * it out, and then either returns the measured rectangle or passes the result to the drawing
 * overload. That overload uses the current sprite, painting shadow and glow first and the letters
 * over them.
 */
#include "engine/graphics/fonts/BitmapFont.h"

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/sprites/BaseSprite.h"
#include "engine/graphics/sprites/SpriteDrawParams.h"
#include "platform/font/Font.h"

#include <cmath>

namespace Vel3D {
namespace {

// The source rectangle is cut to whole texels, while the destination keeps its fractions.
void drawGlyph(BaseSprite &sprite, const BitmapFontGlyph &g, const FRect &destination, std::uint32_t colour)
{
    const platform::RECT source{truncPixels(g.sourceLeft), truncPixels(g.sourceTop), truncPixels(g.sourceRight),
                                truncPixels(g.sourceBottom)};
    sprite.DrawTextureInRect(g.letter->texture, &source, destination, SDP_SCALE, SDP_SCALE, colour);
}

// Truncates the corners before shifting, so each copy moves by exact whole pixels: x0 = 10.7 with
// dx = 2 lands at 12.
void drawMoved(BaseSprite &sprite, const BitmapFontGlyph &g, int dx, int dy, std::uint32_t colour)
{
    const FRect destination(static_cast<float>(truncPixels(g.x0) + dx), static_cast<float>(truncPixels(g.y0) + dy),
                            static_cast<float>(truncPixels(g.x1) + dx), static_cast<float>(truncPixels(g.y1) + dy));
    drawGlyph(sprite, g, destination, colour);
}

// Mode 1 takes the glyph's own colour, mode 2 multiplies it with the style's, and any other value
// uses the style's alone.
std::uint32_t glyphColour(const BitmapFontGlyph &g, std::uint32_t styleColour)
{
    if (g.colorMode == 1)
        return g.color;
    if (g.colorMode == 2) {
        std::uint32_t out = 0;
        // Works on the four 8-bit channels, alpha included, with 255 as one: 128 times 128 gives
        // 64, and 255 leaves the other factor unchanged.
        for (int shift = 0; shift < 32; shift += 8)
            out |= ((((g.color >> shift) & 0xFF) * ((styleColour >> shift) & 0xFF)) / 255) << shift;
        return out;
    }
    return styleColour;
}

} // namespace

void BitmapFontInterface::clear()
{
    FontDrawInterface::clear();
    m_data.clear();
}

void BitmapFontInterface::load(const XMLNode &node)
{
    // A separate first pass, so every data block is listed before the first font is built,
    // whatever the order of the nodes.
    for (const XMLNode *child : node.getChildren())
        if (child->getName() == L"BITMAPFONT_DATA") {
            auto *data = new BitmapFontData(*child);
            addFontData(data);
            // Gives up the reference held since new, whether or not the data was accepted.
            data->release();
        }
    for (const XMLNode *child : node.getChildren())
        if (child->getName() == L"BITMAPFONT") {
            auto *font = new BitmapFont(*child);
            addFont(font);
            font->release();
        }
}

// Names are unique and the first one registered stays; null and duplicates return false.
bool BitmapFontInterface::addFontData(BitmapFontData *data)
{
    if (!data || findFontData(data->getName()))
        return false;
    for (BitmapFontData *listed : m_data)
        if (listed == data)
            return false;
    m_data.push_back(data);
    return true;
}

BitmapFontData *BitmapFontInterface::findFontData(const std::wstring &name) const
{
    for (BitmapFontData *data : m_data)
        if (data->getName() == name)
            return data;
    return nullptr;
}

bool BitmapFontInterface::ownsFont(const Font *font) const
{
    return dynamic_cast<const BitmapFont *>(font) != nullptr;
}

bool BitmapFontInterface::ownsText(const FontText &text) const
{
    return dynamic_cast<const BitmapFontText *>(&text) != nullptr;
}

// Fonts of another kind are ignored. With DT_CALCRECT the text is only measured and rect receives
// the bounds; otherwise rect is left unchanged.
void BitmapFontInterface::drawText(Font *font, const std::wstring &text, platform::RECT &rect, std::uint32_t format,
                                   const FontStyle &style)
{
    if (!dynamic_cast<BitmapFont *>(font))
        return;
    BitmapFontText laidOut(font, style);
    laidOut.text = text;
    laidOut.rect = rect;
    laidOut.format = format;
    // A negative multiplier tells layout to skip the extra scaling.
    laidOut.scaleMultiplier = -1.0f;
    laidOut.layout();
    if (format & platform::DT_CALCRECT)
        rect = laidOut.bounds;
    else
        drawText(laidOut);
}

void BitmapFontInterface::drawText(const std::wstring &fontName, const std::wstring &text, platform::RECT &rect,
                                   std::uint32_t format, const FontStyle &style)
{
    if (Font *font = findFontByName(fontName))
        drawText(font, text, rect, format, style);
}

// Draws text that layout has already filled in; without that call there are no lines and nothing
// appears.
void BitmapFontInterface::drawText(FontText &text)
{
    auto *laidOut = dynamic_cast<BitmapFontText *>(&text);
    if (!laidOut)
        return;
    BaseSprite *sprite = D3DXFontInterface::currentSprite();
    if (!sprite)
        return;
    // Opens a batch only if none is open, and the end below closes only what was opened here, so a
    // caller's batch stays open.
    const bool opened = !sprite->IsOpen() && sprite->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr);
    const FontStyle &style = laidOut->style;
    const std::uint32_t background = fontColor(style.backgroundColor);
    if (style.drawBackground) {
        // Below one sample a single copy is drawn at the shadow offset.
        if (style.samples < 1.0f)
            for (const BitmapFontLine &line : laidOut->lines)
                for (const BitmapFontGlyph &g : line.glyphs)
                    if (g.letter)
                        drawMoved(*sprite, g, truncPixels(style.shadowX), truncPixels(style.shadowY),
                                  glyphColour(g, background));
        // Background copies of all lines are queued before any letter, so the glow of one glyph
        // cannot cover the face of its neighbour.
        for (const BitmapFontLine &line : laidOut->lines)
            for (const BitmapFontGlyph &g : line.glyphs)
                if (g.letter)
                    forEachGlowOffset(style, [&](int dx, int dy) {
                        drawMoved(*sprite, g, dx, dy, glyphColour(g, background));
                    });
    }
    const std::uint32_t colour = fontColor(style.textColor);
    for (const BitmapFontLine &line : laidOut->lines)
        for (const BitmapFontGlyph &g : line.glyphs)
            if (g.letter)
                drawGlyph(*sprite, g, FRect(g.x0, g.y0, g.x1, g.y1), glyphColour(g, colour));
    // Ending flushes the queued quads; in a batch opened by the caller that happens when the
    // caller ends it.
    if (opened)
        sprite->End();
}

} // namespace Vel3D
