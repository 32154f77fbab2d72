/*
 * Draws text with FreeType, blending each glyph's grey levels into a canvas as coverage. open must
 * succeed before drawCentred is called, since that works directly on the opened face. The library
 * and face handles are kept for the object's lifetime and released by the destructor.
 */
#include "Glyphs.h"

#include <ft2build.h>
#include <freetype/freetype.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace cardgen {

bool Glyphs::open(const std::string &fontFile)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "cardgen: FreeType cannot start\n");
        return false;
    }
    // Stored before the font is tried, so the destructor releases the library even if the font
    // fails to open.
    m_library = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "cardgen: the font %s cannot be opened\n", fontFile.c_str());
        return false;
    }
    m_face = face;
    return true;
}

Glyphs::~Glyphs()
{
    // The face goes first, because closing the library also destroys its faces.
    if (m_face)
        FT_Done_Face(static_cast<FT_Face>(m_face));
    if (m_library)
        FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

void Glyphs::drawCentred(Canvas &canvas, const std::string &text, double cx, double cy, int height,
                         const Colour &colour, double narrow) const
{
    auto face = static_cast<FT_Face>(m_face);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(height));
    // The matrix is 16.16 fixed point: 0.62 becomes 40632. It scales glyphs and advances
    // horizontally only, and is set on every call so no earlier squeeze carries over.
    FT_Matrix squeeze{static_cast<FT_Fixed>(std::lround(narrow * 0x10000)), 0, 0, 0x10000};
    FT_Set_Transform(face, &squeeze, nullptr);
    // Two passes: the ink box of the whole text, then the drawing.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int pass = 0; pass < 2; ++pass) {
        const int ox = pass == 0 ? 0 : static_cast<int>(std::lround(cx - (left + right) / 2.0));
        const int oy = pass == 0 ? 0 : static_cast<int>(std::lround(cy - (top + bottom) / 2.0));
        int penX = 0;
        for (unsigned char ch : text) {
            if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0)
                continue;
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap &bitmap = slot->bitmap;
            const int gx = penX + slot->bitmap_left;
            // bitmap_top counts upwards from the baseline, the canvas downwards.
            const int gy = -slot->bitmap_top;
            // Glyphs without ink, such as a blank, move the pen but do not widen the box.
            if (pass == 0 && bitmap.width > 0) {
                left = std::min(left, gx);
                top = std::min(top, gy);
                right = std::max(right, gx + static_cast<int>(bitmap.width));
                bottom = std::max(bottom, gy + static_cast<int>(bitmap.rows));
            }
            if (pass == 1) {
                for (unsigned row = 0; row < bitmap.rows; ++row)
                    for (unsigned col = 0; col < bitmap.width; ++col) {
                        const unsigned char v = bitmap.buffer[row * bitmap.pitch + col];
                        canvas.blend(ox + gx + static_cast<int>(col), oy + gy + static_cast<int>(row), colour,
                                     v / 255.0);
                    }
            }
            // Advances are in 1/64 pixel.
            penX += static_cast<int>(slot->advance.x >> 6);
        }
        // Text without any ink ends here, before the untouched limits could be used for centring.
        if (left == INT_MAX)
            return;
    }
}

} // namespace cardgen
