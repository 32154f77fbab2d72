#include "TablePicture.h"

#include "engine/core/app/AppWindow.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/presentation/table/TableDrawing.h"
#include "game/presentation/table/TextureCardPictures.h"
#include "platform/gl/Direct3D.h"
#include "platform/window/Display.h"
#include "platform/base/Image.h"

#include <algorithm>
#include <fstream>

namespace solcli {

namespace {

constexpr platform::D3DCOLOR kFelt = 0xFF1E5A32u;

} // namespace

void TablePictures::install(const std::wstring &cardSetFile)
{
    restore();
    m_installed = true;
    Solitaire::StyleManager &styles = Solitaire::StyleManager::getInstance();
    m_previousSet = styles.getKartenset();
    if (m_previousSet)
        m_previousSet->addRef();
    Solitaire::Kartenset *set = Solitaire::loadKartensetFile(cardSetFile);
    styles.setKartenset(set);
    set->release();
    if (Solitaire::Background *background = styles.getBackground()) {
        auto pictures = std::make_unique<Solitaire::TextureBackgroundPictures>();
        pictures->load(background->getNode());
        background->setPictures(std::move(pictures));
        background->addRef();
        m_background = background;
    }
}

void TablePictures::restore()
{
    if (!m_installed)
        return;
    m_installed = false;
    if (m_background) {
        m_background->setPictures(nullptr);
        m_background->release();
        m_background = nullptr;
    }
    Solitaire::StyleManager::getInstance().setKartenset(m_previousSet);
    if (m_previousSet)
        m_previousSet->release();
    m_previousSet = nullptr;
}

TablePainter::TablePainter() = default;

TablePainter::~TablePainter() { close(); }

bool TablePainter::open(int width, int height, Drawer drawer, const std::wstring &cardSetFile, std::string &error)
{
    close();
    m_drawer = drawer;
    // The display offers the picture's size as a mode, or the device would
    // take the nearest size the desktop offers.
    m_display = std::make_unique<platform::ScriptedDisplay>(std::max(width, 1024), std::max(height, 768),
                                                            std::max(width, 1024), std::max(height, 768));
    m_display->setModes({{width, height}}, {60}, {platform::D3DFMT_X8R8G8B8});
    m_useDisplay = std::make_unique<platform::ScopedDisplay>(*m_display);
    m_window = std::make_unique<Vel3D::AppWindow>();
    m_params = std::make_unique<Vel3D::D3DInitParams>(m_window.get());
    m_params->desiredMode.Width = static_cast<std::uint32_t>(width);
    m_params->desiredMode.Height = static_cast<std::uint32_t>(height);
    m_params->presentParams.Windowed = true;
    Vel3D::D3DInterface &device = Vel3D::D3DInterface::getInstance();
    device.setInitParams(m_params.get());
    m_open = true;
    if (!device.init(m_params.get())) {
        error = "no graphics device can be made (not even off-screen)";
        close();
        return false;
    }
    if (drawer == Drawer::Own) {
        Vel3D::XMLNode list;
        if (Vel3D::parseXMLNode(list, L"data\\FX\\effecte.fxf"))
            Vel3D::EffectManager::getInstance().loadEffectList(list);
        m_effect = Vel3D::EffectManager::getInstance().findEffect(L"Sprite");
        if (!m_effect) {
            error = "the own sprite batcher needs the \"Sprite\" effect of data\\FX\\effecte.fxf";
            close();
            return false;
        }
        m_effect->addRef();
        device.getSprites()->getSprite()->SetEffect(m_effect);
    }
    // The cards take the pictures' set while the painter lives: its textures
    // must go before the device does.
    m_pictures.install(cardSetFile);
    return true;
}

bool TablePainter::write(Solitaire::Kartenmanager &table, const Solitaire::SolitaireCamera *camera,
                         const std::string &file, std::string &error)
{
    if (!m_open) {
        error = "no graphics device";
        return false;
    }
    Vel3D::D3DInterface &device = Vel3D::D3DInterface::getInstance();
    platform::Direct3DDevice *d = device.getDevice();
    d->clear(platform::D3DCLEAR_TARGET, kFelt, 1.0f, 0);
    d->beginScene();
    Vel3D::SpritePair *pair = device.getSprites();
    if (m_drawer == Drawer::Own)
        Solitaire::drawTablePass(table, *pair->getSprite(), m_effect, camera);
    else
        Solitaire::drawTablePass(table, *pair, nullptr, camera);
    d->endScene();
    platform::Image image;
    std::vector<std::uint8_t> bytes;
    if (!d->readBackBuffer(image) || !platform::encodePng(image, bytes, platform::PngAlpha::DropWhenOpaque)) {
        error = "the picture cannot be read back";
        return false;
    }
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

void TablePainter::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_pictures.restore();
    Vel3D::D3DInterface &device = Vel3D::D3DInterface::getInstance();
    if (m_effect) {
        if (device.getSprites())
            device.getSprites()->getSprite()->SetEffect(nullptr);
        m_effect->release();
        m_effect = nullptr;
    }
    Vel3D::EffectManager::destroyInstance();
    Vel3D::D3DInterface::destroyInstance();
    m_params.reset();
    m_window.reset();
    m_useDisplay.reset();
    m_display.reset();
}

} // namespace solcli
