#include "TablePicture.h"

#include "engine/core/app/AppWindow.h"
#include "engine/graphics/D3DInitParams.h"
#include "engine/graphics/D3DInterface.h"
#include "engine/graphics/SpritePair.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/cardtable/table/RenderContext.h"
#include "game/cardtable/table/RenderList.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/StyleManager.h"
#include "platform/Direct3D.h"
#include "platform/Display.h"
#include "platform/Image.h"

#include <algorithm>
#include <fstream>
#include <memory>

namespace solcli {

namespace {

constexpr platform::D3DCOLOR kFelt = 0xFF1E5A32u;

} // namespace

bool writeTablePicture(Solitaire::Kartenmanager &table, const Solitaire::SolitaireCamera *camera,
                       const std::string &file, int width, int height, const std::wstring &cardSetFile,
                       std::string &error)
{
    // The display offers the picture's size as a mode, or the device would
    // take the nearest size the desktop offers.
    platform::ScriptedDisplay display(std::max(width, 1024), std::max(height, 768), std::max(width, 1024),
                                      std::max(height, 768));
    display.setModes({{width, height}}, {60}, {platform::D3DFMT_X8R8G8B8});
    platform::ScopedDisplay useDisplay(display);
    auto window = std::make_unique<Vel3D::AppWindow>();
    auto params = std::make_unique<Vel3D::D3DInitParams>(window.get());
    params->desiredMode.Width = static_cast<std::uint32_t>(width);
    params->desiredMode.Height = static_cast<std::uint32_t>(height);
    params->presentParams.Windowed = true;
    Vel3D::D3DInterface &device = Vel3D::D3DInterface::getInstance();
    device.setInitParams(params.get());
    bool written = false;
    if (!device.init(params.get())) {
        error = "no graphics device can be made (not even off-screen)";
    } else {
        // The cards take the pictures' set for the picture only: its textures
        // must go before the device does.
        Solitaire::StyleManager &styles = Solitaire::StyleManager::getInstance();
        Solitaire::Kartenset *previous = styles.getKartenset();
        if (previous)
            previous->addRef();
        Solitaire::Kartenset *set = Solitaire::Kartenset::fromFile(cardSetFile);
        styles.setKartenset(set);
        set->release();
        platform::Direct3DDevice *d = device.getDevice();
        d->clear(platform::D3DCLEAR_TARGET, kFelt, 1.0f, 0);
        d->beginScene();
        Vel3D::SpritePair *sprites = device.getSprites();
        sprites->Begin(platform::D3DXSPRITE_ALPHABLEND, nullptr);
        Solitaire::RenderContext context;
        context.sprite = sprites;
        context.camera = camera;
        Solitaire::RenderList list;
        table.collectRenderItems(context, list);
        list.sort();
        for (const Solitaire::RenderItem &item : list.getItems())
            item.object->render(context);
        sprites->End();
        d->endScene();
        platform::Image image;
        std::vector<std::uint8_t> bytes;
        if (!d->readBackBuffer(image) || !platform::encodePng(image, bytes)) {
            error = "the picture cannot be read back";
        } else {
            std::ofstream out(file, std::ios::binary);
            out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            written = static_cast<bool>(out);
            if (!written)
                error = "cannot write " + file;
        }
        styles.setKartenset(previous);
        if (previous)
            previous->release();
    }
    Vel3D::D3DInterface::destroyInstance();
    return written;
}

} // namespace solcli
