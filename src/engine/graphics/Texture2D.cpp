/*
 * Loads pictures into processor memory and makes the device texture from that copy on demand.
 * loadFromFile fills pixels and size, getD3DTexture uploads them when no valid device texture is
 * at hand, and readPixel reads the copy without needing a device.
 */
#include "engine/graphics/Texture2D.h"

#include "engine/graphics/D3DInterface.h"
#include "engine/graphics/TexInitParams.h"
#include "platform/Direct3D.h"
#include "platform/Image.h"
#include "engine/core/file/File.h"

namespace Vel3D {

Texture2D::Texture2D() : m_lastUse(TextureSettings::get().textureClock) {}

Texture2D::~Texture2D() = default;

void Texture2D::release()
{
    m_texture.reset();
    m_pixels.clear();
    // clear alone keeps the capacity; this asks the vector to give the memory back.
    m_pixels.shrink_to_fit();
    m_loaded = false;
    m_fileName.clear();
}

bool Texture2D::loadFromFile(const std::wstring &fileName, const TextureSizeLimits & /*limits*/,
                             const TextureFileInfo &fileInfo)
{
    // Dropping the old picture first means a failed load leaves no earlier pixels to be drawn.
    release();
    m_fileInfo = fileInfo;
    File file;
    std::vector<std::uint8_t> bytes;
    if (!file.open(fileName) || !file.readAll(bytes))
        return false;
    platform::Image image;
    if (!platform::decodeImage(bytes.data(), bytes.size(), image))
        return false;
    m_pixels = std::move(image.pixels);
    m_width = static_cast<std::uint32_t>(image.width);
    m_height = static_cast<std::uint32_t>(image.height);
    // The size and format of the decoded picture replace what the caller passed in.
    m_fileInfo.Width = m_width;
    m_fileInfo.Height = m_height;
    m_fileInfo.Format = platform::D3DFMT_A8R8G8B8;
    m_rect = RECT{0, 0, image.width, image.height};
    m_fileName = file.getPath();
    m_loaded = true;
    return true;
}

platform::DeviceTexture *Texture2D::getD3DTexture()
{
    m_lastUse = TextureSettings::get().textureClock;
    // A device texture that is no longer valid is dropped and made again from the kept pixels.
    if (m_texture && m_texture->isValid())
        return m_texture.get();
    m_texture.reset();
    platform::Direct3DDevice *device = D3DInterface::getInstance().getDevice();
    if (!m_loaded || m_pixels.empty() || !device)
        return nullptr;
    m_texture = device->createTexture(static_cast<int>(m_width), static_cast<int>(m_height), m_pixels.data());
    return m_texture.get();
}

bool Texture2D::readPixel(D3DCOLOR &color, std::uint32_t x, std::uint32_t y) const
{
    if (m_pixels.empty() || x >= m_width || y >= m_height)
        return false;
    // Rows follow one another without padding: in a texture 4 wide, pixel (1, 2) is at index 2 * 4
    // + 1 = 9.
    color = m_pixels[static_cast<std::size_t>(y) * m_width + x];
    return true;
}

} // namespace Vel3D
