// Bitmap fonts: text drawn from a glyph atlas as textured quads through the
// sprite drawer in use for 2D (D3DXFontInterface::activeSprite), so text
// batches with the other sprites of a frame.
//
// BitmapFontData is one atlas: its textures (a private texture manager),
// one letter per character (rectangle in its texture, A/B/C spacing at the
// atlas's reference size ZERO_SIZE) and a table from UTF-16 code unit to
// letter. A character that never got a letter is drawn as the first letter;
// table entries are unsigned and checked against the letter count, so no
// code unit and no size of atlas indexes outside. An atlas comes from a
// BITMAPFONT_DATA element, or is generated from a system font with the
// style (shadow, glow) baked in: the wanted characters are measured,
// packed into pages, drawn with the system-font drawing into a render
// target, read back and copied into managed page textures. When no
// character is present and wanted, a generated atlas has one 256 x 256 page
// and no letters.
//
// BitmapFont: a font (every D3DXFONT key) using the atlas named by
// BITMAPFONT_DATA (else the one named like its face), or generating its own
// (CREATE_BITMAP_FONT_DATA with CREATE_PARAMS) when its text is first laid
// out, so a font no screen shows costs nothing at start. A font without an
// atlas lays out nothing and draws nothing.
//
// BitmapFontText lays a text out: words at blanks, tabs, line breaks and
// after '-', '/' and '\', wrapping with DT_WORDBREAK (a word wider than the
// rectangle stands alone), alignment, clipping unless DT_NOCLIP (the source
// rectangle cut in proportion), and the bounds for DT_CALCRECT.
#pragma once

#include "engine/core/property/XMLNode.h"
#include "engine/graphics/fonts/Font.h"
#include "engine/graphics/fonts/FontDrawInterface.h"
#include "engine/graphics/sprites/FRect.h"
#include "engine/graphics/textures/TextureManager.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vel3D {

class Texture2D;
class D3DXFont;

struct BitmapFontLetter {
    Texture2D *texture = nullptr;
    platform::RECT rect;
    float width = 0.0f;
    float height = 0.0f;
    float a = 0.0f, b = 0.0f, c = 0.0f;
};

// One character while an atlas is generated (codes 0 to 0x4FFE).
struct GlyphInfo {
    platform::RECT cell;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    bool present = false;
    bool wanted = false;
    std::int32_t page = 0;
};

inline constexpr std::uint32_t kGeneratedCodeLimit = 0x4FFF;

// What one generated atlas may cost: the characters drawn into it, the
// pixels of all its pages (4 Mi: 16 MiB of A8R8G8B8, four 1024 x 1024
// pages, each kept on the processor and on the device) and the side of one
// page, the largest a computed page size takes (its render target, read-back
// and texture are made at once). Characters beyond these are left out and
// reported.
inline constexpr std::uint32_t kMaxAtlasGlyphs = 4096;
inline constexpr std::uint64_t kMaxAtlasPixels = 4u << 20;
inline constexpr int kMaxAtlasPageSize = 1024;

// From UTF-16 code unit to letter index. An atlas holds letters for a few
// hundred code units at most, mostly of a few Unicode blocks, so the table
// keeps blocks of 256 entries, each made when the first code unit of its
// block gets a letter: 2 KiB of block pointers and 1 KiB per block in use
// (an atlas of Latin letters uses two or three) instead of an entry for
// every code unit (256 KiB). Entries never set, and code units past 0xFFFF,
// read 0.
class GlyphTable {
public:
    static constexpr std::size_t kCodes = 0x10000;
    static constexpr std::size_t kBlock = 256;

    std::uint32_t operator[](std::size_t code) const
    {
        if (code >= kCodes)
            return 0;
        const auto &block = m_blocks[code / kBlock];
        return block ? (*block)[code % kBlock] : 0;
    }
    void set(char16_t code, std::uint32_t index);
    // Every code unit has an entry.
    std::size_t size() const { return kCodes; }
    // The blocks made so far.
    std::size_t blockCount() const;

private:
    std::array<std::unique_ptr<std::array<std::uint32_t, kBlock>>, kCodes / kBlock> m_blocks;
};

class BitmapFontData : public NamedObject {
public:
    // From a BITMAPFONT_DATA element.
    explicit BitmapFontData(const XMLNode &node);
    // A generated atlas: renders the present and wanted records of each page
    // with the font and the style.
    BitmapFontData(const std::vector<GlyphInfo> &records, D3DXFont &font, int pageWidth, int pageHeight,
                   int pageCount, const FontStyle &style);
    ~BitmapFontData() override;
    BitmapFontData(const BitmapFontData &) = delete;
    BitmapFontData &operator=(const BitmapFontData &) = delete;

    // The letter of the code unit: the table's entry when it is below the
    // letter count, else null.
    const BitmapFontLetter *letterFor(char16_t code) const;
    void setLetter(char16_t code, const BitmapFontLetter &letter);

    bool complete = false;
    std::vector<BitmapFontLetter> letters;
    GlyphTable glyphTable;
    TextureManager textures;
    float inverseReferenceSize = 1.0f;
    float extents[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // left, top, right, bottom
};

// How far glyph cells reach beyond the glyph for the style's shadow or glow.
void styleExtents(const FontStyle &style, float extents[4]);

// The page side for a row length and cell height when SIZE_TABLES gives
// none: width and height (each at most 1024).
void atlasPageSize(float total, int cellHeight, int &width, int &height);

class BitmapFont : public Font {
public:
    explicit BitmapFont(const XMLNode &node);
    ~BitmapFont() override;

    bool createDeviceObjects() override;
    void releaseDeviceObjects() override;
    void onDeviceReset() override;
    float getHeight(bool scaled) const override;
    void setHeight(int height) override;

    // The atlas; a generated font makes it here when it is first asked for
    // after its device objects were created.
    BitmapFontData *getData();
    bool isGenerated() const { return m_generated; }
    // A generated font whose atlas is not made yet.
    bool isAtlasPending() const { return m_atlasPending; }
    const XMLNode &getCreateParams() const { return m_createParams; }
    // Generates the atlas from the face (getData runs it the first time a
    // created generated font is asked for its atlas).
    void createBitmapFontData();

private:
    void releaseData();
    void computePixelHeight();
    // Makes the atlas, also while a frame's sprite batch is open: the batch
    // draws what it holds first and opens again after.
    void makePendingAtlas();

    BitmapFontData *m_data = nullptr;
    float m_pixelHeight = 0.0f;
    bool m_generated = false;
    bool m_atlasPending = false;
    XMLNode m_createParams;
    DataPlace m_place; // of the font's element, for what generation leaves out
};

struct BitmapFontGlyph {
    const BitmapFontLetter *letter = nullptr;
    float sourceLeft = 0, sourceRight = 0, sourceTop = 0, sourceBottom = 0;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    float leftOffset = 0, rightOffset = 0, advance = 0, extent = 0;
    std::uint32_t color = 0xFFFFFFFFu;
    std::uint32_t colorMode = 0;
};

struct BitmapFontLine {
    float width = 0.0f;
    std::vector<BitmapFontGlyph> glyphs;
};

class BitmapFontText : public FontText {
public:
    BitmapFontText(Font *font, const FontStyle &style) : FontText(font, style) {}
    FontText *clone() const override { return new BitmapFontText(*this); }
    void layout() override;

    platform::RECT bounds;
    float scaleMultiplier = -1.0f;
    std::vector<BitmapFontLine> lines;
};

class BitmapFontInterface : public FontDrawInterface {
public:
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

    bool addFontData(BitmapFontData *data);
    BitmapFontData *findFontData(const std::wstring &name) const;

private:
    NamedObjectRefList<BitmapFontData> m_data;
};

} // namespace Vel3D
