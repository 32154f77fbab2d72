/*
 * Installs private font files and makes, scales and remakes the device font behind a system font.
 * A font element first reads its face, size and weight, then looks up the installed file it
 * depends on and holds a reference to it, so the file stays installed while a font uses it. The
 * device object comes later, through createDeviceObjects, whose created flag keeps repeated calls
 * from making it twice. The setters and, for scaled fonts, the device's reset signal lead back to
 * that function when the font must be made anew.
 */
#include "engine/graphics/fonts/Font.h"

#include "engine/core/file/File.h"
#include "engine/core/property/PropertyRead.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/NumberText.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "platform/font/Font.h"

#include <algorithm>

namespace Vel3D {

FontResourceHandle::FontResourceHandle(const XMLNode &node) : NamedObject(node)
{
    checkNames(node, {L"NAME", L"FILENAME", L"GOBORDER"}, {});
    if (!findAttribute(node, L"FILENAME")) {
        warnAt(node, L"no FILENAME: no font is installed");
        return;
    }
    File file(node);
    if (file.refused())
        return;
    // Mapped, the file's glyphs are read as they are drawn; a copy would
    // keep the whole file in memory.
    std::size_t size = 0;
    if (auto mapped = file.map()) {
        // The size is taken before the move, because the mapping is given away in the install call
        // and the warning below still needs its length.
        size = mapped->size();
        platform::DWORD count = 0;
        m_handle = platform::AddFontMappedResource(std::move(mapped), &count);
        m_fontCount = count;
    } else {
        std::vector<std::uint8_t> bytes;
        if (!file.isOpen() || !file.readAll(bytes)) {
            warnAt(node, L"FILENAME \"" + file.getPath() + L"\" cannot be read: no font is installed");
            return;
        }
        size = bytes.size();
        install(bytes);
    }
    if (!m_handle)
        warnAt(node, L"FILENAME \"" + file.getPath() + L"\" holds no font face that can be read (" +
                         std::to_wstring(size) + L" bytes)");
}

FontResourceHandle::FontResourceHandle(const std::wstring &name, const std::vector<std::uint8_t> &bytes)
    : NamedObject(name)
{
    install(bytes);
}

void FontResourceHandle::install(const std::vector<std::uint8_t> &bytes)
{
    // The install call takes a 32-bit length, so the cast would cut a larger buffer short. Such a
    // buffer, like an empty one, leaves the handle null and the count at 0.
    if (bytes.empty() || bytes.size() > 0xFFFFFFFFu)
        return;
    platform::DWORD count = 0;
    m_handle = platform::AddFontMemResourceEx(bytes.data(), static_cast<platform::DWORD>(bytes.size()), nullptr, &count);
    m_fontCount = count;
}

FontResourceHandle::~FontResourceHandle()
{
    if (m_handle)
        platform::RemoveFontMemResourceEx(m_handle);
}

Font::Font() = default;

Font::Font(const XMLNode &node) : NamedObject(node)
{
    listenToDevice();
    readText(node, L"FONT_NAME", m_fontName);
    // A height below 1 and a negative width (0 is the face's own width)
    // would make no font; the defaults stay.
    if (std::int32_t height = m_height; readInt(node, L"HEIGHT", height, -4096, 4096)) {
        if (height >= 1)
            m_height = height;
        else
            warnAt(node, L"HEIGHT " + intToText(height) + L" is below 1; the height stays " + intToText(m_height));
    }
    if (std::int32_t width = m_width; readInt(node, L"WIDTH", width, -4096, 4096)) {
        if (width >= 0)
            m_width = width;
        else
            warnAt(node, L"WIDTH " + intToText(width) + L" is below 0; the width stays " + intToText(m_width));
    }
    readBool(node, L"ITALIC", m_italic);
    readInt(node, L"SIZE", m_weight, 0, 1000);
    readBool(node, L"SCALE_WITH_SCREEN", m_scaleWithScreen);
    std::wstring resource = m_fontName;
    readText(node, L"USE_FONT_RESOURCE", resource);
    // The lookup happens only here, so the resource must be loaded before the font; a font read
    // earlier keeps a null resource.
    m_resource = D3DXFontInterface::getInstance().findFontResource(resource);
    if (m_resource)
        m_resource->addRef();
}

Font::Font(const Font &other)
    : NamedObject(other), m_fontName(other.m_fontName), m_height(other.m_height), m_width(other.m_width),
      m_italic(other.m_italic), m_weight(other.m_weight), m_created(other.m_created),
      m_scaleWithScreen(other.m_scaleWithScreen), m_resource(other.m_resource)
{
    // The copy shares the resource but needs its own reference, since each font's destructor
    // releases one.
    if (m_resource)
        m_resource->addRef();
    listenToDevice();
}

Font::~Font()
{
    if (m_resource)
        m_resource->release();
}

void Font::listenToDevice()
{
    D3DInterface &device = D3DInterface::getInstance();
    // The base class's virtual methods are connected, so the signals reach the overrides of the
    // derived font.
    device.deviceLost.connect(this, &Font::onDeviceLost);
    device.deviceReset.connect(this, &Font::onDeviceReset);
}

int Font::screenWidth()
{
    const int width = D3DInterface::getInstance().getScreenWidth();
    // Without a usable screen size the reference width is returned, which makes the scale factor
    // 1.
    return width > 0 ? width : 1024;
}

int Font::screenHeight()
{
    const int height = D3DInterface::getInstance().getScreenHeight();
    return height > 0 ? height : 768;
}

float Font::getHeight(bool scaled) const
{
    return static_cast<float>(scaledHeight(scaled));
}

int Font::scaledHeight(bool scaled) const
{
    if (!scaled || !m_scaleWithScreen)
        return m_height;
    // Heights are read as 1 to 4096, so the product fits easily.
    const float value = static_cast<float>(screenHeight()) / 768.0f * static_cast<float>(std::max(m_height, 0));
    // The cast drops the fraction: height 15 on 1080 lines gives 1.40625 x 15 = 21.09, so 21.
    return static_cast<int>(std::min(value, 1.0e9f));
}

int Font::scaledWidth(bool scaled) const
{
    if (!scaled || !m_scaleWithScreen)
        return m_width;
    // Width 10 on a 1920 pixel wide screen gives 18.75, so 18. Width 0 stays 0, and the face still
    // chooses its own.
    const float value = static_cast<float>(screenWidth()) * (1.0f / 1024.0f) * static_cast<float>(std::max(m_width, 0));
    return static_cast<int>(std::min(value, 1.0e9f));
}

platform::ID3DXFont *Font::createGdiFont(bool scaled) const
{
    return platform::CreateFontW(scaledHeight(scaled), scaledWidth(scaled), 0, 0, m_weight, m_italic ? 1 : 0, 0, 0,
                                 platform::ANSI_CHARSET, 0, 0, 0, 0, m_fontName.c_str());
}

D3DXFont::~D3DXFont()
{
    if (m_font)
        m_font->Release();
}

bool D3DXFont::createDeviceObjects()
{
    if (m_created)
        return true;
    // After recreate the flag is clear while the old device font is still held; it is released
    // here, or its reference would be lost.
    if (m_font) {
        m_font->Release();
        m_font = nullptr;
    }
    m_failed = false;
    const int height = scaledHeight(true);
    const auto width = static_cast<std::uint32_t>(scaledWidth(true));
    platform::Direct3DDevice *device = D3DInterface::getInstance().getDevice();
    // The Arial call runs only when the first one fails, so m_failed is set only when both do.
    if (!platform::D3DXCreateFontW(device, height, width, static_cast<std::uint32_t>(m_weight), 1, m_italic,
                                   platform::DEFAULT_CHARSET, 0, 0, 0, m_fontName.c_str(), &m_font) &&
        !platform::D3DXCreateFontW(device, height, width, static_cast<std::uint32_t>(m_weight), 1, m_italic,
                                   platform::DEFAULT_CHARSET, 0, 0, 0, L"Arial", &m_font))
        m_failed = true;
    // Set after a failure too, so the attempt is not repeated until the flag is cleared by a
    // release or by recreate.
    m_created = true;
    fontCreated(this);
    return !m_failed;
}

void D3DXFont::releaseDeviceObjects()
{
    if (m_font) {
        m_font->Release();
        m_font = nullptr;
    }
    m_created = false;
}

void D3DXFont::onDeviceLost()
{
    if (m_font)
        m_font->OnLostDevice();
}

void D3DXFont::onDeviceReset()
{
    if (m_font)
        m_font->OnResetDevice();
    if (!m_scaleWithScreen)
        return;
    // Remembered first, because releaseDeviceObjects clears the flag. A font that was not created
    // before the reset stays so.
    const bool wasCreated = m_created;
    releaseDeviceObjects();
    if (wasCreated)
        createDeviceObjects();
}

void D3DXFont::recreate()
{
    if (!m_created)
        return;
    // With the flag still set, createDeviceObjects would return at once and keep the old font.
    m_created = false;
    createDeviceObjects();
}

void D3DXFont::setFontName(const std::wstring &name)
{
    // The new value must be stored before recreate, which builds from the fields. A font not yet
    // created just keeps the value for later.
    Font::setFontName(name);
    recreate();
}

void D3DXFont::setHeight(int height)
{
    Font::setHeight(height);
    recreate();
}

void D3DXFont::setWeight(int weight)
{
    Font::setWeight(weight);
    recreate();
}

void D3DXFont::preloadText(const std::wstring &text)
{
    if (m_font)
        m_font->PreloadTextW(text.c_str(), static_cast<int>(text.size()));
}

} // namespace Vel3D
