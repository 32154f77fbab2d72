/*
 * Fits a dealt table into the table window of an off-screen GUI screen and writes the picture as
 * PNG. showTableScreen owns the viewer and passes it to show, which opens it, places the camera,
 * builds the renderer, runs prepare and drive and draws the last frame. The objects show makes are
 * gone when it returns, yet the viewer is still there for finish. The TableScreen carries data
 * both ways: settings and callbacks come in, toScreen and tableArea go out before prepare runs.
 */
#include "TableScreen.h"

#include "GuiView.h"

#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/runtime/VelEngineParams.h"
#include "game/cardtable/table/Kartenmanager.h"
#include "game/presentation/VelGlobals.h"
#include "game/presentation/style/SolitaireCamera.h"
#include "game/presentation/table/SolitaireRenderer.h"

#include <algorithm>
#include <cstdio>

namespace solcli {

namespace {

// Draws the pause dimmer while the overlay window draws, when asked.
struct PauseDimmer : sigslot::has_slots<> {
    explicit PauseDimmer(const bool &on) : on(on) {}
    void onDrawn(Vel3D::GUIWindow &window, const bool &drawn)
    {
        if (!drawn || !on)
            return;
        const Vel3D::FRect r = window.getScreenRect();
        settings.drawFrame(platform::RECT{static_cast<int>(r.left), static_cast<int>(r.top),
                                          static_cast<int>(r.right), static_cast<int>(r.bottom)},
                           0, 0xA0000000u, 0, 0, 0, 0, 0, 0);
    }
    // A reference, so a script that changes the flag between two snapshots sees the change in the
    // next one.
    const bool &on;
    Solitaire::VelGlobals settings;
};

platform::RECT whole(const Vel3D::FRect &r)
{
    return platform::RECT{static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                          static_cast<int>(r.bottom)};
}

// The whole table centred in the camera's view, then zoomed by the factor
// about the view's centre and moved by the pan.
void placeCamera(Solitaire::SolitaireCamera &camera, Solitaire::Kartenmanager &table, const TableScreen &screen)
{
    const float *limits = table.getDeal().cameraLimits; // left, top, right, bottom
    const platform::RECT &view = camera.getViewRect();
    const D3DXVECTOR2 viewSize(static_cast<float>(view.right - view.left), static_cast<float>(view.bottom - view.top));
    const D3DXVECTOR2 size(limits[2] - limits[0], limits[3] - limits[1]);
    float zoom = camera.getTargetZoom();
    // The smaller ratio makes both directions fit: a table of 2048 x 1024 in a view of 1024 x 768
    // gives 0.5 and 0.75, so 0.5. A table without width or height would divide by zero and keeps
    // the camera's zoom instead.
    if (size.x > 0.0f && size.y > 0.0f)
        zoom = std::min(viewSize.x / size.x, viewSize.y / size.y);
    zoom *= screen.zoom;
    const D3DXVECTOR2 middle((limits[0] + limits[2]) * 0.5f, (limits[1] + limits[3]) * 0.5f);
    const D3DXVECTOR2 centre(static_cast<float>(view.left) + viewSize.x * 0.5f,
                             static_cast<float>(view.top) + viewSize.y * 0.5f);
    // The bounds and zoom limits are opened first, so they do not hold back the values set below;
    // the maximum is the largest finite float.
    camera.setBounded(false);
    camera.setMinZoom(0.0f);
    camera.setMaxZoom(3.4028235e38f);
    camera.setZoom(zoom, 0.0f);
    // Puts the table's middle on the view's centre. If the table and view above both start at (0,
    // 0) and the factor is 2, the zoom is 1, the middle (1024, 512) and the centre (512, 384): the
    // pan is (-512, -128) plus the offset.
    camera.setPanX(centre.x - middle.x * zoom + screen.pan.x, 0.0f);
    camera.setPanY(centre.y - middle.y * zoom + screen.pan.y, 0.0f);
    camera.update(0.0, nullptr, false);
    table.placeDynamicPiles();
}

bool show(Solitaire::Kartenmanager &table, Solitaire::SolitaireCamera &camera, TableScreen &screen,
          guiview::Viewer &viewer, std::string &error)
{
    guiview::Options options;
    options.root = ".";
    options.width = screen.width;
    options.height = screen.height;
    options.guiFiles = {screen.guiFile};
    options.guiFiles.insert(options.guiFiles.end(), screen.moreGuiFiles.begin(), screen.moreGuiFiles.end());
    options.tutorialFile = screen.tutorialFile;
    options.languageFiles = screen.languageFiles;
    options.language = screen.language;
    options.png = screen.png;
    std::string notes;
    if (!viewer.open(options, error, notes))
        return false;
    std::fputs(notes.c_str(), stderr);
    // Made once the viewer is open and gone on each return before the caller's viewer closes,
    // since the pictures must not outlive the device.
    TablePictures pictures;
    pictures.install(screen.cardSetFile);
    Vel3D::GUISystem &gui = Vel3D::GUISystem::getInstance();
    Vel3D::GUIWindow *tableWindow = gui.findWindow(L"I_DRAW");
    if (!tableWindow) {
        error = "the screen has no table window \"I_DRAW\"";
        return false;
    }
    const platform::RECT shown = whole(tableWindow->getScreenRect());
    // Drawn directly, the table lies in the window's part of the screen;
    // through the texture, in a virtual screen of the window's size.
    const platform::RECT area = screen.renderToTexture
                                    ? platform::RECT{0, 0, shown.right - shown.left, shown.bottom - shown.top}
                                    : platform::RECT{0, 0, screen.width, screen.height};
    // For a window from (100, 50) to (900, 650) on a 1024 x 768 screen, direct drawing takes the
    // whole screen as virtual rectangle and the window as view; the texture takes 0, 0, 800, 600
    // for both.
    camera.setVirtualRect(area);
    camera.setViewRect(screen.renderToTexture ? area : shown);
    placeCamera(camera, table, screen);

    Solitaire::SolitaireRenderer renderer(Vel3D::GUISystem::currentSprite(), &camera);
    renderer.setWindows(tableWindow, gui.findWindow(L"I_RenderWindow"));
    renderer.setParticleWindow(gui.findWindow(L"I_RenderWindowOverlay"));
    renderer.setVirtualRect(area, screen.renderToTexture);
    if (screen.renderToTexture && !renderer.isRenderToTexture())
        std::fputs("solcli: the table's texture cannot be made; the table is drawn directly\n", stderr);
    PauseDimmer dimmer(screen.pause);
    // drive may turn the pause on later, so the dimmer is connected for it even while the flag is
    // off. As a has_slots it disconnects itself when show returns, though the viewer lives on.
    if (screen.pause || screen.drive) {
        Vel3D::VelEngineParams params(nullptr);
        dimmer.settings.afterInit(params);
        if (Vel3D::GUIWindow *overlay = gui.findWindow(L"I_RenderWindowOverlay"))
            overlay->signalSelfDrawn.connect(&dimmer, &PauseDimmer::onDrawn);
    }
    renderer.setRenderFlags(-1);
    // Through the texture, the virtual screen's origin lies at the window's
    // corner (the texture is the window's size); drawn directly, the virtual
    // screen is the screen.
    const D3DXVECTOR2 origin = renderer.isRenderToTexture()
                                   ? D3DXVECTOR2(static_cast<float>(shown.left), static_cast<float>(shown.top))
                                   : D3DXVECTOR2(0.0f, 0.0f);
    screen.toScreen = [origin](D3DXVECTOR2 &point) { point += origin; };
    screen.tableArea = tableWindow->getScreenRect();
    // The screen goes with this call.
    struct Forget {
        // Clears toScreen on every return, failures too; finish therefore runs without it.
        TableScreen &screen;
        ~Forget() { screen.toScreen = nullptr; }
    } forget{screen};
    if (screen.prepare && !screen.prepare(error))
        return false;
    if (screen.drive) {
        // This function and step refer to locals of show, so drive must not keep them past its own
        // call.
        const TableScreen::Snapshot snapshot = [&](const std::string &file, std::string &why) {
            renderer.setRenderFlags(-1);
            viewer.drawFrame();
            return viewer.writePng(file, why);
        };
        // The game's frames of 1/60 s; what is left of the time in one
        // shorter step.
        const TableScreen::Step step = [&](double seconds) {
            constexpr double kFrame = 1.0 / 60.0;
            // 0.04 s becomes two steps of 1/60 s and one of about 0.0067 s. The threshold keeps
            // rounding left-overs from making a further step; zero or negative time makes none.
            while (seconds > 1e-9) {
                const double dt = std::min(seconds, kFrame);
                if (screen.frame)
                    screen.frame(dt);
                viewer.step(dt);
                seconds -= dt;
            }
        };
        if (!screen.drive(snapshot, step, error))
            return false;
        renderer.setRenderFlags(-1);
    }
    viewer.drawFrame();
    return viewer.writePng(screen.png, error);
}

} // namespace

bool showTableScreen(Solitaire::Kartenmanager &table, Solitaire::SolitaireCamera &camera, TableScreen &screen,
                     std::string &error)
{
    guiview::Viewer viewer;
    const bool shown = show(table, camera, screen, viewer, error);
    // Runs even when the viewer could not be opened, so finish must cope with prepare never having
    // been called.
    if (screen.finish)
        screen.finish();
    return shown;
}

} // namespace solcli
