/*
 * Draws a card table off-screen and writes it as a PNG, either one frame or several side by side.
 * TablePainter::open() builds a scripted display, a window and the graphics device, then lets
 * TablePictures swap in a card set and background pictures; draw() renders and reads back one
 * frame, and the write methods are built on it. The device, the effect manager and the style
 * manager are shared by the whole program, so close() must put the style's looks back and destroy
 * the rest before another user sets them up.
 */
#include "TablePicture.h"

#include "engine/core/app/AppWindow.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "game/presentation/style/RenderList.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/particles/PartikelManager.h"
#include "game/presentation/style/Kartenset.h"
#include "game/presentation/style/StyleManager.h"
#include "game/presentation/table/BackgroundPictures.h"
#include "game/presentation/table/TableDrawing.h"
#include "game/presentation/table/TextureCardPictures.h"
#include "platform/gl/Direct3D.h"
#include "platform/window/Display.h"
#include "platform/base/Image.h"

#include <algorithm>

namespace solcli {

namespace {

// The clear colour, opaque as its top byte is alpha; it shows wherever the table draws nothing.
constexpr platform::D3DCOLOR kFelt = 0xFF1E5A32u;

} // namespace

void TablePictures::install(const std::wstring &cardSetFile)
{
    // Undoes an earlier install first; otherwise the set put in by that one would be saved as the
    // previous set and the real one lost.
    restore();
    m_installed = true;
    Solitaire::StyleManager &styles = Solitaire::StyleManager::getInstance();
    m_previousSet = styles.getKartenset();
    // Keeps the old set alive while another is the current one.
    if (m_previousSet)
        m_previousSet->addRef();
    Solitaire::Kartenset *set = Solitaire::loadKartensetFile(cardSetFile);
    styles.setKartenset(set);
    set->release();
    if (Solitaire::Background *background = styles.getBackground()) {
        auto pictures = std::make_unique<Solitaire::TextureBackgroundPictures>();
        pictures->load(background->getNode());
        background->setPictures(std::move(pictures));
        // The background is held too, because restore() must take the pictures off this very
        // object, whichever background the style has by then.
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
    // The old set becomes current again before the reference kept on it is dropped.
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
    // For a picture of 800 x 600 the desktop is 1024 x 768, but the one mode on offer is 800 x
    // 600.
    m_display->setModes({{width, height}}, {60}, {platform::D3DFMT_X8R8G8B8});
    m_useDisplay = std::make_unique<platform::ScopedDisplay>(*m_display);
    m_window = std::make_unique<Vel3D::AppWindow>();
    m_params = std::make_unique<Vel3D::D3DInitParams>(m_window.get());
    m_params->desiredMode.Width = static_cast<std::uint32_t>(width);
    m_params->desiredMode.Height = static_cast<std::uint32_t>(height);
    m_params->presentParams.Windowed = true;
    Vel3D::D3DInterface &device = Vel3D::D3DInterface::getInstance();
    device.setInitParams(m_params.get());
    // Set before init, because close() does nothing while this is false and a failed init must
    // still be taken down.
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
        // Held for as long as the sprite draws with it; close() detaches it and then gives it up.
        m_effect->addRef();
        device.getSprites()->getSprite()->SetEffect(m_effect);
    }
    // The cards take the pictures' set while the painter lives: its textures
    // must go before the device does.
    m_pictures.install(cardSetFile);
    return true;
}

// Needs a successful open(). Renders the table as it stands, without moving time on, and leaves
// the frame in the image.
bool TablePainter::draw(Solitaire::Kartenmanager &table, const Solitaire::SolitaireCamera *camera,
                        platform::Image &image, std::string &error)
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
    // With Drawer::Own the pair's inner sprite draws with the loaded effect; otherwise the pair
    // itself draws, without one.
    Vel3D::BaseSprite &sprite = m_drawer == Drawer::Own ? *pair->getSprite() : static_cast<Vel3D::BaseSprite &>(*pair);
    Vel3D::Effect *effect = m_drawer == Drawer::Own ? m_effect : nullptr;
    // The running effects: group 0 among the table's objects, group 1 over
    // them (unless the style switches effects off).
    Solitaire::PartikelManager &particles = Solitaire::PartikelManager::getInstance();
    const bool effects = Solitaire::StyleManager::getInstance().getParticleSpawnMultiplier() > 0.0f;
    const int flags = Solitaire::RenderContext::PASS_CARDS | Solitaire::RenderContext::PASS_PILES |
                      Solitaire::RenderContext::PASS_BACKGROUND |
                      (effects ? Solitaire::RenderContext::PASS_PARTICLES : 0);
    // With effects off, both the particle flag and the manager are left out, and the overlay batch
    // below is skipped.
    Solitaire::drawTablePass(table, sprite, effect, camera, flags, effects ? &particles : nullptr);
    if (effects) {
        // A batch of its own after the table pass, so that group 1 lies on top of everything the
        // table drew.
        sprite.Begin(platform::D3DXSPRITE_ALPHABLEND, effect);
        Solitaire::RenderContext overlay;
        overlay.sprite = &sprite;
        overlay.camera = camera;
        overlay.group = 1;
        particles.render(overlay);
        sprite.End();
    }
    d->endScene();
    if (!d->readBackBuffer(image)) {
        error = "the picture cannot be read back";
        return false;
    }
    return true;
}

bool TablePainter::write(Solitaire::Kartenmanager &table, const Solitaire::SolitaireCamera *camera,
                         const std::string &file, std::string &error)
{
    // One frame at time 0 with nothing to advance, so the strip is just that frame.
    return writeFrames(table, camera, file, {0.0f}, nullptr, error);
}

// Draws a frame for each time and joins them from left to right. Times count from the call and do
// not run back: for 0, 0.5 and 0.2, advance is called once with 0.5, and the third frame is drawn
// at 0.5 as well. Without an advance function the table is drawn again as it stands.
bool TablePainter::writeFrames(Solitaire::Kartenmanager &table, const Solitaire::SolitaireCamera *camera,
                               const std::string &file, const std::vector<float> &times,
                               const std::function<void(float)> &advance, std::string &error)
{
    platform::Image strip;
    float now = 0.0f;
    for (const float time : times) {
        if (advance && time > now)
            advance(time - now);
        now = std::max(now, time);
        platform::Image frame;
        if (!draw(table, camera, frame, error))
            return false;
        if (strip.pixels.empty()) {
            strip.height = frame.height;
            strip.pixels.reserve(frame.pixels.size() * times.size());
        }
        // Side by side: each row of the strip gains the frame's row.
        platform::Image wider;
        wider.width = strip.width + frame.width;
        wider.height = frame.height;
        wider.pixels.resize(static_cast<std::size_t>(wider.width) * wider.height);
        // Rows are copied one by one because the width grows: adding a 1024 wide frame to a 1024
        // wide strip, row y starts at y * 2048, with the old pixels in its first 1024 places and
        // the new ones after them.
        for (std::size_t y = 0; y < static_cast<std::size_t>(frame.height); ++y) {
            const auto row = wider.pixels.begin() + static_cast<std::ptrdiff_t>(y * wider.width);
            if (strip.width > 0)
                std::copy_n(strip.pixels.begin() + static_cast<std::ptrdiff_t>(y * strip.width), strip.width, row);
            std::copy_n(frame.pixels.begin() + static_cast<std::ptrdiff_t>(y * frame.width), frame.width,
                        row + strip.width);
        }
        strip = std::move(wider);
    }
    if (!platform::writePngFile(strip, file, platform::PngAlpha::DropWhenOpaque)) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

// Does its work once per open(); further calls, such as the destructor's, return at once. Pictures
// and effect go while the device still exists, then the managers, and last the parameters, window
// and display in the reverse order of their making.
void TablePainter::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_pictures.restore();
    Vel3D::D3DInterface &device = Vel3D::D3DInterface::getInstance();
    if (m_effect) {
        // Detached before the release, so that the sprite does not keep an effect that may be
        // gone.
        if (device.getSprites())
            device.getSprites()->getSprite()->SetEffect(nullptr);
        m_effect->release();
        m_effect = nullptr;
    }
    Vel3D::EffectManager::destroyInstance();
    Vel3D::D3DInterface::destroyInstance();
    m_params.reset();
    m_window.reset();
    // The scoped use refers to the display, so it ends first.
    m_useDisplay.reset();
    m_display.reset();
}

} // namespace solcli
