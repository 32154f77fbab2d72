/*
 * Lays out text, renders its glyphs into coverage pages and draws them as quads through a sprite
 * batch. DrawTextW first asks laidOut for lines, glyphs and pens, which renders missing glyphs
 * into the processor's pages; then upload brings the textures up to date, and only then are quads
 * sent. Glyphs and pages stay in the font's Impl until the font goes, while old layouts are
 * replaced. Both creation functions go through makeFont, which fixes the face's size before a
 * glyph is loaded. The observer and the byte counter are shared by all fonts.
 */
#include "platform/font/Font.h"
#include "platform/font/internal/FontFaces.h"

#include <freetype/ftoutln.h>
#include <freetype/ftsynth.h>
#include <freetype/tttables.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace platform {
namespace {

constexpr int kPageSide = 256;
// The fewest rows of a page's device texture.
constexpr int kFirstRows = 32;
constexpr int kTabBlanks = 8;

// Raised by addPage and by glyph when a page grows, lowered by ~Impl. Code that changes the size
// of a page's alpha must change this too, or the total drifts.
std::atomic<std::int64_t> g_pageBytes{0};

FontDrawObserver &drawObserver()
{
    // Built at the first call, so setting an observer works even while other global objects are
    // still being constructed.
    static FontDrawObserver observer;
    return observer;
}

struct Glyph {
    int page = -1; // -1: no pixels (blank)
    int x = 0, y = 0; // place in the page
    int width = 0, height = 0;
    int left = 0, top = 0; // bitmap offset from the pen and the baseline
    int advance = 0;
    // Unrounded pixels, unlike advance, which is rounded to whole pixels for the pen.
    ABCFLOAT abc;
};

// A page of glyphs. The processor keeps only their coverage, a byte a
// pixel; the device's texture is white with that coverage as alpha. Both
// hold only the page's rows in use (deviceRows), and grow with its shelves:
// most fonts fill a shelf or two.
struct Page {
    std::vector<std::uint8_t> alpha = std::vector<std::uint8_t>(kPageSide * kFirstRows, 0);
    std::unique_ptr<DeviceTexture> texture;
    // The device the texture was made on; upload compares it with the device of the current draw.
    Direct3DDevice *device = nullptr;
    bool dirty = true;
    // The open shelf: the next free column, its top row and the tallest glyph on it so far.
    // Shelves above it are closed.
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
};

// The rows of a page its device texture holds: the shelves in use and an
// empty row under them (what the filter reads below the last glyph, as on
// a whole page), in powers of two, so a glyph's texture coordinates stay
// exact as the texture grows.
int deviceRows(const Page &page)
{
    // A shelf at row 0 with glyphs 20 high needs 21 rows, so 32 do; a second such shelf starts at
    // row 21 and needs 42, so 64. A full page would ask for 257 and stops at 256.
    int rows = kFirstRows;
    while (rows < page.shelfY + page.shelfHeight + 1 && rows < kPageSide)
        rows *= 2;
    return rows;
}

// The characters [begin, end) of the text and their width in pixels. Blanks that end the line are
// in neither.
struct PlacedLine {
    std::size_t begin = 0, end = 0;
    int width = 0;
};

// A text laid out: its lines, and each character's glyph and pen position
// on its line.
struct LaidText {
    std::wstring text;
    DWORD format = 0;
    int width = 0;
    // Compared first so that most unequal texts are passed over without comparing characters.
    std::size_t hash = 0;
    std::vector<PlacedLine> lines;
    std::vector<const Glyph *> glyphs;
    std::vector<int> pens;
    // The value of Impl::layouts when this entry was last asked for; the smallest is replaced
    // first.
    std::uint64_t used = 0;
};

// Layouts kept per font: a screen's labels are drawn again each frame (and
// a glowing one at several offsets) with the same texts.
constexpr std::size_t kKeptLayouts = 32;

} // namespace

struct ID3DXFont::Impl {
    std::unique_ptr<internal::OpenFace> face;
    int cell = 16;
    int ascender = 12;
    // Never emptied: the layouts keep pointers to them.
    std::unordered_map<char16_t, Glyph> glyphs;
    std::vector<Page> pages;
    std::vector<LaidText> laid;
    // Counts the calls of laidOut and serves as the clock for LaidText::used.
    std::uint64_t layouts = 0;

    const Glyph &glyph(char16_t code);
    bool place(int width, int height, int &page, int &x, int &y);
    int advanceAt(char16_t code, int penX);
    std::vector<PlacedLine> layout(std::wstring_view text, DWORD format, int maxWidth);
    // The text's layout, kept from an earlier call with the same text, the
    // same line breaking and (when words wrap) the same width, or made now.
    const LaidText &laidOut(std::wstring_view text, DWORD format, int maxWidth);
    bool upload(Direct3DDevice &device);

    ~Impl()
    {
        for (const Page &page : pages)
            g_pageBytes -= keptBytes(page);
    }
    void addPage()
    {
        pages.emplace_back();
        g_pageBytes += keptBytes(pages.back());
    }
    static std::int64_t keptBytes(const Page &page)
    {
        return static_cast<std::int64_t>(page.alpha.size() * sizeof(page.alpha[0]));
    }
};

// Finds room on the last page only; earlier pages are never filled further. Returns false, with
// the outputs untouched, for a glyph larger than a page.
bool ID3DXFont::Impl::place(int width, int height, int &page, int &x, int &y)
{
    if (width > kPageSide || height > kPageSide)
        return false;
    if (pages.empty())
        addPage();
    Page *p = &pages.back();
    // With shelfX at 250 a glyph 10 wide would end at 260, so it opens a new shelf. If the old one
    // was at row 0 and 20 high, the new one starts at row 21, leaving an empty row between them.
    if (p->shelfX + width > kPageSide) {
        p->shelfY += p->shelfHeight + 1;
        p->shelfX = 0;
        p->shelfHeight = 0;
    }
    // A fresh page starts at shelf 0, where a glyph that passed the size test fits.
    if (p->shelfY + height > kPageSide) {
        addPage();
        p = &pages.back();
    }
    page = static_cast<int>(pages.size()) - 1;
    x = p->shelfX;
    y = p->shelfY;
    // The empty column keeps a filtered read at a glyph's right edge from picking up its
    // neighbour.
    p->shelfX += width + 1;
    p->shelfHeight = std::max(p->shelfHeight, height);
    return true;
}

// Returns the cached glyph or renders it now. The reference stays good while more glyphs are
// added, since an unordered_map does not move its elements when it grows.
const Glyph &ID3DXFont::Impl::glyph(char16_t code)
{
    const auto found = glyphs.find(code);
    if (found != glyphs.end())
        return found->second;
    // The entry is made before loading, so a glyph that fails stays in the cache as a blank and is
    // not tried again at each draw.
    Glyph &g = glyphs[code];
    FT_Face f = face->face;
    // Missing characters load glyph 0, the face's missing-glyph box.
    const FT_UInt index = FT_Get_Char_Index(f, code);
    if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return g;
    FT_GlyphSlot slot = f->glyph;
    // Must come before the metrics are read, because emboldening widens the outline and the
    // advance.
    if (face->syntheticBold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_GlyphSlot_Embolden(slot);
    // FreeType counts in 1/64 pixel; adding 32 rounds to the nearest. An advance of 620 (9.69
    // pixels) gives 652 >> 6 = 10.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.abc.abcfA = static_cast<float>(slot->metrics.horiBearingX) / 64.0f;
    g.abc.abcfB = static_cast<float>(slot->metrics.width) / 64.0f;
    g.abc.abcfC = static_cast<float>(slot->advance.x) / 64.0f - g.abc.abcfA - g.abc.abcfB;
    // From here on a failure leaves the glyph without pixels but with its advance, so the text
    // after it keeps its place.
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return g;
    const FT_Bitmap &bitmap = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bitmap.width);
    g.height = static_cast<int>(bitmap.rows);
    // A space ends here: no bitmap, page still -1.
    if (g.width == 0 || g.height == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return g;
    if (!place(g.width, g.height, g.page, g.x, g.y)) {
        g.page = -1;
        return g;
    }
    Page &page = pages[static_cast<std::size_t>(g.page)];
    // Asked after place, which has already counted this glyph into the shelf, so the rows cover
    // the glyph about to be copied.
    const auto rows = static_cast<std::size_t>(kPageSide * deviceRows(page));
    if (page.alpha.size() < rows) {
        g_pageBytes += static_cast<std::int64_t>(rows - page.alpha.size());
        // Reserving first asks for the needed size instead of the vector's growth step. Rows are
        // added at the end and the row length is fixed, so glyphs already stored keep their
        // offsets.
        page.alpha.reserve(rows);
        page.alpha.resize(rows, 0);
    }
    for (int row = 0; row < g.height; ++row)
        for (int col = 0; col < g.width; ++col) {
            // FreeType's rows are pitch bytes apart, which may be more than the glyph's width.
            page.alpha[static_cast<std::size_t>((g.y + row) * kPageSide + g.x + col)] =
                bitmap.buffer[row * bitmap.pitch + col];
        }
    page.dirty = true;
    return g;
}

// The pen's movement for a character at penX. A tab's depends on where it stands, so callers must
// add characters up from the line's start.
int ID3DXFont::Impl::advanceAt(char16_t code, int penX)
{
    if (code == u'\t') {
        // With a blank of 4 pixels the stops are 32 apart: a pen at 40 moves 24 to reach 64, and a
        // pen exactly on 32 moves a whole step. The minimum of 1 avoids dividing by zero when the
        // blank has no advance.
        const int step = std::max(1, glyph(u' ').advance * kTabBlanks);
        return (penX / step + 1) * step - penX;
    }
    return glyph(code).advance;
}

// Breaks the text into lines, paragraph by paragraph, and measures them. Wrapping is greedy: words
// are added until one ends past maxWidth.
std::vector<PlacedLine> ID3DXFont::Impl::layout(std::wstring_view text, DWORD format, int maxWidth)
{
    std::vector<PlacedLine> lines;
    const bool single = (format & DT_SINGLELINE) != 0;
    const bool wrap = (format & DT_WORDBREAK) != 0 && !single;
    std::size_t pos = 0;
    const std::size_t n = text.size();
    // The test includes n so that an empty text gives one empty line, and "a" followed by a line
    // feed gives two.
    while (pos <= n) {
        std::size_t end = pos;
        while (end < n && (single || (text[end] != L'\n' && text[end] != L'\r')))
            ++end;
        // One paragraph [pos, end): words are runs of non-blanks.
        PlacedLine line{pos, pos, 0};
        int pen = 0;
        std::size_t i = pos;
        while (i < end) {
            std::size_t wordEnd = i;
            int wordPen = pen;
            // Only a space ends a word; a tab is measured as part of one.
            while (wordEnd < end && text[wordEnd] != L' ')
                wordPen += advanceAt(static_cast<char16_t>(text[wordEnd]), wordPen), ++wordEnd;
            const bool lineHasWord = line.end > line.begin;
            // With maxWidth 50, words of 30 and a blank of 5, the second word ends at 65, so the
            // line closes with width 30. A line without a word is not broken, which lets an
            // overlong word stand and makes sure the loop moves on.
            if (wrap && lineHasWord && wordEnd > i && wordPen > maxWidth) {
                lines.push_back(line);
                // The new line begins at the word, so the blanks before the break fall out of both
                // lines. Blanks at a paragraph's start stay, since its first line begins there.
                line = PlacedLine{i, i, 0};
                pen = 0;
                continue; // measure the word again at the start of the line
            }
            if (wordEnd > i) {
                line.end = wordEnd;
                line.width = wordPen;
            }
            pen = wordPen;
            // The blanks after the word belong to the line only when more
            // of it follows.
            while (wordEnd < end && text[wordEnd] == L' ')
                pen += advanceAt(u' ', pen), ++wordEnd;
            i = wordEnd;
        }
        lines.push_back(line);
        if (end >= n)
            break;
        // CR LF counts as one break; LF followed by CR counts as two.
        pos = end + ((text[end] == L'\r' && end + 1 < n && text[end + 1] == L'\n') ? 2 : 1);
    }
    return lines;
}

// The returned reference holds only until the next call, which may move the vector's entries or
// overwrite this one.
const LaidText &ID3DXFont::Impl::laidOut(std::wstring_view text, DWORD format, int maxWidth)
{
    // Only these flags and, with words wrapping, the width break the lines.
    format &= DT_SINGLELINE | DT_WORDBREAK;
    // A width that cannot change the lines is set to 0, so the same label in rectangles of
    // different widths shares one entry.
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE))
        maxWidth = 0;
    const std::size_t hash = std::hash<std::wstring_view>{}(text) ^ (std::size_t(format) << 1) ^
                             (std::size_t(static_cast<unsigned>(maxWidth)) << 8);
    ++layouts;
    for (LaidText &kept : laid)
        if (kept.hash == hash && kept.format == format && kept.width == maxWidth && kept.text == text) {
            kept.used = layouts;
            return kept;
        }
    LaidText *slot = nullptr;
    if (laid.size() < kKeptLayouts)
        slot = &laid.emplace_back();
    else
        slot = &*std::min_element(laid.begin(), laid.end(),
                                  [](const LaidText &a, const LaidText &b) { return a.used < b.used; });
    LaidText &made = *slot;
    made.text.assign(text);
    made.format = format;
    made.width = maxWidth;
    made.hash = hash;
    made.used = layouts;
    made.lines = layout(text, format, maxWidth);
    // Characters outside the lines, such as line breaks and dropped blanks, keep a null glyph;
    // readers must stay within the line ranges.
    made.glyphs.assign(text.size(), nullptr);
    made.pens.assign(text.size(), 0);
    for (const PlacedLine &line : made.lines) {
        int pen = 0;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const auto code = static_cast<char16_t>(text[i]);
            made.glyphs[i] = &glyph(code);
            made.pens[i] = pen;
            // Adds up from 0 with the same function as layout, so the last pen agrees with the
            // line's width.
            pen += advanceAt(code, pen);
        }
    }
    return made;
}

// Gives each page a current texture on this device. It must run after the layout, which may still
// add glyphs, and before the quads that use the textures.
bool ID3DXFont::Impl::upload(Direct3DDevice &device)
{
    bool ok = true;
    std::vector<std::uint32_t> argb;
    // Turns coverage into pixels: 0x80 becomes 0x80FFFFFF. The pointer leads into the shared
    // buffer and holds until the next call.
    const auto pixels = [&argb](const Page &page, int rows) {
        argb.resize(static_cast<std::size_t>(kPageSide * rows));
        std::transform(page.alpha.begin(), page.alpha.begin() + static_cast<std::ptrdiff_t>(argb.size()),
                       argb.begin(),
                       [](std::uint8_t a) { return static_cast<std::uint32_t>(a) << 24 | 0xFFFFFFu; });
        return argb.data();
    };
    for (Page &page : pages) {
        // The rows the processor holds: a page left for a new one may have
        // opened a shelf it never drew into.
        const int rows = static_cast<int>(page.alpha.size() / kPageSide);
        // A texture that is missing, no longer valid, from another device or too short for the
        // page's rows is made anew; otherwise only changed pages are sent.
        if (!page.texture || !page.texture->isValid() || page.device != &device || page.texture->height() < rows) {
            page.texture = device.createTexture(kPageSide, rows, pixels(page, rows));
            page.device = &device;
            page.dirty = false;
        } else if (page.dirty) {
            // A failed update leaves the page dirty, so the next draw tries again.
            page.dirty = !page.texture->update(pixels(page, page.texture->height()));
        }
        ok = ok && page.texture;
    }
    return ok;
}

ID3DXFont::ID3DXFont(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
ID3DXFont::~ID3DXFont() = default;

std::uint32_t ID3DXFont::Release()
{
    // Kept in a local, since m_refs is gone after the delete.
    const std::uint32_t left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

int ID3DXFont::DrawTextW(D3DXSpriteBatch *sprite, const wchar_t *text, int count, RECT *rect, DWORD format,
                         D3DCOLOR color)
{
    if (!text || !rect)
        return 0;
    // A negative count reads up to the terminating zero.
    const std::wstring_view whole =
        count < 0 ? std::wstring_view(text) : std::wstring_view(text, static_cast<std::size_t>(count));
    // Called before DT_CALCRECT can overwrite the rectangle, so the observer sees it as the caller
    // passed it.
    if (drawObserver())
        drawObserver()(std::wstring(whole), *rect, format, color);
    Impl &impl = *m_impl;
    const int width = rect->right - rect->left;
    const LaidText &laid = impl.laidOut(whole, format, width);
    const std::vector<PlacedLine> &lines = laid.lines;
    // An empty text still has one line and so returns one cell height.
    const int total = static_cast<int>(lines.size()) * impl.cell;
    int top = rect->top;
    // DT_BOTTOM wins over DT_VCENTER. Two lines of 16 in a rectangle from 0 to 100 start at 68 or
    // 34. A block higher than the rectangle starts above its top.
    if (format & DT_BOTTOM)
        top = rect->bottom - total;
    else if (format & DT_VCENTER)
        top = rect->top + (rect->bottom - rect->top - total) / 2;
    // DT_RIGHT wins over DT_CENTER: a line of 60 in a width of 100 starts at 40 or 20.
    const auto lineLeft = [&](const PlacedLine &line) {
        if (format & DT_RIGHT)
            return rect->right - line.width;
        if (format & DT_CENTER)
            return rect->left + (width - line.width) / 2;
        return rect->left;
    };
    if (format & DT_CALCRECT) {
        // Built aside, because lineLeft still reads the caller's rectangle for the lines to come.
        RECT bounds{rect->left, top, rect->left, top + total};
        bool first = true;
        for (const PlacedLine &line : lines) {
            const int x = lineLeft(line);
            // The first line sets both edges. Starting from the rectangle's left edge would
            // stretch the bounds of right-aligned text.
            bounds.left = first ? x : std::min(bounds.left, x);
            bounds.right = first ? x + line.width : std::max(bounds.right, x + line.width);
            first = false;
        }
        *rect = bounds;
        return total;
    }
    if (!sprite)
        return 0;
    // The layout made every glyph of its lines.
    if (!impl.upload(sprite->getDevice()))
        return 0;
    // A batch the caller has open is used and left open; one opened here is also ended here.
    const bool opened = !sprite->isOpen();
    if (opened && !sprite->begin(D3DXSPRITE_ALPHABLEND))
        return 0;
    const D3DXMATRIX &m = sprite->getTransform();
    const bool clip = (format & DT_NOCLIP) == 0;
    int y = top;
    for (const PlacedLine &line : lines) {
        const int x = lineLeft(line);
        const int baseline = y + impl.ascender;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph &g = *laid.glyphs[i];
            const int pen = laid.pens[i];
            // Bitmap tops count upwards from the baseline, so they are subtracted: with the
            // baseline at 12 and g.top 9 the glyph starts at row 3.
            RECT dest{x + pen + g.left, baseline - g.top, x + pen + g.left + g.width, baseline - g.top + g.height};
            if (g.page < 0)
                continue;
            RECT source{g.x, g.y, g.x + g.width, g.y + g.height};
            if (clip) {
                const RECT cut{std::max(dest.left, rect->left), std::max(dest.top, rect->top),
                               std::min(dest.right, rect->right), std::min(dest.bottom, rect->bottom)};
                if (cut.left >= cut.right || cut.top >= cut.bottom)
                    continue;
                // Source and destination lose the same number of pixels on each side, which keeps
                // the glyph at 1:1. If it spans 95 to 105 and the rectangle ends at 100, both lose
                // 5 on the right.
                source.left += cut.left - dest.left;
                source.top += cut.top - dest.top;
                source.right -= dest.right - cut.right;
                source.bottom -= dest.bottom - cut.bottom;
                dest = cut;
            }
            D3DXSpriteBatch::Corners corners;
            // Corners run top left, top right, bottom left, bottom right.
            const float xs[4] = {float(dest.left), float(dest.right), float(dest.left), float(dest.right)};
            const float ys[4] = {float(dest.top), float(dest.top), float(dest.bottom), float(dest.bottom)};
            for (int c = 0; c < 4; ++c) {
                // The point is a row vector times the matrix, with z taken as 0.
                corners.x[c] = xs[c] * m._11 + ys[c] * m._21 + m._41;
                corners.y[c] = xs[c] * m._12 + ys[c] * m._22 + m._42;
            }
            sprite->draw(*impl.pages[static_cast<std::size_t>(g.page)].texture, &source, corners, color);
        }
        y += impl.cell;
    }
    if (opened)
        sprite->end();
    return total;
}

// Fills only the processor's pages; the textures follow at the next DrawTextW that draws.
bool ID3DXFont::PreloadTextW(const wchar_t *text, int count)
{
    if (!text)
        return false;
    for (int i = 0; count < 0 ? text[i] != 0 : i < count; ++i)
        m_impl->glyph(static_cast<char16_t>(text[i]));
    return true;
}

// Nothing to give up here: the coverage stays on the processor, and upload replaces textures that
// are no longer valid.
void ID3DXFont::OnLostDevice() {}

void ID3DXFont::OnResetDevice()
{
    // Pages are made again from their processor copies at the next draw.
    for (Page &page : m_impl->pages)
        page.dirty = true;
}

bool ID3DXFont::GetCharABCWidthsFloatW(std::uint32_t first, std::uint32_t last, ABCFLOAT *out)
{
    // Codes are single UTF-16 units, hence the upper limit. The caller's array must hold last -
    // first + 1 entries.
    if (!out || last < first || last > 0xFFFF)
        return false;
    FT_Face f = m_impl->face->face;
    for (std::uint32_t code = first; code <= last; ++code) {
        ABCFLOAT &abc = out[code - first];
        // Cleared first, so a character that cannot be loaded leaves zeros.
        abc = ABCFLOAT();
        const auto cached = m_impl->glyphs.find(static_cast<char16_t>(code));
        if (cached != m_impl->glyphs.end()) {
            abc = cached->second.abc;
            continue;
        }
        // Measured without rendering; characters the face lacks measure 0.
        const FT_UInt index = FT_Get_Char_Index(f, code);
        if (index == 0 || FT_Load_Glyph(f, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
            continue;
        // Emboldened as in glyph, so the widths match the letters drawn.
        if (m_impl->face->syntheticBold && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_GlyphSlot_Embolden(f->glyph);
        const FT_Glyph_Metrics &m = f->glyph->metrics;
        abc.abcfA = static_cast<float>(m.horiBearingX) / 64.0f;
        abc.abcfB = static_cast<float>(m.width) / 64.0f;
        abc.abcfC = static_cast<float>(f->glyph->advance.x) / 64.0f - abc.abcfA - abc.abcfB;
    }
    return true;
}

std::vector<WCRANGE> ID3DXFont::GetFontUnicodeRanges()
{
    std::vector<WCRANGE> ranges;
    FT_Face f = m_impl->face->face;
    FT_UInt index = 0;
    // FreeType walks the character map in ascending order and reports its end with index 0; the
    // merging below relies on that order.
    for (FT_ULong code = FT_Get_First_Char(f, &index); index != 0 && code < 0x10000;
         code = FT_Get_Next_Char(f, code, &index)) {
        // Codes 0x41, 0x42, 0x43 and 0x61 give {0x41, 3} and {0x61, 1}. The limit keeps the 16-bit
        // count from wrapping to 0.
        if (!ranges.empty() && ranges.back().wcLow + ranges.back().cGlyphs == code && ranges.back().cGlyphs < 0xFFFF)
            ++ranges.back().cGlyphs;
        else
            ranges.push_back({static_cast<char16_t>(code), 1});
    }
    return ranges;
}

std::wstring ID3DXFont::faceFamily() const
{
    return m_impl->face->family;
}

int ID3DXFont::cellHeight() const
{
    return m_impl->cell;
}

namespace {

// Opens the face and sets its size, shear and ascender; null when either the face or the size
// fails.
std::unique_ptr<ID3DXFont::Impl> makeFont(int height, int width, int weight, bool italic, const wchar_t *faceName)
{
    auto face = internal::openFace(faceName ? faceName : L"", weight >= static_cast<int>(FW_BOLD), italic);
    if (!face)
        return nullptr;
    auto impl = std::make_unique<ID3DXFont::Impl>();
    FT_Face f = face->face;
    impl->cell = height > 0 ? height : 16;
    if (FT_IS_SCALABLE(f)) {
        // The descender is negative below the baseline, so subtracting it adds its depth. The
        // minimum of 1 guards the divisions.
        const long units = std::max<long>(1, static_cast<long>(f->ascender) - f->descender);
        // For a cell of 16, an em of 2048 and ascender and descender of 1900 and -500, this is 16
        // * 64 * 2048 / 2400 = 873, about 13.6 pixels; the baseline then lies 13 below the top.
        const FT_F26Dot6 charHeight = static_cast<FT_F26Dot6>(impl->cell) * 64 * f->units_per_EM / units;
        FT_F26Dot6 charWidth = charHeight;
        if (width > 0) {
            const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
            // Without an average in the OS/2 table, half an em stands in for it.
            const long average = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : f->units_per_EM / 2;
            charWidth = static_cast<FT_F26Dot6>(width) * 64 * f->units_per_EM / average;
        }
        // At 72 dots per inch a point is a pixel. Sizes below one pixel (64) are raised to it.
        if (FT_Set_Char_Size(f, std::max<FT_F26Dot6>(charWidth, 64), std::max<FT_F26Dot6>(charHeight, 64), 72, 72) !=
            0)
            return nullptr;
        impl->ascender = static_cast<int>(std::lround(double(impl->cell) * f->ascender / double(units)));
    } else {
        // A face of bitmaps only cannot be scaled: its first size is taken, while the line height
        // stays the cell asked for.
        if (f->num_fixed_sizes <= 0 || FT_Select_Size(f, 0) != 0)
            return nullptr;
        impl->ascender = static_cast<int>(f->size->metrics.ascender >> 6);
    }
    if (face->syntheticItalic) {
        // In 16.16 fixed point, 0x3800 is 0.21875: a point 16 pixels above the baseline moves 3.5
        // to the right. Set on the face, it applies to each glyph loaded later; the horizontal
        // advance does not change.
        FT_Matrix shear{0x10000, 0x3800, 0, 0x10000};
        FT_Set_Transform(f, &shear, nullptr);
    }
    impl->face = std::move(face);
    return impl;
}

} // namespace

// The device is not used here: textures are made on the device of the sprite batch given to
// DrawTextW.
bool D3DXCreateFontW(Direct3DDevice *, int height, std::uint32_t width, std::uint32_t weight, std::uint32_t, bool italic,
                     DWORD, DWORD, DWORD, DWORD, const wchar_t *faceName, ID3DXFont **font)
{
    if (!font)
        return false;
    *font = nullptr;
    // Limited before the casts, so a huge unsigned value cannot become a negative int.
    auto impl = makeFont(height, static_cast<int>(std::min<std::uint32_t>(width, 0x7FFF)),
                         static_cast<int>(std::min<std::uint32_t>(weight, 1000)), italic, faceName);
    if (!impl)
        return false;
    *font = new ID3DXFont(std::move(impl));
    return true;
}

ID3DXFont *CreateFontW(int height, int width, int, int, int weight, DWORD italic, DWORD, DWORD, DWORD, DWORD, DWORD,
                       DWORD, DWORD, const wchar_t *faceName)
{
    // The signs are dropped: heights of -20 and 20 both give a cell of 20.
    auto impl = makeFont(std::abs(height), std::abs(width), weight, italic != 0, faceName);
    return impl ? new ID3DXFont(std::move(impl)) : nullptr;
}

void setFontDrawObserver(FontDrawObserver observer)
{
    drawObserver() = std::move(observer);
}

std::int64_t glyphPageBytes() { return g_pageBytes.load(); }

} // namespace platform
