// Window trees drawn on the off-screen device through both sprite drawers:
// the stencil confines clipping windows to their shape.
#include "engine/graphics/EffectFixture.h"

#include "engine/core/file/FilePaths.h"
#include "engine/graphics/sprites/SpritePair.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/gui/core/GUIOpaqueCover.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/core/GUIWindowDrawer.h"
#include "support/PixelCompare.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace guidrawdevicetest {

using namespace Vel3D;
using platform::D3DCOLOR;

namespace {

constexpr D3DCOLOR kBackground = 0xFF203040u, kRed = 0xFFFF0000u, kGreen = 0xFF00C000u, kBlue = 0xFF0000FFu;

struct Release {
    void operator()(NamedObject *o) const
    {
        if (o)
            o->release();
    }
};

class GUIOnDevice : public graphicstest::EffectDevice {
protected:
    GUIOnDevice() : EffectDevice(64, 64) {}

    void SetUp() override
    {
        EffectDevice::SetUp();
        addSearchFolder((testsupport::sourceDir() / "gamedata").wstring());
        XMLNode list;
        ASSERT_TRUE(parseXMLNode(list, L"data\\FX\\effecte.fxf"));
        manager().loadEffectList(list);
        Effect *effect = manager().findEffect(L"Sprite");
        ASSERT_NE(effect, nullptr);
        device->getSprites()->getSprite()->SetEffect(effect);
        GUISystem::destroyInstance();
        circle = picture(32, 32, [](int x, int y) {
            const float dx = static_cast<float>(x) + 0.5f - 16.0f, dy = static_cast<float>(y) + 0.5f - 16.0f;
            return std::sqrt(dx * dx + dy * dy) <= 16.0f ? 0xFFFFFFFFu : 0x00FFFFFFu;
        });
        red = picture(4, 4, [](int, int) { return kRed; });
        green = picture(4, 4, [](int, int) { return kGreen; });
        blue = picture(4, 4, [](int, int) { return kBlue; });
    }
    void TearDown() override
    {
        GUISystem::destroyInstance();
        for (Texture2D *t : made)
            t->release();
        device->getSprites()->getSprite()->SetEffect(nullptr);
        EffectDevice::TearDown();
    }

    template <class F>
    Texture2D *picture(std::uint32_t w, std::uint32_t h, F texel,
                       platform::D3DFORMAT format = platform::D3DFMT_A8R8G8B8)
    {
        auto *t = new Texture2D();
        made.push_back(t);
        EXPECT_TRUE(t->create(w, h, 1, 0, format, platform::D3DPOOL_MANAGED));
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x)
                t->writePixel(D3DXCOLOR(texel(static_cast<int>(x), static_cast<int>(y))), x, y);
        return t;
    }

    // A window at (x, y) of w x h showing `normal`, added to `parent` or
    // to the GUI system's top level.
    GUIWindow *window(GUIWindow *parent, const wchar_t *name, float x, float y, float w, float h, Texture2D *normal)
    {
        auto *win = new GUIWindow(name);
        GUIRect &rect = win->getRect();
        rect.pos.X_OFF = x;
        rect.pos.Y_OFF = y;
        rect.size.X_OFF = w;
        rect.size.Y_OFF = h;
        win->getDrawOptions().setNormalTexture(normal);
        win->storeDefaultGoal();
        if (parent)
            parent->addChild(win, true, true);
        else
            GUISystem::getInstance().addWindow(win);
        win->updateLayout();
        return win;
    }
    GUIWindow *clipping(GUIWindow *parent, const wchar_t *name, float x, float y, float w, float h, Texture2D *normal,
                        Texture2D *shape)
    {
        GUIWindow *win = window(parent, name, x, y, w, h, normal);
        win->getOptions().DRAW_IN_CLIENT_ONLY = true;
        win->getDrawOptions().setShapeTexture(shape);
        return win;
    }

    void drawAll()
    {
        device->getDevice()->clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_STENCIL, kBackground, 1.0f, 0);
        GUISystem::getInstance().draw();
    }
    bool at(int x, int y, D3DCOLOR expected) { return testsupport::nearColor(pixel(x, y), expected, 2); }

    // The own batcher with "Sprite", as the game has it, and the D3DX drawer.
    std::vector<std::pair<const char *, BaseSprite *>> drawers()
    {
        return {{"own batcher", device->getSprites()->getSprite()}, {"D3DX drawer", device->getSprites()}};
    }

    // Draws everything through both drawers, with and without quality
    // stencils, and checks each picture.
    void drawEveryWay(const std::function<void()> &check)
    {
        for (bool quality : {false, true}) {
            GUISystem::setUseQualityStencil(quality);
            for (const auto &[name, drawer] : drawers()) {
                SCOPED_TRACE(std::string(name) + (quality ? ", quality stencils" : ""));
                GUISystem::setSprite(drawer);
                drawAll();
                check();
            }
        }
        GUISystem::setUseQualityStencil(false);
    }

    std::vector<Texture2D *> made;
    Texture2D *circle = nullptr, *red = nullptr, *green = nullptr, *blue = nullptr;
};

} // namespace

TEST_F(GUIOnDevice, CircleClipsItsFullSizeChild)
{
    // The circle window (8, 8) 48 x 48, centre (32, 32), holds a red child
    // of its own size; a blue second tree covers the top-left corner.
    GUIWindow *clip = clipping(nullptr, L"Circle", 8, 8, 48, 48, nullptr, circle);
    window(clip, L"Red", 0, 0, 48, 48, red);
    window(nullptr, L"Corner", 0, 0, 12, 12, blue);
    for (const auto &[name, drawer] : drawers()) {
        SCOPED_TRACE(name);
        GUISystem::setSprite(drawer);
        drawAll();
        EXPECT_TRUE(at(32, 32, kRed)) << "centre";
        EXPECT_TRUE(at(54, 32, kRed)) << "just inside the right edge of the circle";
        EXPECT_TRUE(at(14, 50, kBackground)) << "just inside the window's corner, outside the circle";
        EXPECT_TRUE(at(60, 32, kBackground)) << "beside the window";
        EXPECT_TRUE(at(10, 10, kBlue)) << "the second tree is not clipped by the first";
        platform::DWORD stencil = 1;
        ASSERT_TRUE(device->getDevice()->getRenderState(platform::D3DRS_STENCILENABLE, stencil));
        EXPECT_EQ(stencil, 0u) << "the GUI leaves the stencil as it found it";
    }
}

TEST_F(GUIOnDevice, NestedClipsShowTheIntersection)
{
    // A green square clip (0, 0) 40 x 40 holds a circle clip at (16, 16)
    // 48 x 48 (centre (40, 40), radius 24) with a red child.
    GUIWindow *square = clipping(nullptr, L"Square", 0, 0, 40, 40, green, nullptr);
    GUIWindow *disc = clipping(square, L"Circle", 16, 16, 48, 48, nullptr, circle);
    window(disc, L"Red", 0, 0, 48, 48, red);
    drawEveryWay([&] {
        EXPECT_EQ(disc->getStencilRef(), 2);
        EXPECT_TRUE(at(34, 34, kRed)) << "inside both";
        EXPECT_TRUE(at(50, 50, kBackground)) << "inside the circle, outside the square";
        EXPECT_TRUE(at(20, 20, kGreen)) << "inside the square, outside the circle";
        EXPECT_TRUE(at(5, 5, kGreen));
    });
}

TEST_F(GUIOnDevice, ClipWithoutAPictureClipsToItsRectangle)
{
    // A clipping window (8, 8) 24 x 24 with nothing to draw holds a red
    // child (20, 20) 20 x 20 that reaches past its right and bottom edges.
    // A second one, (44, 44) 20 x 20 inside the circle clip (centre
    // (40, 40), radius 24), holds a blue child over its whole corner.
    GUIWindow *plain = clipping(nullptr, L"Plain", 8, 8, 24, 24, nullptr, nullptr);
    window(plain, L"Red", 12, 12, 20, 20, red);
    GUIWindow *disc = clipping(nullptr, L"Circle", 16, 16, 48, 48, nullptr, circle);
    GUIWindow *inner = clipping(disc, L"Inner", 28, 28, 20, 20, nullptr, nullptr);
    window(inner, L"Blue", 2, 2, 20, 20, blue);
    drawEveryWay([&] {
        EXPECT_TRUE(at(22, 22, kRed)) << "inside the plain clip";
        EXPECT_TRUE(at(30, 30, kRed)) << "inside the plain clip";
        EXPECT_TRUE(at(34, 22, kBackground)) << "right of the plain clip";
        EXPECT_TRUE(at(22, 34, kBackground)) << "below the plain clip";
        EXPECT_TRUE(at(50, 50, kBlue)) << "inside the inner clip and the circle";
        EXPECT_TRUE(at(62, 62, kBackground)) << "inside the inner clip, outside the circle";
    });
}

TEST_F(GUIOnDevice, TraceShowsTheStencilPassInOrder)
{
    GUIWindow *clip = clipping(nullptr, L"C", 8, 8, 48, 48, nullptr, circle);
    window(clip, L"Red", 0, 0, 48, 48, red);
    window(nullptr, L"T", 0, 0, 4, 4, blue);
    GUISystem::setSprite(device->getSprites()->getSprite());
    platform::Direct3DDevice *d = device->getDevice();
    d->setTraceEnabled(true);
    d->clearTrace();
    GUISystem::getInstance().draw();
    d->setTraceEnabled(false);

    // The stencil family and the colour mask as "state=value", clears
    // and event names as they come.
    auto stateName = [](platform::DWORD s) -> std::string {
        switch (s) {
        case platform::D3DRS_STENCILENABLE: return "ENABLE";
        case platform::D3DRS_STENCILFAIL: return "FAIL";
        case platform::D3DRS_STENCILZFAIL: return "ZFAIL";
        case platform::D3DRS_STENCILPASS: return "PASS";
        case platform::D3DRS_STENCILFUNC: return "FUNC";
        case platform::D3DRS_STENCILREF: return "REF";
        case platform::D3DRS_STENCILMASK: return "MASK";
        case platform::D3DRS_STENCILWRITEMASK: return "WRITEMASK";
        case platform::D3DRS_COLORWRITEENABLE: return "COLORWRITE";
        default: return "";
        }
    };
    std::vector<std::string> seen;
    int begins = 0, ends = 0;
    for (const platform::TraceEntry &e : d->trace()) {
        if (e.kind == platform::TraceKind::RenderState && !stateName(e.what).empty()) {
            char value[16];
            std::snprintf(value, sizeof value, "%X", e.value);
            seen.push_back(stateName(e.what) + "=" + value);
        } else if (e.kind == platform::TraceKind::Clear) {
            char text[48];
            std::snprintf(text, sizeof text, "clear %X %08X", e.what, e.value);
            seen.push_back(text);
        } else if (e.kind == platform::TraceKind::BeginEvent) {
            ++begins;
            // The batcher's own markers are not the GUI's.
            const std::string name(e.name.begin(), e.name.end());
            if (name.rfind("Sprite::", 0) != 0)
                seen.push_back("<" + name);
        } else if (e.kind == platform::TraceKind::EndEvent) {
            ++ends;
        }
    }
    EXPECT_EQ(begins, ends) << "markers are balanced";
    auto find = [&](const std::vector<std::string> &run, std::size_t from) {
        for (std::size_t i = from; i + run.size() <= seen.size(); ++i)
            if (std::equal(run.begin(), run.end(), seen.begin() + static_cast<std::ptrdiff_t>(i)))
                return i;
        return seen.size();
    };
    auto all = [&](const std::string &what) { return std::count(seen.begin(), seen.end(), what); };
    std::string trace;
    for (const std::string &x : seen)
        trace += x + " | ";
    // Stencil 1 (D3DCLEAR_STENCIL) once per top-level tree that clips: T
    // has no clipping window and draws with the test off.
    EXPECT_EQ(all("clear 4 FF646464"), 1);
    const std::size_t plain = find({"<createStencilBuffer", "<T_STENCIL"}, 0), plainDrawn = find({"<T"}, plain);
    ASSERT_LT(plainDrawn, seen.size()) << trace;
    const auto plainEnd = seen.begin() + static_cast<std::ptrdiff_t>(plainDrawn);
    EXPECT_EQ(std::find(seen.begin() + static_cast<std::ptrdiff_t>(plain), plainEnd, "ENABLE=1"), plainEnd)
        << "T is drawn with the stencil test off: " << trace;
    EXPECT_EQ(all("<GUISystem::draw()"), 1);
    // The shape pass (only what changed is traced: the KEEPs were in force).
    const std::size_t shape =
        find({"<C_STENCIL", "ENABLE=1", "FUNC=3", "REF=FFFFFFFF", "MASK=1", "WRITEMASK=2", "PASS=3", "COLORWRITE=0"}, 0);
    ASSERT_LT(shape, seen.size()) << trace;
    EXPECT_LT(find({"<createStencilBuffer", "clear 4 FF646464"}, 0), shape);
    // Then the root's test on bit 0, the clipped subtree on bit 1, and the
    // root's test again when the subtree is done.
    const std::size_t root = find({"ENABLE=1", "FUNC=3", "REF=FFFFFFFF", "MASK=1"}, shape + 8);
    ASSERT_LT(root, seen.size());
    const std::size_t clipped = find({"ENABLE=1", "FUNC=3", "REF=FFFFFFFF", "MASK=2"}, root);
    ASSERT_LT(clipped, seen.size());
    EXPECT_EQ(find({"<drawSelf()"}, clipped), clipped + 4) << "the clip is set before the window's own picture";
    EXPECT_LT(find({"ENABLE=1", "FUNC=3", "REF=FFFFFFFF", "MASK=1"}, clipped), seen.size())
        << "the saved pixel state brings the root's test back";
}

// The stencil is set only by trees that clip. Each frame below starts with
// the stencil at 0, where the test of bit 0 would hide everything: a tree
// without a clipping window must draw with the test off, and one whose first
// clipping window lies deeper than its root must set bit 0 before that
// window's shape, under the root's own picture as well.
TEST_F(GUIOnDevice, OnlyATreeThatClipsSetsTheStencil)
{
    GUIWindow *frame = window(nullptr, L"Frame", 0, 0, 64, 64, green);
    window(frame, L"Corner", 0, 0, 12, 12, blue);
    GUIWindow *disc = clipping(frame, L"Circle", 8, 8, 48, 48, nullptr, circle);
    window(disc, L"Red", 0, 0, 48, 48, red);
    platform::Direct3DDevice *d = device->getDevice();
    const auto stencilClears = [d] {
        return std::count_if(d->trace().begin(), d->trace().end(), [](const platform::TraceEntry &e) {
            return e.kind == platform::TraceKind::Clear && (e.what & platform::D3DCLEAR_STENCIL) &&
                   e.value == 0xff646464u;
        });
    };
    for (bool clipped : {false, true, false}) {
        SCOPED_TRACE(clipped ? "with the circle" : "without the circle");
        disc->getOptions().VISIBLE = clipped;
        drawEveryWay([&] {
            EXPECT_TRUE(at(60, 60, kGreen)) << "the root's own picture";
            EXPECT_TRUE(at(4, 4, kBlue)) << "a child that does not clip";
            EXPECT_TRUE(at(32, 32, clipped ? kRed : kGreen)) << "inside the circle";
            EXPECT_TRUE(at(12, 52, kGreen)) << "inside the circle's window, outside the circle";
        });
        d->setTraceEnabled(true);
        d->clearTrace();
        drawAll();
        d->setTraceEnabled(false);
        EXPECT_EQ(stencilClears(), clipped ? 1 : 0);
    }
}

// While it lives, the window's own look is left out of the frame.
class SkipOwnLook : public sigslot::has_slots<> {
public:
    explicit SkipOwnLook(GUIWindow &window) { window.signalBeforeDraw.connect(this, &SkipOwnLook::skip); }
    void skip(GUIWindow &, bool &drawOwn, bool &, bool &) { drawOwn = false; }
};

// A parent with a look of two layers and a child over it. Where the child is
// found to paint the parent's whole look opaquely, the frame drawn without
// that look is the same, pixel for pixel, through both drawers; the cases
// it refuses include each way a child can let the look show through.
TEST_F(GUIOnDevice, AChildThatPaintsOpaquelyOverItsParentHidesTheParentsLook)
{
    Texture2D *opaque = picture(8, 8, [](int x, int y) { return (x + y) % 2 ? kGreen : kBlue; },
                                platform::D3DFMT_X8R8G8B8);
    Texture2D *seeThrough = picture(8, 8, [](int, int) { return 0xF000C000u; });
    const struct {
        const char *name;
        float x, y, w, h;
        bool withAlpha;
        std::function<void(GUIWindow &parent, GUIWindow &child)> change;
        bool hidden, lookShows;
    } cases[] = {
        {"the same rectangle", 0, 0, 64, 64, false, nullptr, true, false},
        {"a larger rectangle", -8, -8, 80, 80, false, nullptr, true, false},
        // Laid out from -0.125 to 63.875: every pixel centre is still inside,
        // but the rectangle does not hold the look's; refused.
        {"a fraction of a pixel to the left", -0.5f, -0.25f, 64.75f, 64.5f, false, nullptr, false, false},
        {"a pixel short", 0, 0, 63, 64, false, nullptr, false, true},
        {"its picture has alpha", 0, 0, 64, 64, true, nullptr, false, true},
        {"half transparent", 0, 0, 64, 64, false,
         [](GUIWindow &, GUIWindow &c) { c.getDrawOptions().MODULATE_COLOR.a = 0.5f; }, false, true},
        {"the parent half transparent", 0, 0, 64, 64, false,
         [](GUIWindow &p, GUIWindow &) { p.getDrawOptions().ALPHA = 0.5; }, false, true},
        {"its drawer's colour half transparent", 0, 0, 64, 64, false,
         [](GUIWindow &, GUIWindow &c) { c.getDrawer().color.a = 0.5f; }, false, true},
        {"rotated", 0, 0, 64, 64, false, [](GUIWindow &, GUIWindow &c) { c.getDrawer().rotation = 10.0f; }, false,
         true},
        {"hidden", 0, 0, 64, 64, false, [](GUIWindow &, GUIWindow &c) { c.getOptions().VISIBLE = false; }, false,
         true},
        {"clipped to a circle", 0, 0, 64, 64, false,
         [this](GUIWindow &, GUIWindow &c) {
             c.getOptions().DRAW_IN_CLIENT_ONLY = true;
             c.getDrawOptions().setShapeTexture(circle);
         },
         false, true},
        {"its picture at its natural size", 0, 0, 64, 64, false,
         [](GUIWindow &, GUIWindow &c) { c.getDrawOptions().drawTypeX = SDP_CLAMP; }, false, true},
        {"the parent's picture at its natural size", 0, 0, 64, 64, false,
         [](GUIWindow &p, GUIWindow &) { p.getDrawOptions().backDrawTypeX = SDP_CLAMP; }, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GUISystem::destroyInstance();
        GUIWindow *parent = window(nullptr, L"Parent", 0, 0, 64, 64, red);
        parent->getDrawOptions().setBackgroundTexture(blue);
        parent->getDrawOptions().backDrawTypeX = parent->getDrawOptions().backDrawTypeY = SDP_SCALE;
        GUIWindow *child = window(parent, L"Child", c.x, c.y, c.w, c.h, c.withAlpha ? seeThrough : opaque);
        if (c.change)
            c.change(*parent, *child);
        parent->updateLayout();
        const bool hidden = ownLookHidden(*parent);
        EXPECT_EQ(hidden, c.hidden);
        for (const auto &[name, drawer] : drawers()) {
            SCOPED_TRACE(name);
            GUISystem::setSprite(drawer);
            platform::Image whole, without;
            drawAll();
            ASSERT_TRUE(device->getDevice()->readBackBuffer(whole));
            {
                SkipOwnLook skip(*parent);
                drawAll();
            }
            ASSERT_TRUE(device->getDevice()->readBackBuffer(without));
            const bool same = whole.pixels == without.pixels;
            if (hidden) {
                EXPECT_TRUE(same) << "the look left out changed the frame";
            }
            if (c.lookShows) {
                EXPECT_FALSE(same) << "the parent's look shows in this case";
            }
        }
    }
}

TEST_F(GUIOnDevice, SavedPixelStateGoesWithTheDevice)
{
    GUIWindow *clip = clipping(nullptr, L"C", 8, 8, 48, 48, nullptr, circle);
    GUISystem::setSprite(device->getSprites()->getSprite());
    EXPECT_FALSE(clip->hasSavedPixelState());
    drawAll();
    EXPECT_TRUE(clip->hasSavedPixelState());
    ASSERT_NE(device->resetDevice(device->getPresentParams()), nullptr);
    EXPECT_FALSE(clip->hasSavedPixelState()) << "released on deviceLost";
    drawAll();
    EXPECT_TRUE(clip->hasSavedPixelState()) << "made anew by the next clipped draw";
}

} // namespace guidrawdevicetest
