/*
 * Runs the scene viewer from its command line. parseOptions fills an Options, and run opens the
 * device, loads effects, configuration and scene in that order, then either draws to a window
 * until it is closed or renders a set number of frames and writes one picture as PNG. Picture runs
 * use a fake clock moved by a fixed step, so time does not depend on the machine's speed. A
 * Session owns what a run creates and takes it down in a fixed order on every return after it is
 * made.
 */
#include "SceneView.h"

#include "DemoScene.h"

#include "engine/core/app/AppWindow.h"
#include "engine/core/console/ConsoleCommand.h"
#include "engine/core/diagnostics/DataWarning.h"
#include "engine/core/file/FilePaths.h"
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/cameras/CameraManager.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/effects/Effect.h"
#include "engine/graphics/effects/EffectManager.h"
#include "engine/graphics/textures/TextureCube.h"
#include "engine/render/RenderManager.h"
#include "engine/render/RenderPassCubeMap.h"
#include "engine/render/RenderPassReflection.h"
#include "engine/render/RenderPassShadow.h"
#include "engine/render/RenderPassWater.h"
#include "engine/render/RenderPassZBuffer.h"
#include "platform/base/Image.h"
#include "platform/base/PixelFormat.h"
#include "platform/base/TickSource.h"
#include "platform/base/Utf.h"
#include "platform/gl/Direct3D.h"
#include "platform/gl/Direct3DSurface.h"
#include "platform/window/Display.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <memory>

namespace sceneview {

namespace {

using namespace Vel3D;

// The whole text has to be the number: "12a" fails because parsing stops before the end, and an
// overflow fails through ec. After a failure out may still have been written, as with the 12 here.
bool toInt(const std::string &text, int &out)
{
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Works like toInt, but also turns away "inf" and "nan", which from_chars accepts.
bool toDouble(const std::string &text, double &out)
{
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// n numbers separated by commas.
bool toNumbers(const std::string &text, double *v, int n)
{
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        // The last number takes all the remaining text. With n = 3, "1,2" fails for want of a
        // second comma, and "1,2,3,4" fails because the last piece "3,4" is no number.
        const std::size_t comma = i < n - 1 ? text.find(',', start) : text.size();
        if (comma == std::string::npos || !toDouble(text.substr(start, comma - start), v[i]))
            return false;
        start = comma + 1;
    }
    return true;
}

// Writes out only when all three numbers are good.
bool toVector(const std::string &text, D3DXVECTOR3 &out)
{
    double v[3] = {0, 0, 0};
    if (!toNumbers(text, v, 3))
        return false;
    out = D3DXVECTOR3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
    return true;
}

// One grey level of a float.
std::uint32_t grey(float value)
{
    // Adding 0.5 rounds to the nearest level: 0.5 gives 127.5, then 128. Values outside 0 to 1
    // become black or white.
    const auto g = static_cast<std::uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
    return 0xff000000u | (g << 16) | (g << 8) | g;
}

// Formats that readTarget reads as floats and shows as grey from the first channel alone; the
// alpha of A8L8 is dropped.
bool isOneChannel(platform::D3DFORMAT format)
{
    using namespace platform::format;
    return format == R32F || format == platform::format::L8 || format == A8L8 || format == 111 /* R16F */ ||
           format == 81 /* L16 */;
}

// A map of the first water pass ("PASS:reflection", "PASS:refraction",
// "PASS:depth"), or for the reflection map, of the first reflection pass
// when no water pass has one.
platform::Direct3DSurface *mirrorMapOf(RenderManager &manager, const std::wstring &target)
{
    // Any other name falls through to the reflection map, so the caller has to check the name
    // first.
    const RenderPassWater::Map map = target == L"PASS:refraction" ? RenderPassWater::REFRACTION_MAP
                                     : target == L"PASS:depth"    ? RenderPassWater::DEPTH_MAP
                                                                  : RenderPassWater::REFLECTION_MAP;
    // Water passes without this map are skipped, so the result may come from a later one.
    for (RenderPass *pass : manager.getRenderPasses())
        if (auto *water = dynamic_cast<RenderPassWater *>(pass); water && water->getSurface(map))
            return water->getSurface(map);
    // Reflection passes can stand in for the reflection map only.
    if (map != RenderPassWater::REFLECTION_MAP)
        return nullptr;
    for (RenderPass *pass : manager.getRenderPasses())
        if (auto *mirror = dynamic_cast<RenderPassReflection *>(pass); mirror && mirror->getReflectionSurface())
            return mirror->getReflectionSurface();
    return nullptr;
}

// The cube face a target name "PASS:+X" ... "PASS:-Z" asks for, or -1.
int cubeFaceOf(const std::wstring &target)
{
    // The order is that of Direct3D's cube faces, because run passes the index on as the face
    // number: "PASS:+Z" gives 4.
    const wchar_t *const faces[] = {L"PASS:+X", L"PASS:-X", L"PASS:+Y", L"PASS:-Y", L"PASS:+Z", L"PASS:-Z"};
    for (int i = 0; i < 6; ++i)
        if (target == faces[i])
            return i;
    return -1;
}

// The picture of a render target: colour, or grey for one channel.
bool readTarget(platform::Direct3DDevice &device, platform::Direct3DSurface *surface, platform::Image &image)
{
    platform::D3DSURFACE_DESC desc{};
    // A null surface is simply a failed read.
    if (!surface || !surface->GetDesc(&desc))
        return false;
    if (!isOneChannel(desc.Format))
        return device.readRenderTarget(surface, image);
    std::vector<float> rgba;
    if (!device.readRenderTarget(surface, rgba))
        return false;
    image.width = static_cast<int>(desc.Width);
    image.height = static_cast<int>(desc.Height);
    image.pixels.clear();
    // Four floats make one pixel, and only the first is used.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        image.pixels.push_back(grey(rgba[i]));
    return true;
}

// The state of one run, released in the right order when it goes.
struct Session {
    // The pointers stay null until run sets them, and the clock pair stays null for a window. Each
    // installed object refers to the one declared before it.
    std::unique_ptr<platform::ScriptedDisplay> display;
    std::unique_ptr<platform::ScopedDisplay> installedDisplay;
    std::unique_ptr<platform::FakeTickSource> clock;
    std::unique_ptr<platform::ScopedTickSource> installedClock;
    std::unique_ptr<AppWindow> window;
    std::unique_ptr<D3DInitParams> params;
    std::unique_ptr<DemoScene> scene;
    std::unique_ptr<RenderManager> manager;

    ~Session()
    {
        // Users go before what they use. The manager holds the scene's graph and the camera
        // manager its camera, so both go before the scene; the scene's objects go before the
        // effects and the device. The window outlives the device, and params, which was made from
        // the window's pointer, is not used after it.
        manager.reset();
        CameraManager::destroyInstance();
        scene.reset();
        EffectManager::destroyInstance();
        D3DInterface::destroyInstance();
        clearSearchFolders();
        platform::clearMessageQueue();
        window.reset();
        params.reset();
        // Each scoped installation ends before the clock or display it refers to is destroyed.
        installedClock.reset();
        clock.reset();
        installedDisplay.reset();
        display.reset();
    }
};

// Runs the frames of the window until it is closed.
void runWindow(Session &s, platform::Direct3DDevice &device)
{
    // No fake clock is installed for a window, so these ticks follow real time.
    platform::TickSource &ticks = platform::tickSource();
    std::uint32_t last = ticks.ticks();
    for (;;) {
        platform::MSG message;
        // Empties the queue before each frame, so input does not lag behind the drawing. WM_QUIT
        // leaves the function at once, without a last frame.
        while (platform::peekMessage(message, true)) {
            if (message.message == platform::WM_QUIT)
                return;
            platform::dispatchMessage(message);
        }
        const std::uint32_t now = ticks.ticks();
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms, or 0.032 s.
        s.manager->updatePostEffects(static_cast<double>(now - last) / 1000.0);
        last = now;
        s.manager->render(s.scene->camera(), nullptr);
        device.present();
        // Gives up the processor between frames and keeps the rate below about 67 a second.
        ticks.sleep(15);
    }
}

} // namespace

std::string usage()
{
    return "usage: sceneview [--root DIR] [--size WxH] --config FILE [--eye X,Y,Z] [--look X,Y,Z] [--frames N]\n"
           "                 [--dt S] [--console LINE]... [--target NAME] [--pick U,V] [--autofocus]\n"
           "                 (--png OUT.png | --window)\n";
}

// Stops at the first bad argument with error set, and out may then be partly filled. The error
// string must be empty on entry, since the final result is read from it.
bool parseOptions(const std::vector<std::string> &args, Options &out, std::string &error)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // The two flags without a value are handled first, so either may be the last argument.
        if (a == "--window" || a == "--autofocus") {
            (a == "--window" ? out.window : out.autofocus) = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument \"" + a + "\"";
            return false;
        }
        // The next argument is taken as the value whatever it looks like, even when it starts with
        // "--".
        const std::string &v = args[++i];
        bool ok = true;
        if (a == "--root") {
            out.root = v;
        } else if (a == "--size") {
            // Splits at the first x: "640x480" gives 640 and 480, while "640x" fails on the empty
            // height. Each edge has to lie in 1 to 8192.
            const std::size_t x = v.find('x');
            ok = x != std::string::npos && toInt(v.substr(0, x), out.width) && toInt(v.substr(x + 1), out.height) &&
                 out.width > 0 && out.height > 0 && out.width <= 8192 && out.height <= 8192;
        } else if (a == "--config") {
            out.config = platform::utf8ToUtf16(v);
        } else if (a == "--eye" || a == "--look") {
            D3DXVECTOR3 point;
            ok = toVector(v, point);
            (a == "--eye" ? out.eye : out.look) = point;
        } else if (a == "--frames") {
            ok = toInt(v, out.frames) && out.frames >= 1 && out.frames <= 100000;
        } else if (a == "--dt") {
            // A step of 0 is allowed and holds time still across the frames.
            ok = toDouble(v, out.dt) && out.dt >= 0 && out.dt <= 60;
        } else if (a == "--console") {
            out.console.push_back(platform::utf8ToUtf16(v));
        } else if (a == "--target") {
            out.target = platform::utf8ToUtf16(v);
        } else if (a == "--pick") {
            double uv[2] = {0, 0};
            ok = toNumbers(v, uv, 2);
            out.pick = D3DXVECTOR2(static_cast<float>(uv[0]), static_cast<float>(uv[1]));
        } else if (a == "--png") {
            out.png = v;
        } else {
            error = "unknown argument \"" + a + "\"";
            return false;
        }
        if (!ok) {
            error = a + " does not take \"" + v + "\"";
            return false;
        }
    }
    // Exactly one output must be chosen: with neither, the comparison below is true == true, and
    // with both it is false == false, so each is an error.
    if (out.config.empty())
        error = "no --config";
    else if (out.png.empty() == !out.window)
        error = "one of --png and --window";
    return error.empty();
}

// Returns 0 on success and 1 after a message on stderr. The options are expected to have passed
// parseOptions.
int run(const Options &options)
{
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::absolute(options.root, ec);
    if (ec || !std::filesystem::is_directory(root)) {
        std::cerr << "sceneview: no data folder \"" << options.root.string() << "\"\n";
        return 1;
    }
    // Made before anything it has to take down, so the early returns below need no cleanup of
    // their own.
    Session s;
    s.display = std::make_unique<platform::ScriptedDisplay>(options.width, options.height, options.width,
                                                            options.height);
    s.display->setModes({{options.width, options.height}}, {60}, {platform::D3DFMT_X8R8G8B8});
    s.installedDisplay = std::make_unique<platform::ScopedDisplay>(*s.display);
    if (!options.window) {
        // Passes that draw by the clock see the frames' steps.
        s.clock = std::make_unique<platform::FakeTickSource>(1000);
        s.installedClock = std::make_unique<platform::ScopedTickSource>(*s.clock);
    }
    s.window = std::make_unique<AppWindow>();
    s.window->setTitle(L"sceneview", false);
    s.params = std::make_unique<D3DInitParams>(s.window.get());
    s.params->desiredMode.Width = static_cast<std::uint32_t>(options.width);
    s.params->desiredMode.Height = static_cast<std::uint32_t>(options.height);
    s.params->presentParams.Windowed = true;
    D3DInterface &d3d = D3DInterface::getInstance();
    d3d.setInitParams(s.params.get());
    if (!d3d.init(s.params.get()) || !d3d.getDevice()) {
        std::cerr << "sceneview: no graphics device could be opened\n";
        return 1;
    }
    platform::Direct3DDevice &device = *d3d.getDevice();
    // Has to come before the effect lists and the configuration are read, since they are looked up
    // by relative names under the root.
    addSearchFolder(root.wstring());
    if (options.window)
        s.window->show();

    // Made before the first data file is read, so that the warnings printed further down can
    // include those from loading and from the scene's constructor.
    DataWarningLog warnings;
    Effect::readCache = false;
    Effect::writeCache = false;
    loadDemoEffects();
    XMLNode config;
    if (!parseXMLNode(config, options.config)) {
        std::cerr << "sceneview: cannot read the configuration \"" << platform::utf16ToUtf8(options.config) << "\"\n";
        return 1;
    }
    // Has to come before the configuration is loaded, whose cube-map passes look the cube up by
    // name. The result is not checked, as a configuration may do without the cube.
    addDemoCube();
    s.manager = std::make_unique<RenderManager>(options.width, options.height);
    s.manager->load(config);
    // Needs the device and the effects loaded above; the manager gets only a pointer to its graph.
    s.scene = std::make_unique<DemoScene>();
    s.manager->setSceneGraph(&s.scene->graph());
    LookAtCamera &camera = s.scene->camera();
    // Replaces the scene's own 4 : 3, so that a picture of 1280 x 720 is not stretched.
    camera.setAspect(static_cast<float>(options.width) / static_cast<float>(options.height));
    if (options.eye)
        camera.setEyePosition(*options.eye);
    if (options.look)
        camera.setLookAt(*options.look);
    CameraManager::getInstance().addCamera(&camera);
    for (const std::wstring &text : warnings.texts())
        std::cerr << platform::utf16ToUtf8(text) << "\n";

    // Commands run in the order given, after everything is loaded and before the first frame, so
    // they affect every frame in both modes.
    for (const std::wstring &text : options.console) {
        TypedConsoleCommand line(text);
        ConsoleCommandBus::getInstance().run(line);
        std::cout << "> " << platform::utf16ToUtf8(text) << "\n" << platform::utf16ToUtf8(line.result) << "\n";
    }
    // Everything below is for pictures only, where s.clock is set.
    if (options.window) {
        runWindow(s, device);
        return 0;
    }

    // The depth pass draws in the frames once it exists.
    if (options.target == L"ZBUFFER" || options.pick || options.autofocus)
        s.manager->getZBufferPass();
    if (options.autofocus) {
        RenderManager *manager = s.manager.get();
        // The source keeps a bare pointer to the manager, so it is taken out again after the
        // frames, before the Session destroys the manager.
        setCameraDepthPassSource([manager]() -> CameraDepthPass * { return manager->getZBufferPass(); });
        CameraFocus focus = camera.getFocus();
        focus.calcType = FDCT_ZBUFFER;
        focus.calcFocalDist = true;
        focus.rings = 0;
        // So high a speed lets the focus reach its target within one update instead of gliding
        // there over many frames.
        focus.changeSpeed = 1e9f;
        camera.setFocus(focus);
    }
    for (int frame = 0; frame < options.frames; ++frame) {
        // The first frame shows the starting time, so N frames take N - 1 steps: three frames with
        // a step of 0.5 end one second on, with the clock at 2000.
        if (frame > 0) {
            s.manager->updatePostEffects(options.dt);
            // The clock counts whole milliseconds, so the step is rounded: 0.0166 s advances it by
            // 17, while the post effects get the exact value.
            s.clock->advance(static_cast<std::uint32_t>(options.dt * 1000.0 + 0.5));
        }
        if (options.autofocus) {
            // Runs before this frame is rendered, so the depth it can use is that of the frame
            // before.
            camera.computeFocalDistance();
            // With a step of 0 the focus would have no time to move, so a full second is used
            // instead.
            camera.update(options.dt > 0 ? options.dt : 1.0);
        }
        s.manager->render(camera, nullptr);
    }
    if (options.autofocus) {
        std::cout << "focus: " << camera.getTargetFocalDistance() << "\n";
        setCameraDepthPassSource(nullptr);
    }

    // Asks the depth pass after the last frame, so the point belongs to the view in the picture.
    if (options.pick) {
        D3DXVECTOR3 point;
        if (s.manager->getZBufferPass()->pickPoint(point, camera, *options.pick, 1))
            std::cout << "pick " << options.pick->x << "," << options.pick->y << ": " << point.x << "," << point.y
                      << "," << point.z << "\n";
        else
            std::cout << "pick " << options.pick->x << "," << options.pick->y << ": nothing\n";
    }
    platform::Image image;
    bool read = false;
    if (options.target.empty()) {
        read = device.readBackBuffer(image);
    } else {
        // cubeFace is kept apart because GetCubeMapSurface hands out a reference that has to be
        // released; the other surfaces are only borrowed.
        platform::Direct3DSurface *surface = nullptr;
        platform::Direct3DSurface *cubeFace = nullptr;
        // The fixed names are tried before the post effects' targets, so an extra target with one
        // of these names cannot be reached.
        if (options.target == L"FORWARD") {
            platform::Direct3DTexture *texture = nullptr;
            s.manager->getForwardRenderer().getOutput(texture, surface);
        } else if (options.target == L"ZBUFFER") {
            surface = s.manager->getZBufferPass()->getDepthSurface();
        } else if (options.target == L"PASS:shadow") {
            // The test on surface keeps the first shadow surface found, and passes without one are
            // passed over.
            for (RenderPass *pass : s.manager->getRenderPasses())
                if (auto *shadow = dynamic_cast<RenderPassShadow *>(pass); shadow && !surface)
                    surface = shadow->getShadowSurface();
        } else if (const int face = cubeFaceOf(options.target); face >= 0) {
            // A face of the first cube-map pass's cube, held until read.
            for (RenderPass *pass : s.manager->getRenderPasses())
                if (auto *cube = dynamic_cast<RenderPassCubeMap *>(pass); cube && !surface && cube->getCubeTexture())
                    if (platform::Direct3DCubeTexture *texture = cube->getCubeTexture()->getD3DCubeTexture())
                        texture->GetCubeMapSurface(static_cast<std::uint32_t>(face), 0, &cubeFace);
            surface = cubeFace;
        } else if (options.target == L"PASS:reflection" || options.target == L"PASS:refraction" ||
                   options.target == L"PASS:depth") {
            surface = mirrorMapOf(*s.manager, options.target);
        } else if (PostEffectTarget *target = s.manager->getPostEffectRenderer().findTarget(options.target)) {
            surface = target->surface;
        }
        // Reached both for an unknown name and for a known one whose pass has no surface in this
        // configuration.
        if (!surface) {
            std::cerr << "sceneview: no target \"" << platform::utf16ToUtf8(options.target)
                      << "\" (FORWARD, ZBUFFER, PASS:shadow, PASS:reflection, PASS:refraction, PASS:depth, "
                         "PASS:+X ... PASS:-Z, or an extra target of an active post effect)\n";
            return 1;
        }
        // The cube face has to stay referenced until this read is done.
        read = readTarget(device, surface, image);
        if (cubeFace)
            cubeFace->Release();
    }
    // As the screen shows it.
    for (std::uint32_t &pixel : image.pixels)
        pixel |= 0xff000000u;
    // A failed read skips the writing, so no file is made from an empty picture; both failures
    // give the same message.
    if (!read || !platform::writePngFile(image, options.png)) {
        std::cerr << "sceneview: cannot write \"" << options.png.string() << "\"\n";
        return 1;
    }
    return 0;
}

} // namespace sceneview
