// Fonts on FreeType in the shapes the engine draws text with: privately
// installed font files (AddFontMemResourceEx), the D3DX font (ID3DXFont:
// DrawText through the sprite batch) and the measuring a glyph atlas needs
// (character A, B and C widths, the covered Unicode ranges).
//
// Decisions of this layer:
// - A height is the character cell: ascender to descender, as GDI and D3DX
//   take a positive height. The pixel size is chosen so that the face's
//   scaled ascender minus descender equals it; a line of text is that high
//   and its baseline lies the scaled ascender below its top. A height of 0
//   or less takes 16. A width other than 0 stretches the glyphs so that the
//   face's average character width becomes it.
// - A weight of 700 or more takes the family's bold style, or the regular
//   one emboldened when the family has none; italic takes the family's
//   oblique or italic style, or the regular one sheared.
// - A face name resolves through the private resources (the family name of
//   every face they installed, case ignored), then to the bundled default
//   face, DejaVu Sans, which also serves every unknown name. The bundled
//   faces are "data/fonts/DejaVuSans.ttf" and "DejaVuSans-Bold.ttf" below
//   the working folder, else the copy the build made.
// - Installing resources does not wait: faces are ready when the call
//   returns.
//
// Text layout of DrawTextW: lines end at line feed, carriage return or the
// pair CR LF (unless DT_SINGLELINE); with DT_WORDBREAK a line also breaks at
// the last blank that keeps it inside the rectangle's width (a word wider
// than the rectangle stands alone, uncut). Tabs advance to the next
// multiple of eight blanks. DT_CENTER/DT_RIGHT place each line in the width,
// DT_VCENTER/DT_BOTTOM the block of lines in the height (also for several
// lines). Glyphs are cut at the rectangle's edges unless DT_NOCLIP. With
// DT_CALCRECT nothing is drawn and the rectangle becomes the bounds of the
// placed lines (advance widths, whole line heights). The result is the
// height of the text in pixels, 0 when nothing could be laid out. Glyphs
// come from cache pages (256 x 256, A8R8G8B8, white with the coverage as
// alpha) drawn 1:1 at whole pixels through the sprite batch, whose
// transform applies to the corners. A character the face lacks draws the
// face's missing-glyph box.
//
// Life: fonts and resources are COM-counted (Release at 0 deletes). A font
// keeps the bytes of its face alive, so removing a resource does not harm
// fonts made from it. Cache pages are device textures of the font's device
// and are made again when the device was replaced. Failures are false, 0
// and null results; nothing throws.
#pragma once

#include "platform/base/MappedFile.h"
#include "platform/base/WinTypes.h"
#include "platform/gl/Direct3D.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

inline constexpr DWORD DT_TOP = 0x0;
inline constexpr DWORD DT_LEFT = 0x0;
inline constexpr DWORD DT_CENTER = 0x1;
inline constexpr DWORD DT_RIGHT = 0x2;
inline constexpr DWORD DT_VCENTER = 0x4;
inline constexpr DWORD DT_BOTTOM = 0x8;
inline constexpr DWORD DT_WORDBREAK = 0x10;
inline constexpr DWORD DT_SINGLELINE = 0x20;
inline constexpr DWORD DT_EXPANDTABS = 0x40;
inline constexpr DWORD DT_NOCLIP = 0x100;
inline constexpr DWORD DT_CALCRECT = 0x400;

inline constexpr DWORD FW_NORMAL = 400;
inline constexpr DWORD FW_BOLD = 700;
inline constexpr DWORD DEFAULT_CHARSET = 1;
inline constexpr DWORD ANSI_CHARSET = 0;

struct ABCFLOAT {
    float abcfA = 0, abcfB = 0, abcfC = 0;
};

struct WCRANGE {
    char16_t wcLow = 0;
    std::uint16_t cGlyphs = 0;
};

// The bundled default family.
inline constexpr const wchar_t *kDefaultFontFace = L"DejaVu Sans";

// A private font resource (the faces of one file); null when the bytes hold
// no face FreeType can open. `fonts` receives the number of faces.
using FontResource = struct FontResourceData *;
FontResource AddFontMemResourceEx(const void *data, DWORD size, void *reserved, DWORD *fonts);
// The same for a font file mapped into memory: the resource keeps the
// mapping instead of a copy, so only the pages FreeType reads (the tables and
// the glyphs drawn) become resident.
FontResource AddFontMappedResource(std::shared_ptr<const MappedFile> file, DWORD *fonts);
bool RemoveFontMemResourceEx(FontResource resource);
// The family names of the faces a resource installed.
std::vector<std::wstring> fontResourceFamilies(FontResource resource);

class ID3DXFont {
public:
    std::uint32_t AddRef() { return ++m_refs; }
    std::uint32_t Release();

    int DrawTextW(D3DXSpriteBatch *sprite, const wchar_t *text, int count, RECT *rect, DWORD format,
                  D3DCOLOR color);
    // Renders the glyphs of the text into the cache.
    bool PreloadTextW(const wchar_t *text, int count);
    void OnLostDevice();
    void OnResetDevice();

    // GetCharABCWidthsFloatW: A the left bearing, B the black-box width, C
    // the advance minus both, in pixels, for the codes first to last.
    bool GetCharABCWidthsFloatW(std::uint32_t first, std::uint32_t last, ABCFLOAT *out);
    // GetFontUnicodeRanges: the runs of code units the face's character map
    // covers (below 0x10000).
    std::vector<WCRANGE> GetFontUnicodeRanges();
    // The family the name resolved to, and the cell height in pixels.
    std::wstring faceFamily() const;
    int cellHeight() const;

    struct Impl;

private:
    friend bool D3DXCreateFontW(Direct3DDevice *, int, std::uint32_t, std::uint32_t, std::uint32_t, bool, DWORD, DWORD,
                                DWORD, DWORD, const wchar_t *, ID3DXFont **);
    friend ID3DXFont *CreateFontW(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                                  const wchar_t *);
    explicit ID3DXFont(std::unique_ptr<Impl> impl);
    ~ID3DXFont();
    std::unique_ptr<Impl> m_impl;
    std::uint32_t m_refs = 1;
};

// A font that draws through the device (null device: measuring only).
bool D3DXCreateFontW(Direct3DDevice *device, int height, std::uint32_t width, std::uint32_t weight,
                     std::uint32_t mipLevels, bool italic, DWORD charSet, DWORD outputPrecision, DWORD quality,
                     DWORD pitchAndFamily, const wchar_t *faceName, ID3DXFont **font);
// The GDI font of measuring (no device); release it with Release.
ID3DXFont *CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                       DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outputPrecision, DWORD clipPrecision,
                       DWORD quality, DWORD pitchAndFamily, const wchar_t *faceName);

// What every DrawTextW call was asked, for tests and tools (null: none).
using FontDrawObserver = std::function<void(const std::wstring &text, const RECT &rect, DWORD format,
                                            D3DCOLOR color)>;
void setFontDrawObserver(FontDrawObserver observer);

// The private families installed now (tests).
std::size_t privateFontFaceCount();

// What the glyph pages of every live font keep on the processor, in bytes.
std::int64_t glyphPageBytes();

} // namespace platform
