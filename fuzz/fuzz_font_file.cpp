// Feeds arbitrary bytes, read as a property file arrives, to the font file's
// reader as the game loads "data\font.fnt" once the device is up: styles,
// private font resources, system fonts, atlases from the file and fonts
// whose atlases are generated from a face (measured, packed, rendered and
// read back on the off-screen device). Then every font of the file draws a
// text with every style of the file, wrapped and measured, and the device
// is reset once, which generates the atlases again.
//
// The working folder is a scratch folder of the process's own with the
// bundled face as "data\fonts\face.ttf", a file that is no font as
// "data\fonts\junk.ttf" and an 8 x 8 picture as "data\fonts\a.png".
// Run with: fuzz_font_file -dict=fuzz/fuzz_font_file.dict corpus/
#include "FuzzTree.h"
#include "engine/core/app/AppWindow.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "platform/base/Image.h"
#include "platform/gl/Direct3D.h"
#include "support/BuildPaths.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fontfilefuzz {

const std::wstring kText = L"\u00C4rger \u00FCber Qualit\u00E4t 123 \u20AC\r\nline two\ttab-word/end";

void prepareFolder()
{
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("fuzz_font_file." + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "data" / "fonts", error);
    std::filesystem::copy_file(testsupport::gamedataDir() / "data" / "fonts" / "DejaVuSans.ttf",
                               folder / "data" / "fonts" / "face.ttf",
                               std::filesystem::copy_options::overwrite_existing, error);
    std::ofstream(folder / "data" / "fonts" / "junk.ttf") << "no font at all";
    platform::Image picture;
    picture.width = picture.height = 8;
    picture.pixels.assign(64, 0xFFFFFFFFu);
    platform::writePngFile(picture, folder / "data" / "fonts" / "a.png");
    std::filesystem::current_path(folder, error);
}

// The off-screen device, made once.
struct Device {
    std::unique_ptr<Vel3D::AppWindow> window;
    std::unique_ptr<Vel3D::D3DInitParams> params;
    bool ready = false;

    Device()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        prepareFolder();
        window = std::make_unique<Vel3D::AppWindow>();
        params = std::make_unique<Vel3D::D3DInitParams>(window.get());
        params->desiredMode.Width = 320;
        params->desiredMode.Height = 240;
        params->presentParams.Windowed = true;
        Vel3D::D3DInterface &d3d = Vel3D::D3DInterface::getInstance();
        d3d.setInitParams(params.get());
        ready = d3d.init(params.get());
        Vel3D::D3DXFontInterface::getInstance().initFonts();
    }
};

std::vector<std::wstring> namesOf(const Vel3D::XMLNode &root, const wchar_t *element)
{
    std::vector<std::wstring> names;
    for (const Vel3D::XMLNode *child : root.getChildren())
        if (const Vel3D::XMLAttribute *name = child->getAttribute(L"NAME"); name && child->getName() == element)
            names.push_back(name->getValue());
    return names;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Device device;
    if (!device.ready)
        return 0;
    Vel3D::XMLNode root;
    if (!parseFuzzTree(data, size, L"data\\font.fnt", root))
        return 0;
    Vel3D::D3DXFontInterface &fonts = Vel3D::D3DXFontInterface::getInstance();
    fonts.loadFonts(root);

    std::vector<std::wstring> styles = namesOf(root, L"FONTSTYLE");
    styles.push_back(L"no such style");
    std::vector<std::wstring> names = namesOf(root, L"D3DXFONT");
    for (const std::wstring &name : namesOf(root, L"BITMAPFONT"))
        names.push_back(name);
    platform::Direct3DDevice *d3d = Vel3D::D3DInterface::getInstance().getDevice();
    d3d->beginScene();
    for (const std::wstring &name : names)
        for (const std::wstring &style : styles) {
            for (std::uint32_t format : {0u, 0x10u | 0x1u | 0x4u, 0x400u | 0x10u, 0x100u | 0x2u | 0x8u}) {
                platform::RECT rect{4, 4, 120, 90};
                fonts.drawTextNamed(name, kText, rect, format, style);
            }
        }
    d3d->endScene();
    // A device reset makes the generated atlases again.
    Vel3D::D3DInterface &d3dInterface = Vel3D::D3DInterface::getInstance();
    d3dInterface.resetDevice(d3dInterface.getPresentParams());
    Vel3D::D3DXFontInterface::resetForTesting();
    return 0;
}

} // namespace fontfilefuzz
