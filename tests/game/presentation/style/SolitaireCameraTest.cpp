// The table camera: fitting an area into the view, keeping the view inside
// the bounds and the zoom limits, animated changes, the mappings and edge
// scrolling, and panning and wheel zoom by the mouse.
#include "game/presentation/style/SolitaireCamera.h"

#include <gtest/gtest.h>

#include <cmath>

using Solitaire::SolitaireCamera;

TEST(SolitaireCamera, ShowAreaFitsOrFillsTheView)
{
    // The width would allow a zoom of 1024 / 512 = 2 and the height 768 / 192 = 4. Fitting takes
    // the smaller and filling the larger. A screen point is the table point times the zoom plus
    // the pan, so fitting centres y with a pan of 192 - 20 = 172.
    struct Case {
        bool fill;
        float zoom, panX, panY;
    } const cases[] = {
        // The 512 x 192 area in the 1024 x 768 view: rx 0.5, ry 0.25.
        {false, 2.0f, 0.0f, (768.0f - 2.0f * 192.0f) * 0.5f - 2.0f * 10.0f},  // wholly visible, centred in y
        {true, 4.0f, (1024.0f - 4.0f * 512.0f) * 0.5f, -4.0f * 10.0f},       // covering, centred in x
    };
    for (const Case &c : cases) {
        SolitaireCamera camera;
        // With bounds on, the camera could correct the view afterwards and hide what the fit
        // itself gave.
        camera.setBounded(false);
        // A speed factor of 0 jumps to the target, so zoom and position can be read without an
        // update.
        camera.showArea(D3DXVECTOR2(0, 10), D3DXVECTOR2(512, 202), 0.0f, c.fill);
        EXPECT_FLOAT_EQ(camera.getZoom(), c.zoom) << "fill " << c.fill;
        EXPECT_FLOAT_EQ(camera.getPosition().x, c.panX) << "fill " << c.fill;
        EXPECT_FLOAT_EQ(camera.getPosition().y, c.panY) << "fill " << c.fill;
    }

    // A view that does not start at the screen's corner (the game's table
    // screen leaves a frame around it) shows the area inside it.
    for (const bool fill : {false, true}) {
        SolitaireCamera camera;
        camera.setBounded(false);
        // This view is 954 by 585 and the area 900 by 390. The width allows a zoom of 1.06 and the
        // height 1.5, so the width decides when fitting and the height when filling.
        camera.setViewRect(platform::RECT{35, 45, 989, 630});
        camera.showArea(D3DXVECTOR2(-40, 10), D3DXVECTOR2(860, 400), 0.0f, fill);
        // Both corners are mapped to the screen instead of comparing the pan, so the frame's
        // offset of 35 and 45 is part of what is checked.
        const D3DXVECTOR2 corner = camera.tableToScreen(D3DXVECTOR2(-40, 10));
        const D3DXVECTOR2 far = camera.tableToScreen(D3DXVECTOR2(860, 400));
        if (!fill) {
            // Wholly visible: edge to edge across, centred down.
            EXPECT_FLOAT_EQ(corner.x, 35.0f);
            EXPECT_FLOAT_EQ(far.x, 989.0f);
            EXPECT_NEAR((corner.y + far.y) * 0.5f, (45.0f + 630.0f) * 0.5f, 0.01f);
        } else {
            // Covering: edge to edge down, centred across.
            EXPECT_FLOAT_EQ(corner.y, 45.0f);
            EXPECT_FLOAT_EQ(far.y, 630.0f);
            EXPECT_NEAR((corner.x + far.x) * 0.5f, (35.0f + 989.0f) * 0.5f, 0.01f);
        }
    }
}

TEST(SolitaireCamera, TheViewStaysInsideTheBounds)
{
    // The proposed view goes into clampView, and the wanted values are what it should leave there.
    // In the first row a view of 1024 by 768 over bounds of 1000 by 500 needs the larger of 1.024
    // and 1.536. In the second the zoom is fixed, so the 24 spare pixels are split into a pan of
    // 12.
    struct Case {
        const char *what;
        float bounds[4];
        float minZoom, maxZoom;
        float panX, zoom; // proposed
        float wantPanX, wantZoom;
        bool changed;
    } const cases[] = {
        {"a view wider than the bounds zooms in", {0, 0, 1000, 500}, 0.0f, 100.0f, 0.0f, 1.0f, 0.0f, 768.0f / 500.0f,
         true},
        {"at the zoom limit the bounds are centred", {0, 0, 1000, 500}, 1.0f, 1.0f, 0.0f, 1.0f, 12.0f, 1.0f, true},
        {"a view past the left edge moves back", {0, 0, 4000, 4000}, 0.0f, 100.0f, 100.0f, 1.0f, 0.0f, 1.0f, true},
        {"a view inside is left alone", {-100, -100, 4000, 4000}, 0.0f, 100.0f, 50.0f, 1.0f, 50.0f, 1.0f, false},
        {"bounds without width ask nothing of the zoom", {5, 0, 5, 4000}, 0.0f, 100.0f, 0.0f, 1.0f, 512.0f - 5.0f,
         1.0f, true},
    };
    for (const Case &c : cases) {
        SolitaireCamera camera;
        camera.setMinZoom(c.minZoom);
        camera.setMaxZoom(c.maxZoom);
        camera.setBounds(c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3]);
        D3DXVECTOR2 pan(c.panX, 0.0f);
        float zoom = c.zoom;
        // clampView corrects both arguments in place and returns whether it had to, so they are
        // fresh variables for each row.
        EXPECT_EQ(camera.clampView(pan, zoom), c.changed) << c.what;
        EXPECT_FLOAT_EQ(zoom, c.wantZoom) << c.what;
        // The pan is compared only where the zoom ends at 1. The first row, which zooms in, checks
        // the zoom alone.
        if (c.wantZoom == 1.0f) {
            EXPECT_FLOAT_EQ(pan.x, c.wantPanX) << c.what;
        }
        // A division by an extent of 0 would show up here as infinity or NaN.
        EXPECT_TRUE(std::isfinite(pan.y)) << c.what;
    }
    SolitaireCamera unbounded;
    unbounded.setBounded(false);
    // Bounds far smaller than the view would force a change if they were in force.
    unbounded.setBounds(0, 0, 10, 10);
    D3DXVECTOR2 pan(0, 0);
    float zoom = 1.0f;
    EXPECT_FALSE(unbounded.clampView(pan, zoom));
}

TEST(SolitaireCamera, EmptyAreasAndZerosNeverGiveAnInfiniteZoom)
{
    SolitaireCamera camera;
    // Bounds and area are the same single point, so both the clamp and the fit meet an extent of
    // 0, where dividing the view by it would give infinity.
    camera.setBounds(100, 100, 100, 100);
    camera.showArea(D3DXVECTOR2(100, 100), D3DXVECTOR2(100, 100), 0.0f, true);
    EXPECT_FLOAT_EQ(camera.getZoom(), 1.0f) << "an area without extent keeps the zoom";
    EXPECT_TRUE(std::isfinite(camera.getPosition().x) && std::isfinite(camera.getPosition().y));
    const D3DXVECTOR2 centre = camera.tableToScreen(D3DXVECTOR2(100, 100));
    EXPECT_FLOAT_EQ(centre.x, 512.0f) << "the point is in the middle of the view";
    EXPECT_FLOAT_EQ(centre.y, 384.0f);

    SolitaireCamera line;
    line.setBounded(false);
    // The width is 0 and is left out of the fit. The height alone gives 768 / 384 = 2.
    line.showArea(D3DXVECTOR2(0, 0), D3DXVECTOR2(0, 384), 0.0f, true);
    EXPECT_FLOAT_EQ(line.getZoom(), 2.0f) << "an area of one axis fits by that axis";

    // Mapping the screen to the table divides by the zoom, so 0 must never become the target.
    EXPECT_FALSE(line.setZoom(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(line.getZoom(), 2.0f) << "a zoom of 0 is refused";
}

TEST(SolitaireCamera, ChangesAnimateOrJump)
{
    // The first argument is the speed and the second the exponent of the easing.
    SolitaireCamera camera(2.0f, 0.5f);
    EXPECT_TRUE(camera.setZoom(2.0f, 1.0f));
    EXPECT_FLOAT_EQ(camera.getZoom(), 1.0f) << "nothing moves before the update";
    EXPECT_FLOAT_EQ(camera.getTargetZoom(), 2.0f);
    // An eighth of a second at speed 2 is a quarter of the way. The exponent 0.5 turns that into
    // 0.5, so the zoom is 1.5. The null pointer means that there is no mouse, so no edge can
    // scroll.
    camera.update(0.125, nullptr, false);
    EXPECT_NEAR(camera.getZoom(), 1.0f + std::sqrt(0.25f), 1e-5f) << "eased by the exponent";
    // This step is far longer than the rest of the change, and the zoom stops at its target
    // without overshooting.
    camera.update(1.0, nullptr, false);
    EXPECT_FLOAT_EQ(camera.getZoom(), 2.0f);
    EXPECT_FALSE(camera.setPanX(0.05f, 0.0f)) << "a pan change of 0.1 or less reports unchanged";
    EXPECT_FLOAT_EQ(camera.getPosition().x, 0.05f) << "but moves at once at speed factor 0";

    // Normalized points are spread over this rectangle first: 0.5 and 1 become 400 and 600, from
    // which the pan is taken before dividing by the zoom of 2.
    camera.setVirtualRect(platform::RECT{0, 0, 800, 600});
    const D3DXVECTOR2 table = camera.normalizedToTable(D3DXVECTOR2(0.5f, 1.0f));
    EXPECT_FLOAT_EQ(table.x, (400.0f - 0.05f) / 2.0f);
    EXPECT_FLOAT_EQ(table.y, 300.0f);
    // The two mappings must undo each other, whatever pan and zoom are in force.
    const D3DXVECTOR2 back = camera.screenToTable(camera.tableToScreen(D3DXVECTOR2(37, -12)));
    EXPECT_NEAR(back.x, 37.0f, 1e-4f);
    EXPECT_NEAR(back.y, -12.0f, 1e-4f);
}

TEST(SolitaireCamera, DraggingNearAnEdgeScrolls)
{
    // The zone is a tenth of the view, 102.4 of 1024 pixels, so 51.2 is halfway in and gives half
    // the speed. Scrolling left raises the pan, because the table moves right under the view.
    struct Case {
        float mouseX;
        int panButton;
        bool dragging;
        int edges;
        float panX;
    } const cases[] = {
        {-10.0f, -2, true, SolitaireCamera::EDGE_LEFT, 50.0f},        // beyond the left edge: full speed
        {0.0f, -2, true, 0, 0.0f},                                    // exactly on it: nothing
        {51.2f, -2, true, SolitaireCamera::EDGE_LEFT, 25.0f},         // halfway into the zone: half speed
        {1100.0f, -2, true, SolitaireCamera::EDGE_RIGHT, -50.0f},
        {-10.0f, 0, true, 0, 0.0f},                                   // another pan button never scrolls
        {-10.0f, -2, false, 0, 0.0f},                                 // nor without a drag
    };
    for (const Case &c : cases) {
        SolitaireCamera camera;
        // The pan button -2 is the setting under which the edges scroll, as the row with button 0
        // shows.
        camera.setPanButtons(c.panButton, 1);
        camera.setEdgeScrollSpeed(D3DXVECTOR2(50.0f, 50.0f));
        const D3DXVECTOR2 mouse(c.mouseX, 384.0f);
        // One update of a whole second makes the distance equal to the speed. The returned bits
        // name the edges that scrolled.
        EXPECT_EQ(camera.update(1.0, &mouse, c.dragging), c.edges) << "mouse x " << c.mouseX;
        // The target is compared, since the shown position may still be on its way there.
        EXPECT_NEAR(camera.getTargetPosition().x, c.panX, 1e-3f) << "mouse x " << c.mouseX;
    }
}

TEST(SolitaireCamera, APointerRestingInAnEdgeZoneAtTheBoundsLeavesTheViewStill)
{
    // The table smaller than the view is centred in it, so an edge scroll
    // asks for a view the bounds move back to the same place, give or take
    // the rounding of the centring. A view that keeps moving by that
    // rounding is drawn anew every frame while nothing moves on the screen.
    int restless = 0;
    // The top and the height change a little in each round, so the centring meets 200 different
    // roundings.
    for (int i = 0; i < 200; ++i) {
        SolitaireCamera camera(2.0f, 1.0f);
        camera.setPanButtons(-2, 1);
        camera.setViewRect(platform::RECT{35, 45, 989, 630});
        const float top = -30.0f + 0.37f * static_cast<float>(i);
        // The height runs from 500 to about 526 and stays below the view's 585, so the table can
        // be centred vertically.
        camera.setBounds(-20.0f, top, 1240.0f, top + 500.0f + 0.13f * static_cast<float>(i));
        const D3DXVECTOR2 bottomZone(512.0f, 610.0f), leftZone(50.0f, 300.0f);
        // The same camera serves both pointers, so the second starts from where the first one left
        // the view.
        for (const D3DXVECTOR2 &mouse : {bottomZone, leftZone}) {
            // Four seconds of frames let the view come to rest before its position is taken as the
            // reference.
            for (int frame = 0; frame < 240; ++frame)
                camera.update(1.0 / 60.0, &mouse, true);
            const D3DXVECTOR2 settled = camera.getPosition();
            bool still = true;
            for (int frame = 0; frame < 60 && still; ++frame) {
                // An edge whose scroll the bounds undo must not be reported as scrolling, so the
                // result is 0 although the pointer is in the zone.
                EXPECT_EQ(camera.update(1.0 / 60.0, &mouse, true), 0);
                // Compared exactly and without a tolerance, because even a change in the last
                // digit counts as movement.
                still = camera.getPosition() == settled;
            }
            restless += still ? 0 : 1;
        }
    }
    EXPECT_EQ(restless, 0) << "views that kept moving with the pointer at rest";
}

namespace {

// A mouse at a point with one event's deltas and the buttons held.
Vel3D::MouseState mouseAt(float x, float y, float dx, float dy, float dz, std::initializer_list<int> held = {})
{
    Vel3D::MouseState mouse;
    mouse.x = x;
    mouse.y = y;
    mouse.lastDx = dx;
    mouse.lastDy = dy;
    mouse.lastDz = dz;
    // The high bit marks a button as held in a DirectInput mouse state.
    for (int button : held)
        mouse.raw.rgbButtons[button] = 0x80;
    return mouse;
}

// Shifts each point by a fixed amount and counts the calls, so a test can tell both that the
// mapper was asked and that its answer was used.
struct ShiftMapper : sigslot::has_slots<> {
    D3DXVECTOR2 by{0, 0};
    int calls = 0;
    void map(const D3DXVECTOR2 &in, D3DXVECTOR2 &out)
    {
        out = in + by;
        ++calls;
    }
};

} // namespace

TEST(SolitaireCamera, WheelZoomsAboutTheMousePoint)
{
    struct Case {
        const char *name;
        float minZoom, maxZoom, wheel;
        float zoom; // the zoom target afterwards
    };
    // A notch up multiplies the zoom by 4 / 3 and a notch down by 3 / 4, so one undoes the other.
    // The last row would reach 1.33 and stops at its limit of 1.2.
    const Case cases[] = {
        {"zoom held at 1", 1.0f, 1.0f, 120.0f, 1.0f},
        {"notch up", 0.5f, 2.0f, 120.0f, 1.3333334f},
        {"notch down", 0.5f, 2.0f, -120.0f, 0.75f},
        {"up to the limit", 0.5f, 1.2f, 120.0f, 1.2f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Solitaire::SolitaireCamera camera;
        camera.setBounded(false);
        camera.setMinZoom(c.minZoom);
        camera.setMaxZoom(c.maxZoom);
        camera.setPanButtons(-2, -1);
        // A pan other than 0 is set at once, so the fixed point is tested on a view that has
        // already been moved.
        camera.setPanX(40.0f, 0.0f);
        camera.setPanY(-20.0f, 0.0f);
        const D3DXVECTOR2 mouse(300, 200);
        // The second argument selects the target view. The wheel changes only the target, and no
        // update runs before the point is mapped back.
        const D3DXVECTOR2 under = camera.screenToTable(mouse, true);
        EXPECT_TRUE(camera.handleInput(mouseAt(mouse.x, mouse.y, 0, 0, c.wheel), Vel3D::ACHSE_W));
        EXPECT_FLOAT_EQ(camera.getTargetZoom(), c.zoom);
        // The wheel adds 100 to the drag distance in each row, even where the zoom is held.
        EXPECT_FLOAT_EQ(camera.getDragDistance(), 100.0f);
        if (c.zoom == 1.0f || c.zoom == 1.3333334f || c.zoom == 0.75f) {
            // For a notch up the point under the mouse is 300 - 40 = 260. At 4 / 3 it lies at
            // 346.67, so the pan has to become -46.67 to keep it at 300.
            const D3DXVECTOR2 still = camera.tableToScreen(under, true);
            EXPECT_NEAR(still.x, mouse.x, 1e-3f);
            EXPECT_NEAR(still.y, mouse.y, 1e-3f);
        }
        if (c.zoom == 1.0f) {
            EXPECT_EQ(camera.getTargetPosition(), D3DXVECTOR2(40.0f, -20.0f)) << "a held zoom does not pan";
        }
    }
}

TEST(SolitaireCamera, ButtonsDecideWhatPansAndZooms)
{
    struct Case {
        int panButton, zoomButton;
        std::initializer_list<int> held;
        bool pans, zooms;
    };
    // The rows show the special numbers: -1 pans with no button held, -2 does not pan even with
    // one held, and -3 zooms with none held. A number from 0 up needs that very button, so 2 works
    // only while 2 is held.
    const Case cases[] = {
        {-1, 1, {}, true, false},          {2, 1, {2}, true, false}, {2, 1, {}, false, false},
        {-2, 1, {2}, false, false},        {-2, 1, {1}, false, true}, {9, -3, {}, false, true},
        {-7, 8, {0, 1, 2, 3}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << c.panButton << ", zoom " << c.zoomButton);
        Solitaire::SolitaireCamera camera;
        camera.setBounded(false);
        camera.setPanButtons(c.panButton, c.zoomButton);
        // The axis tells which delta of the state counts, so x and y need a call each. The result
        // says whether the camera used the event.
        EXPECT_EQ(camera.handleInput(mouseAt(0, 0, -3.0f, 0, 0, c.held), Vel3D::ACHSE_X), c.pans);
        EXPECT_EQ(camera.handleInput(mouseAt(0, 0, 0, 4.0f, 0, c.held), Vel3D::ACHSE_Y), c.pans);
        // The deltas reach the target unchanged, one pixel of pan for each pixel of mouse.
        EXPECT_EQ(camera.getTargetPosition(), c.pans ? D3DXVECTOR2(-3, 4) : D3DXVECTOR2(0, 0));
        EXPECT_FLOAT_EQ(camera.getDragDistance(), c.pans ? 7.0f : 0.0f) << "|dx| + |dy|";
        EXPECT_EQ(camera.handleInput(mouseAt(0, 0, 0, 0, 1, c.held), Vel3D::ACHSE_W), c.zooms);
        // Wherever panning or zooming works, a press with the same buttons
        // zeroes the distance, and never claims the press.
        EXPECT_FALSE(camera.resetDragDistance(mouseAt(0, 0, 0, 0, 0, c.held), Vel3D::VMB_LEFT));
        EXPECT_FLOAT_EQ(camera.getDragDistance(), 0.0f);
    }
    // In the rows above the same buttons were held throughout. Here they change between the drag
    // and the press, which shows that the reset looks at the buttons held during the press.
    Solitaire::SolitaireCamera camera;
    camera.setPanButtons(2, 1);
    camera.handleInput(mouseAt(0, 0, 5.0f, 0, 0, {2}), Vel3D::ACHSE_X);
    camera.resetDragDistance(mouseAt(0, 0, 0, 0, 0), Vel3D::VMB_LEFT);
    EXPECT_FLOAT_EQ(camera.getDragDistance(), 5.0f) << "neither button held: the distance stays";
    camera.resetDragDistance(mouseAt(0, 0, 0, 0, 0, {1}), Vel3D::VMB_LEFT);
    EXPECT_FLOAT_EQ(camera.getDragDistance(), 0.0f) << "the zoom button held";
}

TEST(SolitaireCamera, PointMapperMovesTheZoomsFixedPoint)
{
    Solitaire::SolitaireCamera camera;
    camera.setBounded(false);
    camera.setPanButtons(-2, -1);
    ShiftMapper mapper;
    mapper.by = D3DXVECTOR2(100, 50);
    camera.pointMapper.connect(&mapper, &ShiftMapper::map);
    // The mouse will be at 300, 200 and the mapper moves it by 100, 50. The point to keep still is
    // therefore the one under 400, 250.
    const D3DXVECTOR2 under = camera.screenToTable(D3DXVECTOR2(400, 250), true);
    camera.handleInput(mouseAt(300, 200, 0, 0, -1), Vel3D::ACHSE_W);
    // The mapped point is needed once to find what lies under it and once more to put that back
    // after the zoom.
    EXPECT_EQ(mapper.calls, 2) << "before and after the zoom";
    const D3DXVECTOR2 still = camera.tableToScreen(under, true);
    EXPECT_NEAR(still.x, 400.0f, 1e-3f);
    EXPECT_NEAR(still.y, 250.0f, 1e-3f);
}

TEST(SolitaireCamera, InputThatIsNotFiniteChangesNothing)
{
    Solitaire::SolitaireCamera camera;
    camera.setBounded(false);
    // Panning and zooming both work without a button here, so a refusal can only come from the
    // values.
    camera.setPanButtons(-1, -1);
    const float nan = std::nanf("");
    EXPECT_FALSE(camera.handleInput(mouseAt(0, 0, nan, 0, 0), Vel3D::ACHSE_X));
    EXPECT_FALSE(camera.handleInput(mouseAt(0, 0, 0, INFINITY, 0), Vel3D::ACHSE_Y));
    EXPECT_FALSE(camera.handleInput(mouseAt(0, 0, 0, 0, nan), Vel3D::ACHSE_W));
    // One NaN taken into the target or the distance would stay in all later sums, so the event has
    // to be dropped before anything is added.
    EXPECT_EQ(camera.getTargetPosition(), D3DXVECTOR2(0, 0));
    EXPECT_FLOAT_EQ(camera.getTargetZoom(), 1.0f);
    EXPECT_FLOAT_EQ(camera.getDragDistance(), 0.0f);
}
