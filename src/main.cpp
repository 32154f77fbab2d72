// The program's entry point: the start-up sequence around the engine, with
// the game built on its stack between engine init and the end of the main
// loop. Without a display the game loads off-screen, draws a second of
// frames and ends by itself.
#include "engine/core/diagnostics/Logger.h"
#include "engine/runtime/StartUp.h"
#include "engine/runtime/Vel3DEngine.h"
#include "game/app/GameHooks.h"
#include "game/app/SolitaireGame2.h"
#include "platform/base/Utf.h"
#include "platform/window/Window.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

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

// Without a display nobody can close the window: after a second of frames
// (counted on the render signal) the program says so once and ends with 0.
class OffscreenRun : public sigslot::has_slots<> {
public:
    explicit OffscreenRun(Vel3D::Vel3DEngine &engine) : m_engine(engine)
    {
        engine.render.connect(this, &OffscreenRun::onFrame);
    }
    void onFrame()
    {
        if (++m_frames != kFrames)
            return;
        Vel3D::VelLogger_buff::getInstance().logAndTell(
            0, Vel3D::VelLogger_buff::Info,
            L"no display: the game loaded off-screen, drew " + std::to_wstring(m_frames) + L" frames and ends\n");
        m_engine.quit(0);
    }

private:
    static constexpr int kFrames = 60;
    Vel3D::Vel3DEngine &m_engine;
    int m_frames = 0;
};

std::uint32_t playGame(Vel3D::Vel3DEngine &engine)
{
    ConsoleEcho echo(engine);
    // Only what changed is drawn, from the first loading frame on.
    Solitaire::SolitaireGame2 game(true);
    engine.getStartUpLog().mark(L"loaded");
    std::unique_ptr<OffscreenRun> offscreen;
    if (!platform::hasVisibleDisplay())
        offscreen = std::make_unique<OffscreenRun>(engine);
    // The loading screen stands until then: the start menu is drawn on the
    // loop's first pass, not a frame interval after it.
    engine.setFirstFrameAtOnce(true);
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
    hooks.createUserGlobals = Solitaire::createGameSettings;
    hooks.beforeVideo = Solitaire::decodeLoadingPicturesAhead;
    hooks.playGame = playGame;
    return Vel3D::runProgram(commandLine, hooks);
}
