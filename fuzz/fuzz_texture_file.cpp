// Feeds arbitrary bytes, read as a property file arrives, to the readers of
// texture files (".tex": TEXTUR2D, TEXTUR3D and TEXTURCUBE nodes with their
// parts, files, load parameters and size limits) and of resource files
// (TEXTURES, TEXTURE_FILES, ANIMATION_2D), then uses what they built: every
// 2D texture's size and rectangle, its pixels locked and read, its opaque
// pixels; every animation cloned and played for a few steps.
//
// The working folder is a scratch folder of the process's own with two
// small pictures, "a.png" (8 x 8, with alpha) and "data\b.png" (16 x 4),
// and a texture file "data\t.tex" naming them. No device: textures stay
// processor copies. Run with: fuzz_texture_file -dict=fuzz/fuzz_texture_file.dict corpus/
#include "FuzzTree.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "platform/base/Image.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace texturefilefuzz {

void writePicture(const std::filesystem::path &file, int width, int height)
{
    platform::Image image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i)
        image.pixels.push_back(static_cast<std::uint32_t>(i % 3 == 0 ? 0x00FF0000u : 0xFF00FF00u + i));
    platform::writePngFile(image, file);
}

void prepareFolder()
{
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("fuzz_texture_file." + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "data", error);
    writePicture(folder / "a.png", 8, 8);
    writePicture(folder / "data" / "b.png", 16, 4);
    std::ofstream(folder / "data" / "t.tex") << "<TEXTURES><TEXTUR2D NAME=\"FROM_T\"><FILE FILENAME=\"a.png\"/>"
                                                "</TEXTUR2D></TEXTURES>";
    std::filesystem::current_path(folder, error);
}

void exercise(Vel3D::Texture2D &t)
{
    std::uint64_t sink = t.getWidth() + t.getHeight();
    const platform::RECT r = t.getRect();
    sink += static_cast<std::uint64_t>(r.right - static_cast<std::int64_t>(r.left));
    platform::D3DLOCKED_RECT locked;
    if (t.isLoaded() && t.lockRect(0, locked, r, platform::D3DLOCK_READONLY)) {
        D3DXCOLOR c;
        t.getPixel(c, 0, 0);
        t.unlockRect(0);
    }
    if (t.isLoaded() && t.getWidth() * t.getHeight() <= (1u << 16))
        t.buildOpaquePixelList(128);
    (void)sink;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool prepared = [] {
        prepareFolder();
        return true;
    }();
    (void)prepared;
    Vel3D::XMLNode root;
    if (!parseFuzzTree(data, size, L"data\\fuzz.tex", root))
        return 0;

    // As a texture file.
    {
        Vel3D::TextureManager textures;
        textures.loadTextures(root, Vel3D::TextureSizeLimits(0, 0xFFFFFFFFu, true, true));
        for (Vel3D::Texture2D *t : textures.getTextures2D())
            exercise(*t);
    }
    // As a resource file, into the global list as the game loads them.
    Vel3D::TextureManager &global = Vel3D::TextureManager::getInstance();
    global.loadResources(root);
    for (Vel3D::Texture2D *t : global.getTextures2D())
        exercise(*t);
    // Animations by name as the game finds them.
    for (const Vel3D::XMLNode *child : root.getChildren()) {
        const Vel3D::XMLAttribute *name = child->getAttribute(L"NAME");
        if (child->getName() != L"ANIMATION_2D" || !name)
            continue;
        if (Vel3D::Texture2DAnimation *found = global.findAnimation(name->getValue())) {
            Vel3D::Texture2DAnimation *copy = found->clone();
            for (int step = 0; step < 8; ++step)
                copy->update(0.05);
            copy->release();
        }
    }
    global.releaseAll();
    global.releaseAnimations();
    return 0;
}

} // namespace texturefilefuzz
