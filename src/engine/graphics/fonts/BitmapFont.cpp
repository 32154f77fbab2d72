/*
 * Binds a font to a glyph atlas, either one found by name or one it generates from the system
 * font. Creating the device objects of a generated font only marks the atlas as pending; the first
 * getData call then builds it, pausing open sprite batches meanwhile. Generation reads the wanted
 * characters, measures them, packs their cells row by row into pages and hands the records to
 * BitmapFontData for drawing. The font holds one reference to its atlas, and a device reset drops
 * a generated atlas that is incomplete or depends on the screen height.
 */
#include "engine/graphics/fonts/BitmapFont.h"

#include "engine/core/input/TastaturLayout.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "platform/font/Font.h"

#include <algorithm>
#include <cmath>

namespace Vel3D {
namespace {

// A generated atlas never has more pages than this: a cell higher than the
// page would otherwise give every character a page of its own.
constexpr int kMaxAtlasPages = 64;

// Code 0 and codes past the table are ignored, so callers can pass characters from any source
// unchecked.
void markWanted(std::vector<GlyphInfo> &records, std::uint32_t code)
{
    if (code != 0 && code < records.size())
        records[code].wanted = true;
}

void readRanges(const XMLNode &params, std::vector<GlyphInfo> &records)
{
    // Without a RANGE element the defaults apply; DEFAULT_RANGES overrides this either way.
    bool defaults = params.getChild(L"RANGE") == nullptr;
    readBool(params, L"DEFAULT_RANGES", defaults);
    for (const XMLNode *range : params.getChildren()) {
        if (range->getName() != L"RANGE")
            continue;
        // A START alone selects one character, an END alone runs from 32, and neither gives 32 to
        // 256 inclusive. Ranges apply in document order, so a later one with ADD false takes
        // characters out of an earlier one.
        std::int32_t start = 32;
        std::int32_t end = 256;
        const bool hasStart = readInt(*range, L"START", start, 0, 0x10000);
        if (hasStart)
            end = start;
        readInt(*range, L"END", end, 0, 0x10000);
        bool add = true;
        readBool(*range, L"ADD", add);
        for (std::int32_t code = start; code <= end && code < static_cast<std::int32_t>(records.size()); ++code)
            records[static_cast<std::size_t>(code)].wanted = add;
    }
    if (!defaults)
        return;
    // The defaults come after the ranges and only add, so they bring back characters a range has
    // removed.
    for (std::uint32_t code = 32; code <= 128; ++code)
        markWanted(records, code);
    for (std::uint32_t code : {167u, 178u, 196u, 214u, 220u, 223u, 228u, 246u, 252u, 8364u, 8734u})
        markWanted(records, code);
    if (const TastaturLayout *layout = TastaturLayoutManager::getInstance().getActiveLayout())
        for (wchar_t c : layout->getPrintableCharacters())
            markWanted(records, static_cast<std::uint32_t>(c));
    for (wchar_t c : D3DXFontInterface::getInstance().getLanguageCharacters())
        markWanted(records, static_cast<std::uint32_t>(c));
}

} // namespace

BitmapFont::BitmapFont(const XMLNode &node) : Font(node)
{
    checkNames(node,
               {L"NAME", L"FONT_NAME", L"HEIGHT", L"WIDTH", L"ITALIC", L"SIZE", L"SCALE_WITH_SCREEN",
                L"USE_FONT_RESOURCE", L"BITMAPFONT_DATA", L"CREATE_BITMAP_FONT_DATA"},
               {L"CREATE_PARAMS"});
    BitmapFontInterface &bitmapFonts = D3DXFontInterface::getInstance().getBitmapFonts();
    std::wstring dataName;
    if (readText(node, L"BITMAPFONT_DATA", dataName))
        m_data = bitmapFonts.findFontData(dataName);
    if (!m_data)
        m_data = bitmapFonts.findFontData(m_fontName);
    // The lookup adds no reference, so the font takes its own here; releaseData gives it back.
    if (m_data)
        m_data->addRef();
    // Copied because the atlas is generated long after the constructor has returned.
    if (const XMLNode *params = node.getChild(L"CREATE_PARAMS"))
        m_createParams = *params;
    m_place = node.getPlace();
    readBool(node, L"CREATE_BITMAP_FONT_DATA", m_generated);
    computePixelHeight();
}

BitmapFont::~BitmapFont()
{
    releaseData();
}

void BitmapFont::releaseData()
{
    if (m_data)
        m_data->release();
    m_data = nullptr;
}

// Heights are meant for a screen 768 pixels high: a height of 20 on 1080 lines becomes 20 *
// 1.40625 = 28.125, which getHeight cuts to 28 for a generated font.
void BitmapFont::computePixelHeight()
{
    m_pixelHeight = static_cast<float>(m_height);
    if (m_scaleWithScreen)
        m_pixelHeight = static_cast<float>(m_height) * (static_cast<float>(screenHeight()) / 768.0f);
}

bool BitmapFont::createDeviceObjects()
{
    if (m_created)
        return true;
    m_created = true;
    computePixelHeight();
    // A generated font starts over with no atlas and still reports success, since getData will
    // make one; a font with a named atlas fails here if none was found.
    if (m_generated) {
        releaseData();
        m_atlasPending = true;
    }
    fontCreated(this);
    return m_data != nullptr || m_atlasPending;
}

// An atlas found by name stays referenced; only a generated one is dropped, and a pending one is
// cancelled.
void BitmapFont::releaseDeviceObjects()
{
    if (m_generated)
        releaseData();
    m_atlasPending = false;
    m_created = false;
}

BitmapFontData *BitmapFont::getData()
{
    if (m_atlasPending)
        makePendingAtlas();
    return m_data;
}

void BitmapFont::makePendingAtlas()
{
    // Cleared before the work starts, so a getData call reached during generation returns the
    // current pointer and does not start a second run.
    m_atlasPending = false;
    // The atlas is drawn into a render target of its own through the D3DX
    // drawer; a batch the frame holds open draws its sprites first (they
    // lie under this text) and is opened again after.
    BaseSprite *const frameSprite = D3DXFontInterface::activeSprite;
    SpritePair *const d3dxSprite = D3DInterface::getInstance().getSprites();
    // The D3DX drawer is excluded here because it is paused by Suspend and Resume; ending it as
    // well would stop the same batch twice.
    const bool frameOpen = frameSprite && frameSprite != d3dxSprite && frameSprite->IsOpen();
    const bool d3dxOpen = d3dxSprite && d3dxSprite->IsOpen();
    if (frameOpen)
        frameSprite->End();
    if (d3dxOpen)
        d3dxSprite->Suspend();
    // With no active sprite the atlas drawing cannot land in the frame's batch. The pointer is
    // restored before the batches reopen, in reverse order of their closing.
    D3DXFontInterface::activeSprite = nullptr;
    createBitmapFontData();
    D3DXFontInterface::activeSprite = frameSprite;
    if (d3dxOpen)
        d3dxSprite->Resume();
    if (frameOpen)
        frameSprite->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr);
}

void BitmapFont::onDeviceReset()
{
    // A complete atlas of fixed size does not depend on the screen, so it survives the reset.
    if (!m_scaleWithScreen && m_data && m_data->complete)
        return;
    if (!m_generated)
        return;
    releaseData();
    if (m_created) {
        // Cleared to get past the early return in createDeviceObjects, which then marks the atlas
        // as pending again.
        m_created = false;
        createDeviceObjects();
    }
}

float BitmapFont::getHeight(bool scaled) const
{
    if (m_generated)
        return std::trunc(m_pixelHeight);
    return Font::getHeight(scaled);
}

// An atlas already made is not redrawn; the new height enters the next generation.
void BitmapFont::setHeight(int height)
{
    m_height = height;
    computePixelHeight();
}

// Expects m_data to hold no reference, as after createDeviceObjects, because the assignment at the
// end releases nothing.
void BitmapFont::createBitmapFontData()
{
    D3DXFont temporary(*static_cast<Font *>(this));
    temporary.createDeviceObjects();

    std::vector<GlyphInfo> records(kGeneratedCodeLimit);
    int pageWidth = -1;
    int pageHeight = -1;
    int pageCount = 0;
    std::int32_t spacing = 0;

    FontStyle style;
    if (const XMLNode *styleNode = m_createParams.getChild(L"FONTSTYLE"))
        style = FontStyle(*styleNode);
    std::vector<std::int32_t> sizes;
    // One value gives square pages and a second sets the height; further values are ignored. For
    // example, 2048 and 512 give pages of 1024 x 512 and a warning.
    if (readInts(m_createParams, L"SIZE_TABLES", sizes) && !sizes.empty()) {
        pageWidth = pageHeight = std::clamp(sizes[0], 1, kMaxAtlasPageSize);
        if (sizes.size() > 1)
            pageHeight = std::clamp(sizes[1], 1, kMaxAtlasPageSize);
        if (*std::max_element(sizes.begin(), sizes.begin() + std::min<std::size_t>(sizes.size(), 2)) > kMaxAtlasPageSize)
            reportDataWarning(m_place, L"SIZE_TABLES asks for pages larger than " + intToText(kMaxAtlasPageSize) +
                                           L" pixels: the generated atlas's pages are " + intToText(pageWidth) +
                                           L" x " + intToText(pageHeight));
    }
    readInt(m_createParams, L"SPACE", spacing, 0, 256);
    readRanges(m_createParams, records);

    platform::ID3DXFont *gdi = createGdiFont(true);
    std::vector<platform::ABCFLOAT> abc(kGeneratedCodeLimit);
    std::vector<platform::WCRANGE> ranges;
    // Without a system font the widths stay zero and no character counts as present, so the atlas
    // gets no letters.
    if (gdi) {
        gdi->GetCharABCWidthsFloatW(0, kGeneratedCodeLimit - 1, abc.data());
        ranges = gdi->GetFontUnicodeRanges();
        gdi->Release();
    }
    // The 32-bit counter lets a range end at 0xFFFF without wrapping round to 0.
    for (const platform::WCRANGE &range : ranges)
        for (std::uint32_t code = range.wcLow; code < std::uint32_t(range.wcLow) + range.cGlyphs; ++code)
            if (code < records.size())
                records[code].present = true;

    float extents[4];
    styleExtents(style, extents);
    const float d = m_scaleWithScreen ? std::trunc(static_cast<float>(screenHeight()) / 768.0f * static_cast<float>(m_height))
                                      : static_cast<float>(m_height);
    const int cellHeight = static_cast<int>(std::fabs(extents[1]) + d + std::fabs(extents[3]));
    // A negative A widens the cell by its size, while a negative C counts as 0: A -1, B 9, C -2
    // and a right extent of 2 need 1 + 9 + 2 = 12 pixels.
    const auto cellWidth = [&](std::uint32_t code) {
        const platform::ABCFLOAT &m = abc[code];
        return std::max(m.abcfC, 0.0f) + std::fabs(m.abcfA) + m.abcfB + std::fabs(extents[0]) + std::fabs(extents[2]);
    };

    if (pageWidth < 0 || pageHeight < 0) {
        // Measures all cells as one long row, without spacing after the last: widths 10.6 and 8.5
        // with spacing 2 give 10, then 12 + 8.5, cut to 20.
        float sum = 0.0f;
        float total = 0.0f;
        for (std::uint32_t code = 0; code < records.size(); ++code)
            if (records[code].present && records[code].wanted) {
                total = std::trunc(sum + cellWidth(code));
                sum = total + static_cast<float>(spacing);
            }
        atlasPageSize(total, cellHeight, pageWidth, pageHeight);
    }

    // The pages the atlas may have at this size.
    const std::uint64_t pageArea = static_cast<std::uint64_t>(pageWidth) * static_cast<std::uint64_t>(pageHeight);
    // Pages of 1024 x 1024 allow 4 and pages of 256 x 256 allow 64; smaller pages stay at 64, and
    // one page is always allowed.
    const int pageLimit = static_cast<int>(std::clamp<std::uint64_t>(kMaxAtlasPixels / std::max<std::uint64_t>(pageArea, 1),
                                                                     1, kMaxAtlasPages));
    std::uint32_t laidOut = 0, wanted = 0;
    platform::RECT pen{0, 0, 0, cellHeight};
    for (std::uint32_t code = 0; code < records.size(); ++code) {
        GlyphInfo &info = records[code];
        info.page = pageCount;
        info.a = abc[code].abcfA;
        info.b = abc[code].abcfB;
        info.c = abc[code].abcfC;
        if (!info.present || !info.wanted)
            continue;
        ++wanted;
        // The negated comparison also rejects a width that is not a number. Clearing wanted keeps
        // the character from being drawn.
        const float w = cellWidth(code);
        // A character whose cell is larger than a page fits no page.
        if (laidOut >= kMaxAtlasGlyphs || cellHeight > pageHeight || !(w <= static_cast<float>(pageWidth))) {
            info.wanted = false;
            continue;
        }
        pen.right = static_cast<int>(static_cast<float>(pen.left) + w);
        // On a page 256 wide, a cell of 12.4 at left 250 would end at 262, so it moves to the next
        // row and spans 0 to 12.
        if (pen.right > pageWidth) {
            pen.left = 0;
            pen.top += cellHeight + spacing;
            pen.bottom += cellHeight + spacing;
            pen.right = static_cast<int>(w);
        }
        if (pen.bottom > pageHeight) {
            // pageCount is the index of the current page, so a limit of 4 stops at index 3. The
            // pen then stays below the page edge, and every later character is dropped too.
            if (pageCount + 1 >= pageLimit) {
                info.wanted = false;
                continue;
            }
            ++pageCount;
            info.page = pageCount;
            // Only a row change moves the pen down, so its left is already 0 here and the cell
            // opens the new page at the top left corner.
            pen = platform::RECT{0, 0, static_cast<int>(static_cast<float>(pen.left) + w), cellHeight};
        }
        info.cell = pen;
        pen.left = pen.right + spacing;
        ++laidOut;
    }
    if (laidOut < wanted)
        reportDataWarning(m_place, L"the generated atlas holds " + unsignedToText(laidOut) + L" of the " +
                                       unsignedToText(wanted) + L" characters asked for: at most " +
                                       unsignedToText(kMaxAtlasGlyphs) + L" characters on " + intToText(pageLimit) +
                                       L" pages of " + intToText(pageWidth) + L" x " + intToText(pageHeight));

    m_data = new BitmapFontData(records, temporary, pageWidth, pageHeight, pageCount, style);
}

} // namespace Vel3D
