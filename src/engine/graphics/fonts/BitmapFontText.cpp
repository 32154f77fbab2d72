/*
 * Breaks a string into lines of positioned glyph quads for a bitmap font. The text is first split
 * into words per input line; words are then measured and gathered into lines, wrapping if asked;
 * last, each line is aligned in the rectangle and its glyphs are placed and clipped. The glyphs
 * point at letters inside the font's data, so that data must stay unchanged while the lines are in
 * use. With DT_CALCRECT the same pass also collects the bounds.
 */
#include "engine/graphics/fonts/BitmapFont.h"

#include "platform/font/Font.h"

#include <algorithm>
#include <cmath>

namespace Vel3D {
namespace {

struct Word {
    std::wstring text;
    bool hyphen = false; // ends with '-': no space after it
};

using InputLine = std::vector<Word>;

bool isSeparator(wchar_t c)
{
    return c == L'\t' || c == L'\n' || c == L'\r' || c == L' ' || c == L'-' || c == L'/' || c == L'\\';
}

// Whitespace is dropped, while a hyphen or slash stays at the end of its word: "a-b c" gives "a-",
// "b" and "c". Layout puts spaces back between words, so runs of blanks shrink to one.
std::vector<InputLine> splitWords(const std::wstring &text)
{
    std::vector<InputLine> lines(1);
    std::wstring word;
    const auto endWord = [&] {
        // Empty words are not stored, so adjacent separators add nothing.
        if (!word.empty())
            lines.back().push_back({word, word.back() == L'-'});
        word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (!isSeparator(c)) {
            word.push_back(c);
            continue;
        }
        if (c == L'-' || c == L'/' || c == L'\\')
            word.push_back(c);
        endWord();
        if (c == L'\n' || c == L'\r') {
            // A carriage return followed by a line feed counts as one break; either one alone is
            // also a break.
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
            lines.emplace_back();
        }
    }
    endWord();
    // Blank lines are trimmed at both ends but kept in the middle: two breaks, "a", two breaks,
    // "b" gives three lines. Text without any word gives none.
    while (!lines.empty() && lines.front().empty())
        lines.erase(lines.begin());
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// Offsets are relative to the pen. With a = -2, b = 10, c = -1 and scale 1, the quad runs from -2
// to 10 while the pen advances only 7, so neighbouring quads may overlap.
BitmapFontGlyph makeGlyph(const BitmapFontLetter &letter, float scale)
{
    BitmapFontGlyph glyph;
    glyph.letter = &letter;
    glyph.sourceLeft = static_cast<float>(letter.rect.left);
    glyph.sourceRight = static_cast<float>(letter.rect.right);
    glyph.sourceTop = static_cast<float>(letter.rect.top);
    glyph.sourceBottom = static_cast<float>(letter.rect.bottom);
    const float a = letter.a * scale;
    const float b = letter.b * scale;
    const float c = letter.c * scale;
    glyph.leftOffset = std::min(a, 0.0f);
    glyph.rightOffset = std::max(a, 0.0f) + b + std::max(c, 0.0f);
    glyph.advance = a + b + c;
    glyph.extent = a + b + std::max(c, 0.0f);
    return glyph;
}

// Cuts the glyph at the rectangle; false when nothing of it is left.
bool clipGlyph(BitmapFontGlyph &g, const platform::RECT &r)
{
    const float left = static_cast<float>(r.left), right = static_cast<float>(r.right);
    const float top = static_cast<float>(r.top), bottom = static_cast<float>(r.bottom);
    // A glyph that merely touches an edge counts as outside. Past this test the glyph overlaps the
    // rectangle on both axes, so its width and height are above zero when divided by.
    if (g.x1 <= left || g.x0 >= right || g.y1 <= top || g.y0 >= bottom)
        return false;
    const float width = g.letter->width;
    const float height = g.letter->height;
    // The texture is cut in proportion to the quad. A quad from 0 to 20 clipped at 5 loses a
    // quarter, so with a letter 10 texels wide the source starts 2.5 texels further right.
    if (g.x0 < left) {
        g.sourceLeft = static_cast<float>(g.letter->rect.left) + (left - g.x0) / (g.x1 - g.x0) * width;
        g.x0 = left;
    }
    if (g.x1 > right) {
        g.sourceRight = static_cast<float>(g.letter->rect.right) - (g.x1 - right) / (g.x1 - g.x0) * width;
        g.x1 = right;
    }
    if (g.y0 < top) {
        g.sourceTop = static_cast<float>(g.letter->rect.top) + (top - g.y0) / (g.y1 - g.y0) * height;
        g.y0 = top;
    }
    if (g.y1 > bottom) {
        g.sourceBottom = static_cast<float>(g.letter->rect.bottom) - (g.y1 - bottom) / (g.y1 - g.y0) * height;
        g.y1 = bottom;
    }
    return true;
}

} // namespace

// May be called again after text, rect or format change, since it starts from empty lines. A font
// that is no BitmapFont, or one without data, leaves the lines empty.
void BitmapFontText::layout()
{
    lines.clear();
    const platform::RECT &r = rect;
    const bool calc = (format & platform::DT_CALCRECT) != 0;
    if (calc) {
        // The bounds start inside out, so the minimum and maximum taken per glyph can open them
        // up. Empty text has no glyphs and gets the centre point of the rectangle instead.
        bounds = platform::RECT{r.right, r.bottom, r.left, r.top};
        if (text.empty()) {
            bounds.left = bounds.right = (r.left + r.right) / 2;
            bounds.top = bounds.bottom = (r.top + r.bottom) / 2;
        }
    }
    auto *bitmapFont = dynamic_cast<BitmapFont *>(font);
    const BitmapFontData *data = bitmapFont ? bitmapFont->getData() : nullptr;
    if (!data)
        return;

    // Scale is the wanted height over the data's reference height: 24 over 32 is 0.75. The line
    // height multiplies the reference back in, so it is 24 again, or 48 with a multiplier of 2.
    float scale = font->getHeight(true) * data->inverseReferenceSize;
    if (scaleMultiplier >= 0.0f)
        scale *= scaleMultiplier;
    const float lineHeight = scale / data->inverseReferenceSize;
    // Half a pixel is held back, so a 200-pixel rectangle wraps above 199.5.
    const float maxWidth = static_cast<float>(r.right - r.left) - 0.5f;
    const BitmapFontLetter *spaceLetter = data->letterFor(u' ');

    for (const InputLine &input : splitWords(text)) {
        lines.emplace_back();
        bool afterHyphen = false;
        for (const Word &word : input) {
            std::vector<BitmapFontGlyph> glyphs;
            float wordWidth = 0.0f;
            for (wchar_t c : word.text)
                if (const BitmapFontLetter *letter = data->letterFor(static_cast<char16_t>(c))) {
                    glyphs.push_back(makeGlyph(*letter, scale));
                    wordWidth += glyphs.back().advance;
                }
            const float spaceAdvance = spaceLetter ? makeGlyph(*spaceLetter, scale).advance : 0.0f;
            // A word goes to a new line only if the current one has glyphs, so a word too wide for
            // the rectangle gets its own line instead of wrapping forever. At limit 99.5, 60 + 35
            // + 5 wraps.
            if ((format & platform::DT_WORDBREAK) && !lines.back().glyphs.empty() &&
                lines.back().width + wordWidth + spaceAdvance > maxWidth) {
                lines.emplace_back();
                afterHyphen = false;
            }
            // The reference is taken after the possible emplace_back, which may move the lines in
            // memory.
            BitmapFontLine &line = lines.back();
            // A space goes between words, but not at the start of a line or after a hyphen.
            if (!line.glyphs.empty() && !afterHyphen && spaceLetter) {
                line.glyphs.push_back(makeGlyph(*spaceLetter, scale));
                line.width += spaceAdvance;
            }
            line.glyphs.insert(line.glyphs.end(), glyphs.begin(), glyphs.end());
            line.width += wordWidth;
            afterHyphen = word.hyphen;
        }
    }

    const float n = static_cast<float>(lines.size());
    for (std::size_t j = 0; j < lines.size(); ++j) {
        BitmapFontLine &line = lines[j];
        const float fj = static_cast<float>(j);
        float y = static_cast<float>(r.top) + fj * lineHeight;
        // Bottom takes precedence over centre, and top is the default. In a rectangle from 0 to
        // 100, two lines of 20 start at 60 and 80 for bottom, 30 and 50 for centre.
        if (format & platform::DT_BOTTOM)
            y = std::trunc(static_cast<float>(r.bottom) - n * lineHeight + fj * lineHeight);
        else if (format & platform::DT_VCENTER)
            y = std::trunc((static_cast<float>(r.top + r.bottom) - n * lineHeight) * 0.5f + fj * lineHeight);
        float x = static_cast<float>(r.left);
        // Right takes precedence over centre. Truncating keeps the start on a whole pixel: width
        // 51 centred in 0 to 200 starts at 74, not 74.5.
        if (format & platform::DT_RIGHT)
            x = std::trunc(static_cast<float>(r.right) - line.width);
        else if (format & platform::DT_CENTER)
            x = std::trunc((static_cast<float>(r.left + r.right) - line.width) * 0.5f);
        std::vector<BitmapFontGlyph> kept;
        kept.reserve(line.glyphs.size());
        for (BitmapFontGlyph &g : line.glyphs) {
            // The data's margins widen the quad to take in baked glow, but the pen advance ignores
            // them, so letter spacing is unaffected.
            g.x0 = x + g.leftOffset + data->extents[0];
            g.x1 = x + g.rightOffset + data->extents[2];
            g.y0 = y + data->extents[1];
            g.y1 = y + lineHeight + data->extents[3];
            // The pen moves on before clipping, so a glyph that is cut away still takes up its
            // space.
            x += g.advance;
            if (!(format & platform::DT_NOCLIP) && !clipGlyph(g, r))
                continue;
            // Only glyphs that survive clipping count, with their clipped edges.
            if (calc) {
                bounds.left = std::min(bounds.left, truncPixels(g.x0));
                bounds.top = std::min(bounds.top, truncPixels(g.y0));
                bounds.right = std::max(bounds.right, truncPixels(g.x1));
                bounds.bottom = std::max(bounds.bottom, truncPixels(g.y1));
            }
            kept.push_back(g);
        }
        line.glyphs.swap(kept);
    }
}

} // namespace Vel3D
