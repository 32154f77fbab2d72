/*
 * Turns a font into textured letters that text layout can look up by UTF-16 code. One constructor
 * reads textures and letter rectangles from XML; the other draws each wanted glyph of a system
 * font, background effects included, into a render target and copies every page into a texture.
 * Both store through setLetter, which appends the letter and records its index in the sparse glyph
 * table; letterFor follows that index back. Two helpers serve atlas building: one finds the
 * margins a style needs around a glyph, the other picks a page size.
 */
#include "engine/graphics/fonts/BitmapFont.h"

#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/device/RenderToTexture.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "platform/font/Font.h"
#include "platform/gl/Direct3DSurface.h"

#include <algorithm>
#include <cmath>

namespace Vel3D {
namespace {

// The first value of the TYPE attribute, else of the TYPE child.
std::wstring letterType(const XMLNode &letter)
{
    std::wstring type;
    readText(letter, L"TYPE", type);
    // An empty or absent attribute falls through to the child element, whose first value is used.
    if (!type.empty())
        return type;
    if (const XMLNode *child = letter.getChild(L"TYPE"))
        if (child->countValues() > 0 && child->getValue(0))
            return child->getValue(0)->getValue();
    return {};
}

// One axis of a letter's rectangle: the near edge, then the far edge or the
// near edge plus the span. False (reported, the letter is skipped) when
// that sum leaves 32 bits.
bool readEdges(const XMLNode &letter, const wchar_t *nearKey, const wchar_t *farKey, const wchar_t *spanKey,
               std::int32_t &nearEdge, std::int32_t &farEdge)
{
    readInt(letter, nearKey, nearEdge);
    if (readInt(letter, farKey, farEdge))
        return true;
    std::int32_t span = 0;
    // With neither the far edge nor a span given, farEdge keeps the value the caller put there and
    // the letter is still accepted.
    if (!readInt(letter, spanKey, span))
        return true;
    // Added in 64 bits so the range test sees the true sum: 2147483640 + 16 is 2147483656, above
    // INT32_MAX, where a 32-bit sum would already have overflowed.
    const std::int64_t sum = static_cast<std::int64_t>(nearEdge) + span;
    if (sum < INT32_MIN || sum > INT32_MAX) {
        warnAt(letter, std::wstring(nearKey) + L" + " + spanKey + L" does not fit 32 bits; the letter is skipped");
        return false;
    }
    farEdge = static_cast<std::int32_t>(sum);
    return true;
}

} // namespace

// Fills left, top, right and bottom margins in pixels. The first two are never above 0 and the
// last two never below 0, so adding them to a glyph's edges can only enlarge it.
void styleExtents(const FontStyle &style, float extents[4])
{
    if (!style.drawBackground) {
        std::fill(extents, extents + 4, 0.0f);
        return;
    }
    // Radius 3 with a shadow at (2, 2) gives -1, -1, 5, 5: the glow circle is centred on the
    // shadow offset.
    extents[0] = std::min(0.0f, style.shadowX - style.radius);
    extents[1] = std::min(0.0f, style.shadowY - style.radius);
    extents[2] = std::max(0.0f, style.radius + style.shadowX);
    extents[3] = std::max(0.0f, style.radius + style.shadowY);
}

// Picks power-of-two page sides from the summed glyph widths times the cell height. Before the
// 1024 cap, the glyph area fills at most about 71% of the page, which leaves room for unused row
// ends.
void atlasPageSize(float total, int cellHeight, int &width, int &height)
{
    const double area = static_cast<double>(total) * cellHeight;
    // Written as a negated comparison so that NaN also takes this branch; log2 of a zero area
    // would be minus infinity.
    if (!(area >= 1.0)) {
        // Nothing present and wanted: one small page.
        width = height = 256;
        return;
    }
    // A total of 2000 at cell height 32 is an area of 64000, so x is about 8.23 and e is 8. The
    // side becomes 512, and since the fraction is below 0.5 the height is halved: 512 by 256.
    const double x = std::log2(std::sqrt(area)) + 0.25;
    const int e = static_cast<int>(x);
    // The cap on e keeps the shift within a signed 32-bit int.
    const int size = e >= 30 ? (1 << 30) : (1 << (e + 1));
    width = height = size;
    if (x - e < 0.5)
        height = size / 2;
    // A capped page may not hold everything; glyph records carry a page number for that case.
    width = std::min(width, 1024);
    height = std::min(height, 1024);
}

BitmapFontData::BitmapFontData(const XMLNode &node) : NamedObject(node)
{
    checkNames(node, {L"NAME", L"TEXTUR", L"ZERO_SIZE", L"OFFSETS"}, {L"TEXTUREN", L"LETTER"});
    // Textures load before anything looks one up by name, both for the default texture and for the
    // letters.
    if (const XMLNode *textures = node.getChild(L"TEXTUREN"))
        this->textures.loadTextures(*textures, TextureSizeLimits(0, 0xFFFFFFFFu, true, false));
    Texture2D *defaultTexture = nullptr;
    std::wstring textureName;
    if (readText(node, L"TEXTUR", textureName))
        defaultTexture = textures.getTexture(textureName);
    float zeroSize = 1.0f;
    if (readFloat(node, L"ZERO_SIZE", zeroSize)) {
        // Rejects zero and negative sizes, so the division is defined and layout never gets a
        // negative scale from here.
        if (zeroSize > 0.0f)
            inverseReferenceSize = 1.0f / zeroSize;
        else
            warnAt(node, L"ZERO_SIZE must be above 0; 1 is used");
    }
    std::vector<float> offsets;
    // The order is left, top, right, bottom. A short list leaves the remaining margins as they
    // were, and values past the fourth are ignored.
    if (readFloats(node, L"OFFSETS", offsets))
        for (std::size_t i = 0; i < offsets.size() && i < 4; ++i)
            extents[i] = offsets[i];
    for (const XMLNode *child : node.getChildren()) {
        if (child->getName() != L"LETTER")
            continue;
        checkNames(*child, {L"TYPE", L"TEXTUR", L"L", L"R", L"W", L"T", L"B", L"H", L"ABC"}, {L"TYPE"});
        const std::wstring type = letterType(*child);
        if (type.empty()) {
            warnAt(*child, L"a LETTER without TYPE is skipped");
            continue;
        }
        BitmapFontLetter letter;
        letter.texture = defaultTexture;
        if (readText(*child, L"TEXTUR", textureName))
            letter.texture = textures.getTexture(textureName);
        // A rectangle that overflows on either axis drops the whole letter before it reaches the
        // table.
        if (!readEdges(*child, L"L", L"R", L"W", letter.rect.left, letter.rect.right) ||
            !readEdges(*child, L"T", L"B", L"H", letter.rect.top, letter.rect.bottom))
            continue;
        // The subtraction is done in 64 bits because edges of opposite sign can differ by more
        // than an int holds.
        letter.width = static_cast<float>(static_cast<std::int64_t>(letter.rect.right) - letter.rect.left);
        letter.height = static_cast<float>(static_cast<std::int64_t>(letter.rect.bottom) - letter.rect.top);
        // Without ABC the letter's b is its full width. A shorter ABC list replaces only the
        // leading fields, so a single value changes a alone.
        letter.b = letter.width;
        std::vector<float> abc;
        if (readFloats(*child, L"ABC", abc)) {
            float *fields[3] = {&letter.a, &letter.b, &letter.c};
            for (std::size_t i = 0; i < abc.size() && i < 3; ++i)
                *fields[i] = abc[i];
        }
        // Only the first character of TYPE counts. When two letters share it, the later one wins
        // because the table entry is overwritten; the earlier one stays in the vector,
        // unreferenced by that code.
        setLetter(static_cast<char16_t>(type[0]), letter);
    }
    complete = true;
}

BitmapFontData::~BitmapFontData() = default;

// The pointer refers into the letters vector, so a later setLetter may invalidate it. Laid-out
// glyphs keep such pointers and must not outlive a change to the data.
const BitmapFontLetter *BitmapFontData::letterFor(char16_t code) const
{
    const std::uint32_t index = glyphTable[code];
    return index < letters.size() ? &letters[index] : nullptr;
}

// The letter is appended first, so size() - 1 is its index.
void BitmapFontData::setLetter(char16_t code, const BitmapFontLetter &letter)
{
    letters.push_back(letter);
    glyphTable.set(code, static_cast<std::uint32_t>(letters.size() - 1));
}

// Allocates a block only when a code inside it is first set, which keeps the table small for fonts
// that cover a few scripts. Codes not set in an allocated block hold 0, the index of the first
// letter stored.
void GlyphTable::set(char16_t code, std::uint32_t index)
{
    auto &block = m_blocks[code / kBlock];
    if (!block)
        block = std::make_unique<std::array<std::uint32_t, kBlock>>(); // value-initialized: zeros
    (*block)[code % kBlock] = index;
}

std::size_t GlyphTable::blockCount() const
{
    return static_cast<std::size_t>(
        std::count_if(m_blocks.begin(), m_blocks.end(), [](const auto &block) { return block != nullptr; }));
}

// Expects each record's cell and page to be assigned already. The style is baked into the pixels,
// so its margins are stored in extents for layout to widen the quads by. An early return leaves
// the data without letters and never reaches the line that sets complete.
BitmapFontData::BitmapFontData(const std::vector<GlyphInfo> &records, D3DXFont &font, int pageWidth, int pageHeight,
                               int pageCount, const FontStyle &style)
{
    styleExtents(style, extents);
    const float height = font.getHeight(true);
    inverseReferenceSize = height > 0.0f ? 1.0f / height : 1.0f;
    D3DInterface &d3d = D3DInterface::getInstance();
    platform::Direct3DDevice *device = d3d.getDevice();
    if (!device)
        return;
    RenderToTexture target(platform::RECT{0, 0, pageWidth, pageHeight}, platform::D3DFMT_A8R8G8B8,
                           platform::D3DFMT_D24X8, true);
    target.create();
    platform::TextureRef<platform::Direct3DTexture> systemTexture;
    platform::Direct3DSurface *systemSurface = nullptr;
    // The system-memory texture is the staging copy between render target and page texture; one
    // surface serves all pages in turn.
    if (!target.isReady() ||
        !platform::D3DXCreateTexture(device, static_cast<std::uint32_t>(pageWidth),
                                     static_cast<std::uint32_t>(pageHeight), 1, 0, platform::D3DFMT_A8R8G8B8,
                                     platform::D3DPOOL_SYSTEMMEM, systemTexture.put()) ||
        !systemTexture->GetSurfaceLevel(0, &systemSurface))
        return;
    complete = true;
    D3DXFontInterface &fonts = D3DXFontInterface::getInstance();
    SpritePair *sprite = d3d.getSprites();
    // The bound is inclusive: pageCount is the index of the last page, so 0 still draws one page.
    for (int page = 0; page <= pageCount; ++page) {
        // A page that cannot be started gets no texture and no letters, while the other pages are
        // still tried.
        if (!target.begin()) {
            complete = false;
            continue;
        }
        auto *texture = new Texture2D();
        texture->setCanSuspend(false);
        texture->create(static_cast<std::uint32_t>(pageWidth), static_cast<std::uint32_t>(pageHeight), 1, 0,
                        platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED);
        device->clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER | platform::D3DCLEAR_STENCIL,
                      0x00FFFFFFu, 1.0f, 0);
        const bool begun = sprite->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr);
        // The position in records is the character code itself.
        for (std::uint32_t code = 0; code < records.size(); ++code) {
            const GlyphInfo &info = records[code];
            if (!info.present || !info.wanted || info.page != page)
                continue;
            // A negative a means ink left of the pen, so the pen moves right to keep it in the
            // cell: cell.left 10 with a = -2.5 gives x = 12.
            const float x = static_cast<float>(info.cell.left) - std::trunc(std::min(info.a, 0.0f));
            // Subtracting the margins insets the glyph on each side, leaving space in the cell for
            // the glow drawn around it.
            platform::RECT where{truncPixels(x - extents[0]), truncPixels(static_cast<float>(info.cell.top) - extents[1]),
                                 truncPixels(x + info.b + info.c - extents[2]),
                                 truncPixels(static_cast<float>(info.cell.bottom) - extents[3])};
            const std::wstring text(1, static_cast<wchar_t>(code));
            fonts.drawText(&font, text, where, platform::DT_NOCLIP | platform::DT_BOTTOM, style);
            BitmapFontLetter letter;
            letter.texture = texture;
            letter.rect = info.cell;
            letter.width = static_cast<float>(info.cell.right - info.cell.left);
            letter.height = static_cast<float>(info.cell.bottom - info.cell.top);
            letter.a = info.a;
            letter.b = info.b;
            letter.c = info.c;
            setLetter(static_cast<char16_t>(code), letter);
        }
        // The sprite batch ends before the render target does, because ending it is what flushes
        // queued glyphs into the target.
        const bool spriteEnded = begun && sprite->End();
        const bool targetEnded = target.end();
        if (spriteEnded && targetEnded) {
            platform::Direct3DSurface *pageSurface = nullptr;
            platform::Direct3DTexture *pageTexture = texture->getD3DTexture();
            // The pixels go from render target to system memory and then, unfiltered, into the
            // managed page texture.
            if (!device->getRenderTargetData(*target.getSurface(), systemSurface) || !pageTexture ||
                !pageTexture->GetSurfaceLevel(0, &pageSurface) ||
                !platform::D3DXLoadSurfaceFromSurface(pageSurface, nullptr, nullptr, systemSurface, nullptr, nullptr,
                                                      platform::D3DX_FILTER_NONE, 0))
                complete = false;
            if (pageSurface)
                pageSurface->Release();
        } else {
            complete = false;
        }
        // Added even if the copy failed, since the letters set above already point to this
        // texture.
        textures.add(texture, true);
    }
    systemSurface->Release();
}

} // namespace Vel3D
