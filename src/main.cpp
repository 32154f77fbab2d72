// The program's entry point: the start-up sequence around the engine. The
// game application joins here; until it exists the program loads the sound
// data, starts the menu music, shows the splash pictures of "branding\" and
// then keeps a blank window open until it is closed (off-screen, where nobody
// can close it, it ends by itself).
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/runtime/StartUp.h"
#include "engine/runtime/Vel3DEngine.h"
#include "engine/sound/OALSound.h"
#include "game/presentation/VelGlobals.h"
#include "platform/base/Utf.h"
#include "platform/gl/Direct3D.h"
#include "platform/window/Window.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Keeps the window black inside a grey frame along the back buffer's edges
// (so the picture's size and its bars can be seen): draws once, and again
// whenever the window asks to be painted, was activated or resized, or the
// device was reset (nothing else changes on it).
class BlankScreen : public sigslot::has_slots<> {
public:
    explicit BlankScreen(Vel3D::Vel3DEngine &engine)
    {
        engine.render.connect(this, &BlankScreen::draw);
        engine.windowMessage.connect(this, &BlankScreen::onMessage);
        Vel3D::D3DInterface::getInstance().deviceReset.connect(this, &BlankScreen::onReset);
    }

    void onMessage(platform::HWND &, platform::UINT &message, platform::WPARAM &, platform::LPARAM &)
    {
        if (message == platform::WM_PAINT || message == platform::WM_ACTIVATE || message == platform::WM_SIZE)
            m_dirty = true;
    }
    void onReset() { m_dirty = true; }

    void draw()
    {
        platform::Direct3DDevice *device = Vel3D::D3DInterface::getInstance().getDevice();
        if (!device || !m_dirty)
            return;
        m_dirty = false;
        const int w = device->backBufferWidth(), h = device->backBufferHeight(), t = 4;
        const platform::RECT frame[] = {{0, 0, w, t}, {0, h - t, w, h}, {0, 0, t, h}, {w - t, 0, w, h}};
        device->clear(platform::D3DCLEAR_TARGET, platform::D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
        device->clear(4, frame, platform::D3DCLEAR_TARGET, platform::D3DCOLOR_ARGB(255, 96, 96, 96), 1.0f, 0);
        device->present();
    }

private:
    bool m_dirty = true;
};

// Reads the input devices on every tick, as the game will.
class InputPoll : public sigslot::has_slots<> {
public:
    explicit InputPoll(Vel3D::Vel3DEngine &engine) : m_engine(engine) { engine.tick.connect(this, &InputPoll::poll); }
    void poll() { m_engine.getDirectInputInterface()->poll(); }

private:
    Vel3D::Vel3DEngine &m_engine;
};

// Until the fonts draw the in-game console, each line it runs and the reply
// go to stderr.
class ConsoleEcho : public sigslot::has_slots<> {
public:
    explicit ConsoleEcho(Vel3D::Vel3DEngine &engine) : m_engine(engine)
    {
        engine.consoleLineAdded.connect(this, &ConsoleEcho::onLineAdded);
    }
    void onLineAdded(Vel3D::TypedConsoleCommand *, const int &)
    {
        const std::vector<Vel3D::TypedConsoleCommand *> &lines = m_engine.getConsole().getLines();
        if (lines.size() < 2)
            return;
        const Vel3D::TypedConsoleCommand *done = lines[lines.size() - 2];
        std::fprintf(stderr, "console: %s -> %s\n", platform::utf16ToUtf8(done->line).c_str(),
                     platform::utf16ToUtf8(done->result).c_str());
    }

private:
    Vel3D::Vel3DEngine &m_engine;
};

// The cue "MENU" of the music bank, heard: its screen's variable and the
// standard music's at 100. The cue repeats until the sound system goes.
void playMenuMusic()
{
    Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
    for (const wchar_t *name : {L"MenuMusikVolume", L"STDMusikVolume"})
        if (Vel3DNew::IGlobalSoundVariable *variable = sound.getGlobalVariable(name))
            variable->setValue(100.0f);
    if (Vel3DNew::OALWavebank *music = sound.getWavebank(L"Soundbank_Music"))
        if (Vel3DNew::ISoundCue *cue = music->createCue(L"MENU", true))
            cue->release();
}

std::uint32_t playWithoutGame(Vel3D::Vel3DEngine &engine)
{
    // The sound data, as the game's loading will read it, and the menu
    // music as the game will start it.
    Vel3D::XMLNode sounds;
    if (Vel3D::parseXMLNode(sounds, L"data\\Sounds\\sounds.snd"))
        Vel3DNew::OALSound::getInstance().loadDefinition(sounds);
    playMenuMusic();
    engine.getStartUpLog().mark(L"sound data");
    engine.setUpdateRate(60.0);
    engine.setRenderRate(60.0);
    engine.showSplashImages(L"branding\\", 2000, 0, 0);
    if (!platform::hasVisibleDisplay())
        platform::postQuitMessage(0);
    // The keyboard layouts, for the in-game console (ENABLE_INGAME_CONSOLE).
    Vel3D::TastaturLayoutManager::getInstance().loadFile(L"tastaturlayout.lay");
    BlankScreen blank(engine);
    InputPoll input(engine);
    ConsoleEcho echo(engine);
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
