// GUI windows: laying out a tree of 1000 windows, one blend step of a window
// with three textures and two frame animations between two goals, 100 hit
// tests over a tree of 1000 windows, the GUI system reading a GUI file of
// 1000 windows, and one step of a scroll panel over 500 content windows with
// its bar update.
#include "engine/core/property/XMLNode.h"
#include "engine/graphics/animations/Texture2DAnimation.h"
#include "engine/graphics/device/D3DInitParams.h"
#include "engine/graphics/device/D3DInterface.h"
#include "engine/graphics/textures/Texture2D.h"
#include "engine/graphics/textures/TextureManager.h"
#include "engine/gui/core/GUISystem.h"
#include "engine/gui/core/GUIWindow.h"
#include "engine/gui/widgets/GUIScrollPanel.h"
#include "engine/gui/widgets/GUIWidgetKinds.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vel3D;

namespace {

// The device interface answers a 1024 x 768 display without a device.
struct Screen {
    // The interface is handed a pointer to this member. The destructor's body destroys the
    // interface before the member goes away, so the pointer does not outlive its target.
    D3DInitParams params{nullptr};
    Screen()
    {
        params.desiredMode.Width = 1024;
        params.desiredMode.Height = 768;
        D3DInterface::getInstance().setInitParams(&params);
        // Each benchmark builds its own Screen, and the library may call a benchmark function
        // several times while it settles the iteration count, so this registration runs repeatedly
        // in one process.
        registerGUIWidgets();
    }
    ~Screen() { D3DInterface::destroyInstance(); }
};

// Varies the rectangles by index and level so that the layout meets mixed cases. Window 10 on
// level 3 gets X_REL 0.15 (10 % 7 = 3) and Y_OFF 9, and as a multiple of 5 it also keeps its
// aspect. Of 1000 windows, 200 take that branch.
GUIWindow *makeWindow(int index, int level)
{
    auto *w = new GUIWindow(L"W" + std::to_wstring(index));
    GUIRect &rect = w->getRect();
    rect.pos.X_REL = 0.05f * static_cast<float>(index % 7);
    rect.pos.Y_OFF = static_cast<float>(level * 3);
    rect.size.X_REL = 0.5f;
    rect.size.Y_REL = 0.25f;
    if (index % 5 == 0) {
        rect.keepAspectX = 1;
        rect.params.X_REL = 1.5f;
    }
    return w;
}

// 1 + 9 + 90 + 900 windows.
GUIWindow *makeTree()
{
    // Numbers run depth first: W0 is the root, W1 its first child, W2 the first grandchild, W3 to
    // W12 that one's leaves, and W13 the next grandchild. Each window receives its own children
    // before it is attached to its parent. The caller gets the root and must release it.
    int index = 0;
    GUIWindow *root = makeWindow(index++, 0);
    for (int a = 0; a < 9; ++a) {
        GUIWindow *first = makeWindow(index++, 1);
        for (int b = 0; b < 10; ++b) {
            GUIWindow *second = makeWindow(index++, 2);
            for (int c = 0; c < 10; ++c)
                second->addChild(makeWindow(index++, 3), true, true);
            first->addChild(second, true, true);
        }
        root->addChild(first, true, true);
    }
    return root;
}

void BM_UpdateLayoutOf1000Windows(benchmark::State &state)
{
    // Declared first so that it is destroyed last: the tree is released by hand at the end, while
    // the device interface still exists.
    Screen screen;
    GUIWindow *root = makeTree();
    float x = 0;
    for (auto _ : state) {
        root->getRect().pos.X_OFF = x;
        // Counts 0, 1, up to 101 and then returns to 0, so two successive passes never lay out the
        // root at the same offset.
        x = x > 100.0f ? 0.0f : x + 1.0f;
        root->updateLayout();
        benchmark::DoNotOptimize(root->getScreenRect());
    }
    root->release();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_UpdateLayoutOf1000Windows);

// Returns a new goal that the caller owns; the callers below wrap it in a unique_ptr at once. The
// parsed node lives only for this call.
GUIAnimationsGoal *goal(const std::wstring &text)
{
    XMLNode node;
    parseXMLNode(node, text, XML_SOURCE_TEXT);
    return new GUIAnimationsGoal(node);
}

void BM_BlendStep(benchmark::State &state)
{
    Screen screen;
    // The textures get a name and no picture. The names are what the TEX_ attributes of the two
    // goals below refer to.
    for (const wchar_t *name : {L"T1", L"T2", L"T3"}) {
        auto *texture = new Texture2D();
        texture->setName(name);
        D3DInterface::getInstance().getTextureManager()->add(texture, true);
    }
    for (const wchar_t *name : {L"A1", L"A2"}) {
        XMLNode node;
        parseXMLNode(node,
                     std::wstring(L"<ANIMATION_2D NAME=\"") + name + L"\" ANIMSPEED=\"12\" PLAY=\"1\">" +
                         L"<FRAME FRAME_SIZE=\"8 8\"/><FRAME FRAME_SIZE=\"8 8\"/><FRAME FRAME_SIZE=\"8 8\"/>"
                         L"</ANIMATION_2D>",
                     XML_SOURCE_TEXT);
        Texture2DAnimation *animation = createAnimation(node);
        TextureManager::getInstance().addAnimation(animation);
        // Gives up the reference held here once the manager has been handed the animation; the
        // manager's animations are let go at the end of the function.
        animation->release();
    }
    GUIWindow *w = new GUIWindow(L"W");
    w->addAnimationGoal(std::unique_ptr<GUIAnimationsGoal>(
        goal(L"<ANIMATION_GOAL NAME=\"A\" INTERPOLATE_TEXTURES=\"START_GOAL START_GOAL\">"
             L"<GUIRECT><POS_TL X_OFF=\"10\"/><SIZE X_OFF=\"100\" Y_OFF=\"50\"/></GUIRECT>"
             L"<DRAWOPTIONS ALPHA=\"0\" EBENE=\"1\" TEX_NORMAL=\"T1\" TEX_MARK=\"T2\" TEX_BACKGROUND=\"T3\""
             L" ANI_NORMAL=\"A1\" ANI_FOREGROUND=\"A2\"/>"
             L"</ANIMATION_GOAL>")));
    // Goal B differs from A in every value that is blended: position, size, alpha and EBENE. Each
    // texture slot also changes its picture (T1 to T2, T2 to T3, T3 to T1) and the two animations
    // swap places, so no slot stays the same during a blend.
    w->addAnimationGoal(std::unique_ptr<GUIAnimationsGoal>(
        goal(L"<ANIMATION_GOAL NAME=\"B\" INTERPOLATE_TEXTURES=\"START_GOAL START_GOAL\">"
             L"<GUIRECT><POS_TL X_OFF=\"300\"/><SIZE X_OFF=\"200\" Y_OFF=\"80\"/></GUIRECT>"
             L"<DRAWOPTIONS ALPHA=\"1\" EBENE=\"4\" TEX_NORMAL=\"T2\" TEX_MARK=\"T3\" TEX_BACKGROUND=\"T1\""
             L" ANI_NORMAL=\"A2\" ANI_FOREGROUND=\"A1\"/>"
             L"</ANIMATION_GOAL>")));
    bool toB = true;
    // Starts from a known state with a blend already under way, so the first timed pass does real
    // work. The flag toB names the goal being approached and must agree with the call that
    // follows.
    w->jumpToGoal(L"A");
    w->setAnimationGoal(L"B", 1.0, true);
    for (auto _ : state) {
        // When a blend has ended, the next one is started in the other direction with the clock
        // stopped, so the time covers update steps and not the setting of goals. The first turn
        // flips toB to false and heads back to A.
        if (!w->isAnimating()) {
            state.PauseTiming();
            toB = !toB;
            w->setAnimationGoal(toB ? L"B" : L"A", 1.0, true);
            state.ResumeTiming();
        }
        w->update(0.01);
        benchmark::DoNotOptimize(w->getScreenRect());
    }
    // The window goes first, as its goals refer to the animations; the Screen then takes down the
    // device interface at the end of the scope.
    w->release();
    TextureManager::getInstance().releaseAnimations();
}
BENCHMARK(BM_BlendStep);

// 100 input hit tests at points spread over the display (one iteration).
void BM_HundredHitTestsOver1000Windows(benchmark::State &state)
{
    Screen screen;
    GUIWindow *root = makeTree();
    // The windows are laid out once before the loop, so the hit tests work on finished rectangles
    // and layout is not timed.
    root->updateLayout();
    const FRect display(0, 0, 1024, 768);
    std::vector<D3DXVECTOR2> points;
    // The steps 97 and 61 share no factor with 1024 and 768, so the 100 points have distinct x and
    // distinct y values, the same in each run. Point 13 is (237, 25), from 1261 % 1024 and 793 %
    // 768.
    for (int i = 0; i < 100; ++i)
        points.emplace_back(static_cast<float>((i * 97) % 1024), static_cast<float>((i * 61) % 768));
    for (auto _ : state)
        for (const D3DXVECTOR2 &point : points)
            benchmark::DoNotOptimize(root->hitTest(point, display, GUI_HIT_INPUT));
    root->release();
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_HundredHitTestsOver1000Windows);

// A GUI file of a template and 10 top-level windows of 99 descendants each
// (1000 windows), every one with a rectangle, options,
// draw options and a goal.
std::wstring guiFileOf1000Windows()
{
    std::wstring text = L"<GUI><VORLAGEN><WINDOW NAME=\"T\" IS_VORLAGE_FOR=\"SIZE COLORS\"><WINDOW_PARAMS>"
                        L"<GUIRECT><POS_TL/><SIZE X_OFF=\"40\" Y_OFF=\"20\"/></GUIRECT>"
                        L"<DRAWOPTIONS MODULATE_COLOR=\"FF8080FF\"/></WINDOW_PARAMS></WINDOW></VORLAGEN>";
    int index = 0;
    // Leaves its WINDOW element open so that children can be appended; the caller adds the closing
    // tag. The index has already gone up when EBENE is worked out, so W0 gets 1 and W2 gets 0.
    auto window = [&index](int x, int y) {
        const std::wstring n = std::to_wstring(index++);
        return L"<WINDOW NAME=\"W" + n + L"\" VORLAGE_PRE=\"T ALL\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"" +
               std::to_wstring(x) + L"\" Y_OFF=\"" + std::to_wstring(y) +
               L"\"/></GUIRECT><OPTIONS MOUSE_MOVE=\"1\"/><DRAWOPTIONS EBENE=\"" + std::to_wstring(index % 3) +
               L"\"/><ANIMATION_GOAL NAME=\"OUT\" UEBERSCHWING_PERC=\"10\"><GUIRECT><POS_TL X_OFF=\"-50\"/>"
               L"<SIZE X_OFF=\"40\" Y_OFF=\"20\"/></GUIRECT></ANIMATION_GOAL></WINDOW_PARAMS>";
    };
    // Each top-level window holds 9 windows with 10 leaves each: 1 + 9 * 11 = 100, and ten of
    // these give the 1000 that the loading benchmark checks for.
    for (int top = 0; top < 10; ++top) {
        text += window(top * 90, 10);
        for (int a = 0; a < 9; ++a) {
            text += window(2, 2 + a);
            for (int b = 0; b < 10; ++b)
                text += window(1, b) + L"</WINDOW>";
            text += L"</WINDOW>";
        }
        text += L"</WINDOW>";
    }
    return text + L"</GUI>";
}

void BM_LoadGuiFileOf1000Windows(benchmark::State &state)
{
    Screen screen;
    XMLNode root;
    // The text is parsed once outside the loop, so the time covers building the windows from the
    // node tree and not reading XML.
    parseXMLNode(root, guiFileOf1000Windows(), XML_SOURCE_TEXT);
    for (auto _ : state) {
        GUISystem::getInstance().loadGuiFile(root);
        state.PauseTiming();
        std::vector<GUIWindow *> all;
        GUISystem::getInstance().getAllWindows(all);
        if (all.size() != 1000)
            state.SkipWithError("the file did not give 1000 windows");
        // Throws the loaded windows away with the system, untimed, so that the next pass loads
        // into a fresh instance and the count of 1000 holds again.
        GUISystem::destroyInstance();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LoadGuiFileOf1000Windows)->Unit(benchmark::kMillisecond);

// A panel of 400 x 300 with a vertical bar over 500 entries of 20 px; each
// iteration steps 100 px down (or back up at the end) and updates the bars.
void BM_ScrollPanelStepOver500Windows(benchmark::State &state)
{
    Screen screen;
    std::wstring file = L"<WINDOW NAME=\"SP\" TYPE=\"SCROLL_PANEL\"><WINDOW_PARAMS><GUIRECT><POS_TL/>"
                        L"<SIZE X_OFF=\"400\" Y_OFF=\"300\"/></GUIRECT></WINDOW_PARAMS>"
                        L"<SCROLL_PANEL_PARAMS VERTICAL_SCROLL=\"1\"/>";
    // The entries are stacked without gaps: the last starts at 9980 and the content is 10000
    // pixels high. With 300 visible, about 97 steps of 100 lead from one end to the other.
    for (int i = 0; i < 500; ++i)
        file += L"<WINDOW NAME=\"E" + std::to_wstring(i) + L"\"><WINDOW_PARAMS><GUIRECT><POS_TL Y_OFF=\"" +
                std::to_wstring(i * 20) + L"\"/><SIZE X_OFF=\"300\" Y_OFF=\"20\"/></GUIRECT></WINDOW_PARAMS></WINDOW>";
    file += L"</WINDOW>";
    XMLNode node;
    parseXMLNode(node, file, XML_SOURCE_TEXT);
    auto *panel = dynamic_cast<GUIScrollPanel *>(GUISystem::getInstance().createGuiWindow(node));
    // The loop reads the hidden extents before its first step, so the panel must be laid out by
    // then.
    panel->updateLayout();
    int direction = GUI_SCROLL_DOWN;
    for (auto _ : state) {
        // The extents are read before the step, so a pass that finds the end reached turns round
        // and still moves, instead of timing a scroll that goes nowhere. The else keeps one pass
        // from turning twice.
        const FRect hidden = panel->getHiddenExtents();
        if (direction == GUI_SCROLL_DOWN && hidden.bottom <= 0.0f)
            direction = GUI_SCROLL_UP;
        else if (direction == GUI_SCROLL_UP && hidden.top <= 0.0f)
            direction = GUI_SCROLL_DOWN;
        panel->scrollBy(direction, 100.0f);
        benchmark::DoNotOptimize(panel->getScrollOffset());
    }
    // The panel is released while the GUI system that created it still exists; the Screen goes
    // last, at the end of the scope.
    panel->release();
    GUISystem::destroyInstance();
}
BENCHMARK(BM_ScrollPanelStepOver500Windows)->Unit(benchmark::kMicrosecond);

} // namespace
