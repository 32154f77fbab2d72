// Fuzzes the two ways outside data becomes a font. The first byte chooses:
// even, the rest is a font file installed as a private resource, a font of
// its family made from it, a text measured, laid out and its glyphs
// rendered, and its characters measured; odd, the rest is the text of a
// BITMAPFONT_DATA element (one byte per character), read as an atlas and
// used to lay texts out. No device: nothing reaches the screen.
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "platform/font/Font.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fontfuzz {

// Umlauts, the euro sign, line breaks, a tab, separators, U+FFFF and a lone
// surrogate.
const std::wstring kText = std::wstring(L"\u00C4rger \u00FCber Qualit\u00E4t 123 \u20AC\r\nline two\ttab-word/end \uFFFF") +
                           static_cast<wchar_t>(0xD800);

void fontFile(const std::uint8_t *data, std::size_t size)
{
    platform::DWORD count = 0;
    platform::FontResource resource =
        platform::AddFontMemResourceEx(data, static_cast<platform::DWORD>(size), nullptr, &count);
    if (!resource)
        return;
    for (const std::wstring &family : platform::fontResourceFamilies(resource))
        for (int weight : {400, 700}) {
            platform::ID3DXFont *font =
                platform::CreateFontW(14, weight == 700 ? 9 : 0, 0, 0, weight, weight == 700, 0, 0, 0, 0, 0, 0, 0,
                                      family.c_str());
            if (!font)
                continue;
            platform::RECT rect{0, 0, 80, 200};
            font->DrawTextW(nullptr, kText.c_str(), -1, &rect, platform::DT_CALCRECT | platform::DT_WORDBREAK, 0xFFFFFFFFu);
            font->PreloadTextW(kText.c_str(), -1);
            std::vector<platform::ABCFLOAT> abc(256);
            font->GetCharABCWidthsFloatW(0, 255, abc.data());
            font->GetFontUnicodeRanges();
            font->Release();
        }
    platform::RemoveFontMemResourceEx(resource);
}

void atlas(const std::uint8_t *data, std::size_t size)
{
    std::wstring text;
    text.reserve(size);
    for (std::size_t i = 0; i < size; ++i)
        text.push_back(static_cast<wchar_t>(data[i]));
    Vel3D::XMLNode node;
    if (!Vel3D::parseXMLText(node, text, L"fuzz.fnt"))
        return;
    Vel3D::D3DXFontInterface &fonts = Vel3D::D3DXFontInterface::getInstance();
    auto *atlasData = new Vel3D::BitmapFontData(node);
    atlasData->setName(L"fuzz");
    fonts.getBitmapFonts().addFontData(atlasData);
    Vel3D::XMLNode fontElement;
    Vel3D::parseXMLText(fontElement, L"<BITMAPFONT NAME=\"f\" BITMAPFONT_DATA=\"fuzz\" SCALE_WITH_SCREEN=\"0\"/>",
                        L"fuzz.fnt");
    auto *font = new Vel3D::BitmapFont(fontElement);
    for (std::uint32_t format : {0u, 0x10u | 0x1u | 0x4u, 0x400u | 0x2u | 0x8u, 0x100u | 0x10u}) {
        Vel3D::BitmapFontText laid(font, Vel3D::FontStyle());
        laid.text = kText;
        laid.rect = platform::RECT{0, 0, 40, 30};
        laid.format = format;
        laid.layout();
    }
    font->release();
    atlasData->release();
    Vel3D::D3DXFontInterface::resetForTesting();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    if (data[0] % 2 == 0)
        fontFile(data + 1, size - 1);
    else
        atlas(data + 1, size - 1);
    return 0;
}

} // namespace fontfuzz
