// The program's entry point: the start-up sequence around the engine. The
// game application joins here; until it exists the program loads the sound
// data, shows the splash pictures of "branding\" and then keeps a blank
// window open until it is closed (off-screen, where nobody can close it, it
// ends by itself).
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/D3DInterface.h"
#include "engine/runtime/StartUp.h"
#include "engine/runtime/Vel3DEngine.h"
#include "engine/sound/OALSound.h"
#include "game/presentation/VelGlobals.h"
#include "platform/Direct3D.h"
#include "platform/Window.h"

#include <string>

namespace {

// Keeps the window black: draws once, and again whenever the window asks to
// be painted, was activated or resized (nothing else changes on it).
class BlankScreen : public sigslot::has_slots<> {
public:
    explicit BlankScreen(Vel3D::Vel3DEngine &engine)
    {
        engine.render.connect(this, &BlankScreen::draw);
        engine.windowMessage.connect(this, &BlankScreen::onMessage);
    }

    void onMessage(platform::HWND &, platform::UINT &message, platform::WPARAM &, platform::LPARAM &)
    {
        if (message == platform::WM_PAINT || message == platform::WM_ACTIVATE || message == platform::WM_SIZE)
            m_dirty = true;
    }

    void draw()
    {
        platform::Direct3DDevice *device = Vel3D::D3DInterface::getInstance().getDevice();
        if (!device || !m_dirty)
            return;
        m_dirty = false;
        device->clear(platform::D3DCLEAR_TARGET, platform::D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
        device->present();
    }

private:
    bool m_dirty = true;
};

std::uint32_t playWithoutGame(Vel3D::Vel3DEngine &engine)
{
    // The sound data, as the game's loading will read it.
    Vel3D::XMLNode sounds;
    if (Vel3D::parseXMLNode(sounds, L"data\\Sounds\\sounds.snd"))
        Vel3DNew::OALSound::getInstance().loadDefinition(sounds);
    engine.setUpdateRate(60.0);
    engine.setRenderRate(60.0);
    engine.showSplashImages(L"branding\\", 2000, 0, 0);
    if (!platform::hasVisibleDisplay())
        platform::postQuitMessage(0);
    BlankScreen blank(engine);
    return engine.run();
}

} // namespace

int main(int argc, char **argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    Vel3D::StartUpHooks hooks;
    hooks.createUserGlobals = [] {
        auto *globals = new Solitaire::VelGlobals();
        globals->setGodCount(4);
        return globals;
    };
    hooks.playGame = playWithoutGame;
    return Vel3D::runProgram(commandLine, hooks);
}
