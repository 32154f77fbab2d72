/*
 * Turns a command line into one GUI session: run parses the options, opens a Viewer, steps it,
 * plays an optional script, then writes pictures or goes live. Viewer::open builds up process-wide
 * singletons in an order where later parts use earlier ones, and close takes them down again, so a
 * change to one order usually needs a look at the other. step moves GUI time, drawFrame renders
 * what the steps left, and writePng and probe read the back buffer after a draw. Failures travel
 * as false with a text in an error parameter, which run prints before choosing the exit code.
 */
#include "GuiView.h"

#include "InputScript.h"
#include "MouseBridge.h"
#include "PictureSizes.h"

#include "engine/core/app/AppWindow.h"
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/ArchiveManager.h"
#include "engine/core/file/File.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/input/TastaturLayoutManager.h"
#include "engine/core/property/XMLNode.h"
#include "engine/core/text/LanguageManager.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/fonts/D3DXFontInterface.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "engine/graphics/textures/TexInitParams.h"
#include "engine/gui/core/GUILanguage.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/menus/GUIMenuManagerN.h"
#include "engine/gui/menus/GUIMenuN.h"
#include "engine/sound/OALSound.h"
#include "engine/gui/tutorial/TutorialManager.h"
#include "engine/gui/tutorial/TutorialStrip.h"
#include "engine/gui/widgets/GUIWidgetKinds.h"
#include "platform/base/Image.h"
#include "platform/base/TickSource.h"
#include "platform/base/Utf.h"
#include "platform/gl/Direct3D.h"
#include "platform/window/Display.h"
#include "platform/window/Window.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace guiview {

using namespace Vel3D;

using inputscript::toDouble;
using inputscript::toInt;

// Nothing ties this text to parseOptions, so an option added there has to be added here by hand.
std::string usage()
{
    return "usage: guiview [--root DIR] [--size WxH] [--gui FILE...] [--menus FILE [--menu NAME] [--all-menus DIR [--sizes]]] [--fonts FILE...]\n"
           "               [--lang NAME] [--sounds]\n"
           "               [--goal WINDOW=GOAL]... [--tutorial FILE [--strip NAME]] [--frames N] [--dt S]"
           " [--script FILE] [--drawer own|d3dx] (--png OUT.png | --window | --check)\n";
}

// Works in two passes: the loop takes the words in any order, then the checks at the end compare
// options with each other. A repeated single option keeps the last value, while files and goals
// add up. On false, out may already hold part of the line.
bool parseOptions(const std::vector<std::string> &args, Options &out, std::string &error)
{
    // Steps i onto the value, so the outer loop goes on behind it. The next word is taken whatever
    // it looks like: "--png --check" stores "--check" as the picture's name and turns no check on.
    auto value = [&](std::size_t &i, std::string &v) {
        if (i + 1 >= args.size()) {
            error = args[i] + " needs a value";
            return false;
        }
        v = args[++i];
        return true;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        std::string v;
        if (a == "--sounds") {
            out.sounds = true;
        } else if (a == "--window") {
            out.window = true;
        } else if (a == "--check") {
            out.check = true;
        } else if (a == "--sizes") {
            out.sizes = true;
        } else if (a == "--gui" || a == "--fonts") {
            // The first file is taken through value, so an option without a file is an error; the
            // further ones are optional.
            if (!value(i, v))
                return false;
            std::vector<std::wstring> &files = a == "--gui" ? out.guiFiles : out.fontFiles;
            files.push_back(platform::utf8ToUtf16(v));
            // rfind from position 0 tests for a leading "--" only. With "--gui a.gui b.gui --png
            // o.png" both files are taken and i stays on b.gui, so the loop meets "--png" next.
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
                files.push_back(platform::utf8ToUtf16(args[++i]));
        } else if (a == "--root" || a == "--size" || a == "--goal" || a == "--frames" || a == "--dt" ||
                   a == "--script" || a == "--drawer" || a == "--png" || a == "--menus" || a == "--menu" ||
                   a == "--tutorial" || a == "--strip" || a == "--lang" || a == "--all-menus") {
            if (!value(i, v))
                return false;
            if (a == "--menus") {
                out.menuFile = platform::utf8ToUtf16(v);
            } else if (a == "--menu") {
                out.startMenu = platform::utf8ToUtf16(v);
            } else if (a == "--tutorial") {
                out.tutorialFile = platform::utf8ToUtf16(v);
            } else if (a == "--all-menus") {
                out.allMenus = v;
            } else if (a == "--lang") {
                out.language = platform::utf8ToUtf16(v);
            } else if (a == "--strip") {
                out.strip = platform::utf8ToUtf16(v);
            } else if (a == "--root") {
                out.root = v;
            } else if (a == "--size") {
                // "1024x768" splits at index 4 into "1024" and "768". Without an x the first test
                // ends the condition before the substr calls could work with npos.
                const std::size_t x = v.find('x');
                if (x == std::string::npos || !toInt(v.substr(0, x), out.width) || !toInt(v.substr(x + 1), out.height) ||
                    out.width <= 0 || out.height <= 0 || out.width > 8192 || out.height > 8192) {
                    error = "--size wants WIDTHxHEIGHT (1 to 8192), not \"" + v + "\"";
                    return false;
                }
            } else if (a == "--goal") {
                // Splits at the first equals sign, so a goal may hold more of them: "Main=a=b" is
                // window "Main" with goal "a=b". An empty name or an empty goal is refused.
                const std::size_t eq = v.find('=');
                if (eq == std::string::npos || eq == 0 || eq + 1 == v.size()) {
                    error = "--goal wants WINDOW=GOAL, not \"" + v + "\"";
                    return false;
                }
                out.goals.emplace_back(platform::utf8ToUtf16(v.substr(0, eq)), platform::utf8ToUtf16(v.substr(eq + 1)));
            } else if (a == "--frames") {
                // Zero is allowed and leaves the GUI without an update before the first drawing.
                // run also uses the count as the steps each menu gets in writeAllMenus.
                if (!toInt(v, out.frames) || out.frames < 0) {
                    error = "--frames wants a count, not \"" + v + "\"";
                    return false;
                }
            } else if (a == "--dt") {
                // Written as not above zero so that a NaN is refused too. The wait command of a
                // script divides by dt, so zero must not get through.
                if (!toDouble(v, out.dt) || !(out.dt > 0.0) || out.dt > 10.0) {
                    error = "--dt wants seconds above 0 (at most 10), not \"" + v + "\"";
                    return false;
                }
            } else if (a == "--script") {
                out.script = v;
            } else if (a == "--drawer") {
                if (v == "own")
                    out.drawer = DrawerKind::Own;
                else if (v == "d3dx")
                    out.drawer = DrawerKind::D3DX;
                else {
                    error = "--drawer is own or d3dx, not \"" + v + "\"";
                    return false;
                }
            } else {
                // This is --png, the one word of the list above without a branch of its own. A
                // word added to that list without a branch would end up here as a picture name.
                out.png = v;
            }
        } else {
            error = "unknown argument \"" + a + "\"";
            return false;
        }
    }
    // These checks wait until the whole line is read, because the options they compare may stand
    // in any order.
    if (out.guiFiles.empty() && out.menuFile.empty()) {
        error = "no --gui or --menus file";
        return false;
    }
    if (!out.startMenu.empty() && out.menuFile.empty()) {
        error = "--menu needs --menus";
        return false;
    }
    // Together with the next check this makes a chain: --sizes needs --all-menus, which needs
    // --menus.
    if (out.sizes && out.allMenus.empty()) {
        error = "--sizes needs --all-menus";
        return false;
    }
    if (!out.allMenus.empty() && out.menuFile.empty()) {
        error = "--all-menus needs --menus";
        return false;
    }
    if (out.png.empty() && !out.window && out.allMenus.empty() && !out.check) {
        error = "neither --png, --all-menus, --window nor --check";
        return false;
    }
    if (!out.strip.empty() && out.tutorialFile.empty()) {
        error = "--strip needs --tutorial";
        return false;
    }
    return true;
}

// What open lends to the process-wide parts by reference or pointer. Those parts must let go
// before the members here are reset. The scoped display and clock stand behind the objects they
// install, so they are also destroyed before them.
struct Viewer::State {
    std::unique_ptr<platform::ScriptedDisplay> display;
    std::unique_ptr<platform::ScopedDisplay> installedDisplay;
    std::unique_ptr<AppWindow> window;
    std::unique_ptr<D3DInitParams> params;
    // Stays null with --window, where real time is wanted.
    std::unique_ptr<platform::FakeTickSource> clock;
    std::unique_ptr<platform::ScopedTickSource> installedClock;
    LanguageManager languages;
    // The texture settings before the viewer opened, given back at close.
    bool suspendedOnLoad = false;
    // Set before the first process-wide change, so that close also cleans up after an open that
    // failed halfway.
    bool open = false;
};

Viewer::Viewer() : m_state(std::make_unique<State>()) {}

// Runs while the members are still alive, which close needs: it reads m_options and m_state.
Viewer::~Viewer() { close(); }

// A false return leaves whatever was already built in place; the next close, from the destructor
// or a new open, takes it down. Things the user asked for by name fail with error, while missing
// standard parts such as the Sprite effect or the sounds only add a line to notes.
bool Viewer::open(const Options &options, std::string &error, std::string &notes)
{
    // Must come before m_options is replaced, since close looks at the previous session's options
    // to know whether sound was in use.
    close();
    m_options = options;
    State &s = *m_state;
    std::error_code ec;
    // Made absolute so that the search folder does not depend on the working directory later on.
    // Up to the check below nothing process-wide has changed, so a wrong folder leaves nothing to
    // undo.
    const std::filesystem::path root = std::filesystem::absolute(options.root, ec);
    if (ec || !std::filesystem::is_directory(root)) {
        error = "no data folder \"" + options.root.string() + "\"";
        return false;
    }
    s.open = true;
    // Pictures are decoded when first drawn, as the game's are: a screen
    // draws a few of the pictures its files name. A check decodes every
    // one, so that a damaged picture is reported.
    s.suspendedOnLoad = TextureSettings::get().suspendOnLoad;
    TextureSettings::get().suspendOnLoad = !options.check;

    // A display that offers the size asked for, windowed.
    s.display = std::make_unique<platform::ScriptedDisplay>(options.width, options.height, options.width,
                                                            options.height);
    s.display->setModes({{options.width, options.height}}, {60}, {platform::D3DFMT_X8R8G8B8});
    s.installedDisplay = std::make_unique<platform::ScopedDisplay>(*s.display);
    // The clock is replaced before the window and device are made. A live run keeps the real one,
    // because runLive measures its steps with platform::tickSource().
    if (!options.window) {
        s.clock = std::make_unique<platform::FakeTickSource>(1000);
        s.installedClock = std::make_unique<platform::ScopedTickSource>(*s.clock);
    }
    s.window = std::make_unique<AppWindow>();
    s.window->setTitle(L"guiview", false);
    // Holds a raw pointer to the window and is itself handed to the device by pointer, so both
    // stay in State until close has destroyed the device.
    s.params = std::make_unique<D3DInitParams>(s.window.get());
    s.params->desiredMode.Width = static_cast<std::uint32_t>(options.width);
    s.params->desiredMode.Height = static_cast<std::uint32_t>(options.height);
    s.params->presentParams.Windowed = true;
    D3DInterface &d3d = D3DInterface::getInstance();
    d3d.setInitParams(s.params.get());
    if (!d3d.init(s.params.get()) || !d3d.getDevice()) {
        error = "no graphics device could be opened";
        return false;
    }
    // Has to come before the first "data\..." name below, as those names are relative to the root.
    addSearchFolder(root.wstring());

    // The effects, with "Sprite" for the own batcher as in the game.
    Effect::readCache = false;
    Effect::writeCache = false;
    XMLNode effects;
    // A list that cannot be read is no error here: findEffect then has no "Sprite" to give and the
    // D3DX drawer takes over.
    if (parseXMLNode(effects, L"data\\FX\\effecte.fxf"))
        EffectManager::getInstance().loadEffectList(effects);
    Effect *spriteEffect = EffectManager::getInstance().findEffect(L"Sprite");
    // The own drawer uses the inner sprite of the pair with the effect set on it; the other branch
    // hands over the pair itself. That branch serves both a wish for D3DX and a missing effect,
    // and only the second gets a note.
    if (options.drawer == DrawerKind::Own && spriteEffect) {
        d3d.getSprites()->getSprite()->SetEffect(spriteEffect);
        GUISystem::setSprite(d3d.getSprites()->getSprite());
    } else {
        if (options.drawer == DrawerKind::Own)
            notes += "note: no \"Sprite\" effect under the data folder; drawing with the D3DX drawer\n";
        GUISystem::setSprite(d3d.getSprites());
    }

    // The mouse, through the window's messages.
    m_mouse = std::make_unique<MouseBridge>(*s.window, s.clock.get());
    if (!m_mouse->ready())
        notes += "note: no input devices; the mouse does nothing\n";

    // The language texts first: generated font atlases hold their letters.
    D3DXFontInterface &fonts = D3DXFontInterface::getInstance();
    const GOBOrder &order = ArchiveManager::getInstance().getDefaultOrder();
    // Tells a missing file from an unreadable one: without "data\texte.lng" open goes on silently,
    // while one that is there but does not parse gives a note.
    const auto exists = [&](const std::wstring &name) { return fileExists(name, order); };
    if (exists(L"data\\texte.lng")) {
        XMLNode texts;
        if (parseXMLNode(texts, L"data\\texte.lng")) {
            s.languages.load(texts);
            fonts.setLanguageCharacters(s.languages.getCharacterSet());
        } else {
            notes += "note: \"data\\texte.lng\" could not be read; labels show no language texts\n";
        }
    }
    // parseOptions never fills this list; it is for callers that build their Options themselves.
    // Unlike the standard text file, one that cannot be read ends the opening.
    for (const std::wstring &file : options.languageFiles) {
        XMLNode texts;
        if (!parseXMLNode(texts, file)) {
            error = "cannot read the language file \"" + platform::utf16ToUtf8(file) + "\"";
            return false;
        }
        s.languages.load(texts);
        // Handed over again after each load, since the set may have changed with the new texts,
        // and before initFonts and loadFonts further down.
        fonts.setLanguageCharacters(s.languages.getCharacterSet());
    }
    if (!options.language.empty()) {
        // The game's own switch: a node that names the language as its
        // default, read after the texts.
        XMLNode choice;
        // For a name such as deutsch this builds <TEXTE DEF_LANGUAGE="deutsch"/>. getLanguage is
        // asked first below, so the node is parsed only for a name the loaded texts know.
        std::wstring node = L"<TEXTE DEF_LANGUAGE=\"";
        node.append(options.language).append(L"\"/>");
        if (!s.languages.getLanguage(options.language) || !parseXMLText(choice, node, L"--lang")) {
            error = "no language \"" + platform::utf16ToUtf8(options.language) + "\" in \"data\\texte.lng\"";
            return false;
        }
        s.languages.load(choice);
        fonts.setLanguageCharacters(s.languages.getCharacterSet());
    }
    // The GUI gets a pointer into State, which close takes back. It is set before any GUI file is
    // loaded.
    setGUILanguageManager(&s.languages);
    fonts.initFonts();
    if (exists(L"data\\font.fnt"))
        fonts.loadFonts(std::wstring(L"data\\font.fnt"));
    // A font file named by the user must exist, while "data\font.fnt" above is skipped when there
    // is none.
    for (const std::wstring &file : options.fontFiles) {
        if (!exists(file)) {
            error = "no font file \"" + platform::utf16ToUtf8(file) + "\"";
            return false;
        }
        fonts.loadFonts(file);
    }

    // No failure in this block ends the opening. The conditions run from left to right, so the
    // definition is loaded only after the system has started and the file has been parsed.
    if (options.sounds) {
        // Without a sound device the system runs silent and says so once.
        Vel3DNew::OALSound &sound = Vel3DNew::OALSound::getInstance();
        XMLNode definition;
        if (!sound.init(Vel3DNew::SoundInitParams()))
            notes += "note: the sound system could not start; the menus are silent\n";
        else if (!exists(L"data\\Sounds\\sounds.snd") || !parseXMLNode(definition, L"data\\Sounds\\sounds.snd") ||
                 !sound.loadDefinition(definition))
            notes += "note: \"data\\Sounds\\sounds.snd\" could not be read; the menus are silent\n";
    }
    GUISystem &gui = GUISystem::getInstance();
    // The widget kinds are registered before the files that may name them are read.
    registerGUIWidgets();
    for (const std::wstring &file : options.guiFiles) {
        XMLNode node;
        if (!parseXMLNode(node, file)) {
            error = "cannot read the GUI file \"" + platform::utf16ToUtf8(file) + "\"";
            return false;
        }
        gui.loadGuiFile(node);
    }
    if (!options.menuFile.empty()) {
        // Key names in the menu file resolve through the active layout.
        const std::wstring layouts = L"tastaturlayout.lay";
        TastaturLayoutManager &keyboards = TastaturLayoutManager::getInstance();
        if (!exists(layouts) || !keyboards.loadFile(layouts))
            notes += "note: \"tastaturlayout.lay\" could not be read; keys and typing have no keyboard layout\n";
        // Read after the GUI files of the command line and after the keyboard layout. A missing
        // layout costs a note, a missing menu file the whole opening.
        if (!exists(options.menuFile) || !GUIMenuManagerN::getInstance().loadFile(options.menuFile)) {
            error = "cannot read the menu file \"" + platform::utf16ToUtf8(options.menuFile) + "\"";
            return false;
        }
        if (!options.startMenu.empty() && !GUIMenuManagerN::getInstance().activateMenu(options.startMenu, 0.0)) {
            error = "no menu \"" + platform::utf16ToUtf8(options.startMenu) + "\" for --menu";
            return false;
        }
    }
    // Set after both the GUI files and the menu file, so a goal can name a window from either, and
    // after the start menu has been activated.
    for (const auto &[name, goal] : options.goals) {
        GUIWindow *window = gui.findWindow(name);
        if (!window) {
            error = "no window \"" + platform::utf16ToUtf8(name) + "\" for --goal";
            return false;
        }
        window->setAnimationGoal(goal, 1.0, true);
    }
    // Without --strip the file is loaded but no strip is started here.
    if (!options.tutorialFile.empty()) {
        XMLNode tutorial;
        if (!parseXMLNode(tutorial, options.tutorialFile)) {
            error = "cannot read the tutorial file \"" + platform::utf16ToUtf8(options.tutorialFile) + "\"";
            return false;
        }
        TutorialManager::getInstance().load(tutorial);
        if (!options.strip.empty() && !TutorialManager::getInstance().startStrip(options.strip)) {
            error = "no tutorial strip \"" + platform::utf16ToUtf8(options.strip) + "\"";
            return false;
        }
    }
    return true;
}

LanguageManager &Viewer::languages() { return m_state->languages; }

// Can be called at any time and more than once: without an open session it returns at once. The
// order runs from the users to what they use: mouse, tutorial and menus, then the GUI, then the
// fonts and effects, then the device, and the window and clock last.
void Viewer::close()
{
    State &s = *m_state;
    if (!s.open)
        return;
    s.open = false;
    m_mouse.reset();
    TutorialManager::destroyInstance();
    // The menus hold windows of the GUI system.
    GUIMenuManagerN::destroyInstance();
    TastaturLayoutManager::destroyInstance();
    GUISystem::destroyInstance();
    // Asks the same option as open and step, so a session without --sounds does not touch the
    // sound system.
    if (m_options.sounds)
        Vel3DNew::OALSound::destroyInstance();
    // Takes the pointer back only if it is still this viewer's. After an open that failed before
    // setting it, a manager installed by someone else stays.
    if (getGUILanguageManager() == &s.languages)
        setGUILanguageManager(nullptr);
    // The fonts hold device objects; they go before the device does.
    D3DXFontInterface::resetForTesting();
    EffectManager::destroyInstance();
    D3DInterface::destroyInstance();
    clearSearchFolders();
    TextureSettings::get().suspendOnLoad = s.suspendedOnLoad;
    // Drops messages nobody has read, so that a later open does not start with those of this
    // window.
    platform::clearMessageQueue();
    s.window.reset();
    s.params.reset();
    s.installedClock.reset();
    s.clock.reset();
    s.installedDisplay.reset();
    s.display.reset();
}

// The input is pumped first, so that what it brings is there for the GUI update of the same step.
// The menus follow the GUI, and the tutorial comes last. The sound system takes no dt.
void Viewer::step(double dt)
{
    if (m_mouse)
        m_mouse->pump();
    GUISystem::getInstance().update(dt);
    if (!m_options.menuFile.empty())
        GUIMenuManagerN::getInstance().update(dt);
    if (m_options.sounds)
        Vel3DNew::OALSound::getInstance().update();
    TutorialManager::getInstance().update(dt);
}

// Moves no time, so two calls without a step between them draw the same state. It also does not
// present: runLive does that, while the picture functions read the back buffer directly.
void Viewer::drawFrame()
{
    platform::Direct3DDevice *device = D3DInterface::getInstance().getDevice();
    if (!device)
        return;
    // Clears colour, depth and stencil together, to opaque black, the far depth 1.0 and 0, so
    // nothing of the frame before shows through.
    device->clear(0, nullptr, platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER | platform::D3DCLEAR_STENCIL,
                  0xFF000000u, 1.0f, 0);
    device->beginScene();
    GUISystem::getInstance().draw();
    device->endScene();
}

// Saves what the last drawFrame left and does not draw itself, so callers draw first. A missing
// device, which drawFrame passes over silently, is reported here.
bool Viewer::writePng(const std::filesystem::path &file, std::string &error)
{
    platform::Direct3DDevice *device = D3DInterface::getInstance().getDevice();
    platform::Image image;
    if (!device || !device->readBackBuffer(image)) {
        error = "the back buffer could not be read";
        return false;
    }
    if (!platform::writePngFile(image, file)) {
        error = "cannot write \"" + file.string() + "\"";
        return false;
    }
    return true;
}

// The menus follow each other in one session, so each starts from the GUI state the one before
// left. The first failure ends the run; pictures already written stay, and sizes.txt is then not
// written.
bool Viewer::writeAllMenus(const std::filesystem::path &folder, int steps, std::string &error)
{
    std::error_code ec;
    // The result in ec is not looked at: a folder that could not be made shows when the first file
    // in it cannot be written.
    std::filesystem::create_directories(folder, ec);
    GUIMenuManagerN &menus = GUIMenuManagerN::getInstance();
    // The names are copied first, so the loop below does not walk the manager's own list while it
    // activates menus and steps them.
    std::vector<std::wstring> names;
    for (const GUIMenuN *menu : menus.getMenus())
        names.push_back(menu->getName());
    std::string sizes;
    for (const std::wstring &name : names) {
        menus.activateMenu(name, 0.0);
        for (int i = 0; i < steps; ++i)
            step(m_options.dt);
        // Taken after the steps and right before the drawing, so that the list below is about this
        // one frame. The pictures must be described before the clock is put back.
        const std::uint32_t clock = stampPictureUse();
        drawFrame();
        sizes += describePictures(platform::utf16ToUtf8(name), drawnPictures());
        restorePictureClock(clock);
        std::filesystem::path file = folder;
        file /= platform::utf16ToUtf8(name);
        // Appends instead of replacing an extension, so a menu called "main.v2" becomes
        // "main.v2.png" and not "main.png".
        file += ".png";
        if (!writePng(file, error))
            return false;
    }
    // The text is gathered in any case and written only when asked for. Binary mode keeps the line
    // ends the same on every platform.
    if (m_options.sizes) {
        std::ofstream out(folder / "sizes.txt", std::ios::binary);
        if (!(out << sizes)) {
            error = "cannot write \"" + (folder / "sizes.txt").string() + "\"";
            return false;
        }
    }
    return true;
}

bool Viewer::runScript(const std::filesystem::path &file, std::string &error)
{
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the script \"" + file.string() + "\"";
        return false;
    }
    // The whole file is read before the first command runs. An empty file gives an empty text, not
    // an error.
    std::stringstream text;
    text << in.rdbuf();
    return runScriptText(text.str(), error);
}

// Needs a successful open, since the commands use m_mouse unchecked. Commands run as they are
// read, so when a line fails, the effects and probes of the lines before it stay.
bool Viewer::runScriptText(const std::string &text, std::string &error)
{
    for (const inputscript::Line &line : inputscript::readLines(text)) {
        inputscript::Command command;
        if (!inputscript::parseShared(line, command, error))
            return false;
        const std::string where = std::string("line ") + std::to_string(line.number) + ": ";
        switch (command.word) {
        // No mouse or key word steps the GUI; of all the words here only wait does. A script
        // therefore needs a wait before a png or probe can show what an update makes of the input.
        case inputscript::Word::Move:
            m_mouse->move(command.x, command.y);
            break;
        case inputscript::Word::Press:
            m_mouse->press(command.button);
            break;
        case inputscript::Word::Release:
            m_mouse->release(command.button);
            break;
        case inputscript::Word::Wheel:
            m_mouse->wheel(command.wheel);
            break;
        case inputscript::Word::Key: {
            // A code of 0 stands for an unknown name. The test on it comes first, so nothing is
            // sent for such a key.
            const unsigned char code = inputscript::keyCode(command.text);
            if (code == 0 || !pressStrokes(inputscript::keyStrokes(code, 0))) {
                error = where + "no key \"" + platform::utf16ToUtf8(command.text) + "\"";
                return false;
            }
            break;
        }
        case inputscript::Word::Type: {
            std::vector<inputscript::Stroke> strokes;
            // All strokes are worked out before the first is sent, so a text that cannot be typed
            // presses no key at all.
            if (!inputscript::typeStrokes(command.text, strokes, error)) {
                error = where + error;
                return false;
            }
            if (!pressStrokes(strokes)) {
                error = where + "a key of \"" + line.rest + "\" cannot be sent";
                return false;
            }
            break;
        }
        case inputscript::Word::Wait: {
            // Rounds to the nearest whole step: with dt at 1/60, 0.5 seconds are 30 steps, 0.01
            // seconds (0.6) are one step and 0.005 seconds (0.3) are none.
            const long steps = std::lround(command.seconds / m_options.dt);
            for (long i = 0; i < steps; ++i)
                step(m_options.dt);
            break;
        }
        case inputscript::Word::Png:
            drawFrame();
            if (!writePng(command.file, error)) {
                error = where + error;
                return false;
            }
            break;
        case inputscript::Word::Other:
            // The words only the viewer knows. A next with arguments or without a running strip
            // does not match and falls to the "cannot run" message below.
            if (line.word == "next" && line.args.empty() && TutorialManager::getInstance().getActiveStrip()) {
                TutorialManager::getInstance().getActiveStrip()->nextPage();
                break;
            }
            // Takes the window alone or with both offsets; a probe with just one number falls
            // through to the error.
            if (line.word == "probe" && (line.args.size() == 1 || line.args.size() == 3)) {
                std::pair<int, int> offset;
                const bool at = line.args.size() == 3;
                if (at && !(toInt(line.args[1], offset.first) && toInt(line.args[2], offset.second))) {
                    error = where + "probe wants a window and two whole numbers, not \"" + line.rest + "\"";
                    return false;
                }
                Probe result;
                if (!probe(platform::utf8ToUtf16(line.args[0]), at ? &offset : nullptr, result, error)) {
                    error = where + error;
                    return false;
                }
                // The window's name is joined on outside this fixed buffer, so a long name is not
                // cut. A line reads like "Main alpha 0.500 pixel 512 384 FF102030".
                char text[96];
                std::snprintf(text, sizeof text, " alpha %.3f pixel %d %d %08X", result.alpha, result.x, result.y,
                              static_cast<unsigned>(result.color));
                m_probeLines.push_back(line.args[0] + text);
                break;
            }
            error = where + "cannot run \"" + line.text + "\"";
            return false;
        }
    }
    return true;
}

// Draws a fresh frame but takes no step, so alpha and colour belong to the same GUI state. On
// false, out may already hold the alpha and the point.
bool Viewer::probe(const std::wstring &name, const std::pair<int, int> *offset, Probe &out, std::string &error)
{
    const GUIWindow *window = GUISystem::getInstance().findWindow(name);
    if (!window) {
        error = "no window \"" + platform::utf16ToUtf8(name) + "\" to probe";
        return false;
    }
    const FRect r = window->getScreenRect();
    out.alpha = window->getEffectiveAlpha();
    // floor keeps points left of the screen negative: -0.5 becomes -1, where a plain cast would
    // give 0 and pass the check below. An edge at 100.7 with offset 5 gives 105; the centre of 100
    // to 201 is 150.
    out.x = offset ? static_cast<int>(std::floor(r.left)) + offset->first
                   : static_cast<int>(std::floor((r.left + r.right) / 2));
    out.y = offset ? static_cast<int>(std::floor(r.top)) + offset->second
                   : static_cast<int>(std::floor((r.top + r.bottom) / 2));
    drawFrame();
    platform::Direct3DDevice *device = D3DInterface::getInstance().getDevice();
    platform::Image image;
    if (!device || !device->readBackBuffer(image)) {
        error = "the back buffer could not be read";
        return false;
    }
    // Compared with the size of the image actually read, not with the options, which keeps the
    // index below inside the pixels.
    if (out.x < 0 || out.y < 0 || out.x >= image.width || out.y >= image.height) {
        error = "the point " + std::to_string(out.x) + " " + std::to_string(out.y) + " of \"" +
                platform::utf16ToUtf8(name) + "\" lies off the screen";
        return false;
    }
    // Pixels lie row after row: x 3, y 2 in a width of 1024 is index 2 * 1024 + 3 = 2051. The
    // casts come before the multiplication, so it is not done in int.
    out.color = image.pixels[static_cast<std::size_t>(out.y) * static_cast<std::size_t>(image.width) +
                             static_cast<std::size_t>(out.x)];
    return true;
}

bool Viewer::pressStrokes(const std::vector<inputscript::Stroke> &strokes)
{
    bool sent = true;
    // The call stands left of the &&, so strokes go on being sent after one has failed. The other
    // way round, a failure would hold back the releases that follow and leave keys down. An empty
    // list counts as sent.
    for (const inputscript::Stroke &stroke : strokes)
        sent = m_mouse->key(stroke.code, stroke.down) && sent;
    return sent;
}

// Meant for a session opened with the window option; otherwise the installed clock is the fake one
// and real time would not drive the steps.
int Viewer::runLive()
{
    platform::Direct3DDevice *device = D3DInterface::getInstance().getDevice();
    platform::TickSource &ticks = platform::tickSource();
    std::uint32_t last = ticks.ticks();
    while (m_mouse && !m_mouse->quitRequested()) {
        const std::uint32_t now = ticks.ticks();
        // The unsigned subtraction stays right when the counter wraps: from 0xFFFFFFFB to 5 is 10
        // milliseconds, a dt of 0.01. The step is not capped, so a long stall reaches the GUI as
        // one large dt.
        const double dt = static_cast<double>(now - last) / 1000.0;
        last = now;
        step(dt);
        drawFrame();
        if (device)
            device->present();
        // Gives the processor up between frames, which holds the loop to about 66 turns a second
        // at most.
        ticks.sleep(15);
    }
    return 0;
}

// Exit codes: 2 for a command line that cannot be used, 1 for a failure after that or for warnings
// under --check, 0 otherwise.
int run(const std::vector<std::string> &args)
{
    Options options;
    std::string error;
    // --help (or -h) anywhere: the usage, once the rest has been checked.
    std::vector<std::string> rest;
    for (const std::string &a : args)
        if (a != "--help" && a != "-h")
            rest.push_back(a);
    // A shorter list means that help was asked for. Help alone skips the parsing, which would
    // complain about a missing --gui; together with a wrong option it still ends in 2. Usage that
    // was asked for goes to stdout, usage after an error to stderr.
    if (rest.size() < args.size()) {
        if (!rest.empty() && !parseOptions(rest, options, error)) {
            std::cerr << "guiview: " << error << "\n" << usage();
            return 2;
        }
        std::cout << usage();
        return 0;
    }
    if (!parseOptions(args, options, error)) {
        std::cerr << "guiview: " << error << "\n" << usage();
        return 2;
    }
    // What the loaders did not understand, on the terminal as it is found.
    DataWarningLog warnings;
    std::size_t printed = 0;
    // printed remembers how far the log has been shown, so each call writes only what is new:
    // after 3 warnings from opening, the next call begins at index 3.
    const auto printWarnings = [&warnings, &printed] {
        for (; printed < warnings.warnings().size(); ++printed)
            std::cerr << platform::utf16ToUtf8(warnings.warnings()[printed].toString()) << "\n";
    };
    // Declared after the warning log, so the viewer is closed while the log still exists.
    Viewer viewer;
    std::string notes;
    const bool opened = viewer.open(options, error, notes);
    // Comes before the test of opened, so that warnings about a broken file stand above the
    // message that the opening failed.
    printWarnings();
    std::cerr << notes;
    if (!opened) {
        std::cerr << "guiview: " << error << "\n";
        return 1;
    }
    // Ends here even when a picture, a script or a window was asked for as well.
    if (options.check)
        return warnings.empty() ? 0 : 1;
    for (int i = 0; i < options.frames; ++i)
        viewer.step(options.dt);
    // No script counts as success. The probe lines are printed before the result is tested, so
    // those made ahead of a failing line still reach stdout.
    const bool scripted = options.script.empty() || viewer.runScript(options.script, error);
    printWarnings();
    for (const std::string &line : viewer.probeLines())
        std::cout << line << "\n";
    if (!scripted) {
        std::cerr << "guiview: " << error << "\n";
        return 1;
    }
    // Pictures are decoded when first drawn: a damaged one is reported
    // after the drawing.
    if (!options.png.empty()) {
        viewer.drawFrame();
        printWarnings();
        if (!viewer.writePng(options.png, error)) {
            std::cerr << "guiview: " << error << "\n";
            return 1;
        }
    }
    // Comes after the single picture because it switches menus, which would change what --png
    // shows. Each menu gets the full count of frames again.
    const bool drewMenus = options.allMenus.empty() || viewer.writeAllMenus(options.allMenus, options.frames, error);
    printWarnings();
    if (!drewMenus) {
        std::cerr << "guiview: " << error << "\n";
        return 1;
    }
    // The live view comes last and goes on from the state the frames, the script and the menu
    // pictures left.
    if (options.window)
        return viewer.runLive();
    return 0;
}

} // namespace guiview
