/*
 * Keeps the table of fonts by name and the reference held for each. Fonts enter through addFont,
 * get their device objects from createDeviceObjects, or at once when that has already run, and
 * leave through removeFont or clear, which give the reference back. A style name is resolved by
 * the font manager, and the text then goes to the derived class's drawing overload.
 */
#include "engine/graphics/fonts/FontDrawInterface.h"

#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"

namespace Vel3D {

FontDrawInterface::FontDrawInterface()
{
    D3DInterface &device = D3DInterface::getInstance();
    device.deviceLost.connect(this, &FontDrawInterface::onDeviceLost);
    device.deviceReset.connect(this, &FontDrawInterface::onDeviceReset);
}

FontDrawInterface::~FontDrawInterface()
{
    // The derived part is already destroyed here, so the base version is named outright.
    FontDrawInterface::clear();
}

void FontDrawInterface::clear()
{
    std::unordered_map<std::wstring, Font *> fonts;
    // The table is emptied before the releases, so a font's destructor cannot reach an entry whose
    // font is already gone.
    fonts.swap(m_fonts);
    for (auto &[name, font] : fonts)
        if (font)
            font->release();
}

void FontDrawInterface::createDeviceObjects()
{
    for (auto &[name, font] : m_fonts)
        if (font)
            font->createDeviceObjects();
    m_created = true;
}

void FontDrawInterface::drawText(const std::wstring &fontName, const std::wstring &text, platform::RECT &rect,
                                 std::uint32_t format, const std::wstring &styleName)
{
    if (const FontStyle *style = D3DXFontInterface::getInstance().findFontStyle(styleName))
        drawText(fontName, text, rect, format, *style);
}

void FontDrawInterface::preloadText(const std::wstring &fontName, const std::wstring &text)
{
    if (Font *font = findFontByName(fontName))
        font->preloadText(text);
}

bool FontDrawInterface::hasFont(const std::wstring &name) const
{
    return findFontByName(name) != nullptr;
}

Font *FontDrawInterface::findFontByName(const std::wstring &name) const
{
    const auto found = m_fonts.find(name);
    return found == m_fonts.end() ? nullptr : found->second;
}

bool FontDrawInterface::addFont(Font *font)
{
    // The null test must come first, since the later tests use the font.
    if (!font || !ownsFont(font) || m_fonts.count(font->getName()) != 0)
        return false;
    font->addRef();
    m_fonts.emplace(font->getName(), font);
    if (m_created)
        font->createDeviceObjects();
    return true;
}

bool FontDrawInterface::removeFont(const std::wstring &name)
{
    const auto found = m_fonts.find(name);
    if (found == m_fonts.end())
        return false;
    Font *font = found->second;
    m_fonts.erase(found);
    if (font)
        font->release();
    return true;
}

} // namespace Vel3D
