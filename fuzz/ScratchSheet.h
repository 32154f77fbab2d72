// A scratch folder for the fuzz targets that read animations: it holds a
// small sheet ("sheet.png", 8 x 4, every third pixel white) and "anim.ani",
// naming it "SHEET" with an animation "A" of two frames over it, and
// becomes the working folder.
#pragma once

#include "platform/base/Image.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fuzzsupport {

inline void enterSheetFolder(const char *name)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) / name;
    std::filesystem::create_directories(folder, error);
    platform::Image image;
    image.width = 8;
    image.height = 4;
    for (int i = 0; i < 32; ++i)
        image.pixels.push_back(i % 3 == 0 ? 0xFFFFFFFFu : 0x00000000u);
    std::vector<std::uint8_t> bytes;
    if (platform::encodePng(image, bytes))
        std::ofstream(folder / "sheet.png", std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(folder / "anim.ani")
        << "<ANIMATIONS><TEXTURES><TEXTUR2D NAME=\"SHEET\"><FILE FILENAME=\"sheet.png\"/></TEXTUR2D></TEXTURES>"
           "<ANIMATION_2D NAME=\"A\" ANIMSPEED=\"8\" PLAY=\"1\"><FRAMES TEXTUR=\"SHEET\"><FRAME_PARAMS "
           "ANZ_FRAMES=\"2\" SPALTEN=\"2\"/></FRAMES></ANIMATION_2D></ANIMATIONS>";
    std::filesystem::current_path(folder, error);
}

} // namespace fuzzsupport
