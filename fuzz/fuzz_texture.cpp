// Fuzzes the picture decoders (PNG, JPG, BMP, TGA through stb_image; DDS
// with its DXT blocks through libsquish) through the texture loads: the
// input is the picture file itself, loaded as a file texture, as a texture
// node that converts it to A8R8G8B8 with a colour key and CLEAR_RGB, and
// as a cube and a volume texture, and made suspended (its header read from
// the file's first bytes alone) before its pixels are asked for. No device:
// textures stay processor copies.
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/textures/TexInitParams.h"
#include "engine/graphics/textures/Texture2D.h"
#include "platform/gl/Direct3DTexture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace texturefuzz {

// One in-memory file per process, rewritten for every input.
int pictureDescriptor()
{
    static const int fd = memfd_create("fuzz_texture", 0);
    return fd;
}

void exercise(Vel3D::Texture2D &t)
{
    if (!t.isLoaded())
        return;
    platform::D3DLOCKED_RECT locked;
    if (t.lockRect(0, locked, t.getRect(), platform::D3DLOCK_READONLY)) {
        D3DXCOLOR c;
        t.getPixel(c, 0, 0);
        t.getPixel(c, t.getWidth() - 1, t.getHeight() - 1);
        t.getPixelFiltered(c, D3DXVECTOR2(0.5f, 0.5f), 2);
        t.unlockRect(0);
    }
    t.buildOpaquePixelList(128);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Headers that claim more than 2^18 pixels are decoded in full (and then
    // walked pixel by pixel several times) before anything can refuse them:
    // they would take the fuzzer's time without reaching other code.
    platform::D3DXIMAGE_INFO info{};
    if (platform::D3DXGetImageInfoFromFileInMemory(data, size, &info) &&
        static_cast<std::uint64_t>(info.Width) * info.Height * (info.Depth ? info.Depth : 1) > (1u << 18))
        return 0;

    const int fd = pictureDescriptor();
    if (fd < 0 || ftruncate(fd, 0) != 0)
        return 0;
    if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    static const bool searched = [] {
        Vel3D::addSearchFolder(L"/proc/self/fd");
        return true;
    }();
    (void)searched;
    const std::wstring name = std::to_wstring(fd);

    Vel3D::Texture2D file;
    file.loadFromFile(L"/proc/self/fd/" + name);
    exercise(file);

    Vel3D::TextureSettings::get().suspendOnCreate = true;
    Vel3D::Texture2D suspended;
    Vel3D::TextureSettings::get().suspendOnCreate = false;
    suspended.loadFromFile(L"/proc/self/fd/" + name);
    exercise(suspended);

    Vel3D::XMLNode node;
    Vel3D::parseXMLNode(node,
                        L"<TEXTUR2D NAME=\"F\" CLEAR_RGB=\"1\"><FILE FILENAME=\"" + name +
                            L"\"/><FILE_INFO Format=\"A8R8G8B8\" ColorKey=\"FF000000\"/>"
                            L"<TEX_PART NAME=\"P\" CUT=\"1\" L=\"1\" T=\"1\" W=\"3\" H=\"2\"/></TEXTUR2D>",
                        Vel3D::XML_SOURCE_TEXT);
    Vel3D::Texture2D converted;
    if (converted.loadFromNode(node, Vel3D::TextureSizeLimits())) {
        exercise(converted);
        Vel3D::Texture2D part;
        if (part.loadPart(*node.getChild(L"TEX_PART"), &converted))
            exercise(part);
    }

    // A cube takes its face size from the picture's longer side: a wide,
    // low picture asks for six square faces of that side.
    const std::uint64_t side = std::max(info.Width, info.Height);
    platform::Direct3DCubeTexture *cube = nullptr;
    if (side * side * 6 <= (1u << 18) &&
        platform::D3DXCreateCubeTextureFromFileInMemoryEx(nullptr, data, size, platform::D3DX_DEFAULT, 1, 0, 0,
                                                          platform::D3DPOOL_MANAGED, platform::D3DX_FILTER_NONE,
                                                          platform::D3DX_FILTER_NONE, 0, nullptr, nullptr, &cube))
        cube->Release();
    platform::Direct3DVolumeTexture *volume = nullptr;
    if (platform::D3DXCreateVolumeTextureFromFileInMemoryEx(
            nullptr, data, size, platform::D3DX_DEFAULT, platform::D3DX_DEFAULT, platform::D3DX_DEFAULT, 1, 0,
            platform::format::A8R8G8B8, platform::D3DPOOL_MANAGED, platform::D3DX_FILTER_POINT,
            platform::D3DX_FILTER_NONE, 0, nullptr, nullptr, &volume))
        volume->Release();
    return 0;
}

} // namespace texturefuzz
